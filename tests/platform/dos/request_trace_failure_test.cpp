// A trace that cannot be written: refused at start when the first line
// fails, and counted, never silently dropped, when a later line fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/dos/request_protocol.h"
#include "platform/dos/request_trace.h"

using namespace talv;

namespace {

TraceRecord stopRecord()
{
    TraceRecord r;
    r.timeOfDay = 12 * 3600;
    r.driveLetter = 3;
    const uint8_t stop = protocol::code(protocol::Command::StopAudio);
    r.command = stop;
    r.headerSent[protocol::header::LENGTH] = protocol::header::LENGTH_VALUE;
    r.headerSent[protocol::header::COMMAND] = stop;
    r.headerReturned = r.headerSent;
    r.headerReturned[protocol::header::STATUS_HIGH] = protocol::STATUS_DONE;
    return r;
}

TEST(TraceFileFailure, AFileThatTakesNothingIsRefusedAtTheFirstLine)
{
    RequestTraceFile file;
    std::string error;
    ASSERT_TRUE(file.open("/dev/full", error)) << error;
    EXPECT_FALSE(file.writeNote("talv --demo", error));
    EXPECT_EQ(error, "/dev/full: cannot write the trace file: No space left on device");
}

TEST(TraceFileFailure, LinesThatCannotBeWrittenAreCountedWithTheReason)
{
    RequestTraceFile file;
    std::string error;
    ASSERT_TRUE(file.open("/dev/full", error)) << error;
    for (int i = 0; i < 3; ++i) file.write(stopRecord());
    EXPECT_EQ(file.lostLines(), 3u);
    EXPECT_EQ(file.writeError(), "No space left on device");
}

TEST(TraceFileFailure, AWritableFileStartsWithTheNoteAndLosesNothing)
{
    const std::string path = ::testing::TempDir() + "talv_trace_note_test.trace";
    std::remove(path.c_str());
    {
        RequestTraceFile file;
        std::string error;
        ASSERT_TRUE(file.open(path, error)) << error;
        ASSERT_TRUE(file.writeNote("talv 1.0 --demo", error)) << error;
        file.write(stopRecord());
        EXPECT_EQ(file.lostLines(), 0u);
    }
    std::ifstream in(path);
    std::string note, line, more;
    std::getline(in, note);
    std::getline(in, line);
    EXPECT_EQ(note, "# talv 1.0 --demo");
    EXPECT_EQ(line, formatTraceLine(stopRecord()));
    EXPECT_FALSE(std::getline(in, more));
    std::remove(path.c_str());
}

}  // namespace

namespace {

// A named pipe: refused while nothing reads it, and once its reader stops
// reading and it is full, the lines that follow are lost and counted, not
// waited on.
TEST(TraceFileFailure, ANamedPipeIsNeverWaitedOn)
{
    const std::string path = ::testing::TempDir() + "talv_trace_pipe_" + std::to_string(::getpid());
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    RequestTraceFile file;
    std::string error;
    EXPECT_FALSE(file.open(path, error));
    EXPECT_EQ(error, path + ": cannot open the trace file: a named pipe that nothing reads; start its reader first");

    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(file.open(path, error)) << error;
    // More than any pipe holds (64 KiB by default).
    for (int i = 0; i < 2000; ++i) file.write(stopRecord());
    EXPECT_GT(file.lostLines(), 0u);
    EXPECT_LT(file.lostLines(), 2000u);
    EXPECT_EQ(file.writeError(), std::strerror(EAGAIN));
    file.close();
    ::close(reader);
    std::remove(path.c_str());
}

} // namespace
