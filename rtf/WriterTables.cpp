/*
 * Turns table rows into RTF control words and gathers the colours those words refer to. The two
 * entry points share a map from a colour's red, green and blue to its index: addColors fills it
 * together with the colour list, and rowDefinition only looks colours up in it. So addColors has
 * to run over the document before a row is written, because a colour the map lacks is left out of
 * the row's words without any error.
 */
#include "WriterTables.h"

namespace rtf::tablewords {

namespace {

void word(std::string& out, const char* name)
{
    out += '\\';
    out += name;
}

void word(std::string& out, const char* name, int parameter)
{
    word(out, name);
    out += std::to_string(parameter);
}

// Returns 0 both for an automatic colour and for one that was never added. Callers write a colour
// word only for an index above 0.
int indexOf(const TableColor& color, const ColorIndexes& indexes)
{
    if (color.automatic)
        return 0;
    const auto found = indexes.find({color.red, color.green, color.blue});
    return found == indexes.end() ? 0 : found->second;
}

// Index 0 belongs to the automatic entry, which is not in `colors`, so a new colour gets size + 1:
// with two colours held, the next gets 3. A colour already in the map keeps its index and is not
// pushed again. The list and the map must grow together, or later indexes point at the wrong
// entry.
void add(const TableColor& color, std::vector<Color>& colors, ColorIndexes& indexes)
{
    if (color.automatic)
        return;
    if (indexes.try_emplace({color.red, color.green, color.blue}, static_cast<int>(colors.size() + 1)).second)
        colors.push_back(Color{color.red, color.green, color.blue, false});
}

} // namespace

void addColors(const Document& document, const TableIndex& index, std::vector<Color>& colors, ColorIndexes& indexes)
{
    for (const std::uint32_t table : index.tables()) {
        for (const TableRow& row : document.tables[table].rows) {
            for (const TableCell& cell : row.cells) {
                for (const BorderLine& line : cell.borders)
                    add(line.color, colors, indexes);
                add(cell.background, colors, indexes);
            }
        }
    }
}

std::string rowDefinition(const TableRow& row, const ColorIndexes& indexes)
{
    static constexpr const char* kBorderSides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
    static constexpr const char* kBorderStyles[] = {"brdrnone", "brdrs", "brdrth", "brdrdb", "brdrdot", "brdrdash"};
    // Word's cell padding words name the top \clpadl and the left \clpadt.
    static constexpr const char* kCellPadding[] = {"clpadl", "clpadt", "clpadb", "clpadr"};
    static constexpr const char* kCellPaddingUnits[] = {"clpadfl", "clpadft", "clpadfb", "clpadfr"};
    static constexpr const char* kRowPadding[] = {"trpaddt", "trpaddl", "trpaddb", "trpaddr"};
    static constexpr const char* kRowPaddingUnits[] = {"trpaddft", "trpaddfl", "trpaddfb", "trpaddfr"};

    std::string out;
    out.reserve(64 + row.cells.size() * 48);
    word(out, "trowd");
    word(out, "trgaph", row.gap);
    word(out, "trleft", row.left);
    if (row.alignment == RowAlignment::Center)
        word(out, "trqc");
    else if (row.alignment == RowAlignment::Right)
        word(out, "trqr");
    if (row.height != 0)
        word(out, "trrh", row.height);
    if (row.header)
        word(out, "trhdr");
    // Negative padding means none was set, while 0 is a real value and is written. The amount
    // needs its unit word beside it; in RTF, unit 3 is twips.
    for (std::size_t side = 0; side < 4; ++side) {
        if (row.padding[side] >= 0) {
            word(out, kRowPadding[side], row.padding[side]);
            word(out, kRowPaddingUnits[side], 3);
        }
    }
    for (const TableCell& cell : row.cells) {
        out += "\r\n";
        if (cell.vertical != Merge::None)
            word(out, cell.vertical == Merge::First ? "clvmgf" : "clvmrg");
        if (cell.horizontal != Merge::None)
            word(out, cell.horizontal == Merge::First ? "clmgf" : "clmrg");
        if (cell.alignment != CellAlignment::Top)
            word(out, cell.alignment == CellAlignment::Center ? "clvertalc" : "clvertalb");
        for (std::size_t side = 0; side < 4; ++side) {
            const BorderLine& line = cell.borders[side];
            if (line.style == BorderStyle::None)
                continue;
            word(out, kBorderSides[side]);
            word(out, kBorderStyles[static_cast<std::size_t>(line.style)]);
            word(out, "brdrw", line.width);
            if (const int color = indexOf(line.color, indexes); color > 0)
                word(out, "brdrcf", color);
        }
        for (std::size_t side = 0; side < 4; ++side) {
            if (cell.padding[side] >= 0) {
                word(out, kCellPadding[side], cell.padding[side]);
                word(out, kCellPaddingUnits[side], 3);
            }
        }
        if (const int color = indexOf(cell.background, indexes); color > 0)
            word(out, "clcbpat", color);
        // In RTF \cellx ends a cell's definition, so it comes after the cell's other words.
        // Nothing delimits the last one: text put straight after the returned string could be read
        // as part of its number.
        word(out, "cellx", cell.right);
    }
    return out;
}

} // namespace rtf::tablewords
