#pragma once

// The RTF of lists, for the writer: the list tables of the header, and each list paragraph's words
// and label.

#include "Document.h"

#include <string>

namespace rtf::writer {

/// \listtable and \listoverridetable for the document's lists: list n is \listid n+1 and \ls n+1.
/// Empty when the document has no lists.
std::string listTables(const Document& document);

/// \ls and \ilvl for a paragraph in a list.
std::string listWords(const ParagraphFormat& format);

/// {\listtext label\tab}: the label as text, for readers that know no lists.
std::string listText(std::u16string_view label);

} // namespace rtf::writer
