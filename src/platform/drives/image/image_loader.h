#pragma once
// Opens a disc image by the name of its sheet: a .cue sheet or a cdrdao
// .toc file, read from disk with its files beside it.
#include <string>
#include <vector>

#include "platform/drives/image/disc_image.h"

namespace talv::image {

ImageResult loadDiscImage(const std::string& sheetPath);

// The sheets of a folder given in place of one, each a disc: in name
// order, and of a .cue and a .toc with the same name the .cue alone. None,
// with why, when the folder cannot be read or holds no sheet.
std::vector<std::string> sheetsInFolder(const std::string& folder, std::string& problem);

} // namespace talv::image
