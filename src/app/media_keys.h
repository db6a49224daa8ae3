#pragma once
// The desktop's media keys, panel widgets and playerctl (MPRIS) as the
// player's own keys, and the player as they see it.
#include <memory>
#include <optional>

#include "platform/dos/disc_text.h"
#include "platform/mpris/mpris_service.h"
#include "modes/volume_steps.h"
#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

class Player;

enum class MediaAction { PlayPause, Play, Pause, Stop, Next, Previous };

// The key that does what the action asks, given what the player shows;
// empty when there is nothing to do (a pause of a paused player). The
// skips are the track keys of F4 and F9, which those keys give while the
// time panel has them for section repeat.
KeyCommand mediaKey(MediaAction action, mpris::PlaybackStatus status);

// What the player shows: playing while the play symbol is lit, paused in
// the user's pause, stopped otherwise.
mpris::PlaybackStatus playbackStatus(const PlayerState& state);

// The track TRACK of the disc as the desktop is told it; none (track 0)
// for a disc without audio or a track outside the table.
mpris::TrackMetadata trackMetadata(int track, const DiscState& disc, const DiscText& text);

// How many volume keys (+ when positive, - when negative) take the
// louder output from NOW nearest to WANTED (0 to 1 of full volume), the
// balance kept as the keys keep it.
int volumeKeysTo(Volumes now, Volumes balance, double wanted);

// The player's side of the MPRIS service: actions become keys pushed to
// the platform, read by the main loop as if typed; before each sleep the
// bus is told what the player now shows.
class MediaKeys : public mpris::MediaControls, public WakeSource {
public:
    MediaKeys(Platform& platform, const Player& player);
    ~MediaKeys() override;

    // On the session bus and in the player's wait; false, without a word,
    // when there is no bus.
    bool connect();

    void playPause() override { act(MediaAction::PlayPause); }
    void play() override { act(MediaAction::Play); }
    void pause() override { act(MediaAction::Pause); }
    void stop() override { act(MediaAction::Stop); }
    void next() override { act(MediaAction::Next); }
    void previous() override { act(MediaAction::Previous); }

    int descriptor() const override { return service_ ? service_->descriptor() : -1; }
    short events() const override { return service_ ? service_->events() : 0; }
    int timeoutMilliseconds() const override { return service_ ? service_->timeoutMilliseconds() : -1; }
    void serve() override
    {
        if (service_) service_->serve();
    }
    void aboutToSleep(bool keyEndsIt) override;

private:
    void act(MediaAction action);
    int shownTrack() const;
    // One volume key on the way to the volume a listener asked for.
    void stepToWantedVolume();

    // What the bus was last told the metadata of.
    struct Shown {
        int letter = -1, track = -1, leadOut = -1;
        bool audio = false;
        bool operator==(const Shown&) const = default;
    };

    Platform& platform_;
    const Player& player_;
    Shown told_;
    std::optional<double> wantedVolume_;
    // The volumes when the last volume key was pushed.
    std::optional<Volumes> volumeKeyed_;
    int fruitlessKeys_ = 0;  // pushed in a row without a change
    std::unique_ptr<mpris::MprisService> service_;
};

} // namespace talv
