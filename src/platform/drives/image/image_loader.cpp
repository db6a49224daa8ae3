#include "platform/drives/image/image_loader.h"

#include <filesystem>
#include <fstream>

#include "platform/drives/image/cue_sheet.h"
#include "platform/drives/image/sheet_text.h"
#include "platform/drives/image/toc_file.h"

namespace talv::image {

ImageResult loadDiscImage(const std::string& sheetPath)
{
    ImageResult failed;
    failed.error.file = sheetPath;
    std::string ext = upperCase(std::filesystem::path(sheetPath).extension().string());
    if (ext != ".CUE" && ext != ".TOC") {
        failed.error.message = "not a disc image: a .cue sheet or a .toc file";
        return failed;
    }
    std::ifstream in(sheetPath, std::ios::binary);
    if (!in) {
        failed.error.message = "cannot open the file";
        return failed;
    }
    // One byte more than a sheet may hold, so that a larger file is refused rather than cut.
    std::string text(MAX_SHEET_BYTES + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (in.bad()) {
        failed.error.message = "cannot read the file";
        return failed;
    }
    SystemImageFiles files;
    return ext == ".CUE" ? parseCueSheet(text, sheetPath, files) : parseTocFile(text, sheetPath, files);
}

} // namespace talv::image
