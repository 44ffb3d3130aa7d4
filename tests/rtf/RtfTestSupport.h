#pragma once

// Helpers shared by the RTF library's tests.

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
/// → tab, ▣ picture.
inline std::string visible(const rtf::Document& document)
{
    std::u16string text;
    for (const char16_t character : document.text) {
        switch (character) {
        case rtf::kParagraphEnd: text += u"¶"; break;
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
    ASSERT_FALSE(document.charFormats.empty());
    ASSERT_FALSE(document.paragraphFormats.empty());
    ASSERT_FALSE(document.runs.empty());
    EXPECT_EQ(document.runs.front().start, 0u);
    for (std::size_t index = 0; index < document.runs.size(); ++index) {
        EXPECT_LT(document.runs[index].format, document.charFormats.size());
        if (index > 0) {
            EXPECT_LT(document.runs[index - 1].start, document.runs[index].start);
            EXPECT_NE(document.runs[index - 1].format, document.runs[index].format);
        }
    }
    std::size_t ends = 0;
    std::size_t objects = 0;
    for (const char16_t character : document.text) {
        ends += character == rtf::kParagraphEnd ? 1 : 0;
        objects += character == rtf::kObject ? 1 : 0;
    }
    EXPECT_EQ(document.paragraphs.size(), ends + 1);
    EXPECT_EQ(document.pictures.size(), objects);
    for (const std::uint32_t format : document.paragraphs)
        EXPECT_LT(format, document.paragraphFormats.size());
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
