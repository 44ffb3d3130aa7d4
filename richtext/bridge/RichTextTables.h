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

#include <QByteArray>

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

} // namespace RichTextBridge::tables
