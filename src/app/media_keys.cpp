#include "app/media_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/player.h"

namespace talv {

using mpris::PlaybackStatus;

KeyCommand mediaKey(MediaAction action, PlaybackStatus status)
{
    const bool playing = status == PlaybackStatus::Playing, paused = status == PlaybackStatus::Paused;
    switch (action) {
    // Space pauses and releases; from a stop, play starts as with P.
    case MediaAction::PlayPause: return playing || paused ? " " : "P";
    case MediaAction::Play: return paused ? " " : playing ? "" : "P";
    case MediaAction::Pause: return playing ? " " : "";
    // F2's key: a second stop would let a held play go on.
    case MediaAction::Stop: return status == PlaybackStatus::Stopped ? "" : "_";
    case MediaAction::Next: return "'";
    case MediaAction::Previous: return ";";
    }
    return "";
}

PlaybackStatus playbackStatus(const PlayerState& state)
{
    if (state.transport.paused) return PlaybackStatus::Paused;
    if (state.panel.playLit && !state.transport.stopped) return PlaybackStatus::Playing;
    return PlaybackStatus::Stopped;
}

mpris::TrackMetadata trackMetadata(int track, const DiscState& disc, const DiscText& text)
{
    if (!disc.discHasAudio || track < disc.lowestTrack || track > disc.highestTrack || track < 1 || track > 99)
        return {};
    mpris::TrackMetadata shown;
    shown.track = track;
    shown.lengthMicroseconds = uint64_t(disc.trackTable[size_t(track)].lengthSeconds) * 1000000u;
    if (const TrackText* own = text.track(track)) {
        shown.title = own->title;
        shown.artist = own->performer;
    }
    if (shown.artist.empty()) shown.artist = text.performer;
    return shown;
}

int volumeKeysTo(Volumes now, Volumes balance, double wanted)
{
    const int target = int(std::lround(std::clamp(wanted, 0.0, 1.0) * 255));
    const auto louder = [](Volumes v) { return int(std::max(v.left, v.right)); };
    const int direction = target > louder(now) ? 1 : -1;
    // The scale has some twenty steps: more would be a loop that never ends.
    constexpr int MOST_KEYS = 40;
    int keys = 0;
    for (Volumes v = now; keys < MOST_KEYS; ++keys) {
        const Volumes next = stepVolumes(v, balance, direction);
        if (std::abs(louder(next) - target) >= std::abs(louder(v) - target)) break;
        v = next;
    }
    return direction * keys;
}

MediaKeys::MediaKeys(Platform& platform, const Player& player) : platform_(platform), player_(player) {}

MediaKeys::~MediaKeys()
{
    if (service_) platform_.removeWakeSource(*this);
}

bool MediaKeys::connect()
{
    service_ = mpris::MprisService::connect(*this);
    if (!service_) return false;
    // The track time of the last position read; asking costs no request.
    service_->setPositionSource([this] {
        return int64_t(PlayPosition::msfToFrames(player_.ioctlQueries.qChannel().trackTime)) * 1000000 / 75;
    });
    // A volume asked for is reached with the volume keys, so it is heard,
    // shown and kept as theirs are: a key before each wait for one (a
    // command drops the keys queued behind it) until the level is there.
    service_->setVolumeControl([this](double wanted) {
        wantedVolume_ = wanted;
        volumeKeyed_.reset();
        fruitlessKeys_ = 0;
    });
    platform_.addWakeSource(*this);
    return true;
}

int MediaKeys::shownTrack() const
{
    return player_.ioctlQueries.qChannel().track.value();
}

void MediaKeys::act(MediaAction action)
{
    const KeyCommand key = mediaKey(action, playbackStatus(player_.state));
    if (!key.empty()) platform_.pushKey(key);
}

void MediaKeys::stepToWantedVolume()
{
    if (!wantedVolume_) return;
    const Settings& s = player_.state.settings;
    const Volumes now{s.leftVolume, s.rightVolume};
    // A key can be dropped (a play starting again drops the keys typed
    // meanwhile): it is pushed again, but a few keys that change nothing
    // (a drive without channel control, a prompt that took them) end the
    // walk rather than repeating it.
    constexpr int MOST_FRUITLESS_KEYS = 3;
    fruitlessKeys_ = now == volumeKeyed_ ? fruitlessKeys_ + 1 : 0;
    const int keys = volumeKeysTo(now, {s.startLeftVolume, s.startRightVolume}, *wantedVolume_);
    if (keys == 0 || fruitlessKeys_ >= MOST_FRUITLESS_KEYS) {
        wantedVolume_.reset();
        return;
    }
    volumeKeyed_ = now;
    platform_.pushKey(keys > 0 ? "+" : "-");
}

void MediaKeys::aboutToSleep(bool keyEndsIt)
{
    if (!service_) return;
    // Only a wait that ends on a key reads it: another would drop it.
    if (keyEndsIt) stepToWantedVolume();
    const PlaybackStatus status = playbackStatus(player_.state);
    service_->setStatus(status);
    const Settings& volumes = player_.state.settings;
    service_->setVolume(std::max(volumes.leftVolume, volumes.rightVolume) / 255.0);
    const Mscdex& m = player_.mscdex;
    const int letter = m.driveLetters[size_t(m.currentDrive)];
    // The disc's text is asked for again only when the track, the disc or
    // the drive has changed, not at every sleep.
    const DiscState& disc = player_.state.disc;
    const Shown shown{letter, shownTrack(), PlayPosition::msfToFrames(disc.leadOut), disc.discHasAudio};
    if (shown == told_) return;
    told_ = shown;
    service_->setMetadata(trackMetadata(shown.track, disc, platform_.machine().discText(letter)));
}

} // namespace talv
