#pragma once
// What the desktop's media keys, panel widgets and playerctl may ask of
// the player, and what they are told of it, in the terms of MPRIS.
#include <cstdint>
#include <string>

namespace talv::mpris {

// The player's side: each action does what the player's own key for it
// does.
class MediaControls {
public:
    virtual ~MediaControls() = default;
    virtual void playPause() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
};

enum class PlaybackStatus { Stopped, Playing, Paused };

// The track in hand. Track 0: none (no disc, or not yet read).
struct TrackMetadata {
    int track = 0;
    std::string title;   // UTF-8; empty when the disc's text has none
    std::string artist;  // the track's performer, else the disc's; empty for none
    uint64_t lengthMicroseconds = 0;
    friend bool operator==(const TrackMetadata&, const TrackMetadata&) = default;
};

}  // namespace talv::mpris
