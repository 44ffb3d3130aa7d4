#pragma once

// Helpers shared by the RTF library's tests.

#include "DocumentInvariants.h"
#include "Rtf.h"
#include "Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rtftest {

/// A row of a table of reader cases: what it shows, the RTF, and the visible text it must give.
struct TextCase {
    const char* behaviour;
    const char* rtf;
    const char* text;
};

/// The document's text as UTF-8 with its structure made visible: ¶ paragraph end, ↵ line break,
/// → tab, ▣ picture; in a table, → for the end of a cell other than a row's last, ¶ for a row's end.
inline std::string visible(const rtf::Document& document)
{
    std::u16string text;
    const rtf::TableIndex tables(document);
    auto cellEnd = tables.cellEnds().begin();
    std::size_t paragraph = 0;
    for (const char16_t character : document.text) {
        switch (character) {
        case rtf::kParagraphEnd:
            while (cellEnd != tables.cellEnds().end() && cellEnd->paragraph < paragraph)
                ++cellEnd;
            text += cellEnd != tables.cellEnds().end() && cellEnd->paragraph == paragraph && !cellEnd->lastInRow ? u"→" : u"¶";
            ++paragraph;
            break;
        case rtf::kLineBreak: text += u"↵"; break;
        case rtf::kTab: text += u"→"; break;
        case rtf::kObject: text += u"▣"; break;
        default: text.push_back(character); break;
        }
    }
    return rtf::unicode::toUtf8(text);
}

/// Reads RTF that must be accepted, once: for inputs whose document depends on their length, as
/// the reader's budgets do.
inline rtf::Document readAsIs(std::string_view rtf)
{
    std::optional<rtf::Document> document = rtf::readRtf(rtf);
    EXPECT_TRUE(document.has_value()) << rtf.substr(0, 300);
    return document ? std::move(*document) : rtf::Document();
}

/// Reads RTF that must be accepted. A complete document is read a second time followed by line
/// ends, which change nothing but leave room after every word: the reader takes its fast paths
/// only where many bytes are left, so both must give the same document.
inline rtf::Document read(std::string_view rtf)
{
    rtf::Document document = readAsIs(rtf);
    if (rtf.ends_with('}')) {
        const std::optional<rtf::Document> padded = rtf::readRtf(std::string(rtf) + std::string(128, '\n'));
        EXPECT_TRUE(padded.has_value() && padded->sameContent(document))
            << "read with room after it: " << rtf.substr(0, 300);
    }
    return document;
}

/// `piece` `count` times over.
inline std::string repeated(std::string_view piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t index = 0; index < count; ++index)
        text += piece;
    return text;
}

/// The format of the first character of `needle` in the document's text.
inline const rtf::CharFormat& formatOf(const rtf::Document& document, std::u16string_view needle)
{
    const std::size_t position = document.text.find(needle);
    EXPECT_NE(position, std::u16string::npos) << rtf::unicode::toUtf8(needle);
    return document.formatAt(position == std::u16string::npos ? 0 : position);
}

/// The format of the paragraph that holds `needle`.
inline const rtf::ParagraphFormat& paragraphOf(const rtf::Document& document, std::u16string_view needle)
{
    const std::size_t position = document.text.find(needle);
    EXPECT_NE(position, std::u16string::npos) << rtf::unicode::toUtf8(needle);
    std::size_t paragraph = 0;
    for (std::size_t index = 0; index < position && position != std::u16string::npos; ++index)
        paragraph += document.text[index] == rtf::kParagraphEnd ? 1 : 0;
    return document.paragraphFormats[document.paragraphs[paragraph]];
}

/// Checks the invariants Document.h promises.
inline void expectWellFormed(const rtf::Document& document)
{
    if (const char* broken = testsupport::brokenInvariant(document))
        ADD_FAILURE() << "the document breaks an invariant: " << broken;
}

/// read(write(document)) shows the same content.
inline void expectRoundTrip(const rtf::Document& document, std::string_view what)
{
    const std::string written = rtf::writeRtf(document);
    const std::optional<rtf::Document> again = rtf::readRtf(written);
    ASSERT_TRUE(again.has_value()) << what;
    expectWellFormed(*again);
    EXPECT_TRUE(document.sameContent(*again)) << what << "\nwritten:\n" << written << "\nread back: " << visible(*again)
                                              << "\noriginal: " << visible(document);
}

} // namespace rtftest
