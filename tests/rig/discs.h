#pragma once
#include <initializer_list>

#include "platform/dos/cd_time.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;

// Small discs for tests: tracks given by start time and control byte.
struct TrackSpec {
    uint32_t minute, second, frame;
    uint8_t control = 0x01;
};

inline VirtualDisc makeDisc(std::initializer_list<TrackSpec> tracks, TrackSpec leadOut)
{
    VirtualDisc disc;
    for (const TrackSpec& t : tracks) disc.tracks.push_back(VirtualTrack{talv::msfFrames(t.minute, t.second, t.frame), t.control, 0});
    disc.leadOut = talv::msfFrames(leadOut.minute, leadOut.second, leadOut.frame);
    return disc;
}

// One drive at D: with the given configuration.
inline SimulationDescription oneDrive(VirtualDriveConfig config)
{
    SimulationDescription d;
    DriveDescription drive;
    drive.drive = std::move(config);
    d.drives.push_back(std::move(drive));
    return d;
}

inline VirtualDriveConfig driveWith(VirtualDisc disc)
{
    VirtualDriveConfig c;
    c.disc = std::move(disc);
    return c;
}

// COUNT drives at D: and on, each with the demo disc.
inline SimulationDescription demoDrives(int count)
{
    SimulationDescription d;
    for (int i = 0; i < count; ++i) {
        DriveDescription drive;
        drive.drive.disc = demoDisc();
        d.drives.push_back(drive);
    }
    return d;
}
