/*
 * Counts how many distinct fonts a list of formats needs, and rounds sizes to a geometric scale so
 * that many sizes share few fonts. showOnScale() stores the rounded and the exact size together in
 * a format. exactHalfPoints() repeats the rounding to tell whether the exact size still applies.
 */
#include "fonts/SizeSteps.h"

#include <cmath>
#include <string>
#include <tuple>
#include <unordered_set>

namespace SizeSteps {

namespace {

constexpr double kStepsPerDoubling = 8;

// The face is borrowed by pointer, but equality and hash both read the string, so equal names at
// different addresses make one look.
struct Look {
    const std::string* face;
    int halfPoints;
    bool bold;
    bool italic;
    rtf::VerticalAlignment vertical;
    bool operator==(const Look& other) const
    {
        return *face == *other.face
            && std::tie(halfPoints, bold, italic, vertical)
            == std::tie(other.halfPoints, other.bold, other.italic, other.vertical);
    }
};

struct LookHash {
    std::size_t operator()(const Look& look) const
    {
        return std::hash<std::string>()(*look.face) ^ (std::size_t(look.halfPoints) << 4)
            ^ (std::size_t(look.bold) << 1) ^ std::size_t(look.italic) ^ (std::size_t(look.vertical) << 2);
    }
};

} // namespace

bool tooManyLooks(const std::vector<rtf::CharFormat>& formats)
{
    if (formats.size() <= kMostLooks)
        return false;
    std::unordered_set<Look, LookHash> looks;
    for (const rtf::CharFormat& format : formats) {
        looks.insert({&format.fontName.str(), format.halfPoints, format.bold, format.italic, format.vertical});
        if (looks.size() > kMostLooks)
            return true;
    }
    return false;
}

double shownPoints(int halfPoints)
{
    // Zero or less counts as one half point, since log2 needs a positive number.
    const double points = std::max(halfPoints, 1) / 2.0;
    // For 24 half points, 12 points: log2 gives 3.585, times 8 is 28.68, rounded 29, and 2^(29/8)
    // is about 12.34 points.
    return std::exp2(std::round(std::log2(points) * kStepsPerDoubling) / kStepsPerDoubling);
}

void showOnScale(QTextCharFormat& format, int halfPoints)
{
    format.setFontPointSize(shownPoints(halfPoints));
    format.setProperty(kExactSizeProperty, exactSizeValue(halfPoints));
}

int exactHalfPoints(const QTextFormat& format, double points)
{
    if (!format.hasProperty(kExactSizeProperty))
        return 0;
    const int exact = format.property(kExactSizeProperty).toInt();
    // A run resized since no longer has the step's size, so the property left behind in its format
    // is ignored.
    return exact > 0 && shownPoints(exact) == points ? exact : 0;
}

} // namespace SizeSteps
