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

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;
class QTextTable;

namespace RichTextBridge::tables {

/// True for an empty block marked kTableEdgeProperty.
bool isTableEdge(const QTextBlock& block);

/// Builds the tables of a model while the bridge inserts its paragraphs in order.
class TableWriter {
public:
    explicit TableWriter(const rtf::Document& document);
    ~TableWriter();
    bool empty() const { return m_index.empty(); }

    /// True when a table starts with `paragraph`: the bridge then ends the paragraph before it
    /// with no block of its own, since Qt's table ends it.
    bool startsTable(std::size_t paragraph) const;
    /// Before the text of `paragraph`: makes the tables that start with it and puts the cursor
    /// in the first cell of the innermost one. True when it moved the cursor. `fresh`: the
    /// cursor stands in an empty block that is no paragraph of the model (the document's first,
    /// a cell's first, the one after a table).
    bool startParagraph(QTextCursor& cursor, std::size_t paragraph, bool fresh);
    /// After the last paragraph: ends a table that ends with it; `replacing` the whole document,
    /// the block Qt keeps after it is marked as no paragraph.
    void finish(QTextCursor& cursor, bool replacing);
    /// At the end of `paragraph`: when it ends a cell, puts the cursor at the start of the next
    /// cell or after the table and returns true; otherwise the bridge ends the paragraph itself.
    bool endParagraph(QTextCursor& cursor, std::size_t paragraph);

private:
    struct Placed;
    const rtf::Document& m_document;
    rtf::TableIndex m_index;
    std::size_t m_nextStart = 0;   ///< into m_index.rowStarts(), for the first rows of tables
    std::size_t m_nextCellEnd = 0; ///< into m_index.cellEnds()
    std::unordered_map<std::uint32_t, std::unique_ptr<Placed>> m_placed;
    bool m_collapsedBorders = true; ///< Qt collapses the borders of neighbouring cells
};

/// Finds the tables of a QTextDocument for the bridge's extractor, which calls blockStarts() for
/// every block that starts a paragraph, in order, and finish() at the end.
class TableReader {
public:
    /// The tables that lie wholly between the cursor positions `start` and `end`.
    TableReader(const QTextDocument& source, int start, int end);
    ~TableReader();
    bool empty() const;

    /// How many empty paragraphs stand for merged-away cells before the paragraph of `block`;
    /// the bridge adds them, then calls placeholder() for each, then blockStarts().
    std::size_t placeholdersBefore(const QTextBlock& block);
    void placeholder(std::size_t paragraph);
    /// `block` starts paragraph `paragraph` (or continues it after a soft break).
    void blockStarts(const QTextBlock& block, std::size_t paragraph);
    /// The tables whose every cell was seen, outer before inner, in document order.
    std::vector<rtf::Table> finish();

private:
    struct Found;
    struct Waiting {
        std::size_t table = 0;
        std::size_t row = 0;
        std::size_t cell = 0;
    };
    std::vector<std::unique_ptr<Found>> m_found;
    std::unordered_map<int, std::size_t> m_paragraphOfBlock;
    std::unordered_map<int, std::vector<Waiting>> m_placeholdersBefore; ///< by block number
    const std::vector<Waiting>* m_pending = nullptr;
    std::size_t m_pendingIndex = 0;
};

} // namespace RichTextBridge::tables
