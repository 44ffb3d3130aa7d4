#pragma once

// Public entry points of the RTF library. No exception crosses this API.

#include "Document.h"

#include <optional>
#include <string>
#include <string_view>

namespace rtf {

/// Receives what the reader recovered from; it never changes the result.
class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    virtual void report(std::size_t offset, std::string_view message) = 0;
};

/// True when `bytes` start like RTF: optional whitespace, then "{\rtf".
bool looksLikeRtf(std::string_view bytes);

/// Reads RTF. Every input that starts like RTF yields a document (malformed input is
/// recovered as Word does); std::nullopt only when the input is not RTF at all.
std::optional<Document> readRtf(std::string_view bytes, Diagnostics* diagnostics = nullptr);

/// Reads bytes as plain text: UTF-8 when valid (a BOM dropped), UTF-16 after a UTF-16 BOM,
/// otherwise Windows-1252. CR LF, lone LF and lone CR each end a paragraph. No formatting.
Document readPlainText(std::string_view bytes);

/// The document-file rule: RTF when the bytes are RTF, otherwise plain text.
Document readDocument(std::string_view bytes);

/// How visibleText() writes the label of a bulleted paragraph.
enum class BulletText {
    AsShown, ///< the level's own bullet character
    /// • ◦ ▪ by the paragraph's level, as plain-text exports of word processors write bullets: the
    /// character a file gives is often a symbol face's glyph, or a letter that only its face makes
    /// a bullet ("o" in Courier New), which plain text cannot carry.
    ByLevel,
};

/// The text a reader sees, as UTF-8: one line per paragraph or line break, pictures left out;
/// a list paragraph starts with its label and a tab.
std::string visibleText(const Document& document, BulletText bullets = BulletText::AsShown);

/// Writes the document as RTF 1.x in 7-bit ASCII.
std::string writeRtf(const Document& document);

} // namespace rtf
