#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_output.h"
#include "platform/audio/audio_transport.h"
#include "platform/audio/demo_music_source.h"
#include "platform/drives/simulated/play_head.h"
#include "platform/drives/simulated/simulation.h"

namespace talv {

// Music for the simulated drives, so the demo can be heard: each drive that
// holds a disc when the program starts plays music made for that disc's
// tracks into a sound output of its own (the sound server mixes them). The
// simulation keeps all its rules; only its heads change.
class SimulationSound {
public:
    // Opens the outputs on `device` and makes the drives play through them.
    // When the device does not open, nothing changes and the drives stay
    // silent: false.
    bool start(Simulation& simulation, const SoundDevice& device);

    // The outputs, drive by drive, for the tones.
    std::vector<AudioTransport*> transports();

private:
    struct DriveSound {
        explicit DriveSound(const VirtualDisc& disc);
        std::unique_ptr<AudioSink> sink;
        DemoMusicSource music;
        std::unique_ptr<AudioTransport> transport;
        std::unique_ptr<AudioPlayHead> head;
    };
    std::vector<std::unique_ptr<DriveSound>> drives_;
};

}  // namespace talv
