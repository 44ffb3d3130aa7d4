#pragma once

#include "Document.h"
#include "large/Thresholds.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class QTextCursor;

namespace RichTextBridge::tables {

/// Builds the tables of a model while the bridge inserts its paragraphs in order.
class TableWriter {
public:
    explicit TableWriter(const rtf::Document& document);
    ~TableWriter();
    bool empty() const { return m_index.empty(); }
    /// How deep the tables are shown (affordableTableDepth); the paragraphs of deeper ones are
    /// written as ordinary paragraphs of the cell around them.
    int shownDepth() const { return m_shownDepth; }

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
    bool shown(const rtf::TableIndex::RowStart& start) const;

    const rtf::Document& m_document;
    rtf::TableIndex m_index;
    std::size_t m_nextStart = 0;   ///< into m_index.rowStarts(), for the first rows of tables
    std::size_t m_nextCellEnd = 0; ///< into m_index.cellEnds()
    std::unordered_map<std::uint32_t, std::unique_ptr<Placed>> m_placed;
    bool m_collapsedBorders = true; ///< Qt collapses the borders of neighbouring cells
    int m_shownDepth = Thresholds::kDeepestTable;
};

} // namespace RichTextBridge::tables
