// Any bytes as a simulation file: the loader answers with a description or
// an error message, and never crashes, hangs, throws or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/drives/simulated/simulation.h"

using namespace talv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<SimulationDescription> description = parseSimulationDescription(text, "fuzz.json", error);
    // Exactly one of the two, and an error always says where.
    if (description.has_value() == !error.empty()) std::abort();
    if (!description && error.rfind("fuzz.json:", 0) != 0) std::abort();
    if (description) {
        // What loads must also run: the simulation builds its drives.
        VirtualClock clock;
        Simulation simulation(std::move(*description), clock);
        if (simulation.driveCount() > 26) std::abort();
    }
    return 0;
}
