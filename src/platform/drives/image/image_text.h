#pragma once
// The text of a disc image as the player shows it: the titles, performers
// and songwriters of its sheet, from the first language block, in UTF-8.
#include "platform/dos/disc_text.h"
#include "platform/drives/image/disc_image.h"

namespace talv::image {

// Empty when the sheet gives none of these fields, disc or track.
DiscText discText(const DiscImage& image);

}  // namespace talv::image
