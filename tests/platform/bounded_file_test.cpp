// Files the user names are opened only when they are regular files: a named
// pipe would block the open until a writer came (before the screen, where
// no key can end it), a device may never end, a directory is no text. Each
// is refused with what it is, at once.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/bounded_file.h"
#include "platform/clock.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;

namespace {

namespace fs = std::filesystem;

// A folder holding one of every kind of thing a name can stand for.
class Zoo {
public:
    Zoo()
    {
        std::string pattern = (fs::temp_directory_path() / "talv-zoo-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        std::ofstream(dir_ / "plain") << "{}\n";
        fs::create_directory(dir_ / "folder");
        if (mkfifo((dir_ / "pipe").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        fs::create_symlink("/dev/null", dir_ / "device");
        fs::create_symlink("nowhere", dir_ / "dangling");
        fs::create_symlink("loop", dir_ / "loop");
        fs::create_symlink("plain", dir_ / "link");
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string where = (dir_ / "socket").string();
        if (where.size() < sizeof address.sun_path) {
            std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
            if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) where.clear();
        }
    }
    ~Zoo()
    {
        if (socket_ >= 0) ::close(socket_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }
    bool hasSocket() const { return fs::is_socket(dir_ / "socket"); }

private:
    fs::path dir_;
    int socket_ = -1;
};

struct Kind {
    const char* name;
    const char* reason;  // empty: read
};

const Kind KINDS[] = {
    {"plain", ""},
    {"link", ""},
    {"folder", "Is a directory"},
    {"pipe", "Is a named pipe (FIFO), not a regular file"},
    {"device", "Is a character device, not a regular file"},
    {"socket", "Is a socket, not a regular file"},
    {"dangling", "Is a symbolic link to nothing: \"nowhere\" does not exist"},
    {"loop", "Is a symbolic link that loops"},
};

TEST(BoundedFile, OnlyRegularFilesAreOpenedAndTheRestAreNamed)
{
    Zoo zoo;
    for (const Kind& k : KINDS) {
        if (std::string(k.name) == "socket" && !zoo.hasSocket()) continue;
        SCOPED_TRACE(k.name);
        std::string text;
        std::optional<FileFailure> failure = readBoundedFile(zoo / k.name, 100, text);
        if (*k.reason == '\0') {
            EXPECT_FALSE(failure) << failure->reason;
            EXPECT_EQ(text, "{}\n");
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->opening);
        EXPECT_EQ(failure->reason, k.reason);
    }
}

// The two files the command line names: the simulation and the disc image.
TEST(BoundedFile, ANamedPipeGivenAsSimulationOrSheetIsRefusedAtOnce)
{
    Zoo zoo;
    fs::rename(zoo / "pipe", zoo / "pipe.cue");
    image::ImageResult image = image::loadDiscImage(zoo / "pipe.cue");
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error.message, "cannot open the file: Is a named pipe (FIFO), not a regular file");

    VirtualClock clock;
    std::string error;
    EXPECT_FALSE(loadSimulationFile(zoo / "pipe.cue", clock, error));
    EXPECT_EQ(error, zoo / "pipe.cue" + ": cannot open the simulation file: Is a named pipe (FIFO), not a regular file");
}

} // namespace
