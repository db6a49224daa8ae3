#include "platform/drives/cdio/drive_discovery.h"

#include <cdio/cdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

namespace talv {

namespace {

constexpr int SR_NODES = 28;  // what libcdio looks at too

std::string realPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

}  // namespace

std::vector<std::string> distinctDrives(const std::vector<std::string>& paths,
                                        const std::function<std::string(const std::string&)>& resolve)
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& p : paths) {
        std::string real = resolve(p);
        if (real.empty() || !seen.insert(real).second) continue;
        out.push_back(real);
    }
    return out;
}

std::vector<std::string> findCdDrives()
{
    std::vector<std::string> paths;
    // libcdio opens every node it knows to see whether it is a drive.
    if (char** list = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** p = list; *p; ++p) paths.emplace_back(*p);
        cdio_free_device_list(list);
    }
    // It passes over the ones this user may not open, which the user is
    // then told about rather than left to wonder.
    for (int i = 0; i < SR_NODES; ++i) {
        std::string node = "/dev/sr" + std::to_string(i);
        struct stat st {};
        if (::stat(node.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) paths.push_back(node);
    }
    return distinctDrives(paths, realPath);
}

std::string driveOpenMessage(const std::string& path, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return path + ": permission denied; add yourself to the group that owns it (usually cdrom: "
                      "sudo adduser $USER cdrom, then log in again)";
    case EBUSY: return path + ": the drive is held by another program; close it and try again";
    case ENOENT: return path + ": no such drive";
    case ENXIO:
    case ENODEV: return path + ": no drive answers there";
    default: return path + ": " + std::strerror(error);
    }
}

bool namesDrive(const std::string& path)
{
    if (path.starts_with("/dev/")) return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

}  // namespace talv
