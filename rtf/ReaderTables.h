#pragma once

// What the reader keeps while it reads tables: the row definitions (\trowd ... \cellx) of each
// nesting level, and the rows and cells read so far at each level.

#include "Tables.h"

#include <array>
#include <cstddef>
#include <vector>

namespace rtf {

struct TableReaderState {
    /// The cell being defined (its words before \cellx) and what shading makes its background.
    struct CellDefinition {
        TableCell cell;
        int background = -1; ///< \clcbpat colour index
        int pattern = -1;    ///< \clcfpat colour index
        int shading = 0;     ///< \clshdng, hundredths of a percent of the pattern colour
    };
    struct RowDefinition {
        TableRow row;                       ///< its cells: the defined ones, paragraphs not yet known
        CellDefinition next;                ///< the cell whose \cellx has not come yet
        std::array<BorderLine, 6> borders{}; ///< \trbrdrt l b r h v, for cells that give none of their own
    };
    /// Which border the \brdr* words describe.
    enum class BorderTarget : std::uint8_t { None, Cell, Row };
    struct Level {
        Table table;                 ///< rows ended so far
        std::vector<TableCell> cells; ///< cells of the row being read
        std::size_t cellStart = 0;   ///< the first paragraph of the next cell while the table is open
        bool open = false;
    };

    std::array<RowDefinition, kMaxTableDepth + 1> definitions{};
    std::array<Level, kMaxTableDepth + 1> levels{};
    /// One past the last paragraph that ended at each level: a new table at a deeper level starts after it.
    std::array<std::size_t, kMaxTableDepth + 1> endedAt{};
    std::size_t definitionLevel = 1; ///< the level the last \trowd defines a row for
    std::size_t openDepth = 0;       ///< the deepest level with an open table; 0 when none is
    BorderTarget borderTarget = BorderTarget::None;
    std::size_t borderSide = 0;      ///< Side of the cell, or index into RowDefinition::borders
    bool endingCell = false;         ///< the paragraph end being made is a cell's
    std::vector<Table> finished;     ///< tables ended, in the order they ended
};

} // namespace rtf
