#pragma once

// The model's tables as Qt's QTextTable and back, for RichTextBridge.
//
// A table is a grid whose columns are the distinct cell edges (\cellx) of all its rows, so rows
// of different widths line up as in the producing word processor; a model cell spans the grid
// columns between its edges, and merged cells (\clmgf/\clmrg, \clvmgf/\clvmrg) become
// QTextTable::mergeCells. Each Qt cell keeps the model cell's properties in a user property,
// and the first cell of a row the row's, so that a table shown and taken back is the table it
// was; a table that came from elsewhere (pasted HTML) is described from its Qt formats.
//
// Positions: Qt's text has one character where a table starts (it ends the paragraph before
// the table), one paragraph separator where each cell but the first starts (it ends the cell
// before), and one character where the table ends (it ends the last cell). Each counts as one
// break (CR LF) in the plain text and the selection positions, like any paragraph end; so the
// plain text of a table is the model's, where a cell's last paragraph ends with U+2029 as any
// other. A table at the start of the document or of a cell has an empty block before it, and one
// at the document's end an empty block after it, that are no paragraph (kTableEdgeProperty):
// each adds one break there.

#include "Document.h"
#include "bridge/PropertyIds.h"
#include "large/Thresholds.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QTextBlock;
class QVariant;

namespace RichTextBridge::tables {

/// True for an empty block marked kTableEdgeProperty.
bool isTableEdge(const QTextBlock& block);

/// The width in twips of a table from elsewhere with no widths of its own.
inline constexpr int kDefaultTableWidth = 9000;

/// How many numbers a model cell is kept as, in kCellModelProperty and in each entry of kMergedCellsProperty.
inline constexpr std::size_t kCellNumbers = 36;

/// `numbers` as the bytes of a user property, which Qt copies with the format.
QByteArray encode(const std::vector<std::int32_t>& numbers);

/// A model cell's properties as the value of kCellModelProperty.
QByteArray encodeCell(const rtf::TableCell& cell);

/// Reads a value of kCellModelProperty into `cell`; false, and `cell` left as it was, for any other value.
bool decodeCell(const QVariant& value, rtf::TableCell& cell);

/// A model row's properties as the value of kRowModelProperty.
QByteArray encodeRow(const rtf::TableRow& row);

/// Reads a value of kRowModelProperty into `row`; false, and `row` left as it was, for any other value.
bool decodeRow(const QVariant& value, rtf::TableRow& row);

// Depth: Qt's table layout lays the content of each cell out twice, once to find the width the
// cell wants and once at the width it gets, and a table in a cell is laid out again each time, so
// content d tables deep costs 2^(d-1) layouts (a few words 16 deep took two seconds at every
// change, 50 deep minutes). Tables are shown as deep as their content affords, at most
// Thresholds::kDeepestTable; deeper ones are shown flattened, their text kept as paragraphs in
// the cell of the deepest table shown. A file's tables and pasted HTML decide by the one rule below.

/// What a cell costs Qt's table layout, as so many characters of text.
inline constexpr long long kCellWeight = 64;

/// How much more than the same content laid out flat the nested tables of a file may cost when
/// shown, if that is more than the content itself: about a tenth of a second of layout.
inline constexpr long long kNestingBudget = 256 * 1024;

/// Weights of content by depth of tables: index 0 outside any, d for the cells of tables d deep,
/// and the last index for everything deeper than Thresholds::kDeepestTable.
using DepthWeights = std::array<long long, Thresholds::kDeepestTable + 2>;

/// The weight of content `depth` tables deep, the deepest counted at the last index.
inline long long& weightAt(DepthWeights& weights, std::size_t depth)
{
    return weights[depth < weights.size() ? depth : weights.size() - 1];
}

/// What laying out `weights` costs with tables shown `limit` deep: the content at depth d counted
/// 2^(min(d, limit) - 1) times, and once outside tables.
long long nestedLayoutCost(const DepthWeights& weights, int limit);

/// The deepest nesting of tables, from Thresholds::kDeepestTable down to 0, whose layout of
/// `weights` costs at most `budget`.
int affordableTableDepth(const DepthWeights& weights, long long budget);

} // namespace RichTextBridge::tables
