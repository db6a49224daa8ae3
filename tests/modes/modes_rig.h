#pragma once
// A player with a disc read and playing, for the play-mode tests.
#include <string>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;

inline uint32_t framesAt(uint32_t minute, uint32_t second, uint32_t frame = 0)
{
    return talv::msfFrames(minute, second, frame);
}

// Ten five-minute audio tracks from 00:02:00: a disc of 50:02.
inline VirtualDisc tenTrackDisc()
{
    VirtualDisc disc;
    for (uint32_t t = 0; t < 10; ++t) disc.tracks.push_back(VirtualTrack{framesAt(0, 2) + t * 75 * 300, 0x01, 0});
    disc.leadOut = framesAt(50, 2);
    return disc;
}

struct ModesRun {
    Rig rig;
    explicit ModesRun(VirtualDisc disc = tenTrackDisc())
    {
        rig.load(oneDrive(driveWith(std::move(disc))));
        rig.runUntil([&] { return rig.loopRunning() && rig.discReady() && rig.drive().playing(); }, 60);
        rig.runFor(1);
    }
    // Each character a key, a little apart, then a moment to act on them.
    void type(const std::string& keys, double settle = 1.0)
    {
        double at = rig.now() + 0.1;
        for (char c : keys) {
            rig.type(at, std::string(1, c));
            at += 0.3;
        }
        rig.runUntil(at + settle);
    }
    // Sends the drive's head to a frame and lets the player read it there.
    void seekTo(uint32_t frame)
    {
        PlayPosition& position = rig.player.playPosition;
        position.playRange.start = {int16_t(frame / 4500), int16_t(frame / 75 % 60), int16_t(frame % 75)};
        position.playRange.end = position.discRange.end;
        position.playRangeNow();
        rig.runFor(0.2);
    }
    RepeatModes& repeat() { return rig.player.repeatModes; }
    RepeatState& repeatState() { return rig.player.state.repeat; }
    RepeatPanel panel() { return rig.player.state.panel.repeatPanel; }
    int markerColour() { return rig.player.state.panel.positionMarkerColour; }
};
