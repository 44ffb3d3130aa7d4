#include "Reader.h"

// The reader's tables. A \cell (or \nestcell) ends a paragraph and with it a cell, which takes
// every paragraph since the previous cell of its level ended; a \row (or \nestrow) ends the row
// with the cells read since the last one and the row definition (\trowd ... \cellx) in force at
// that moment, so that Word's habit of repeating the definition after the cells changes nothing.
// A table ends at a paragraph outside it (one whose \itap is lower) that no unfinished row waits
// for, at a cell of a table around it, and at the document's end. Malformed input only ever
// changes the structure: every paragraph stays in the text, in order.

#include <algorithm>

namespace rtf {

namespace {

BorderStyle styleOf(Keyword keyword)
{
    switch (keyword) {
    case Keyword::BorderSingle: return BorderStyle::Single;
    case Keyword::BorderThick: return BorderStyle::Thick;
    case Keyword::BorderDouble: return BorderStyle::Double;
    case Keyword::BorderDotted: return BorderStyle::Dotted;
    case Keyword::BorderDashed: return BorderStyle::Dashed;
    default: return BorderStyle::None;
    }
}

constexpr int kMaxBorderWidth = 255;
constexpr int kDefaultCellWidth = 1440;

std::uint8_t mixChannel(std::uint8_t pattern, std::uint8_t background, int shading)
{
    return static_cast<std::uint8_t>((pattern * shading + background * (10000 - shading) + 5000) / 10000);
}

} // namespace

TableColor Reader::tableColor(int index) const
{
    if (index <= 0 || static_cast<std::size_t>(index) >= m_colors.size() || m_colors[static_cast<std::size_t>(index)].automatic)
        return {};
    const Color& color = m_colors[static_cast<std::size_t>(index)];
    return {color.red, color.green, color.blue, false};
}

std::size_t Reader::paragraphBeingRead() const
{
    return m_document.paragraphs.size() - 1 + (m_pending == Pending::ParagraphEnd ? 1 : 0);
}

bool Reader::applyTableWord(const Word& word)
{
    using Target = TableReaderState::BorderTarget;
    TableReaderState& tables = m_tables;
    TableReaderState::RowDefinition& definition = tables.definitions[tables.definitionLevel];
    TableRow& row = definition.row;
    TableReaderState::CellDefinition& next = definition.next;
    const int twips = clampTwips(word.parameter);
    const auto padding = [&word](int value) { return word.hasParameter ? std::clamp(value, 0, kMaxTwips) : -1; };
    const auto border = [&]() -> BorderLine* {
        if (tables.borderTarget == Target::Cell)
            return &next.cell.borders[tables.borderSide];
        if (tables.borderTarget == Target::Row)
            return &definition.borders[tables.borderSide];
        return nullptr;
    };
    const auto target = [&tables](Target kind, std::size_t side) {
        tables.borderTarget = kind;
        tables.borderSide = side;
    };

    switch (word.keyword) {
    case Keyword::NestedTableProperties: m_state.nestedTableProperties = true; break;
    case Keyword::InTable:
        if (m_state.tableLevel == 0)
            m_state.tableLevel = 1;
        break;
    case Keyword::TableLevel:
        m_state.tableLevel = static_cast<std::uint8_t>(std::clamp<int>(word.hasParameter ? word.parameter : 1, 0, kMaxTableDepth));
        break;
    case Keyword::RowDefaults:
        tables.definitionLevel = m_state.nestedTableProperties ? std::clamp<std::size_t>(m_state.tableLevel, 2, kMaxTableDepth) : 1;
        tables.definitions[tables.definitionLevel] = {};
        tables.borderTarget = Target::None;
        break;
    case Keyword::RowAlignLeft: row.alignment = RowAlignment::Left; break;
    case Keyword::RowAlignCenter: row.alignment = RowAlignment::Center; break;
    case Keyword::RowAlignRight: row.alignment = RowAlignment::Right; break;
    case Keyword::RowLeft: row.left = twips; break;
    case Keyword::RowGap: row.gap = std::max(0, twips); break;
    case Keyword::RowHeight: row.height = twips; break;
    case Keyword::RowHeader: row.header = word.parameter != 0 || !word.hasParameter; break;
    case Keyword::RowPadTop: row.padding[std::size_t(Side::Top)] = padding(word.parameter); break;
    case Keyword::RowPadLeft: row.padding[std::size_t(Side::Left)] = padding(word.parameter); break;
    case Keyword::RowPadBottom: row.padding[std::size_t(Side::Bottom)] = padding(word.parameter); break;
    case Keyword::RowPadRight: row.padding[std::size_t(Side::Right)] = padding(word.parameter); break;
    case Keyword::CellBorderTop: target(Target::Cell, std::size_t(Side::Top)); break;
    case Keyword::CellBorderLeft: target(Target::Cell, std::size_t(Side::Left)); break;
    case Keyword::CellBorderBottom: target(Target::Cell, std::size_t(Side::Bottom)); break;
    case Keyword::CellBorderRight: target(Target::Cell, std::size_t(Side::Right)); break;
    case Keyword::RowBorderTop: target(Target::Row, 0); break;
    case Keyword::RowBorderLeft: target(Target::Row, 1); break;
    case Keyword::RowBorderBottom: target(Target::Row, 2); break;
    case Keyword::RowBorderRight: target(Target::Row, 3); break;
    case Keyword::RowBorderInnerH: target(Target::Row, 4); break;
    case Keyword::RowBorderInnerV: target(Target::Row, 5); break;
    case Keyword::ParagraphBorder: tables.borderTarget = Target::None; break;
    case Keyword::BorderNone:
    case Keyword::BorderSingle:
    case Keyword::BorderThick:
    case Keyword::BorderDouble:
    case Keyword::BorderDotted:
    case Keyword::BorderDashed:
        if (BorderLine* line = border())
            line->style = styleOf(word.keyword);
        break;
    case Keyword::BorderWidth:
        if (BorderLine* line = border())
            line->width = std::clamp(word.parameter, 0, kMaxBorderWidth);
        break;
    case Keyword::BorderColor:
        if (BorderLine* line = border())
            line->color = tableColor(word.parameter);
        break;
    case Keyword::CellBackground: next.background = word.parameter; break;
    case Keyword::CellPattern: next.pattern = word.parameter; break;
    case Keyword::CellShading: next.shading = std::clamp(word.parameter, 0, 10000); break;
    case Keyword::CellPadTop: next.cell.padding[std::size_t(Side::Top)] = padding(word.parameter); break;
    case Keyword::CellPadLeft: next.cell.padding[std::size_t(Side::Left)] = padding(word.parameter); break;
    case Keyword::CellPadBottom: next.cell.padding[std::size_t(Side::Bottom)] = padding(word.parameter); break;
    case Keyword::CellPadRight: next.cell.padding[std::size_t(Side::Right)] = padding(word.parameter); break;
    case Keyword::CellAlignTop: next.cell.alignment = CellAlignment::Top; break;
    case Keyword::CellAlignCenter: next.cell.alignment = CellAlignment::Center; break;
    case Keyword::CellAlignBottom: next.cell.alignment = CellAlignment::Bottom; break;
    case Keyword::CellMergeFirst: next.cell.horizontal = Merge::First; break;
    case Keyword::CellMerge: next.cell.horizontal = Merge::Continue; break;
    case Keyword::CellVerticalMergeFirst: next.cell.vertical = Merge::First; break;
    case Keyword::CellVerticalMerge: next.cell.vertical = Merge::Continue; break;
    case Keyword::CellRight: {
        TableCell cell = next.cell;
        cell.right = twips;
        if (next.shading > 0) {
            TableColor pattern = tableColor(next.pattern);
            TableColor background = tableColor(next.background);
            if (pattern.automatic)
                pattern = {0, 0, 0, false};
            if (background.automatic)
                background = {255, 255, 255, false};
            cell.background = {mixChannel(pattern.red, background.red, next.shading),
                               mixChannel(pattern.green, background.green, next.shading),
                               mixChannel(pattern.blue, background.blue, next.shading), false};
        } else {
            cell.background = tableColor(next.background);
        }
        if (row.cells.size() < kMaxRowCells)
            row.cells.push_back(cell);
        next = {};
        tables.borderTarget = Target::None;
        break;
    }
    default: return false;
    }
    return true;
}

// The first paragraph of the next cell at `level`: after the last cell of its table, or for a
// new table after the last paragraph that ended outside it.
static std::size_t cellStartAt(const TableReaderState& tables, std::size_t level)
{
    if (tables.levels[level].open)
        return tables.levels[level].cellStart;
    std::size_t start = 0;
    for (std::size_t outer = 0; outer < level; ++outer)
        start = std::max(start, tables.endedAt[outer]);
    return start;
}

// The row's cells take their definitions by position; cells past the definitions get the width
// of the last one.
static TableRow makeRow(const TableReaderState::RowDefinition& definition, std::vector<TableCell>& cells)
{
    TableRow row = definition.row;
    row.cells.clear();
    row.cells.reserve(cells.size());
    int previousRight = row.left;
    int previousWidth = kDefaultCellWidth;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        TableCell cell;
        if (index < definition.row.cells.size()) {
            cell = definition.row.cells[index];
        } else {
            if (!definition.row.cells.empty())
                cell = definition.row.cells.back();
            cell.right = std::min(previousRight + previousWidth, kMaxTwips);
        }
        previousWidth = std::max(cell.right - previousRight, 1);
        previousRight = cell.right;
        cell.firstParagraph = cells[index].firstParagraph;
        cell.paragraphCount = cells[index].paragraphCount;
        const auto& rowBorders = definition.borders;
        const auto fill = [&cell](Side side, const BorderLine& line, const BorderLine& inner) {
            BorderLine& own = cell.borders[std::size_t(side)];
            if (own.style == BorderStyle::None)
                own = line.style != BorderStyle::None ? line : inner;
        };
        fill(Side::Top, rowBorders[0], rowBorders[4]);
        fill(Side::Bottom, rowBorders[2], rowBorders[4]);
        fill(Side::Left, index == 0 ? rowBorders[1] : rowBorders[5], rowBorders[5]);
        fill(Side::Right, index + 1 == cells.size() ? rowBorders[3] : rowBorders[5], rowBorders[5]);
        // A width or colour given with no line draws nothing.
        for (BorderLine& line : cell.borders) {
            if (line.style == BorderStyle::None)
                line = {};
        }
        row.cells.push_back(cell);
    }
    cells.clear();
    return row;
}

void Reader::endCell(std::size_t level)
{
    TableReaderState& tables = m_tables;
    level = std::min(level, kMaxTableDepth);
    for (std::size_t deeper = tables.openDepth; deeper > level; --deeper)
        closeTable(deeper);
    const std::size_t start = cellStartAt(tables, level);
    tables.endingCell = true;
    paragraphBreak();
    tables.endingCell = false;
    const std::size_t paragraph = m_document.paragraphs.size() - 1;
    TableReaderState::Level& current = tables.levels[level];
    if (!current.open) {
        current.open = true;
        current.table = {};
        current.table.depth = level;
        tables.openDepth = std::max(tables.openDepth, level);
    }
    if (current.cells.size() >= kMaxRowCells) {
        // Word's most cells to a row: the text of any more stays in the last cell.
        current.cells.back().paragraphCount = paragraph + 1 - current.cells.back().firstParagraph;
    } else {
        TableCell cell;
        cell.firstParagraph = start;
        cell.paragraphCount = paragraph + 1 - start;
        current.cells.push_back(cell);
    }
    current.cellStart = paragraph + 1;
    tables.endedAt[level] = paragraph + 1;
}

void Reader::endRow(std::size_t level)
{
    TableReaderState& tables = m_tables;
    level = std::min(level, kMaxTableDepth);
    // Text after the row's last cell makes one more cell, so that it stays in the row.
    const std::size_t start = cellStartAt(tables, level);
    const std::size_t length = m_builder.length();
    const bool textInParagraph = m_pending == Pending::None && length > 0 && m_document.text[length - 1] != kParagraphEnd;
    if (paragraphBeingRead() > start || textInParagraph)
        endCell(level);
    for (std::size_t deeper = tables.openDepth; deeper > level; --deeper)
        closeTable(deeper);
    TableReaderState::Level& current = tables.levels[level];
    if (current.cells.empty())
        return;
    if (current.table.rows.size() >= kMaxTableRows) {
        tables.finished.push_back(std::move(current.table));
        current.table = {};
        current.table.depth = level;
    }
    current.table.rows.push_back(makeRow(tables.definitions[level], current.cells));
}

void Reader::closeTable(std::size_t level)
{
    TableReaderState& tables = m_tables;
    TableReaderState::Level& current = tables.levels[level];
    if (!current.open)
        return;
    if (!current.cells.empty()) {
        if (current.table.rows.size() >= kMaxTableRows) {
            tables.finished.push_back(std::move(current.table));
            current.table = {};
            current.table.depth = level;
        }
        current.table.rows.push_back(makeRow(tables.definitions[level], current.cells));
    }
    if (!current.table.rows.empty())
        tables.finished.push_back(std::move(current.table));
    current = {};
    while (tables.openDepth > 0 && !tables.levels[tables.openDepth].open)
        --tables.openDepth;
}

// A paragraph ended by \par or \page (not by \cell): tables deeper than it end, unless a row of
// theirs waits for more cells. A paragraph whose \pard sits in a group inside a table's cell (as
// pandoc writes each cell's paragraphs) counts at the level of the groups around it.
void Reader::tableParagraphEnded()
{
    TableReaderState& tables = m_tables;
    if (tables.endingCell)
        return;
    const std::size_t level = std::max(m_state.tableLevel, m_state.outerTableLevel);
    tables.endedAt[level] = paragraphBeingRead();
    if (tables.openDepth <= level) [[likely]]
        return;
    for (std::size_t deeper = tables.openDepth; deeper > level; --deeper) {
        if (tables.levels[deeper].open && tables.levels[deeper].cells.empty())
            closeTable(deeper);
    }
}

void Reader::finishTables()
{
    TableReaderState& tables = m_tables;
    for (std::size_t level = tables.openDepth; level > 0; --level)
        closeTable(level);
    if (tables.finished.empty())
        return;
    std::vector<Table>& finished = tables.finished;
    std::stable_sort(finished.begin(), finished.end(), [](const Table& left, const Table& right) {
        const std::size_t leftFirst = left.firstParagraph();
        const std::size_t rightFirst = right.firstParagraph();
        return leftFirst != rightFirst ? leftFirst < rightFirst : left.depth < right.depth;
    });
    m_document.tables = std::move(finished);
    // Keep only the tables that fit together (a nested table whose outer cell never came does not).
    const TableIndex index(m_document);
    if (index.tables().size() != m_document.tables.size()) {
        std::vector<Table> kept;
        kept.reserve(index.tables().size());
        for (const std::uint32_t table : index.tables())
            kept.push_back(std::move(m_document.tables[table]));
        m_document.tables = std::move(kept);
    }
}

} // namespace rtf
