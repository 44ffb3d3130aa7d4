/*
 * Works out how large a picture appears along one axis, in twips, and decides whether two pictures
 * are equal, including the twins nested in them.
 */
#include "Document.h"

#include <algorithm>
#include <cstdint>

namespace rtf {

// The goal size (or, without one, \picw: pixels at 96 dpi, for metafiles hundredths of a
// millimetre) less the cropping at both ends, scaled.
int pictureShownTwips(const Picture& picture, bool horizontal)
{
    const int goal = horizontal ? picture.goalWidth : picture.goalHeight;
    const std::int64_t pixels = horizontal ? picture.pixelWidth : picture.pixelHeight;
    const std::int64_t scale = horizontal ? picture.scaleX : picture.scaleY;
    // Widened before adding, so two large crops cannot overflow int; a negative crop enlarges the
    // result.
    const std::int64_t crops = horizontal ? std::int64_t(picture.cropLeft) + picture.cropRight
                                          : std::int64_t(picture.cropTop) + picture.cropBottom;
    const bool metafile = picture.format == PictureFormat::Emf || picture.format == PictureFormat::Wmf;
    const std::int64_t whole = goal > 0 ? goal : metafile ? pixels * 1440 / 2540 : pixels * kTwipsPerPixel;
    // Crops come off before scaling: a metafile 2540 wide without a goal is 1440 twips, cropped by
    // 144 is 1296, and at 50 percent 648. Crops larger than the picture give 0.
    return static_cast<int>(std::clamp<std::int64_t>((whole - crops) * scale / 100, 0, kMaxTwips));
}

bool samePicture(const Picture& one, const Picture& other)
{
    // The equal twin counts checked here keep the indexing below in range.
    if (one.format != other.format || one.formatParameter != other.formatParameter || one.data != other.data
        || one.widthTwips != other.widthTwips || one.heightTwips != other.heightTwips || one.cropLeft != other.cropLeft
        || one.cropRight != other.cropRight || one.cropTop != other.cropTop || one.cropBottom != other.cropBottom
        || one.twin.size() != other.twin.size())
        return false;
    for (std::size_t index = 0; index < one.twin.size(); ++index) {
        // Twins are compared in order, so the same twins in another order make the pictures
        // differ.
        if (!samePicture(one.twin[index], other.twin[index]))
            return false;
    }
    return true;
}

} // namespace rtf
