#pragma once

// Tables nested far deeper than Qt's table layout can afford, as Word writes them.

#include <string>

/// RTF of tables nested `depth` deep: each level's cell holds the table of the next level,
/// then its own word "textN" (`wordsPerLevel` times), which ends the cell; the innermost
/// level's word comes first.
inline std::string wordNestedTables(int depth, int wordsPerLevel = 1)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\n\\trowd\\cellx4000\n";
    for (int level = depth; level >= 1; --level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level);
        for (int word = 0; word < wordsPerLevel; ++word)
            rtf += " text" + std::to_string(level);
        rtf += level > 1 ? "\\nestcell{\\*\\nesttableprops\\trowd\\cellx3000\\nestrow}\n" : "\\cell\\row\n";
    }
    rtf += "\\pard\\par}";
    return rtf;
}
