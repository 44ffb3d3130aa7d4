#pragma once

// Font sizes between the pixels a window font is given in and the whole points the
// font dialog and the character formats speak.

#include <QFont>

#include <cmath>

/// The size of `font` in whole points at `pixelsPerInch`, rounded to the nearest.
inline int wholePoints(const QFont& font, int pixelsPerInch)
{
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * pixelsPerInch / 72.0;
    return int(std::lround(pixels * 72.0 / pixelsPerInch));
}

/// The pixel height of `points` at `pixelsPerInch`, rounded to the nearest.
inline int pixelsFromPoints(int points, int pixelsPerInch)
{
    return int(std::lround(points * pixelsPerInch / 72.0));
}
