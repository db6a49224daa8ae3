#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos/machine.h"
#include "platform/drives/simulated/virtual_drive.h"

namespace talv {

struct DriveDescription {
    // 0 = A. Without one a drive takes the letter after the previous
    // drive's, the first D:.
    std::optional<int> letter;
    VirtualDriveConfig drive;
};

// A set of simulated drives behind a redirector, as a --sim file or a test
// describes it.
struct SimulationDescription {
    bool redirectorPresent = true;
    uint8_t versionMajor = 2;
    uint8_t versionMinor = 21;
    std::vector<DriveDescription> drives;
};

class Simulation {
public:
    Simulation(SimulationDescription description, const Clock& clock);

    // Presence and version of the redirector, and each drive behind its
    // driver at its letter.
    void attach(Machine& machine);

    VirtualDrive& drive(size_t i) { return *drives_[i]; }
    size_t driveCount() const { return drives_.size(); }
    int driveLetter(size_t i) const { return letters_[i]; }
    const SimulationDescription& description() const { return description_; }

private:
    SimulationDescription description_;
    // The redirector keeps the drivers' addresses, the drivers the drives'.
    std::vector<std::unique_ptr<VirtualDrive>> drives_;
    std::vector<int> letters_;
};

// The description in a JSON text; on a fault nullopt and `error` names
// `sourceName`, the line and column, the JSON path and the problem.
std::optional<SimulationDescription> parseSimulationDescription(const std::string& text,
                                                                const std::string& sourceName,
                                                                std::string& error);

// nullptr and `error` when the file cannot be read or is not a valid
// description.
std::unique_ptr<Simulation> loadSimulationFile(const std::string& path, const Clock& clock, std::string& error);

// The built-in demo: a redirector 2.21 and drive D: with an audio-only disc.
SimulationDescription demoSimulation();
VirtualDisc demoDisc();

} // namespace talv
