#include "app/drive_assembly.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/exit_status.h"
#include "app/messages.h"
#include "platform/audio/clock_paced_sink.h"
#include "platform/drives/cdio/cd_drive.h"
#include "platform/drives/cdio/cdio_log.h"
#include "platform/drives/cdio/door_guard.h"
#include "platform/drives/cdio/drive_discovery.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/image_drive.h"
#include "platform/terminal/printable_text.h"
#include "platform/terminal/terminal_session.h"

namespace talv {

namespace {

// The redirector version the player is shown with disc images and drives.
constexpr uint8_t REDIRECTOR_MAJOR = 2, REDIRECTOR_MINOR = 21;

std::string formatNumber(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The drives and images of the command line, in their order: each is the
// next letter. A folder stands for the sheets in it.
std::optional<int> loadNamedDiscs(const CommandLine& cl, std::vector<Disc>& discs)
{
    std::vector<std::string> named;
    for (const std::string& path : cl.discs) {
        std::error_code ec;
        if (namesDrive(path) || !std::filesystem::is_directory(path, ec)) {
            named.push_back(path);
            continue;
        }
        std::string problem;
        std::vector<std::string> sheets = image::sheetsInFolder(path, problem);
        if (sheets.empty()) {
            tell(path + ": " + problem);
            return EXIT_USAGE;
        }
        named.insert(named.end(), sheets.begin(), sheets.end());
    }
    for (const std::string& path : named) {
        if (namesDrive(path)) {
            discs.push_back({path, std::nullopt, nullptr, nullptr});
            continue;
        }
        image::ImageResult r = image::loadDiscImage(path);
        if (!r) {
            // A sheet that cannot be opened at all has no line to name.
            std::string where = r.error.line > 0 ? r.error.text() : r.error.file + ": " + r.error.message;
            tell(where);
            return EXIT_USAGE;
        }
        for (const std::string& note : r.image->notes) tell(path + ": " + note);
        discs.push_back({path, std::move(*r.image), nullptr, nullptr});
    }
    return std::nullopt;
}

std::optional<int> addMachineDrives(std::vector<Disc>& discs)
{
    std::vector<std::string> found = findCdDrives();
    if (found.empty()) {
        std::fputs("talv: no CD drive found; try the demo with --demo, or play a disc image (a .cue or "
                   ".toc file): talv IMAGE\n",
                   stderr);
        return EXIT_NO_DRIVE;
    }
    for (const std::string& path : found) discs.push_back({path, std::nullopt, nullptr, nullptr});
    return std::nullopt;
}

// A drive found but not to be had is told and left out; one named is
// needed.
std::optional<int> openDrives(bool foundDrives, std::vector<Disc>& discs)
{
    for (auto it = discs.begin(); it != discs.end();) {
        if (it->image) {
            ++it;
            continue;
        }
        auto device = std::make_unique<LibcdioDevice>(it->path);
        std::string problem;
        if (device->openError() != 0)
            problem = driveOpenMessage(it->path, device->openError());
        else if (device->open() != CdioResult::Ok)
            problem = it->path + ": not a CD drive that libcdio can use";
        if (problem.empty()) {
            it->device = std::move(device);
            ++it;
            continue;
        }
        tell(problem);
        if (!foundDrives) return EXIT_NO_DRIVE;
        it = discs.erase(it);
    }
    if (foundDrives && discs.empty()) {
        std::fputs("talv: no CD drive can be used; try the demo with --demo, or play a disc image\n", stderr);
        return EXIT_NO_DRIVE;
    }
    return std::nullopt;
}

std::optional<int> loadSimulation(const CommandLine& cl, TerminalPlatform& platform,
                                  std::unique_ptr<Simulation>& simulation)
{
    if (cl.simulationFile) {
        std::string error;
        simulation = loadSimulationFile(*cl.simulationFile, platform.clock(), error);
        if (!simulation) {
            tell(error);
            return EXIT_USAGE;
        }
    } else if (cl.demo) {
        simulation = std::make_unique<Simulation>(demoSimulation(), platform.clock());
    }
    return std::nullopt;
}

std::optional<int> openTrace(const CommandLine& cl, TerminalPlatform& platform, const std::vector<Disc>& discs,
                             RequestTraceFile& trace)
{
    if (!cl.traceFile) return std::nullopt;
    std::string error;
    // The first line marks where this run begins in a file that keeps
    // earlier runs, and proves the file takes what is written to it.
    std::string source = cl.simulationFile ? "--sim " + *cl.simulationFile : "--demo";
    if (!discs.empty()) {
        source.clear();
        for (const Disc& d : discs)
            source += std::string(source.empty() ? "" : " ") + (d.image ? "image " : "drive ") + d.path;
        if (cl.analog) source += " (analog)";
    }
    for (char& c : source)
        if (c == '\n' || c == '\r') c = '?';
    if (!trace.open(*cl.traceFile, error) ||
        !trace.writeNote("talv " TALV_VERSION " " + source + ", speed " + formatNumber(cl.clockSpeed()), error)) {
        tell(error);
        return EXIT_USAGE;
    }
    // libcdio's messages, from whichever thread, go in on the player's.
    platform.machine().setTracer([&trace](const TraceRecord& record) {
        std::string ignored;
        for (const std::string& line : cdio_log::take()) trace.writeNote(line, ignored);
        trace.write(record);
    });
    return std::nullopt;
}

// The sound outputs: one for each drive that plays, each its own stream
// (the sound server mixes them). Disc images and drives read digitally
// need one, unless --no-sound lets them play by the clock; a drive in
// analog play is heard through its own output.
std::optional<int> attachDrives(const CommandLine& cl, TerminalPlatform& platform, DriveAssembly& assembly,
                                std::vector<AudioTransport*>& soundOutputs)
{
    for (size_t i = 0; i < assembly.discs.size(); ++i) {
        Disc& disc = assembly.discs[i];
        bool analog = !disc.image && cl.analog;
        std::unique_ptr<AudioSink> sink;
        if (!analog) {
            AudioStatus s;
            if (cl.noSound) {
                sink = std::make_unique<ClockPacedSink>(platform.clock());
                s = sink->open();
            } else {
                sink = openSoundOutput(assembly.soundDevice, s);
            }
            if (!s.ok()) {
                std::fprintf(stderr,
                             "talv: no usable sound device \"%s\": %s\n"
                             "talv: name another with --audio-device NAME, or play without sound with --no-sound%s\n",
                             printableText(assembly.soundDevice.describe()).c_str(), s.message.c_str(),
                             disc.image ? "" : ",\ntalv: or let a drive wired to a sound card play it with --analog");
                return EXIT_NO_SOUND;
            }
        }
        AudioTransport* transport = nullptr;
        if (disc.image) {
            auto drive = std::make_unique<ImageDrive>(disc.path, std::move(*disc.image), *sink);
            transport = &drive->transport();
            assembly.drives.push_back(std::move(drive));
        } else {
            CdDriveConfig config;
            config.mode = analog ? CdPlayMode::Analog : CdPlayMode::Digital;
            disc.bounded = std::make_unique<BoundedCdioDevice>(*disc.device);
            auto drive = std::make_unique<CdDrive>(*disc.bounded, platform.clock(), sink.get(), config);
            transport = drive->transport();
            assembly.drives.push_back(std::move(drive));
            assembly.haveRealDrive = true;
        }
        platform.machine().attachDrive(FIRST_IMAGE_LETTER + int(i), *assembly.drives.back());
        if (!cl.noSound && transport) soundOutputs.push_back(transport);
        if (sink) assembly.sinks.push_back(std::move(sink));
    }
    return std::nullopt;
}

} // namespace

std::optional<int> assembleDrives(const CommandLine& cl, TerminalPlatform& platform, DriveAssembly& assembly)
{
    std::vector<Disc>& discs = assembly.discs;
    bool findDrives = cl.discs.empty() && !cl.demo && !cl.simulationFile;
    if (findDrives || !cl.discs.empty()) cdio_log::install();  // before libcdio says anything
    if (std::optional<int> failed = loadNamedDiscs(cl, discs)) return failed;
    if (findDrives)
        if (std::optional<int> failed = addMachineDrives(discs)) return failed;
    if (cl.analog && std::none_of(discs.begin(), discs.end(), [](const Disc& d) { return !d.image; })) {
        std::fputs("talv: --analog works only with CD drives\n", stderr);
        return EXIT_USAGE;
    }
    if (std::optional<int> failed = openDrives(findDrives, discs)) return failed;
    if (std::optional<int> failed = loadSimulation(cl, platform, assembly.simulation)) return failed;
    if (std::optional<int> failed = openTrace(cl, platform, discs, assembly.trace)) return failed;

    assembly.soundDevice = SoundDevice::parse(cl.audioDevice.value_or(""));
    std::vector<AudioTransport*> soundOutputs;
    if (std::optional<int> failed = attachDrives(cl, platform, assembly, soundOutputs)) return failed;
    if (!assembly.drives.empty()) {
        platform.redirector().setPresent(true);
        platform.redirector().setVersion(REDIRECTOR_MAJOR, REDIRECTOR_MINOR);
    }
    if (assembly.haveRealDrive) {
        // No way out leaves a door locked but Q, which means to.
        door_guard::unlockAtExit();
        TerminalSession::setSignalExitHook(door_guard::unlockAll);
    }
    // The simulated drives play music through an output when one opens,
    // and otherwise stay silent by the clock as ever. A simulation at
    // another speed stays silent: its music would be wrong.
    if (assembly.simulation) {
        assembly.simulation->attach(platform.machine());
        if (!cl.noSound && cl.clockSpeed() == 1 &&
            assembly.simulationSound.start(*assembly.simulation, assembly.soundDevice))
            soundOutputs = assembly.simulationSound.transports();
    }
    platform.setSoundOutputs(soundOutputs);
    return std::nullopt;
}

} // namespace talv
