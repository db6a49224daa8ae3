#pragma once
#include <cstdio>
#include <string>

#include "platform/dos/redirector.h"

namespace talv {

// One device request as one line of text: time of day, drive letter,
// command, status word, the header as sent and as returned, and the IOCTL
// control block (its transfer-count bytes) as sent and as returned.
std::string formatTraceLine(const TraceRecord& record);

// The --trace file: every request appended as a line, written through at
// once so that the trace survives a crash and can be read while the player
// runs.
class RequestTraceFile {
public:
    RequestTraceFile() = default;
    ~RequestTraceFile();
    RequestTraceFile(const RequestTraceFile&) = delete;
    RequestTraceFile& operator=(const RequestTraceFile&) = delete;

    // False, with `error` naming the file and the reason, when it cannot be
    // opened for appending.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // Writes "# text" as a line at once; false, with `error` naming the file
    // and the reason, when it cannot be written (a full disk, /dev/full).
    bool writeNote(const std::string& text, std::string& error);
    // A line that cannot be written is counted, never retried: the player
    // runs on and the count is reported when the terminal is back.
    void write(const TraceRecord& record);
    void close();

    size_t lostLines() const { return lostLines_; }
    // The reason the first lost line was lost.
    const std::string& writeError() const { return writeError_; }

private:
    bool writeLine(const std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
    size_t lostLines_ = 0;
    std::string writeError_;
};

} // namespace talv
