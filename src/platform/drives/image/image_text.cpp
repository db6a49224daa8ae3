/*
 * Builds the player's text for a disc image by reading the three CD-Text fields of the disc, then
 * of each track in image order, converting them to UTF-8 when the image is marked as Latin-1.
 */
#include "platform/drives/image/image_text.h"

#include "platform/drives/image/sheet_text.h"

namespace talv::image {

namespace {

struct Fields {
    std::string title, performer, songwriter;
};

Fields fieldsOf(const CdText& text, bool latin1)
{
    // A field the sheet lacks becomes an empty string, so callers need no null check.
    auto field = [&](const char* name) {
        const std::string* value = text.field(name, 0);
        if (!value) return std::string();
        return latin1 ? latin1ToUtf8(*value) : *value;
    };
    return {field("TITLE"), field("PERFORMER"), field("SONGWRITER")};
}

}  // namespace

DiscText discText(const DiscImage& image)
{
    DiscText text;
    Fields disc = fieldsOf(image.cdText, image.latin1Text);
    text.title = std::move(disc.title);
    text.performer = std::move(disc.performer);
    text.songwriter = std::move(disc.songwriter);
    for (const ImageTrack& t : image.tracks) {
        Fields f = fieldsOf(t.cdText, image.latin1Text);
        text.tracks.push_back({t.number, std::move(f.title), std::move(f.performer), std::move(f.songwriter)});
    }
    return text.hasText() ? text : DiscText{};
}

}  // namespace talv::image
