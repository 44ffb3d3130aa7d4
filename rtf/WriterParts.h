#pragma once

// The writer's side of what a document holds besides its text (see DocumentParts.h).

#include "Document.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace rtf::writer {

/// The numbers that the kept groups' faces and colours take in the writer's tables.
struct PartNumbers {
    std::unordered_map<int, int> fonts;
    std::unordered_map<int, int> colors;
    int missingFont = 0; ///< a number past the writer's font table, for faces the file's table lacked

    std::string renumbered(std::string_view rtf) const;
};

/// The page's words, as the file gave them; empty when it gave none.
std::string pageSetup(const PageSetup& page);

/// The document information and the page's words, for the document's header.
std::string documentGroups(const DocumentParts& parts, const PartNumbers& numbers);

/// The headers and footers, before the first paragraph.
std::string headerGroups(const DocumentParts& parts, const PartNumbers& numbers);

/// A note's group, to follow its mark.
std::string noteGroup(const Note& note, const PartNumbers& numbers);

} // namespace rtf::writer
