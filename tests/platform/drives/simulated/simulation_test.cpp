/*
 * Checks simulated drives from their description to their behaviour. JSON text is parsed into a
 * SimulationDescription, a Simulation builds its drives from that on a virtual clock, and attach
 * puts them and the redirector settings into a Machine, where the tests look at them through
 * interrupt 2F and the disc text. Other tests stop at the description and compare its fields, or
 * feed in faulty text and compare the message. Time moves only when a test advances the clock, and
 * a drive's scripted events are carried out when applyDueEvents is called after that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/drives/simulated/simulation.h"

using namespace talv;

namespace {

using protocol::RedirectorFunction;

// The fixed name "test.json" stands in for a path and comes back at the front of the error
// messages, which is what the error cases below look for.
std::optional<SimulationDescription> parse(const std::string& text, std::string& error)
{
    return parseSimulationDescription(text, "test.json", error);
}

TEST(SimulationDemo, IsOneDriveWithTwelveAudioTracksOfAbout50Minutes)
{
    SimulationDescription demo = demoSimulation();
    // Fatal on purpose: the lines below index drives[0], and likewise tracks[0] after the next
    // size check.
    ASSERT_EQ(demo.drives.size(), 1u);
    EXPECT_TRUE(demo.redirectorPresent);
    // Major and minor are joined into one number, so 2.10 gives 210 and any later version passes
    // too.
    EXPECT_GE(demo.versionMajor * 100 + demo.versionMinor, 210);
    const VirtualDisc& disc = *demo.drives[0].drive.disc;
    ASSERT_EQ(disc.tracks.size(), 12u);
    EXPECT_EQ(disc.tracks[0].start, msfFrames(0, 2, 0));
    for (size_t i = 0; i < disc.tracks.size(); ++i) {
        // A track's length is taken up to trackEnd, so the last track is measured as well,
        // although no track start follows it.
        uint32_t length = disc.trackEnd(i) - disc.tracks[i].start;
        EXPECT_FALSE(disc.tracks[i].isData());
        EXPECT_GE(length, msfFrames(2, 0, 0)) << i;
        EXPECT_LE(length, msfFrames(8, 0, 0)) << i;
    }
    EXPECT_GE(disc.leadOut, msfFrames(45, 0, 0));
    EXPECT_LE(disc.leadOut, msfFrames(55, 0, 0));
}

TEST(SimulationAttach, SetsTheRedirectorAndPutsDrivesAtTheirLetters)
{
    SimulationDescription d;
    d.versionMinor = 10;
    // Three drives with default settings; only the second is given a letter. Letters count from A:
    // = 0, so the first drive lands on D: (3), the second on G: (6) and the third on H: (7).
    d.drives.resize(3);
    d.drives[1].letter = 6;  // G:, and the next drive follows it
    VirtualClock clock;
    Simulation sim(d, clock);
    Machine machine(clock);
    // These references are taken before attach, so the test also relies on attach setting up the
    // machine's own redirector rather than replacing it.
    Redirector& redirector = machine.redirector();
    DosMemory& memory = machine.memory();
    sim.attach(machine);

    Registers r;
    r.ax = uint16_t(RedirectorFunction::InstallationCheck);
    redirector.interrupt2F(r);
    // The installation check answers with the number of drives in BX and the first drive's letter
    // in CX. Both are 3 here, one for three drives and one for D:.
    EXPECT_EQ(r.bx, 3);
    EXPECT_EQ(r.cx, 3);
    r.ax = uint16_t(RedirectorFunction::Version);
    redirector.interrupt2F(r);
    // The major version is in the high byte and the minor in the low one, both binary: the default
    // 2 and the 10 set above give 0x02 and 0x0A.
    EXPECT_EQ(r.bx, 0x020A);
    r.ax = uint16_t(RedirectorFunction::DriveLetters);
    // ES:BX is the buffer for the letters, one byte per drive. Segment 0x0100 times 16 plus offset
    // 0 is address 0x1000, where the bytes are read back.
    r.es = 0x0100;
    r.bx = 0;
    redirector.interrupt2F(r);
    EXPECT_EQ(std::vector<int>({memory.read8(0x1000), memory.read8(0x1001), memory.read8(0x1002)}),
              std::vector<int>({3, 6, 7}));
    EXPECT_EQ(sim.driveCount(), 3u);
    EXPECT_EQ(sim.driveLetter(2), 7);
}

TEST(SimulationAttach, WithoutARedirectorNothingAnswers)
{
    SimulationDescription d = demoSimulation();
    d.redirectorPresent = false;
    VirtualClock clock;
    Simulation sim(d, clock);
    Machine machine(clock);
    Redirector& redirector = machine.redirector();
    sim.attach(machine);
    Registers r;
    r.ax = uint16_t(RedirectorFunction::InstallationCheck);
    redirector.interrupt2F(r);
    // AX coming back as it went in is how a caller sees that nobody handled the interrupt. The
    // drives are still in the description; only the redirector is switched off.
    EXPECT_EQ(r.ax, uint16_t(RedirectorFunction::InstallationCheck));
    EXPECT_EQ(r.cx, 0);
}

TEST(SimulationFile, ReadsEveryFeature)
{
    // The first drive sets nearly every field away from its default, so a field the parser dropped
    // would show below. The second covers the other spellings: an open door, a null disc,
    // capabilities as a hex string and no letter.
    const char* text = R"({
      "redirector": {"present": true, "major": 3, "minor": 0},
      "drives": [
        {
          "letter": "E:",
          "driveBytes": {"text": "AB\u00ff", "count": 5},
          "capabilities": ["audio", "redBook"],
          "door": "closed", "locked": true, "mediaChanged": true, "spinUp": 1.5,
          "disc": {
            "firstTrack": 2,
            "tracks": [{"start": "00:02:00", "control": "0x41"}, {"start": "10:00:00", "pregap": "00:02:00", "isrc": "USTV19600002"}],
            "leadOut": "20:00:00", "catalogue": "4006381333931"
          },
          "playing": {"from": "12:00:00", "to": "15:00:00", "paused": true},
          "faults": {
            "requests": [{"command": "play", "times": 2, "error": 2}, {"command": 3, "control": 11}],
            "eject": "doorStaysClosed", "trayCannotClose": true, "closeTrayError": 12,
            "tocWhilePlaying": 2, "qAdr": 3, "qAdrReads": 4
          },
          "events": [{"at": 2.5, "action": "openDoor"},
                     {"at": 4, "action": "insertDisc", "disc": {"tracks": [], "leadOut": "01:00:00"}}]
        },
        {"door": "open", "disc": null, "capabilities": "0x310", "faults": {"notReady": true, "eject": "fails"}}
      ]
    })";
    std::string error;
    std::optional<SimulationDescription> d = parse(text, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->versionMajor, 3);
    ASSERT_EQ(d->drives.size(), 2u);
    const DriveDescription& e = d->drives[0];
    EXPECT_EQ(e.letter, 4);
    EXPECT_EQ(e.drive.driveBytes, std::string("AB\xff"));
    EXPECT_EQ(e.drive.driveByteCount, 5u);
    EXPECT_EQ(e.drive.capabilities, protocol::device_status::AUDIO | protocol::device_status::RED_BOOK);
    EXPECT_TRUE(e.drive.locked && e.drive.mediaChanged);
    EXPECT_EQ(e.drive.spinUpSeconds, 1.5);
    const VirtualDisc& disc = *e.drive.disc;
    EXPECT_EQ(disc.firstTrack, 2);
    // The control value was written as the string "0x41": the data bit 0x40 plus ADR 1. The second
    // track gives no control and gets that of a plain audio track, ADR 1 alone.
    EXPECT_EQ(disc.tracks[0].control, protocol::CONTROL_DATA | protocol::ADR_POSITION);
    EXPECT_EQ(disc.tracks[1].control, protocol::ADR_POSITION);
    // Two seconds of 75 frames.
    EXPECT_EQ(disc.tracks[1].pregap, 150u);
    EXPECT_EQ(disc.leadOut, msfFrames(20, 0, 0));
    EXPECT_EQ(disc.catalogue, "4006381333931");
    // The list runs parallel to the tracks: a track without a code keeps an empty entry, so that
    // index 1 still belongs to the second track.
    EXPECT_EQ(disc.isrcs, (std::vector<std::string>{"", "USTV19600002"}));
    EXPECT_EQ(e.drive.playing->from, msfFrames(12, 0, 0));
    EXPECT_EQ(e.drive.playing->to, msfFrames(15, 0, 0));
    EXPECT_TRUE(e.drive.playing->paused);
    const DriveFaults& f = e.drive.faults;
    ASSERT_EQ(f.failures.size(), 2u);
    EXPECT_EQ(f.failures[0].command, protocol::code(protocol::Command::PlayAudio));
    EXPECT_EQ(f.failures[0].times, 2);
    // This fault was given by numbers, command 3 with control 11, where the first used the name
    // "play". It names no error, and general failure is filled in.
    EXPECT_EQ(f.failures[1].controlCode, protocol::code(protocol::IoctlInput::AudioTrackInfo));
    EXPECT_EQ(f.failures[1].error, protocol::DriverError::GeneralFailure);
    EXPECT_EQ(f.eject, EjectFault::DoorStaysClosed);
    EXPECT_TRUE(f.trayCannotClose);
    // Error codes in the file are the driver's own numbers: 12 is general failure here and 2, on
    // the next line, is not ready.
    EXPECT_EQ(f.closeTrayError, protocol::DriverError::GeneralFailure);
    EXPECT_EQ(f.tocErrorWhilePlaying, protocol::DriverError::NotReady);
    EXPECT_EQ(f.otherAdr, protocol::ADR_ISRC);
    EXPECT_EQ(f.otherAdrReads, 4);
    ASSERT_EQ(e.drive.events.size(), 2u);
    EXPECT_EQ(e.drive.events[1].action, DriveEventAction::InsertDisc);
    // A disc without tracks is accepted as long as it has a lead-out.
    EXPECT_EQ(e.drive.events[1].disc.leadOut, msfFrames(1, 0, 0));

    const DriveDescription& f2 = d->drives[1];
    // Parsing leaves a missing letter unset; the letter is chosen from the drives before it when
    // one is needed, as the attach test shows.
    EXPECT_FALSE(f2.letter);
    EXPECT_TRUE(f2.drive.doorOpen);
    EXPECT_FALSE(f2.drive.disc);
    // A number is taken as the raw bits. 0x310 sets bits 4, 8 and 9 and so keeps clear of bits 0,
    // 1, 10 and 11, which the error cases show being refused.
    EXPECT_EQ(f2.drive.capabilities, 0x310u);
    EXPECT_TRUE(f2.drive.faults.notReady);
    EXPECT_EQ(f2.drive.faults.eject, EjectFault::Fails);
}

TEST(SimulationFile, TheExamplesLoad)
{
    namespace fs = std::filesystem;
    VirtualClock clock;
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TALV_SOURCE_DIR) / "docs/examples")) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        std::unique_ptr<Simulation> sim = loadSimulationFile(entry.path().string(), clock, error);
        EXPECT_TRUE(sim) << error;
        if (sim && entry.path().filename() == "no-redirector.json") {
            EXPECT_FALSE(sim->description().redirectorPresent);
        }
        ++count;
    }
    // Without a lower bound, a folder with no JSON files in it would let the loop check nothing
    // and the test pass.
    EXPECT_GE(count, 3u);
}

TEST(SimulationFile, ADemoWrittenOutIsTheDemo)
{
    VirtualClock clock;
    std::string error;
    auto sim = loadSimulationFile(std::string(TALV_SOURCE_DIR) + "/docs/examples/demo.json", clock, error);
    ASSERT_TRUE(sim) << error;
    const VirtualDisc& file = *sim->description().drives[0].drive.disc;
    VirtualDisc demo = demoDisc();
    // The sizes must agree before the loop, which indexes both lists by the demo's count. Only
    // track starts and the lead-out are compared, so other fields may differ unnoticed.
    ASSERT_EQ(file.tracks.size(), demo.tracks.size());
    for (size_t i = 0; i < demo.tracks.size(); ++i) EXPECT_EQ(file.tracks[i].start, demo.tracks[i].start);
    EXPECT_EQ(file.leadOut, demo.leadOut);
}

TEST(SimulationFile, ErrorsNameTheFileThePlaceAndTheProblem)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A position is line:column, both from 1, and points at the value rather than its key: in
    // {"drive": []} the bracket is column 11. For a missing field it is the object that lacks it.
    // Then comes the path to the value, with list entries counted from 0. Cases that leave out the
    // position check just the path and the message.
    const Case cases[] = {
        {"{\n  \"drives\": [\n    {\"door\": \"open\",}\n  ]\n}",
         "test.json:3:21: not valid JSON: syntax error while parsing object key"},
        {"", "test.json:1:1: not valid JSON: "},
        {"[1]", "test.json:1:1: top level: expected an object"},
        {"{\"drive\": []}", "test.json:1:11: /drive: unknown field \"drive\""},
        {"{\"drives\": {}}", "test.json:1:12: /drives: expected a list of drives"},
        {"{\"drives\": [\n {\"door\": \"ajar\"}]}",
         "test.json:2:11: /drives/0/door: expected one of \"closed\", \"open\", got \"ajar\""},
        {"{\"drives\": [{\"disc\": {\"leadOut\": \"10:00:00\"}}]}",
         "test.json:1:22: /drives/0/disc: missing field \"tracks\""},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"3:99:00\"}], \"leadOut\": \"10:00:00\"}}]}",
         "/drives/0/disc/tracks/0/start: expected a time \"MM:SS:FF\", got \"3:99:00\""},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"03:99:00\"}], \"leadOut\": \"10:00:00\"}}]}",
         "/drives/0/disc/tracks/0/start: \"03:99:00\" has seconds above 59"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"00:01:00\"}], \"leadOut\": \"10:00:00\"}}]}",
         "/drives/0/disc/tracks/0/start: a track cannot begin before 00:02:00"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"00:02:00\"}, {\"start\": \"00:02:00\"}], \"leadOut\": "
         "\"10:00:00\"}}]}",
         "/drives/0/disc/tracks/1/start: track starts must increase"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"05:00:00\"}], \"leadOut\": \"04:00:00\"}}]}",
         "/drives/0/disc/leadOut: the lead-out must come after"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"00:02:00\", \"control\": 256}], \"leadOut\": "
         "\"04:00:00\"}}]}",
         "/drives/0/disc/tracks/0/control: 256 is out of range 0 to 255"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [], \"leadOut\": \"04:00:00\", \"catalogue\": \"12\"}}]}",
         "/drives/0/disc/catalogue: a catalog"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"00:02:00\", \"isrc\": \"US\"}], \"leadOut\": "
         "\"04:00:00\"}}]}",
         "/drives/0/disc/tracks/0/isrc: an ISRC is 12 characters"},
        {"{\"drives\": [{\"letter\": \"F\"}, {\"letter\": \"E\"}]}",
         "test.json:1:41: /drives/1/letter: drives must be listed in letter order: E: comes after F:"},
        {"{\"drives\": [{\"letter\": \"Z\"}, {}]}", "/drives/1: no drive letter is left after Z:"},
        {"{\"drives\": [{\"letter\": 4}]}", "/drives/0/letter: expected a drive letter"},
        {"{\"drives\": [{\"playing\": \"00:10:00\"}]}", "/drives/0/playing: a drive without a disc cannot be playing"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"00:02:00\"}], \"leadOut\": \"04:00:00\"}, \"playing\": "
         "\"05:00:00\"}]}",
         "/drives/0/playing: the play must start on the disc"},
        {"{\"drives\": [{\"capabilities\": [\"audio\", \"laser\"]}]}",
         "/drives/0/capabilities/1: unknown capability \"laser\""},
        {"{\"drives\": [{\"capabilities\": 1}]}", "/drives/0/capabilities: bits 0, 1, 10 and 11"},
        {"{\"drives\": [{\"driveBytes\": \"\\u0100\"}]}", "/drives/0/driveBytes: characters above \\u00FF"},
        {"{\"drives\": [{\"faults\": {\"requests\": [{\"command\": \"play\", \"control\": 5}]}}]}",
         "/drives/0/faults/requests/0/control: only IOCTL requests have a control block"},
        {"{\"drives\": [{\"faults\": {\"requests\": [{\"command\": \"eject\"}]}}]}",
         "/drives/0/faults/requests/0/command: unknown command \"eject\""},
        {"{\"drives\": [{\"faults\": {\"qAdr\": 1}}]}", "/drives/0/faults/qAdr: 1 is out of range 2 to 3"},
        {"{\"drives\": [{\"faults\": {\"eject\": true}}]}",
         "/drives/0/faults/eject: expected one of \"works\", \"fails\", \"doorStaysClosed\", got true"},
        {"{\"drives\": [{\"events\": [{\"at\": 1, \"action\": \"shake\"}]}]}",
         "/drives/0/events/0/action: expected one of \"openDoor\", \"forceOpenDoor\", \"closeDoor\", \"insertDisc\", "
         "\"removeDisc\", \"powerOff\", \"powerOn\", got \"shake\""},
        {"{\"drives\": [{\"events\": [{\"at\": 1, \"action\": \"insertDisc\"}]}]}",
         "/drives/0/events/0: missing field \"disc\": insertDisc needs the disc"},
        {"{\"drives\": [{\"events\": [{\"at\": -1, \"action\": \"openDoor\"}]}]}",
         "/drives/0/events/0/at: expected seconds"},
        {"{\"redirector\": {\"major\": \"two\"}}", "/redirector/major: expected a whole number, got \"two\""},
        {"{\"drives\": [{\"disc\": {\"tracks\": [{\"start\": \"00:02:00\", \"title\": 7}], \"leadOut\": "
         "\"04:00:00\"}}]}",
         "/drives/0/disc/tracks/0/title: expected a string, got 7"},
        {"{\"drives\": [{\"disc\": {\"tracks\": [], \"leadOut\": \"04:00:00\", \"performer\": \"a\\nb\"}}]}",
         "/drives/0/disc/performer: a text of one line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, error)) << c.text;
        // The expected text may stand anywhere, because many cases begin at the path; the next
        // check pins the file name to the front.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error << "\nwanted: " << c.expected;
        EXPECT_EQ(error.rfind("test.json:", 0), 0u) << error;
    }
}

// The disc's CD-Text: the disc's title and performer and each track's,
// what the drive then tells the player through the machine; a disc
// without any has none, and neither has a drive whose disc is out.
TEST(SimulationFile, TheDiscsTextIsToldByItsDrive)
{
    std::string error;
    // With firstTrack 4 the three tracks are numbered 4, 5 and 6 in the text. The middle one has
    // neither title nor performer but must keep its place.
    auto d = parse(R"({"drives": [
        {"disc": {"title": "Night Caf\u00e9", "performer": "The Cats",
                  "tracks": [{"start": "00:02:00", "title": "One", "performer": "Felix"},
                             {"start": "04:00:00"},
                             {"start": "08:00:00", "title": "Three"}],
                  "leadOut": "12:00:00", "firstTrack": 4}},
        {"disc": {"tracks": [{"start": "00:02:00"}], "leadOut": "04:00:00"}}]})",
                   error);
    ASSERT_TRUE(d) << error;
    const DiscText want{
        "Night Caf\xC3\xA9", "The Cats", "", {{4, "One", "Felix", ""}, {5, "", "", ""}, {6, "Three", "", ""}}};
    EXPECT_EQ(d->drives[0].drive.disc->text, want);
    // A disc with a track but no text at all counts as empty, although a track without text beside
    // others that have some is listed.
    EXPECT_TRUE(d->drives[1].drive.disc->text.empty());

    VirtualClock clock;
    Simulation sim(*d, clock);
    Machine machine(clock);
    sim.attach(machine);
    EXPECT_EQ(machine.discText(sim.driveLetter(0)), want);
    EXPECT_TRUE(machine.discText(sim.driveLetter(1)).empty());
    EXPECT_TRUE(machine.discText(sim.driveLetter(1) + 1).empty());  // no drive there
    // The disc stays in the drive while the door is open, so its text goes away with the door and
    // must be the same again after closing.
    ASSERT_TRUE(sim.drive(0).openDoorByHand());
    EXPECT_TRUE(machine.discText(sim.driveLetter(0)).empty());
    sim.drive(0).closeDoorByHand();
    EXPECT_EQ(machine.discText(sim.driveLetter(0)), want);
}

TEST(SimulationFile, AFileThatCannotBeReadIsNamed)
{
    VirtualClock clock;
    std::string error;
    EXPECT_FALSE(loadSimulationFile("/nonexistent/sim.json", clock, error));
    // Only the start is compared, which leaves the reason after "cannot open" free to vary.
    EXPECT_EQ(error.rfind("/nonexistent/sim.json: cannot open", 0), 0u) << error;
}

TEST(SimulationFile, ALoadedDriveRunsItsScript)
{
    const std::string path = ::testing::TempDir() + "talv_sim_script.json";
    // The stream is a temporary that ends with this statement, so the file is written out and
    // closed before it is loaded.
    std::ofstream(path) << R"({"drives": [{"disc": {"tracks": [{"start": "00:02:00"}], "leadOut": "05:00:00"},
                               "events": [{"at": 3, "action": "openDoor"}]}]})";
    VirtualClock clock;
    std::string error;
    std::unique_ptr<Simulation> sim = loadSimulationFile(path, clock, error);
    // Removed before the fatal check, so a failed load leaves no file behind. The simulation no
    // longer needs it once loaded.
    std::remove(path.c_str());
    ASSERT_TRUE(sim) << error;
    VirtualDrive& drive = sim->drive(0);
    // The event is due at 3 s: at 2.9 the door must still be shut, and 0.1 more reaches the time
    // exactly, which is enough for it to open.
    clock.advance(2.9);
    drive.applyDueEvents();
    EXPECT_FALSE(drive.doorOpen());
    clock.advance(0.1);
    drive.applyDueEvents();
    EXPECT_TRUE(drive.doorOpen());
}

} // namespace
