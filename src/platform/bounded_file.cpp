#include "platform/bounded_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace talv {

std::optional<FileFailure> readBoundedFile(const std::string& path, size_t maxBytes, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return FileFailure{true, std::strerror(errno)};
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return FileFailure{true, std::strerror(EISDIR)};
    }
    text.assign(maxBytes + 1, '\0');
    size_t got = std::fread(text.data(), 1, text.size(), file);
    bool failed = std::ferror(file);
    int readErrno = errno;
    std::fclose(file);
    text.resize(got);
    if (failed) return FileFailure{false, std::strerror(readErrno)};
    return std::nullopt;
}

} // namespace talv
