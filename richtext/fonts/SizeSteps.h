#pragma once

// Sizes as the editor shows them. Qt's text engine keeps a font engine for every face, size,
// weight and slant it has drawn, and once it holds a few hundred, each new one costs a walk over
// all the others: a document of thousands of distinct sizes would take minutes to lay out. Such a
// document (none written by a person has more than some dozens of looks) is shown with its sizes
// on a scale of steps about 9 % apart; the exact size rides along in kExactSizeProperty, which
// holds only while the shown size is still its step.

#include "Document.h"
#include "bridge/PropertyIds.h"

#include <QTextFormat>

#include <vector>

namespace SizeSteps {

/// The exact size in half points of a run shown at the nearest step of the scale.
using RichTextBridge::kExactSizeProperty;

/// The value of kExactSizeProperty for `halfPoints`. Qt's hash of a format adds up its
/// properties' hashes, and an integer's hash is the integer: formats whose sizes and other
/// flags add up alike would share a hash, and each use of one be compared with all the others.
/// A floating-point value hashes well.
inline double exactSizeValue(int halfPoints)
{
    return halfPoints;
}

/// Distinct faces, sizes, weights, slants and script positions past which sizes are shown on the scale.
inline constexpr std::size_t kMostLooks = 512;

/// True when `formats` hold more than kMostLooks looks that need a font of their own.
bool tooManyLooks(const std::vector<rtf::CharFormat>& formats);

/// The step of the scale nearest to `halfPoints`, in points.
double shownPoints(int halfPoints);

/// Shows `format` at the step of `halfPoints`, keeping the exact size.
void showOnScale(QTextCharFormat& format, int halfPoints);

/// The exact size of a run shown at `points`, in half points; 0 when it has none or was resized since.
int exactHalfPoints(const QTextFormat& format, double points);

} // namespace SizeSteps
