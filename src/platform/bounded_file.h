#pragma once
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace talv {

// Why a file could not be read, as the system says it ("No such file or
// directory", "Is a directory", ...), and at which step.
struct FileFailure {
    bool opening = true;  // else reading
    std::string reason;
};

// What a name stands for when it is no regular file, in words for a
// message ("a named pipe (FIFO), not a regular file", "a symbolic link
// that loops"); nothing for a regular file, or for a name that stands for
// nothing at all.
std::optional<std::string> irregularKind(const std::string& path);

// Opens a file the user named, for reading, only if it is a regular file:
// a named pipe would block the open until a writer came, a device may never
// end, a directory is no text. The name is examined before the open, which
// does not wait, and what was opened is examined again, so that nothing
// put in the file's place meanwhile is read. A descriptor (close-on-exec),
// or why not: "Is a named pipe (FIFO), not a regular file".
struct OpenedFile {
    int fd = -1;
    std::optional<FileFailure> failure;
};
OpenedFile openRegularFile(const std::string& path);

// Reads a file of text the user named, at most maxBytes + 1 bytes of it: one
// more than allowed tells a file at the limit from a larger one. Anything
// but a regular file is refused at the opening.
std::optional<FileFailure> readBoundedFile(const std::string& path, size_t maxBytes, std::string& text);

} // namespace talv
