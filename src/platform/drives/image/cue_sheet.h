#pragma once
// The CUE sheet: FILE, TRACK, INDEX, PREGAP, POSTGAP, FLAGS, CATALOG, ISRC,
// CD-Text fields and REM, read into a disc image. INDEX times count from
// the start of their FILE; files are found beside the sheet.
#include <string>
#include <string_view>

#include "platform/drives/image/disc_image.h"
#include "platform/drives/image/image_files.h"

namespace talv::image {

// SHEETPATH names the sheet in errors and gives the folder its files are in.
ImageResult parseCueSheet(std::string_view text, const std::string& sheetPath, ImageFiles& files);

} // namespace talv::image
