#pragma once

// The RTF writer's words for tables: the colours they use and each row's definition.

#include "Document.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace rtf::tablewords {

/// Colour table entries by their red, green and blue: the index each has in \colortbl.
using ColorIndexes = std::map<std::tuple<int, int, int>, int>;

/// Adds the colours of the kept tables' borders and backgrounds to `colors` (the colour table's
/// entries after its first, automatic one) and to `indexes`, when they are not there yet.
void addColors(const Document& document, const TableIndex& index, std::vector<Color>& colors, ColorIndexes& indexes);

/// \trowd with the row's properties and each cell's, up to its \cellx.
std::string rowDefinition(const TableRow& row, const ColorIndexes& indexes);

} // namespace rtf::tablewords
