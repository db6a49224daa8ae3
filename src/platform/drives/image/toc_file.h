#pragma once
// The cdrdao TOC file: tracks made of FILE/AUDIOFILE, DATAFILE, SILENCE,
// ZERO and PREGAP statements, START and INDEX marks, flags, codes and
// CD_TEXT blocks. Raw audio files are big-endian, as cdrdao writes them,
// unless SWAP says otherwise; files are found beside the TOC file.
#include <string>
#include <string_view>

#include "platform/drives/image/disc_image.h"
#include "platform/drives/image/image_files.h"

namespace talv::image {

// TOCPATH names the file in errors and gives the folder its files are in.
ImageResult parseTocFile(std::string_view text, const std::string& tocPath, ImageFiles& files);

} // namespace talv::image
