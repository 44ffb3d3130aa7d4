#pragma once

// Lengths between the model and Qt's text engine. The model measures in twips, 1/1440 inch;
// the editor lays its document out in pixels at 96 dpi, so a pixel is 15 twips, as the RTF
// library also counts them. Every length the engine converts goes through these, so that a
// length shown and read back is the number of twips it came as: pixels from twips are exact
// to a double, and twips from pixels round to the nearest twip.

#include "Document.h"

#include <cmath>

namespace RichTextBridge {

/// Twips in an inch, as RTF defines the twip.
inline constexpr int kTwipsPerInch = 1440;

/// Pixels in an inch of the screen the editor lays its document out for.
inline constexpr int kPixelsPerInch = 96;

/// Twips in one pixel of the editor's layout.
inline constexpr int kTwipsPerPixel = kTwipsPerInch / kPixelsPerInch;
static_assert(kTwipsPerPixel * kPixelsPerInch == kTwipsPerInch, "a pixel is a whole number of twips");
static_assert(kTwipsPerPixel == rtf::kTwipsPerPixel, "the library reads and writes pictures at the same pixel size");

/// Pixels in one twip, for the lengths that are scaled by multiplying: the double nearest 1/15.
inline constexpr double kPixelsPerTwip = double(kPixelsPerInch) / kTwipsPerInch;

/// Twips in a point.
inline constexpr int kTwipsPerPoint = 20;

/// Points in one pixel of the editor's layout: 0.75, exactly.
inline constexpr double kPointsPerPixel = double(kTwipsPerPixel) / kTwipsPerPoint;

/// `twips` in pixels of the editor's layout, unrounded.
constexpr double pixelsFromTwips(int twips)
{
    return twips / double(kTwipsPerPixel);
}

/// `pixels` of the editor's layout in whole twips, the nearest, halves away from zero; the
/// inverse of pixelsFromTwips for every int.
inline int twipsFromPixels(double pixels)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

} // namespace RichTextBridge
