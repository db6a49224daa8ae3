#pragma once
// Opens a disc image by the name of its sheet: a .cue sheet or a cdrdao
// .toc file, read from disk with its files beside it.
#include <string>

#include "platform/drives/image/disc_image.h"

namespace talv::image {

ImageResult loadDiscImage(const std::string& sheetPath);

} // namespace talv::image
