/*
 * Turns a path into a parsed disc image, or a folder into the list of sheets worth loading. The
 * extension alone, in any case, decides which parser gets the text. Failures before parsing carry
 * the sheet's path and no line number.
 */
#include "platform/drives/image/image_loader.h"

#include <algorithm>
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
    // Needed only during the parse: the image keeps paths, and the reader opens the files later by
    // itself.
    SystemImageFiles files;
    return ext == ".CUE" ? parseCueSheet(text, sheetPath, files) : parseTocFile(text, sheetPath, files);
}

std::vector<std::string> sheetsInFolder(const std::string& folder, std::string& problem)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> sheets;
    // Stepping with increment(ec) reports a failing directory through `ec`, where ++ would throw.
    // It also overwrites an error from checking a single entry, so that entry is merely passed
    // over.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = upperCase(it->path().extension().string());
        if ((ext == ".CUE" || ext == ".TOC") && it->is_regular_file(ec)) sheets.push_back(it->path());
    }
    if (ec) {
        problem = "cannot read the folder: " + ec.message();
        // A listing that broke off is dropped whole, not returned in part.
        return {};
    }
    // Directories list their entries in no set order.
    std::sort(sheets.begin(), sheets.end());
    std::vector<std::string> chosen;
    for (const fs::path& sheet : sheets) {
        const bool toc = upperCase(sheet.extension().string()) == ".TOC";
        const bool cueBeside = toc && std::any_of(sheets.begin(), sheets.end(), [&](const fs::path& other) {
            // Stems are compared exactly, extensions in any case: album.CUE hides album.toc, but
            // Album.cue does not.
            return other.stem() == sheet.stem() && upperCase(other.extension().string()) == ".CUE";
        });
        if (!cueBeside) chosen.push_back(sheet.string());
    }
    if (chosen.empty()) problem = "a folder with no disc image in it: no .cue sheet or .toc file";
    return chosen;
}

} // namespace talv::image
