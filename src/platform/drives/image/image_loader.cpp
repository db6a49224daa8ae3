#include "platform/drives/image/image_loader.h"

#include <filesystem>

#include "platform/bounded_file.h"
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
    // A larger sheet than it may hold is refused by the parser, not cut.
    std::string text;
    if (std::optional<FileFailure> f = readBoundedFile(sheetPath, MAX_SHEET_BYTES, text)) {
        failed.error.message = (f->opening ? "cannot open the file: " : "cannot read the file: ") + f->reason;
        return failed;
    }
    SystemImageFiles files;
    return ext == ".CUE" ? parseCueSheet(text, sheetPath, files) : parseTocFile(text, sheetPath, files);
}

} // namespace talv::image
