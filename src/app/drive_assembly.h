#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/audio/audio_sink.h"
#include "platform/audio/audio_transport.h"
#include "platform/audio/sound_output.h"
#include "platform/dos/drive_interface.h"
#include "platform/dos/request_trace.h"
#include "platform/drives/cdio/bounded_cdio_device.h"
#include "platform/drives/cdio/libcdio_device.h"
#include "platform/drives/image/disc_image.h"
#include "platform/drives/simulated/simulation.h"
#include "platform/drives/simulated/simulation_sound.h"
#include "platform/terminal/terminal_platform.h"

namespace talv {

// A drive letter's disc as the command line or the machine names it.
struct Disc {
    std::string path;
    std::optional<image::DiscImage> image;       // a disc image...
    std::unique_ptr<LibcdioDevice> device;       // ...or a drive
    std::unique_ptr<BoundedCdioDevice> bounded;  // the drive as the player's thread calls it
};

// The drives and sound outputs the player runs on. The members are in the
// order they are made, so they are destroyed in the reverse: the drives
// before the sinks they play into and the devices they call.
struct DriveAssembly {
    std::vector<Disc> discs;
    std::unique_ptr<Simulation> simulation;
    RequestTraceFile trace;
    SoundDevice soundDevice;
    std::vector<std::unique_ptr<AudioSink>> sinks;  // outlive the drives that play into them
    std::vector<std::unique_ptr<DriveInterface>> drives;
    SimulationSound simulationSound;
    bool haveRealDrive = false;
};

// Loads the images, opens the drives, the simulation, the trace and the
// sound outputs and attaches them to the platform's machine. Everything
// that can fail on the command line fails here, before the screen is taken
// over, so its message stays readable: the status to end with then.
std::optional<int> assembleDrives(const CommandLine& cl, TerminalPlatform& platform, DriveAssembly& assembly);

} // namespace talv
