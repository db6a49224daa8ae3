/*
 * Pins the text of a trace line, then how lines reach a file and how the redirector produces them.
 * One sample record serves several tests, and the append test compares the file with
 * formatTraceLine, so it does not depend on the layout. The last test builds a request in DOS
 * memory, sends it through interrupt 2F and checks the line its tracer callback collects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/dos/request_trace.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;

namespace {

using protocol::Command;
using protocol::IoctlInput;
namespace header = protocol::header;

constexpr uint8_t IOCTL_INPUT = protocol::code(Command::IoctlInput);
constexpr uint8_t Q_CHANNEL = protocol::code(IoctlInput::QChannel);
constexpr uint8_t Q_COUNT = uint8_t(protocol::transferCount(IoctlInput::QChannel));
constexpr uint8_t RED_BOOK = uint8_t(protocol::AddressingMode::RedBook);

TraceRecord qChannelRecord()
{
    TraceRecord r;
    r.timeOfDay = 12 * 3600 + 1.25;
    r.driveLetter = 3;
    r.command = IOCTL_INPUT;
    // Words are little-endian: 0x1C, 0 is offset 001C and 0x00, 0x02 is segment 0200, together the
    // transfer address. The bytes not listed stay zero and are still printed.
    r.headerSent = {header::LENGTH_VALUE, 0, IOCTL_INPUT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, RED_BOOK, 0x1C, 0, 0x00, 0x02,
                    Q_COUNT, 0};
    r.headerReturned = r.headerSent;
    // Busy and done share the high status byte, which is why the line shows status=0300.
    r.headerReturned[header::STATUS_HIGH] = protocol::STATUS_BUSY | protocol::STATUS_DONE;
    r.blockSent = {Q_CHANNEL, Q_COUNT, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Audio track 12, index 1, 0:01:05 into it, 47:03:20 on the disc.
    r.blockReturned = {Q_CHANNEL, protocol::ADR_POSITION, 0x12, 0x01, 0, 1, 5, 0, 47, 3, 20};
    return r;
}

TEST(TraceLine, ShowsTimeDriveCommandStatusHeaderAndBlock)
{
    // The track is BCD, so 0x12 prints as 12, while the times are binary: minute 47 prints as 2F
    // and frame 20 as 14.
    EXPECT_EQ(formatTraceLine(qChannelRecord()),
              "12:00:01.250 D: cmd=3 status=0300"
              " header>0D000300000000000000000000011C0000020B000000000000000000"
              " header<0D000300030000000000000000011C0000020B000000000000000000"
              " block>0C0B000000000000000000"
              " block<0C011201000105002F0314");
}

TEST(TraceLine, ARequestWithoutAControlBlockShowsDashes)
{
    TraceRecord r = qChannelRecord();
    r.command = protocol::code(Command::StopAudio);
    r.blockSent.clear();
    r.blockReturned.clear();
    std::string line = formatTraceLine(r);
    EXPECT_NE(line.find(" cmd=133 "), std::string::npos) << line;
    // The two empty fields are exactly 16 characters long, so this also proves that nothing
    // follows them.
    EXPECT_EQ(line.substr(line.size() - 16), " block>- block<-");
}

TEST(TraceLine, TimeOfDayAndLetter)
{
    struct Case {
        double time;
        int letter;
        const char* expected;
    };
    // Milliseconds are cut off, not rounded: 86399.9999 stays 23:59:59.999 and never becomes
    // 24:00:00.000. A time past midnight wraps, so 86400.5 is half a second into the day. Letters
    // count from 0 for A; 26 is one past Z.
    const Case cases[] = {
        {0, 0, "00:00:00.000 A:"},
        {3723.0456, 25, "01:02:03.045 Z:"},
        {86399.9999, 3, "23:59:59.999 D:"},
        {86400.5, 4, "00:00:00.500 E:"},
        {60, 26, "00:01:00.000 ?:"},
    };
    for (const Case& c : cases) {
        TraceRecord r;
        r.timeOfDay = c.time;
        r.driveLetter = c.letter;
        EXPECT_EQ(formatTraceLine(r).substr(0, 15), c.expected);
    }
}

TEST(TraceFile, AppendsOneLinePerRequestAndKeepsWhatWasThere)
{
    const std::string path = ::testing::TempDir() + "talv_trace_test.trace";
    std::remove(path.c_str());
    std::string error;
    for (int run = 0; run < 2; ++run) {
        // Scoped to the loop body, so each run lets go of the file and the next has to open it
        // again.
        RequestTraceFile file;
        ASSERT_TRUE(file.open(path, error)) << error;
        file.write(qChannelRecord());
    }
    std::ifstream in(path);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_EQ(line, formatTraceLine(qChannelRecord()));
        ++lines;
    }
    EXPECT_EQ(lines, 2);
    std::remove(path.c_str());
}

TEST(TraceFile, AFileThatCannotBeOpenedIsNamed)
{
    RequestTraceFile file;
    std::string error;
    EXPECT_FALSE(file.open("/nonexistent/dir/x.trace", error));
    EXPECT_FALSE(file.isOpen());
    // rfind from position 0 matches only at the start, which leaves the reason after the prefix
    // free to vary.
    EXPECT_EQ(error.rfind("/nonexistent/dir/x.trace: cannot open", 0), 0u) << error;
}

TEST(TraceFile, TracesRequestsSentThroughTheRedirector)
{
    VirtualClock clock;
    Simulation sim(demoSimulation(), clock);
    Machine machine(clock);
    Redirector& redirector = machine.redirector();
    DosMemory& memory = machine.memory();
    sim.attach(machine);
    redirector.setTimeSource([&clock] { return clock.timeOfDay(); });
    std::vector<std::string> lines;
    redirector.setTracer([&lines](const TraceRecord& r) { lines.push_back(formatTraceLine(r)); });

    // Q channel: transfer count 11, block in the buffer after the header.
    const uint16_t segment = 0x0200;
    const uint32_t at = DosMemory::linear(segment, 0);
    memory.write8(at + header::LENGTH, header::LENGTH_VALUE);
    memory.write8(at + header::COMMAND, IOCTL_INPUT);
    memory.write8(at + header::ADDRESSING_MODE, RED_BOOK);
    // A far pointer: the offset word comes first and the segment two bytes later. The offset is
    // the header's size because the block follows the header directly.
    memory.write16(at + header::TRANSFER_ADDRESS, header::SIZE);
    memory.write16(at + header::TRANSFER_ADDRESS + 2, segment);
    memory.write16(at + header::TRANSFER_COUNT, Q_COUNT);
    memory.write8(at + header::SIZE, Q_CHANNEL);
    memory.write8(at + header::SIZE + 1, Q_COUNT);
    clock.advance(0.5);
    Registers r;
    r.ax = uint16_t(protocol::RedirectorFunction::SendDeviceRequest);
    r.es = segment;
    r.cx = 3;  // D:
    redirector.interrupt2F(r);

    ASSERT_EQ(lines.size(), 1u);
    // The clock starts at noon, so half a second on is 12:00:00.500. The drive is idle, hence done
    // without busy (0100), and the head is at track 1, index 1, two seconds into the disc.
    EXPECT_EQ(lines[0].substr(0, 34), "12:00:00.500 D: cmd=3 status=0100 ");
    EXPECT_NE(lines[0].find(" block>0C0B000000000000000000 block<0C01010100000000000200"), std::string::npos)
        << lines[0];
}

} // namespace
