#pragma once

// Tables in the document model.
//
// A table adds no characters to Document::text: each cell owns a run of whole paragraphs, so the
// last paragraph of every cell ends with U+2029 like any other (unless it is the document's last
// paragraph). A table's cells follow each other row by row with no paragraph between them. A
// nested table lies inside one cell of the table around it, never taking that cell's last paragraph.
// Document::tables lists every table, outer ones before the tables inside them, in the order of
// their first paragraphs.
//
// Text that counts positions (the plain text, Find) thus sees a cell end as a paragraph end;
// visibleText() writes a tab between the cells of a row and a line end after a row, so that the
// words come in reading order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtf {

// The hard caps of a table, as Word's: past them the reader starts a new table (rows), keeps the
// extra text in the row's last cell (cells) or reads deeper tables at the deepest level (nesting).
inline constexpr std::size_t kMaxTableRows = 32767;
inline constexpr std::size_t kMaxRowCells = 63;
inline constexpr std::size_t kMaxTableDepth = 16;

enum class BorderStyle : std::uint8_t { None, Single, Thick, Double, Dotted, Dashed };

struct TableColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool automatic = true; ///< no colour given: borders are black, backgrounds are none
    friend bool operator==(const TableColor&, const TableColor&) = default;
};

struct BorderLine {
    BorderStyle style = BorderStyle::None;
    int width = 0; ///< twips (\brdrw)
    TableColor color;
    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

enum class Side : std::uint8_t { Top, Left, Bottom, Right };
enum class CellAlignment : std::uint8_t { Top, Center, Bottom };
enum class Merge : std::uint8_t { None, First, Continue };
enum class RowAlignment : std::uint8_t { Left, Center, Right };

struct TableCell {
    std::size_t firstParagraph = 0;
    std::size_t paragraphCount = 1;
    int right = 0;                         ///< \cellx: the cell's right edge, twips from the page's left margin
    std::array<BorderLine, 4> borders{};   ///< by Side
    TableColor background;                 ///< \clcbpat, with \clshdng mixed in; automatic when none
    std::array<int, 4> padding{-1, -1, -1, -1}; ///< by Side, twips; -1 takes the row's
    CellAlignment alignment = CellAlignment::Top;
    Merge horizontal = Merge::None;        ///< \clmgf \clmrg
    Merge vertical = Merge::None;          ///< \clvmgf \clvmrg
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct TableRow {
    std::vector<TableCell> cells;
    RowAlignment alignment = RowAlignment::Left; ///< \trql \trqc \trqr
    int left = 0;                                ///< \trleft: the row's left edge, twips
    int gap = 0;                                 ///< \trgaph: half the space between cells, twips
    int height = 0;                              ///< \trrh: at least this when positive, exactly -height when negative
    bool header = false;                         ///< \trhdr: repeated at the top of each page
    std::array<int, 4> padding{-1, -1, -1, -1};  ///< \trpadd*, by Side, twips; -1 when not given
    friend bool operator==(const TableRow&, const TableRow&) = default;
};

struct Table {
    std::size_t depth = 1; ///< 1 for a table in the body, 2 for one in a cell of it, ...
    std::vector<TableRow> rows;
    std::size_t firstParagraph() const { return rows.empty() || rows.front().cells.empty() ? 0 : rows.front().cells.front().firstParagraph; }
    std::size_t endParagraph() const;
    friend bool operator==(const Table&, const Table&) = default;
};

struct Document;

/// Where each paragraph stands in the tables of a document, for the code that walks the text in
/// order. Tables that break the rules above (as a program building a model by hand might make)
/// are left out, with the tables inside them: their paragraphs read as ordinary ones.
class TableIndex {
public:
    struct CellEnd {
        std::size_t paragraph = 0; ///< the cell's last paragraph
        std::uint32_t table = 0;   ///< index into Document::tables
        std::uint32_t row = 0;
        std::uint32_t cell = 0;
        std::uint8_t level = 1;    ///< the table's depth
        bool lastInRow = false;
    };
    struct RowStart {
        std::size_t paragraph = 0;
        std::uint32_t table = 0;
        std::uint32_t row = 0;
    };

    explicit TableIndex(const Document& document);

    bool empty() const { return m_cellEnds.empty(); }
    /// The tables kept, by index into Document::tables, in document order.
    const std::vector<std::uint32_t>& tables() const { return m_tables; }
    /// Cell ends in paragraph order; each paragraph ends at most one cell.
    const std::vector<CellEnd>& cellEnds() const { return m_cellEnds; }
    /// Row starts in paragraph order, outer rows before the rows of tables inside them.
    const std::vector<RowStart>& rowStarts() const { return m_rowStarts; }
    /// How deep in tables `paragraph` lies: 0 outside any.
    std::size_t level(std::size_t paragraph) const { return paragraph < m_levels.size() ? m_levels[paragraph] : 0; }

private:
    std::vector<std::uint32_t> m_tables;
    std::vector<CellEnd> m_cellEnds;
    std::vector<RowStart> m_rowStarts;
    std::vector<std::uint8_t> m_levels; ///< per paragraph; empty when there are no tables
};

} // namespace rtf
