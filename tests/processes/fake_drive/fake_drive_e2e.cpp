// libcdio's real Linux driver against the preloaded fake drive: the real
// device and the real drive behind the front end, requests as the player
// sends them. The music read digitally must come out of the sound device
// bit for bit; the door, the tray and the media change must go through.
// Usage: fake_drive_e2e NODE LOG (with the shim preloaded).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/audio/fake_sink.h"
#include "platform/dos/machine.h"
#include "platform/dos/drive_requests.h"
#include "platform/drives/cdio/bounded_cdio_device.h"
#include "platform/drives/cdio/cd_drive.h"
#include "platform/drives/cdio/cdio_log.h"
#include "platform/drives/cdio/libcdio_device.h"

using namespace talv;
using namespace talv::test;

namespace {

int passed = 0, failed_ = 0;

void check(bool ok, const std::string& what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    (ok ? passed : failed_)++;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program's own memory in RAM (not its libraries'), in kB: what the
// allocator has handed out and the program has touched.
size_t anonymousKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::stoul(line.substr(8));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fake_drive_e2e NODE LOG\n");
        return 2;
    }
    const std::string node = argv[1], log = argv[2];
    cdio_log::install();

    LibcdioDevice device(node);
    check(device.openError() == 0, "the node opens");
    check(device.open() == CdioResult::Ok, "libcdio's Linux driver takes it");

    VirtualClock clock;
    FakeSink sink(clock);
    sink.open();
    {
        CdDrive drive(device, clock, &sink);
        Machine machine(clock);
        machine.attachDrive(LETTER_D, drive);
        DriveRequests r(machine);
        auto run = [&](double seconds) {
            drive.transport()->waitUntilSettled();
            double end = clock.now() + seconds;
            while (clock.now() < end - 1e-12) {
                sink.moveClock([&] { clock.set(std::min(end, clock.now() + 0.005)); });
                drive.transport()->waitUntilSettled();
            }
        };

        check(r.input(IoctlInput::AudioDiskInfo) == DONE, "the table of contents is read");
        check(r.block(block::DISK_FIRST_TRACK) == 1 && r.block(block::DISK_LAST_TRACK) == 3, "three tracks");
        r.input(IoctlInput::AudioTrackInfo, {2});
        MsfParts two = msfParts(frameOfSector(900));
        check(r.block(block::TRACK_START + protocol::red_book::MINUTE) == two.minute &&
                  r.block(block::TRACK_START + protocol::red_book::SECOND) == two.second &&
                  r.block(block::TRACK_START + protocol::red_book::FRAME) == two.frame &&
                  r.block(block::TRACK_CONTROL) == 0x11,
              "track 2 at LSN 900, pre-emphasised, binary Red Book");
        // The disc's CD-Text as libcdio reads it from the drive: the corpus's
        // pack file when the test gives one, else none.
        DiscText text = machine.discText(LETTER_D);
        if (std::getenv("TALV_FAKE_CD_TEXT")) {
            const DiscText want{"Joyful Nights",
                                "United Cat Orchestra",
                                "Various Songwriters",
                                {{1, "Song of Joy", "Felix and The Purrs", "Friedrich Schiller"},
                                 {2, "Humpty Dumpty", "Catwalk Beauties", "Mother Goose"},
                                 {3, "Mee Owwww", "Mia Kitten", "Mia Kitten"}}};
            check(text == want, "the CD-Text of the disc, its first language: '" + text.title + "', '" +
                                    (text.tracks.empty() ? "" : text.tracks[0].title) + "'");
        } else {
            check(text.empty(), "no CD-Text on the disc, and none told");
        }
        r.input(IoctlInput::DriveBytes);
        std::string bytes;
        for (int i = 0; i < 29; ++i) bytes += char(r.block(block::DRIVE_BYTES + uint32_t(i)));
        check(bytes == "TALVFAKE PATTERN CD-ROM 1.0  ", "the drive bytes are its INQUIRY: '" + bytes + "'");

        // Track 1 has no pre-emphasis: what is heard is what is on the disc.
        constexpr uint32_t FRAMES = 300;
        [[maybe_unused]] size_t before = anonymousKb();
        check(r.play(frameOfSector(100), FRAMES) == (BUSY | DONE), "a play of 300 sectors from LSN 100");
        run(FRAMES / 75.0 + 1);
        // What paranoia keeps of its reads is the drive's part of the
        // player's memory, which must stay under 16 MB all told (a sanitizer
        // keeps what is freed for a while, so it is not measured there).
#if defined(__SANITIZE_ADDRESS__)
        std::printf("skipped: paranoia's memory under a sanitizer\n");
#else
        // Less what the fake sound device keeps of every frame heard.
        size_t heardKb = sink.heard().capacity() * sizeof(FakeSink::HeardFrame) / 1024;
        size_t grown = anonymousKb() - std::min(anonymousKb(), before + heardKb);
        check(grown < 5 * 1024, "reading with paranoia takes under 5 MB: " + std::to_string(grown) + " kB");
#endif
        check(r.input(IoctlInput::DeviceStatus) == DONE, "it ends by itself");
        std::vector<FakeSink::HeardFrame> heard = sink.heard();
        size_t wrong = 0;
        for (size_t i = 0; i < heard.size(); ++i)
            if (heard[i].left != int16_t(100 + i / 588) || heard[i].right != int16_t(i % 588)) ++wrong;
        check(heard.size() == FRAMES * 588 && wrong == 0,
              "heard bit for bit: " + std::to_string(heard.size()) + " frames, " + std::to_string(wrong) + " wrong");

        // Sectors that cannot be read end the play there, told as a read
        // fault, rather than being heard as silence with no sign anywhere;
        // also a play that starts just before them (where paranoia, set
        // down there, would read for ever).
        for (int32_t from : {560, 590, 598, 599}) {
            const std::string play = "a play over the scratch at LSN 600 from " + std::to_string(from);
            size_t mark = sink.heard().size();
            check(r.play(frameOfSector(uint32_t(from)), 75) == (BUSY | DONE), play);
            run(3);
            check(r.input(IoctlInput::DeviceStatus) == DONE, play + " has ended");
            check(r.input(IoctlInput::QChannel, {Q_BYTE_1}) == failed(DriverError::ReadFault), "with a read fault");
            check(drive.headFrame() == frameOfSector(600), "the head at the scratch: " + std::to_string(drive.headFrame()));
            size_t silent = 0, wrong = 0;
            std::vector<FakeSink::HeardFrame> scratched = sink.heard();
            for (size_t i = mark; i < scratched.size(); ++i) {
                if (scratched[i].left == 0 && scratched[i].right == 0) ++silent;
                if (scratched[i].left != int16_t(from + int32_t((i - mark) / 588))) ++wrong;
            }
            check(silent < 588 && wrong == 0 && scratched.size() - mark == size_t(600 - from) * 588,
                  "the sectors before it heard, no sector of silence: " + std::to_string(silent) + " silent, " +
                      std::to_string(wrong) + " wrong samples");
        }

        // A read that does not end (the drive going over a scratch again
        // and again) holds libcdio's handle; the player's thread still has
        // its answers about the tray and the handle, so it does not take
        // the disc for gone meanwhile.
        if (const char* hangFile = std::getenv("TALV_FAKE_CD_HANG")) {
            BoundedCdioDevice bounded(device, std::chrono::seconds(10));
            std::ofstream(hangFile) << "read";
            std::thread reader([&] {
                std::vector<int16_t> samples(588 * 2);
                device.readAudio(100, 1, samples.data());
            });
            while (readAll(log).find("read held") == std::string::npos) std::this_thread::yield();
            check(bounded.isOpen(), "while a read is held the handle is told open");
            check(bounded.trayState() == TrayState::DiscOk, "and the tray is answered");
            check(bounded.lateCalls() == 0, "neither waited for the read");
            std::remove(hangFile);
            reader.join();
        }

        check(r.output(IoctlOutput::LockDoor, {protocol::LOCK}) == DONE, "lock");
        check(!(r.deviceStatus() & device_status::DOOR_UNLOCKED), "the status says locked");
        check(r.output(IoctlOutput::Eject) == failed(DriverError::GeneralFailure), "a locked door does not eject");
        check(r.output(IoctlOutput::LockDoor, {protocol::UNLOCK}) == DONE, "unlock");
        check(r.output(IoctlOutput::Eject) == DONE, "eject");
        check(!device.isOpen(), "the eject took libcdio's handle");
        check((r.deviceStatus() & device_status::DOOR_OPEN) != 0, "the door is open");
        check(r.input(IoctlInput::AudioDiskInfo) == failed(DriverError::NotReady), "no disc to read");
        check(r.output(IoctlOutput::CloseTray) == DONE, "close");
        clock.advance(1);
        check(r.input(IoctlInput::AudioDiskInfo) == DONE, "the disc is read again on a new handle");
        check(device.isOpen(), "a handle again");
        r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL});
        check(r.block(block::MEDIA_BYTE) == protocol::MEDIA_CHANGED, "the media changed");
        r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL});
        check(r.block(block::MEDIA_BYTE) == protocol::MEDIA_NOT_CHANGED, "and then not");
    }
    std::string calls = readAll(log);
    check(calls.find("speed 4") != std::string::npos, "the drive was slowed down");
    check(calls.find("lock 1\neject refused: locked\nlock 0\neject\nclose") != std::string::npos,
          "the door calls in order:\n" + calls);
    for (const std::string& line : cdio_log::take()) std::printf("  %s\n", line.c_str());
    std::printf("%d passed, %d failed\n", passed, failed_);
    return failed_ ? 1 : 0;
}
