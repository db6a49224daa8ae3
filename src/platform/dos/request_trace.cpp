#include "platform/dos/request_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace talv {

namespace {

void appendHex(std::string& out, const uint8_t* bytes, size_t count)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    if (count == 0) out += '-';
    for (size_t i = 0; i < count; ++i) {
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 15];
    }
}

} // namespace

std::string formatTraceLine(const TraceRecord& r)
{
    long ms = std::lround(std::floor(r.timeOfDay * 1000.0));
    ms = ((ms % 86400000L) + 86400000L) % 86400000L;
    char head[64];
    char letter = r.driveLetter >= 0 && r.driveLetter < 26 ? char('A' + r.driveLetter) : '?';
    std::snprintf(head, sizeof head, "%02ld:%02ld:%02ld.%03ld %c: cmd=%u status=%04X", ms / 3600000,
                  ms / 60000 % 60, ms / 1000 % 60, ms % 1000, letter, unsigned(r.command), unsigned(r.status()));
    std::string line = head;
    line += " header>";
    appendHex(line, r.headerSent.data(), r.headerSent.size());
    line += " header<";
    appendHex(line, r.headerReturned.data(), r.headerReturned.size());
    line += " block>";
    appendHex(line, r.blockSent.data(), r.blockSent.size());
    line += " block<";
    appendHex(line, r.blockReturned.data(), r.blockReturned.size());
    return line;
}

RequestTraceFile::~RequestTraceFile() { close(); }

bool RequestTraceFile::open(const std::string& path, std::string& error)
{
    close();
    // Never waiting: a named pipe with no reader is refused at once rather
    // than blocking the start, and one whose reader stops reading refuses
    // lines (counted as lost) rather than freezing the player once full.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        error = path + ": cannot open the trace file: " +
                (errno == ENXIO ? std::string("a named pipe that nothing reads; start its reader first")
                                : std::strerror(errno));
        return false;
    }
    file_ = fdopen(fd, "a");
    if (!file_) {
        error = path + ": cannot open the trace file: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Unbuffered: each line goes out in one write, so a failed one leaves
    // nothing behind to come out later in the middle of another.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    path_ = path;
    lostLines_ = 0;
    writeError_.clear();
    return true;
}

bool RequestTraceFile::writeLine(const std::string& line)
{
    errno = 0;
    bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
    if (written) return true;
    if (writeError_.empty()) writeError_ = errno ? std::strerror(errno) : "write failed";
    std::clearerr(file_);
    return false;
}

bool RequestTraceFile::writeNote(const std::string& text, std::string& error)
{
    if (!file_) return false;
    if (writeLine("# " + text + "\n")) return true;
    error = path_ + ": cannot write the trace file: " + writeError_;
    writeError_.clear();
    return false;
}

void RequestTraceFile::write(const TraceRecord& record)
{
    if (!file_) return;
    if (!writeLine(formatTraceLine(record) + '\n')) ++lostLines_;
}

void RequestTraceFile::close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

} // namespace talv
