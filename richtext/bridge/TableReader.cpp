/*
 * Reads the tables between two positions of a Qt document into model tables, in two stages,
 * because a cell's paragraph numbers are not known until the caller has numbered the paragraphs.
 * The constructor builds rows and cells and notes the block numbers each cell covers. While the
 * caller walks the blocks, it asks placeholdersBefore how many empty paragraphs merged-away cells
 * need there, reports each through placeholder, and reports the block's own paragraph through
 * blockStarts. Called last, finish turns block numbers into paragraph ranges and leaves out tables
 * whose cells cannot be resolved.
 */
#include "bridge/TableReader.h"

#include "bridge/RichTextTables.h"
#include "bridge/Units.h"

#include <QBrush>
#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cstring>

namespace RichTextBridge::tables {

// A table between the two stages: `places` runs parallel to the rows and cells of `model`, so
// whatever is added to or left out of one must be in the other too.
struct TableReader::Found {
    QTextTable* table = nullptr;
    rtf::Table model;
    struct Slot {
        int firstBlock = -1; ///< -1 for a merged-away cell
        int lastBlock = -1;
        std::size_t paragraph = 0; ///< a merged-away cell's empty paragraph
    };
    std::vector<std::vector<Slot>> places; ///< per row, per model cell
};

namespace {

// Lists an outer table before those inside it. `depth` counts the enclosing tables that were
// taken, so a table inside one that is only partly in the range starts again at depth 1. A table
// is taken only if its opening and closing characters both lie in the range.
void collectTables(QTextFrame* frame, std::size_t depth, int start, int end, std::vector<std::pair<QTextTable*, std::size_t>>& out)
{
    for (QTextFrame* child : frame->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(child);
        std::size_t inner = depth;
        if (table != nullptr && table->firstPosition() > start && table->lastPosition() < end && depth < rtf::kMaxTableDepth) {
            out.push_back({table, depth + 1});
            inner = depth + 1;
        }
        // Frames that are not taken are searched as well, with the depth unchanged, since a table
        // inside them may qualify.
        collectTables(child, inner, start, end, out);
    }
}

// The cells merged into `format`'s cell, with how many rows below it each lies.
std::vector<std::pair<int, rtf::TableCell>> mergedCells(const QTextTableCellFormat& format)
{
    std::vector<std::pair<int, rtf::TableCell>> cells;
    const QByteArray bytes = format.property(kMergedCellsProperty).toByteArray();
    // An entry is the row offset and then the cell's numbers: (1 + 36) * 4 = 148 bytes. A shorter
    // remainder at the end is ignored, and a format without the property gives no entries.
    const std::size_t entry = (1 + kCellNumbers) * sizeof(std::int32_t);
    for (std::size_t offset = 0; offset + entry <= std::size_t(bytes.size()); offset += entry) {
        std::int32_t rowOffset = 0;
        // Copied rather than read through a cast pointer, because the bytes need not be aligned
        // for a 32-bit number.
        std::memcpy(&rowOffset, bytes.constData() + offset, sizeof rowOffset);
        rtf::TableCell cell;
        if (decodeCell(bytes.mid(qsizetype(offset + sizeof rowOffset), qsizetype(kCellNumbers * sizeof(std::int32_t))), cell))
            cells.push_back({rowOffset, cell});
    }
    return cells;
}

} // namespace

TableReader::TableReader(const QTextDocument& source, int start, int end)
{
    std::vector<std::pair<QTextTable*, std::size_t>> tables;
    collectTables(source.rootFrame(), 0, start, end, tables);
    for (const auto& [table, depth] : tables) {
        auto found = std::make_unique<Found>();
        found->table = table;
        found->model.depth = depth;
        const int rows = std::min(table->rows(), int(rtf::kMaxTableRows));
        const int columns = table->columns();
        const QTextTableFormat format = table->format();
        // The grid's edges: from the column constraints when fixed, else shared out.
        const int offset = twipsFromPixels(format.leftMargin());
        // Holds one more entry than there are columns: entry c is the left edge of column c and
        // entry c + 1 its right. Three columns without fixed widths and no margin give 0, 3000,
        // 6000, 9000.
        std::vector<int> edges{offset};
        const QList<QTextLength> widths = format.columnWidthConstraints();
        for (int column = 0; column < columns; ++column) {
            int width = kDefaultTableWidth / std::max(columns, 1);
            if (column < widths.size() && widths[column].type() == QTextLength::FixedLength)
                width = std::max(1, twipsFromPixels(widths[column].rawValue()));
            edges.push_back(edges.back() + width);
        }
        const double tableBorder = format.border();
        for (int row = 0; row < rows; ++row) {
            rtf::TableRow modelRow;
            std::vector<Found::Slot> places;
            // Adds to both lists or to neither, so that a row cut off at kMaxRowCells keeps its
            // cells and slots in step.
            const auto add = [&](const rtf::TableCell& cell, const Found::Slot& slot) {
                if (modelRow.cells.size() < rtf::kMaxRowCells) {
                    modelRow.cells.push_back(cell);
                    places.push_back(slot);
                }
            };
            for (int column = 0; column < columns;) {
                const QTextTableCell cell = table->cellAt(row, column);
                // The columns of the cell from this one on; at least 1, so that the loop always
                // advances.
                const int span = std::max(1, cell.columnSpan() - (column - cell.column()));
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                // The row's properties are kept on its first cell only. Without them the row is
                // described from the table's format, where any alignment other than centre or
                // right counts as left.
                if (column == 0 && !decodeRow(cellFormat.property(kRowModelProperty), modelRow)) {
                    modelRow.left = offset;
                    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
                    modelRow.alignment = alignment & Qt::AlignHCenter ? rtf::RowAlignment::Center
                        : alignment & Qt::AlignRight                  ? rtf::RowAlignment::Right
                                                                      : rtf::RowAlignment::Left;
                    modelRow.header = row < format.headerRowCount();
                }
                rtf::TableCell modelCell;
                // For a position covered by a cell from a row above, Qt returns that cell's
                // format, so `modelCell` then describes the upper cell and not one of this row.
                const bool own = decodeCell(cellFormat.property(kCellModelProperty), modelCell);
                if (!own) {
                    // A cell at column 1 spanning 2 columns ends at edges[3].
                    modelCell.right = edges[std::size_t(std::min(column + span, columns))];
                    if (tableBorder > 0) {
                        for (rtf::BorderLine& line : modelCell.borders)
                            line = {rtf::BorderStyle::Single, twipsFromPixels(tableBorder), {}};
                    }
                    const QBrush background = cellFormat.background();
                    if (background.style() != Qt::NoBrush) {
                        const QColor colour = background.color();
                        modelCell.background = {std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue()), false};
                    }
                    // Qt has one cell for the whole span, while the model wants a cell in each
                    // row: the top one is First, those below it Continue.
                    if (cell.rowSpan() > 1)
                        modelCell.vertical = cell.row() == row ? rtf::Merge::First : rtf::Merge::Continue;
                }
                const std::vector<std::pair<int, rtf::TableCell>> merged = mergedCells(cellFormat);
                // Only the top left position of a Qt cell has content of its own. The cells merged
                // into it from the same row, at row offset 0, follow it without blocks.
                if (cell.row() == row && cell.column() == column) {
                    add(modelCell, {cell.firstCursorPosition().block().blockNumber(), cell.lastCursorPosition().block().blockNumber(), 0});
                    for (const auto& [rowOffset, other] : merged)
                        if (rowOffset == 0)
                            add(other, {});
                } else if (own || !merged.empty()) {
                    // Cells of this row merged into one above: the model keeps them, each with an empty paragraph.
                    for (const auto& [rowOffset, other] : merged)
                        if (rowOffset == row - cell.row())
                            add(other, {});
                } else {
                    // A table from elsewhere has no record of its merged cells, so the Continue
                    // cell made above stands for this row.
                    add(modelCell, {});
                }
                column += span;
            }
            // Skipping a row here leaves it out of both lists, which keeps their row indexes
            // equal.
            if (modelRow.cells.empty())
                continue;
            found->model.rows.push_back(std::move(modelRow));
            found->places.push_back(std::move(places));
        }
        if (found->model.rows.empty())
            continue;
        // Merged-away cells' paragraphs come before the block of the next real cell of their
        // table, or before the block after the table.
        const std::size_t tableNumber = m_found.size();
        // Merged-away cells gathered in reading order until a real cell takes them. In a row of
        // real A, merged B and real C, B's paragraph goes before C's first block.
        std::vector<Waiting> waiting;
        bool placeable = true;
        for (std::size_t row = 0; row < found->places.size(); ++row) {
            for (std::size_t cell = 0; cell < found->places[row].size(); ++cell) {
                const Found::Slot& slot = found->places[row][cell];
                if (slot.firstBlock < 0) {
                    waiting.push_back({tableNumber, row, cell});
                } else if (!waiting.empty()) {
                    auto& list = m_placeholdersBefore[slot.firstBlock];
                    list.insert(list.end(), waiting.begin(), waiting.end());
                    waiting.clear();
                }
            }
        }
        if (!waiting.empty()) {
            // The closing character is at lastPosition(), so one further is the block that follows
            // the table. It has to start no later than `end`, or the caller's walk offers no place
            // for the remaining paragraphs.
            const QTextBlock after = source.findBlock(table->lastPosition() + 1);
            if (after.isValid() && after.position() <= end) {
                auto& list = m_placeholdersBefore[after.blockNumber()];
                list.insert(list.end(), waiting.begin(), waiting.end());
            } else {
                placeable = false;
            }
        }
        if (placeable)
            m_found.push_back(std::move(found));
    }
}

// Defined here, where Found is a complete type, as deleting the held objects requires.
TableReader::~TableReader() = default;

bool TableReader::empty() const
{
    return m_found.empty();
}

// Also selects the list that the following placeholder calls fill, starting from its first entry.
// A block with no list clears the selection, so a call after it does nothing.
std::size_t TableReader::placeholdersBefore(const QTextBlock& block)
{
    const auto found = m_placeholdersBefore.find(block.blockNumber());
    m_pending = found == m_placeholdersBefore.end() ? nullptr : &found->second;
    m_pendingIndex = 0;
    return m_pending == nullptr ? 0 : m_pending->size();
}

void TableReader::placeholder(std::size_t paragraph)
{
    if (m_pending == nullptr || m_pendingIndex >= m_pending->size())
        return;
    // Entries are handed out in the order they were gathered, so the caller must report the
    // paragraphs in document order; calls beyond the count are ignored.
    const Waiting& waiting = (*m_pending)[m_pendingIndex++];
    m_found[waiting.table]->places[waiting.row][waiting.cell].paragraph = paragraph;
}

void TableReader::blockStarts(const QTextBlock& block, std::size_t paragraph)
{
    // The first paragraph reported for a block stays, as try_emplace does not overwrite. Nothing
    // is recorded when there are no tables to resolve.
    if (!m_found.empty())
        m_paragraphOfBlock.try_emplace(block.blockNumber(), paragraph);
}

std::vector<rtf::Table> TableReader::finish()
{
    std::vector<rtf::Table> tables;
    for (const std::unique_ptr<Found>& found : m_found) {
        // Works on a copy, so the stored model keeps its unresolved cells.
        rtf::Table table = found->model;
        bool complete = true;
        for (std::size_t row = 0; row < table.rows.size() && complete; ++row) {
            for (std::size_t cell = 0; cell < table.rows[row].cells.size(); ++cell) {
                const Found::Slot& slot = found->places[row][cell];
                rtf::TableCell& model = table.rows[row].cells[cell];
                if (slot.firstBlock < 0) {
                    model.firstParagraph = slot.paragraph;
                    model.paragraphCount = 1;
                    continue;
                }
                // A cell that starts with a table starts, in Qt's document, with the empty block that
                // stands before the table and is no paragraph: its first paragraph is the table's.
                auto first = m_paragraphOfBlock.end();
                // If blocks 10 to 12 are an edge block and paragraphs 5 and 6, the search passes
                // over 10 and finds 5 at block 11; the count is 6 - 5 + 1 = 2.
                for (int block = slot.firstBlock; block <= slot.lastBlock && first == m_paragraphOfBlock.end(); ++block)
                    first = m_paragraphOfBlock.find(block);
                const auto last = m_paragraphOfBlock.find(slot.lastBlock);
                // The last block must itself have been reported, with a paragraph no earlier than
                // the first. One cell that fails this drops its whole table, since a range cannot
                // be given for it.
                if (first == m_paragraphOfBlock.end() || last == m_paragraphOfBlock.end() || last->second < first->second) {
                    complete = false;
                    break;
                }
                model.firstParagraph = first->second;
                model.paragraphCount = last->second - first->second + 1;
            }
        }
        if (complete)
            tables.push_back(std::move(table));
    }
    return tables;
}

} // namespace RichTextBridge::tables
