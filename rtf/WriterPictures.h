#pragma once

// The RTF of pictures, for the writer: the words of a \pict group, and the pixel size that an
// image's own header gives.

#include "Document.h"

#include <optional>
#include <string>
#include <string_view>

namespace rtf::writer {

struct PixelSize {
    int width = 0;
    int height = 0;
};

/// The size that the header of a PNG, JPEG or bitmap gives; nothing for other formats or a header
/// that cannot be read.
std::optional<PixelSize> imageSize(PictureFormat format, std::string_view data);

/// "\pict", the format word and the size words of `picture`, without its data or braces. A picture
/// whose shown size still follows from its words gets those words back; one whose shown size was
/// changed (or that was never read from a file) gets a goal size that shows it so, unscaled.
std::string pictureWords(const Picture& picture);

} // namespace rtf::writer
