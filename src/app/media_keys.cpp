#include "app/media_keys.h"

#include <algorithm>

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

void MediaKeys::aboutToSleep()
{
    if (!service_) return;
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
