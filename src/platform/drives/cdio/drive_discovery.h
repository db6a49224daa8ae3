#pragma once
#include <functional>
#include <string>
#include <vector>

namespace talv {

// The machine's CD drives: libcdio's list and the sr nodes, each drive
// once (symlinks such as /dev/cdrom resolved), in the order found.
std::vector<std::string> findCdDrives();

// The paths that name different drives, in their order: `resolve` gives a
// path's real name (empty: the path does not exist).
std::vector<std::string> distinctDrives(const std::vector<std::string>& paths,
                                        const std::function<std::string(const std::string&)>& resolve);

// Why a drive could not be opened, for the user: `error` is the errno.
std::string driveOpenMessage(const std::string& path, int error);

// A path that names a drive rather than a disc image: a block device, or
// anything under /dev.
bool namesDrive(const std::string& path);

}  // namespace talv
