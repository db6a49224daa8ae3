#pragma once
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

// Reads a file of text the user named, at most maxBytes + 1 bytes of it: one
// more than allowed tells a file at the limit from a larger one, and ends
// the read of an endless device. A directory is refused at the opening.
std::optional<FileFailure> readBoundedFile(const std::string& path, size_t maxBytes, std::string& text);

} // namespace talv
