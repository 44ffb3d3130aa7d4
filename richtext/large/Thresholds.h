#pragma once

// The sizes and times at which the editor treats a document, an edit or a wait as large.
// Each is written here once: where two parts of the engine must decide alike (a document
// opened in stages and one grown as large by a paste, the caret of a large insertion and the
// layout the bridge defers for it), they read the same constant.

#include <cstddef>

namespace Thresholds {

/// Documents of this many characters open in stages (StagedFill), and one pasted into that
/// reaches this many is given the layout of what is shown, as an opened one is.
inline constexpr std::size_t kStagedFrom = std::size_t(1) << 18;
/// Documents with this many formats open in stages too, whatever their length: Qt stores,
/// hashes and resolves the font of each format its document holds, which costs as much as
/// some hundreds of characters each.
inline constexpr std::size_t kStagedFromFormats = std::size_t(1) << 13;
/// About how many characters the first screens of a document opened in stages hold...
inline constexpr std::size_t kFirstScreens = std::size_t(1) << 14;
/// ...and the most runs of one format they hold.
inline constexpr std::size_t kFirstScreensRuns = std::size_t(1) << 13;

/// An insertion of more characters than this is large: the caret waits for Qt's layout to
/// reach its end (CaretReveal). The bridge's deferred layout of a large change
/// (LayoutAfterwards in RichTextBridge.cpp) must use the same figure, or the caret waits for
/// a layout that was done at once, or is shown where nothing is laid out.
inline constexpr long long kLargeInsertion = 1 << 16;
/// The longest the caret of a large insertion waits for the layout; then it goes to the end
/// whatever that costs (a hidden window lays out nothing).
inline constexpr long long kLongestRevealWaitMs = 30'000;

/// A document of this many characters, selected whole, is removed by setting it aside: Qt's
/// removal records every stretch of one format as an undo step of its own, and its undo lays
/// the whole text out before it returns.
inline constexpr int kWholeRemovalFrom = 1 << 17;

/// A key that takes the caret past this many characters not laid out yet is held while the
/// layout catches up (LayoutCatchUp); a shorter way is laid out at once, within a frame or two.
inline constexpr int kCatchUpFrom = 1 << 17;

/// Work that the user waits for shows a progress bar once it has lasted this long, both the
/// staged fill and the layout's catch-up (BusyIndicator).
inline constexpr int kProgressAfterMs = 400;

/// The deepest tables nested in tables are shown, by a file or a paste; deeper ones are shown
/// flattened into the cell that holds them (bridge/TableDepth.h says why). Word stops at 64.
inline constexpr int kDeepestTable = 8;

/// Paragraphs that keep their shaped glyphs; half of them, those shown, are also the most
/// paragraphs whose raised fonts are held for one screen.
inline constexpr int kShapedParagraphs = 256;

} // namespace Thresholds
