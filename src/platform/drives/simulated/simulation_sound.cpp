/*
 * Gives each drive that holds a disc its own chain of music source, transport and play head into a
 * sound output, and switches the drives over to those heads only once every output has opened.
 */
#include "platform/drives/simulated/simulation_sound.h"

namespace talv {

namespace {

std::vector<uint32_t> trackStarts(const VirtualDisc& disc)
{
    std::vector<uint32_t> starts;
    for (const VirtualTrack& t : disc.tracks) starts.push_back(t.start);
    return starts;
}

}  // namespace

SimulationSound::DriveSound::DriveSound(const VirtualDisc& disc) : music(trackStarts(disc), disc.leadOut)
{}

bool SimulationSound::start(Simulation& simulation, const SoundDevice& device)
{
    // Slots follow drive numbers and stay null for empty drives. An early return destroys the
    // chains built so far, before any drive points at them.
    std::vector<std::unique_ptr<DriveSound>> sounds(simulation.driveCount());
    for (size_t i = 0; i < simulation.driveCount(); ++i) {
        const std::optional<VirtualDisc>& disc = simulation.drive(i).disc();
        if (!disc) continue;
        auto sound = std::make_unique<DriveSound>(*disc);
        AudioStatus status;
        sound->sink = openSoundOutput(device, status);
        if (!sound->sink) return false;
        sound->transport = std::make_unique<AudioTransport>(sound->music, *sound->sink);
        sound->head = std::make_unique<AudioPlayHead>(*sound->transport);
        sounds[i] = std::move(sound);
    }
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i]) simulation.drive(i).playThrough(*sounds[i]->head);
    // The drives keep bare pointers to these heads, so drives_ has to own them for as long as the
    // drives play.
    for (auto& s : sounds)
        if (s) drives_.push_back(std::move(s));
    return true;
}

std::vector<AudioTransport*> SimulationSound::transports()
{
    std::vector<AudioTransport*> out;
    for (auto& d : drives_) out.push_back(d->transport.get());
    return out;
}

}  // namespace talv
