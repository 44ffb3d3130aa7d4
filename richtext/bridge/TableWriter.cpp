/*
 * Turns the tables of a model document into QTextTables while a caller feeds paragraphs in
 * ascending order. The constructor settles how borders are drawn and how deep tables are nested,
 * from the size of the whole document. startParagraph then lays a table's cells on a grid of
 * columns, inserts it and formats its cells, and endParagraph moves the cursor from cell to cell
 * and merges cells once the last one has been filled. Two indices that only move forward,
 * m_nextStart and m_nextCellEnd, tie both to the paragraph order, and m_placed holds the tables
 * still being filled.
 */
#include "bridge/TableWriter.h"

#include "bridge/RichTextTables.h"
#include "bridge/Units.h"

#include <QBrush>
#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace RichTextBridge::tables {

namespace {

// Qt's collapsed borders double the time its layout takes for a table; in a document of more
// cells than this, each cell draws its own borders, those two cells share drawn by one of them.
constexpr std::size_t kCollapsedBordersUpTo = 5000;

// An automatic colour becomes black, which suits border lines; cellFormat therefore tests for an
// automatic background itself and sets none.
QColor qtColor(const rtf::TableColor& color)
{
    return color.automatic ? QColor(Qt::black) : QColor(color.red, color.green, color.blue);
}

// Thick has no style of its own here and comes out solid; cellFormat tells it from Single by
// doubling its width.
QTextFrameFormat::BorderStyle qtBorderStyle(rtf::BorderStyle style)
{
    switch (style) {
    case rtf::BorderStyle::None: return QTextFrameFormat::BorderStyle_None;
    case rtf::BorderStyle::Double: return QTextFrameFormat::BorderStyle_Double;
    case rtf::BorderStyle::Dotted: return QTextFrameFormat::BorderStyle_Dotted;
    case rtf::BorderStyle::Dashed: return QTextFrameFormat::BorderStyle_Dashed;
    case rtf::BorderStyle::Single:
    case rtf::BorderStyle::Thick: break;
    }
    return QTextFrameFormat::BorderStyle_Solid;
}

// Where each model cell goes in the grid: its first column and how many it spans.
struct Grid {
    // The Qt table gets this many columns; a model cell may cover several of them.
    int columns = 0;
    std::vector<int> edges; ///< twips; columns + 1 of them
    // By row, then by cell, in the model's order: {first column, columns spanned}, so an index
    // into a model row is also valid here.
    std::vector<std::vector<std::pair<int, int>>> cells;
};

// Collects the left and right edges of the rows as one sorted list without duplicates; two
// neighbouring edges bound a column. Rows with edges 0, 1000, 3000 and 0, 2000, 3000 give 0, 1000,
// 2000, 3000, hence three columns: the first row's cells become {0, 1} and {1, 2}, the second's
// {0, 2} and {2, 1}.
Grid gridOf(const rtf::Table& table)
{
    Grid grid;
    std::vector<int> edges;
    for (const rtf::TableRow& row : table.rows) {
        edges.push_back(row.left);
        for (const rtf::TableCell& cell : row.cells)
            edges.push_back(cell.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // One column needs two edges; with fewer, the loop below is skipped and the even grid is used.
    bool fits = edges.size() >= 2;
    grid.cells.resize(table.rows.size());
    for (std::size_t row = 0; row < table.rows.size() && fits; ++row) {
        int left = table.rows[row].left;
        for (const rtf::TableCell& cell : table.rows[row].cells) {
            // Both searches hit an exact match, since left and cell.right were put into edges
            // above; the distance between the two is the number of columns spanned.
            const auto first = std::lower_bound(edges.begin(), edges.end(), left) - edges.begin();
            const auto last = std::lower_bound(edges.begin(), edges.end(), cell.right) - edges.begin();
            // A cell must end to the right of where it begins, or its span would be zero or
            // negative. One such cell rejects the edges of the whole table, not just of its row.
            if (cell.right <= left) {
                fits = false;
                break;
            }
            grid.cells[row].push_back({int(first), int(last - first)});
            left = cell.right;
        }
    }
    // Rows whose edges hardly ever coincide add columns quickly, so the count is capped; past the
    // cap the table also falls back to the even grid.
    if (fits && edges.size() - 1 <= 4 * rtf::kMaxRowCells) {
        grid.columns = int(edges.size() - 1);
        grid.edges = std::move(edges);
        return grid;
    }
    // Edges that do not grow from left to right: one column per cell, of even widths.
    grid = {};
    // Starts at one, so a table whose rows have no cells still gets a column and the division
    // below is never by zero.
    std::size_t columns = 1;
    for (const rtf::TableRow& row : table.rows)
        columns = std::max(columns, row.cells.size());
    grid.columns = int(columns);
    // Multiplying before dividing keeps rounding errors from adding up, and the last edge is
    // exactly kDefaultTableWidth.
    for (std::size_t edge = 0; edge <= columns; ++edge)
        grid.edges.push_back(int(edge * kDefaultTableWidth / columns));
    grid.cells.resize(table.rows.size());
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        const std::size_t count = table.rows[row].cells.size();
        // The last cell of a short row takes the columns left over: in a grid of four columns, a
        // row of two cells gives {0, 1} and {1, 3}.
        for (std::size_t cell = 0; cell < count; ++cell)
            grid.cells[row].push_back({int(cell), cell + 1 == count ? int(columns - cell) : 1});
    }
    return grid;
}

// Builds the look of a cell in pixels and stores the encoded model beside it, because the look
// alone loses detail: Thick turns solid and very thin lines grow to one pixel.
QTextTableCellFormat cellFormat(const rtf::TableRow& row, const rtf::TableCell& cell, bool firstInRow)
{
    QTextTableCellFormat format;
    using Setter = void (QTextTableCellFormat::*)(qreal);
    using StyleSetter = void (QTextTableCellFormat::*)(QTextFrameFormat::BorderStyle);
    using BrushSetter = void (QTextTableCellFormat::*)(const QBrush&);
    // The four tables of setters run top, left, bottom, right, and the same index reads
    // cell.borders and the paddings, so the order must stay the same in them all.
    static constexpr Setter kBorders[] = {&QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setLeftBorder,
                                          &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setRightBorder};
    static constexpr StyleSetter kStyles[] = {&QTextTableCellFormat::setTopBorderStyle, &QTextTableCellFormat::setLeftBorderStyle,
                                              &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setRightBorderStyle};
    static constexpr BrushSetter kBrushes[] = {&QTextTableCellFormat::setTopBorderBrush, &QTextTableCellFormat::setLeftBorderBrush,
                                               &QTextTableCellFormat::setBottomBorderBrush, &QTextTableCellFormat::setRightBorderBrush};
    static constexpr Setter kPaddings[] = {&QTextTableCellFormat::setTopPadding, &QTextTableCellFormat::setLeftPadding,
                                           &QTextTableCellFormat::setBottomPadding, &QTextTableCellFormat::setRightPadding};
    for (std::size_t side = 0; side < 4; ++side) {
        // At a width of 15 twips, Single gives 1 pixel, Thick 2, and Double 3, which leaves room
        // for two lines and the gap between them.
        const rtf::BorderLine& line = cell.borders[side];
        if (line.style == rtf::BorderStyle::None) {
            (format.*kBorders[side])(0);
            (format.*kStyles[side])(QTextFrameFormat::BorderStyle_None);
            continue;
        }
        // Word draws a border of no width as its thinnest line.
        const double width = std::max(1.0, pixelsFromTwips(line.width * (line.style == rtf::BorderStyle::Thick ? 2 : 1)));
        (format.*kBorders[side])(line.style == rtf::BorderStyle::Double ? std::max(3.0, width * 3) : width);
        (format.*kStyles[side])(qtBorderStyle(line.style));
        (format.*kBrushes[side])(QBrush(qtColor(line.color)));
    }
    for (std::size_t side = 0; side < 4; ++side) {
        const bool horizontal = side == std::size_t(rtf::Side::Left) || side == std::size_t(rtf::Side::Right);
        // A negative padding means not given: the cell's value comes first, then the row's, then
        // the row's gap at the left and right or zero at the top and bottom. With both at -1 and a
        // gap of 108 twips, the left padding is 7.2 pixels.
        int padding = cell.padding[side] >= 0 ? cell.padding[side] : row.padding[side];
        if (padding < 0)
            padding = horizontal ? row.gap : 0;
        (format.*kPaddings[side])(pixelsFromTwips(padding));
    }
    if (!cell.background.automatic)
        format.setBackground(qtColor(cell.background));
    switch (cell.alignment) {
    case rtf::CellAlignment::Top: format.setVerticalAlignment(QTextCharFormat::AlignTop); break;
    case rtf::CellAlignment::Center: format.setVerticalAlignment(QTextCharFormat::AlignMiddle); break;
    case rtf::CellAlignment::Bottom: format.setVerticalAlignment(QTextCharFormat::AlignBottom); break;
    }
    format.setProperty(kCellModelProperty, encodeCell(cell));
    // The row's own properties travel on its first cell, as the Qt table is given formats for
    // cells but none for rows.
    if (firstInRow)
        format.setProperty(kRowModelProperty, encodeRow(row));
    return format;
}

// Without collapsed borders a border two cells share would be drawn twice, once by each: it is
// drawn by the cell above or on the left when that one has it, else by the other.
void dropSharedEdges(QTextTableCellFormat& format, const rtf::Table& table, const Grid& grid, std::size_t row, std::size_t cell)
{
    const auto drawn = [](const rtf::TableCell& other, rtf::Side side) {
        return other.borders[std::size_t(side)].style != rtf::BorderStyle::None;
    };
    const std::vector<rtf::TableCell>& cells = table.rows[row].cells;
    // The neighbour on the left is simply the previous model cell, whatever its span; the row
    // above needs the search by column below, since its cells may be divided differently.
    if (cell > 0 && drawn(cells[cell - 1], rtf::Side::Right)) {
        format.setLeftBorder(0);
        format.setLeftBorderStyle(QTextFrameFormat::BorderStyle_None);
    }
    if (row == 0 || row >= grid.cells.size())
        return;
    // Looks for the cell above that covers this cell's first column. With a cell starting at
    // column 2, one above at {1, 2} covers columns 1 and 2 and so matches.
    const int column = grid.cells[row][cell].first;
    const std::vector<std::pair<int, int>>& above = grid.cells[row - 1];
    for (std::size_t other = 0; other < above.size(); ++other) {
        if (above[other].first <= column && column < above[other].first + above[other].second) {
            if (drawn(table.rows[row - 1].cells[other], rtf::Side::Bottom)) {
                format.setTopBorder(0);
                format.setTopBorderStyle(QTextFrameFormat::BorderStyle_None);
            }
            break;
        }
    }
}

// The document's content by the depth of tables it lies in, as affordableTableDepth weighs it.
DepthWeights depthWeights(const rtf::Document& document, const rtf::TableIndex& index)
{
    // Walks the text one paragraph at a time and adds its length, end mark included, to the weight
    // of its level. Where the text is "ab", an end mark and "c", paragraph 0 counts 3 and
    // paragraph 1 counts 1.
    DepthWeights weights {};
    const std::u16string& text = document.text;
    std::size_t paragraph = 0;
    std::size_t start = 0;
    for (std::size_t end = text.find(rtf::kParagraphEnd); ; end = text.find(rtf::kParagraphEnd, start)) {
        // Text after the last end mark is counted as a paragraph too, even when it is empty.
        const std::size_t stop = end == std::u16string::npos ? text.size() : end + 1;
        weightAt(weights, index.level(paragraph)) += static_cast<long long>(stop - start);
        if (end == std::u16string::npos)
            break;
        start = stop;
        ++paragraph;
    }
    for (const rtf::TableIndex::CellEnd& end : index.cellEnds())
        weightAt(weights, end.level) += kCellWeight;
    return weights;
}

// Takes the cursor by value, so the caller's own stays untouched, and merges the mark so that the
// block's other properties remain.
void markEdge(QTextCursor cursor)
{
    QTextBlockFormat mark;
    mark.setProperty(kTableEdgeProperty, true);
    cursor.mergeBlockFormat(mark);
}

} // namespace

// What endParagraph needs to find a table's cells again, kept from the table's insertion until its
// last cell ends. The QTextTable belongs to the document, so dropping this record leaves it in
// place.
struct TableWriter::Placed {
    QTextTable* table = nullptr;
    Grid grid;
};

bool TableWriter::shown(const rtf::TableIndex::RowStart& start) const
{
    return m_document.tables[start.table].depth <= std::size_t(m_shownDepth);
}

// Looks ahead from m_nextStart without moving it, so the answer is right only before
// startParagraph has passed that paragraph. Stopping early relies on rowStarts() being ordered by
// paragraph.
bool TableWriter::startsTable(std::size_t paragraph) const
{
    const std::vector<rtf::TableIndex::RowStart>& starts = m_index.rowStarts();
    for (std::size_t next = m_nextStart; next < starts.size() && starts[next].paragraph <= paragraph; ++next) {
        if (starts[next].paragraph == paragraph && starts[next].row == 0 && shown(starts[next]))
            return true;
    }
    return false;
}

void TableWriter::finish(QTextCursor& cursor, bool replacing)
{
    const std::size_t last = m_document.paragraphs.size() - 1;
    // endParagraph comes first in the condition because it must run whether or not the mark is
    // wanted.
    if (endParagraph(cursor, last) && replacing)
        markEdge(cursor);
}

// Keeps a reference to the document, which must outlive the writer and stay unchanged, as m_index
// and the later lookups refer to its tables by position.
TableWriter::TableWriter(const rtf::Document& document)
    : m_document(document)
    , m_index(document)
{
    // Counted over the whole document, nested tables included, so its tables all draw their
    // borders the same way.
    std::size_t cells = 0;
    for (const rtf::Table& table : document.tables) {
        for (const rtf::TableRow& row : table.rows)
            cells += row.cells.size();
    }
    m_collapsedBorders = cells <= kCollapsedBordersUpTo;
    if (m_index.empty())
        return;
    // Nesting may cost as much again as the tables' content laid out flat, or kNestingBudget if
    // more: the time to show the tables, and to lay them out again at each change, then grows
    // with their size, not with their depth.
    const DepthWeights weights = depthWeights(document, m_index);
    // The cost with one level of tables is the base. If flat is 5000 and weights[0] is 1000,
    // inTables is 4000 and the limit is 9000, or more where kNestingBudget exceeds 4000. Tables of
    // depth 1 are shown whatever the limit.
    const long long flat = nestedLayoutCost(weights, 1);
    const long long inTables = flat - weights[0];
    m_shownDepth = std::max(1, affordableTableDepth(weights, flat + std::max(inTables, kNestingBudget)));
}

// Defined here because destroying m_placed needs the complete type Placed, which the header only
// declares.
TableWriter::~TableWriter() = default;

// One paragraph can start several nested tables. Each is inserted where the cursor stands, and the
// cursor then moves into its first cell, so the next one lands inside it; this relies on the index
// giving outer tables before inner ones.
bool TableWriter::startParagraph(QTextCursor& cursor, std::size_t paragraph, bool fresh)
{
    const std::vector<rtf::TableIndex::RowStart>& starts = m_index.rowStarts();
    bool moved = false;
    for (; m_nextStart < starts.size() && starts[m_nextStart].paragraph <= paragraph; ++m_nextStart) {
        const rtf::TableIndex::RowStart& start = starts[m_nextStart];
        // The cells of a table too deep to show end no cell: endParagraph finds it not placed.
        if (start.row != 0 || start.paragraph != paragraph || !shown(start))
            continue;
        const rtf::Table& table = m_document.tables[start.table];
        auto placed = std::make_unique<Placed>();
        placed->grid = gridOf(table);
        const Grid& grid = placed->grid;
        QTextTableFormat format;
        // Border, spacing and padding are zeroed for the table because the cells bring their own
        // borders and paddings.
        format.setBorder(0);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setBorderCollapse(m_collapsedBorders);
        QList<QTextLength> widths;
        // A column is as wide as the distance between its edges: 0, 1500 and 4500 twips give 100
        // and 200 pixels.
        for (int column = 0; column < grid.columns; ++column)
            widths.append(QTextLength(QTextLength::FixedLength, pixelsFromTwips(grid.edges[column + 1] - grid.edges[column])));
        format.setColumnWidthConstraints(widths);
        const rtf::TableRow& first = table.rows.front();
        format.setAlignment(first.alignment == rtf::RowAlignment::Center ? Qt::AlignHCenter
                            : first.alignment == rtf::RowAlignment::Right ? Qt::AlignRight
                                                                          : Qt::AlignLeft);
        // The front edge is the leftmost of the whole table, not of the first row. An edge left of
        // zero sets no margin.
        if (first.alignment == rtf::RowAlignment::Left && grid.edges.front() > 0)
            format.setLeftMargin(pixelsFromTwips(grid.edges.front()));
        // Only an unbroken run of header rows from the top counts; a header row further down is
        // shown as an ordinary one.
        int headers = 0;
        while (headers < int(table.rows.size()) && table.rows[std::size_t(headers)].header)
            ++headers;
        format.setHeaderRowCount(headers);
        // Qt keeps the block the cursor is in before the table: when that is a fresh one, it is no paragraph.
        if (fresh && cursor.block().length() == 1)
            markEdge(cursor);
        // The first cell of the table about to be inserted holds an empty block that is no
        // paragraph either, so a table nested directly in it must mark that block in the next
        // round.
        fresh = true;
        QTextTable* qtable = cursor.insertTable(int(table.rows.size()), grid.columns, format);
        placed->table = qtable;
        for (std::size_t row = 0; row < table.rows.size(); ++row) {
            const rtf::TableRow& model = table.rows[row];
            for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
                // Nothing is merged yet: a cell spanning several columns is addressed, formatted
                // and later filled through its first one.
                QTextTableCell qcell = qtable->cellAt(int(row), grid.cells[row][cell].first);
                QTextTableCellFormat shown = cellFormat(model, model.cells[cell], cell == 0);
                if (!m_collapsedBorders)
                    dropSharedEdges(shown, table, grid, row, cell);
                qcell.setFormat(shown);
            }
        }
        cursor = qtable->cellAt(0, 0).firstCursorPosition();
        // Filed under the table's index in the model, by which endParagraph looks it up.
        m_placed[start.table] = std::move(placed);
        moved = true;
    }
    return moved;
}

// Finds the cell that ends with this paragraph, if there is one, and chooses where the cursor goes
// next. In a table of two by two, the end of row 0, cell 1 leads to row 1, cell 0, and the end of
// row 1, cell 1 completes the table.
bool TableWriter::endParagraph(QTextCursor& cursor, std::size_t paragraph)
{
    const std::vector<rtf::TableIndex::CellEnd>& ends = m_index.cellEnds();
    // The entry used is not stepped over at once; the call for a later paragraph does that here.
    while (m_nextCellEnd < ends.size() && ends[m_nextCellEnd].paragraph < paragraph)
        ++m_nextCellEnd;
    if (m_nextCellEnd >= ends.size() || ends[m_nextCellEnd].paragraph != paragraph)
        return false;
    const rtf::TableIndex::CellEnd& end = ends[m_nextCellEnd];
    const auto found = m_placed.find(end.table);
    // The table was too deep to show, so the caller ends the paragraph as an ordinary one in the
    // surrounding cell.
    if (found == m_placed.end())
        return false;
    Placed& placed = *found->second;
    const rtf::Table& table = m_document.tables[end.table];
    const bool lastRow = end.row + 1 == table.rows.size();
    if (!end.lastInRow || !lastRow) {
        const std::size_t row = end.lastInRow ? end.row + 1 : end.row;
        const std::size_t cell = end.lastInRow ? 0 : end.cell + 1;
        cursor = placed.table->cellAt(int(row), placed.grid.cells[row][cell].first).firstCursorPosition();
        return true;
    }
    // The table is full: merge its cells, then go on after it.
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        // Merging waits until the table is full because the cursor moves above visit every model
        // cell, also those marked Continue, by its own grid position.
        const std::vector<rtf::TableCell>& cells = table.rows[row].cells;
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            const auto [column, span] = placed.grid.cells[row][cell];
            // Starts from the cell's own span, so a cell covering several grid columns is merged
            // even when the model marks no merge. A First cell of span 1 followed by Continue
            // cells of spans 2 and 1 comes to 4 columns.
            int columns = span;
            if (cells[cell].horizontal == rtf::Merge::First) {
                for (std::size_t next = cell + 1; next < cells.size() && cells[next].horizontal == rtf::Merge::Continue; ++next)
                    columns += placed.grid.cells[row][next].second;
            }
            int rows = 1;
            // A row below joins only if it has a cell that starts at the same grid column and is
            // marked Continue; the first row without one ends the run. First in row 1 and Continue
            // in rows 2 and 3 make 3 rows.
            if (cells[cell].vertical == rtf::Merge::First) {
                for (std::size_t below = row + 1; below < table.rows.size(); ++below) {
                    const auto& lower = placed.grid.cells[below];
                    const auto same = std::find_if(lower.begin(), lower.end(), [column](const auto& slot) { return slot.first == column; });
                    if (same == lower.end()
                        || table.rows[below].cells[std::size_t(same - lower.begin())].vertical != rtf::Merge::Continue)
                        break;
                    ++rows;
                }
            }
            if (rows > 1 || columns > 1) {
                // The cells merged away keep their properties in the one they merge into.
                std::vector<std::int32_t> merged;
                for (std::size_t below = row; below < row + std::size_t(rows); ++below) {
                    const std::vector<rtf::TableCell>& lower = table.rows[below].cells;
                    for (std::size_t other = 0; other < lower.size(); ++other) {
                        const int at = placed.grid.cells[below][other].first;
                        // Leaves out the cell itself and cells that start outside the merged
                        // columns; the range is half open, so with column 1 and columns 2 it takes
                        // starts at 1 and 2.
                        if ((below == row && other == cell) || at < column || at >= column + columns)
                            continue;
                        const QByteArray bytes = encodeCell(lower[other]);
                        // A record is the row's offset from the merging cell, 0 for its own row,
                        // followed by the kCellNumbers numbers of the encoded cell. Records follow
                        // one another with no separator, so a reader depends on that fixed length.
                        merged.push_back(std::int32_t(below - row));
                        const auto* numbers = reinterpret_cast<const std::int32_t*>(bytes.constData());
                        merged.insert(merged.end(), numbers, numbers + kCellNumbers);
                    }
                }
                QTextTableCell master = placed.table->cellAt(int(row), column);
                QTextTableCellFormat format = master.format().toTableCellFormat();
                format.setProperty(kMergedCellsProperty, encode(merged));
                master.setFormat(format);
                placed.table->mergeCells(int(row), column, rows, columns);
            }
        }
    }
    // One past the table's last position is the start of the block that Qt keeps after a table;
    // for a nested table that block lies in the outer cell.
    cursor.setPosition(placed.table->lastPosition() + 1);
    // Must come last, since placed refers to the record this destroys.
    m_placed.erase(found);
    return true;
}

} // namespace RichTextBridge::tables
