/*
 * Opens and reads files named by the user while turning away whatever is not a regular file. The
 * name is checked first, then the descriptor, and a failure carries either the system's own
 * wording or a description of what was found. The bounded read builds on that open and closes the
 * descriptor itself; a direct caller of the open owns the descriptor it gets.
 */
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace talv {

namespace {

const std::string NOT_REGULAR = ", not a regular file";

std::optional<std::string> kindOf(mode_t mode)
{
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return "a directory" + NOT_REGULAR;
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)" + NOT_REGULAR;
    if (S_ISCHR(mode)) return "a character device" + NOT_REGULAR;
    if (S_ISBLK(mode)) return "a block device" + NOT_REGULAR;
    if (S_ISSOCK(mode)) return "a socket" + NOT_REGULAR;
    return "not a regular file";
}

// The reason an open is refused, worded as the system words its own
// ("Is a directory").
FileFailure refusal(mode_t mode)
{
    if (S_ISDIR(mode)) return FileFailure{true, std::strerror(EISDIR)};
    // The fallback text serves a regular mode, for which kindOf has no words.
    return FileFailure{true, "Is " + kindOf(mode).value_or("not a regular file")};
}

std::string linkTarget(const std::string& path)
{
    // readlink adds no terminator, so the string is built from the returned count; a target beyond
    // 4096 bytes is cut.
    std::vector<char> buffer(4096);
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    return n > 0 ? std::string(buffer.data(), size_t(n)) : std::string();
}

} // namespace

std::optional<std::string> irregularKind(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return kindOf(status.st_mode);
    // Kept before lstat can overwrite errno.
    int error = errno;
    if (error == ELOOP) return "a symbolic link that loops";
    struct stat link {};
    // The name itself exists as a link but following it found nothing. A name that is missing
    // altogether fails lstat and gets no description.
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && error == ENOENT)
        return "a symbolic link to nothing: \"" + linkTarget(path) + "\" does not exist";
    return std::nullopt;
}

OpenedFile openRegularFile(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // irregularKind makes system calls of its own, so the first error is saved for the plain
        // case.
        int error = errno;
        std::optional<std::string> kind = irregularKind(path);
        if (kind) return {-1, FileFailure{true, "Is " + *kind}};
        return {-1, FileFailure{true, std::strerror(error)}};
    }
    if (kindOf(status.st_mode)) return {-1, refusal(status.st_mode)};
    // Not blocking: should a pipe have taken the file's place since, the
    // open returns at once and the check below refuses it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {-1, FileFailure{true, std::strerror(errno)}};
    if (fstat(fd, &status) != 0 || kindOf(status.st_mode)) {
        close(fd);
        return {-1, refusal(status.st_mode)};
    }
    // A regular file never blocks, but reads should not be told otherwise.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, std::nullopt};
}

std::optional<FileFailure> readBoundedFile(const std::string& path, size_t maxBytes, std::string& text)
{
    OpenedFile file = openRegularFile(path);
    if (file.failure) return file.failure;
    // With maxBytes 10, a 10-byte file leaves a size of 10 and any larger one leaves 11.
    text.assign(maxBytes + 1, '\0');
    size_t got = 0;
    int readErrno = 0;
    while (got < text.size()) {
        ssize_t n = read(file.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readErrno = errno;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(file.fd);
    // Drops the unused zeros; bytes read before an error stay in the text.
    text.resize(got);
    if (readErrno) return FileFailure{false, std::strerror(readErrno)};
    return std::nullopt;
}

} // namespace talv
