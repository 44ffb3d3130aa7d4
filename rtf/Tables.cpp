#include "Tables.h"

#include "Document.h"

#include <algorithm>
#include <numeric>

namespace rtf {

std::size_t Table::endParagraph() const
{
    if (rows.empty() || rows.back().cells.empty())
        return firstParagraph();
    const TableCell& last = rows.back().cells.back();
    return last.firstParagraph + last.paragraphCount;
}

namespace {

// The rows follow each other, each a run of cells that follow each other, none empty.
bool wellShaped(const Table& table, std::size_t paragraphCount)
{
    if (table.rows.empty() || table.rows.size() > kMaxTableRows || table.depth < 1 || table.depth > kMaxTableDepth)
        return false;
    std::size_t next = table.firstParagraph();
    for (const TableRow& row : table.rows) {
        if (row.cells.empty() || row.cells.size() > kMaxRowCells)
            return false;
        for (const TableCell& cell : row.cells) {
            if (cell.firstParagraph != next || cell.paragraphCount == 0 || cell.paragraphCount > paragraphCount - next)
                return false;
            next += cell.paragraphCount;
        }
    }
    return true;
}

// The cell of `table` that holds paragraphs [first, end) without its last paragraph, if any.
bool fitsInCell(const Table& table, std::size_t first, std::size_t end)
{
    const auto row = std::upper_bound(table.rows.begin(), table.rows.end(), first, [](std::size_t paragraph, const TableRow& candidate) {
        return paragraph < candidate.cells.front().firstParagraph;
    });
    if (row == table.rows.begin())
        return false;
    for (const TableCell& cell : std::prev(row)->cells) {
        if (first >= cell.firstParagraph && first < cell.firstParagraph + cell.paragraphCount)
            return end < cell.firstParagraph + cell.paragraphCount;
    }
    return false;
}

} // namespace

TableIndex::TableIndex(const Document& document)
{
    const std::vector<Table>& tables = document.tables;
    if (tables.empty())
        return;
    const std::size_t paragraphCount = document.paragraphs.size();
    std::vector<std::uint32_t> order(tables.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&tables](std::uint32_t left, std::uint32_t right) {
        const std::size_t leftFirst = tables[left].firstParagraph();
        const std::size_t rightFirst = tables[right].firstParagraph();
        return leftFirst != rightFirst ? leftFirst < rightFirst : tables[left].depth < tables[right].depth;
    });

    // The last table kept at each depth, and where it ends.
    std::vector<const Table*> open(kMaxTableDepth + 1, nullptr);
    std::vector<std::size_t> endOf(kMaxTableDepth + 1, 0);
    for (const std::uint32_t index : order) {
        const Table& table = tables[index];
        if (!wellShaped(table, paragraphCount))
            continue;
        const std::size_t first = table.firstParagraph();
        const std::size_t end = table.endParagraph();
        const std::size_t depth = table.depth;
        if (first < endOf[depth])
            continue;
        if (depth > 1) {
            const Table* parent = open[depth - 1];
            if (parent == nullptr || first >= endOf[depth - 1] || !fitsInCell(*parent, first, end))
                continue;
        } else if (first < endOf[1]) {
            continue;
        }
        open[depth] = &table;
        endOf[depth] = end;
        for (std::size_t deeper = depth + 1; deeper <= kMaxTableDepth; ++deeper) {
            open[deeper] = nullptr;
            endOf[deeper] = 0;
        }
        m_tables.push_back(index);
    }
    if (m_tables.empty())
        return;

    m_levels.assign(paragraphCount, 0);
    for (const std::uint32_t index : m_tables) {
        const Table& table = tables[index];
        const auto level = static_cast<std::uint8_t>(table.depth);
        for (std::size_t paragraph = table.firstParagraph(); paragraph < table.endParagraph(); ++paragraph)
            m_levels[paragraph] = std::max(m_levels[paragraph], level);
        for (std::uint32_t row = 0; row < table.rows.size(); ++row) {
            const std::vector<TableCell>& cells = table.rows[row].cells;
            m_rowStarts.push_back({cells.front().firstParagraph, index, row});
            for (std::uint32_t cell = 0; cell < cells.size(); ++cell) {
                m_cellEnds.push_back({cells[cell].firstParagraph + cells[cell].paragraphCount - 1, index, row, cell, level,
                                      cell + 1 == cells.size()});
            }
        }
    }
    std::sort(m_cellEnds.begin(), m_cellEnds.end(), [](const CellEnd& left, const CellEnd& right) { return left.paragraph < right.paragraph; });
    std::stable_sort(m_rowStarts.begin(), m_rowStarts.end(), [&tables](const RowStart& left, const RowStart& right) {
        return left.paragraph != right.paragraph ? left.paragraph < right.paragraph
                                                 : tables[left.table].depth < tables[right.table].depth;
    });
}

} // namespace rtf
