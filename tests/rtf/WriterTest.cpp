/*
 * Checks the RTF that rtf::writeRtf produces, looking for exact fragments where other readers
 * depend on the words and reading the output back where only the meaning counts. Documents are
 * mostly built with rtf::DocumentBuilder, whose formats apply to what is appended after them, so a
 * format has to be set before its text. Other documents are read from RTF first. Fragments are
 * searched for anywhere in the output, which lets a case ignore the header and the words around
 * it.
 */
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using rtftest::read;

rtf::Document documentWith(std::u16string_view text, const rtf::CharFormat& format = {})
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    builder.setCharFormat(format);
    for (const char16_t character : text) {
        if (character == rtf::kParagraphEnd)
            builder.endParagraph();
        else
            builder.appendChar(character);
    }
    return document;
}

bool isAscii(std::string_view text)
{
    // The cast matters where char is signed: byte 0xE9 would be -23 there and pass as less than
    // 0x80.
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

TEST(Writer, HeaderAndTables)
{
    rtf::CharFormat red;
    red.fontName = "Arial";
    // The low bits hold the pitch and the high half the family, in the Windows layout: 0x22 is
    // variable pitch, written \fprq2, and the Swiss family, written \fswiss.
    red.pitchAndFamily = 0x22;
    red.color = {255, 0, 0, false};
    rtf::CharFormat cyrillic;
    cyrillic.fontName = "Тайм"; // a face name outside ASCII
    // Charset 204 selects Windows-1251, in which both the face name and the text are written as \'
    // bytes: Т is d2, а is e0, й is e9 and м is ec.
    cyrillic.charset = 204;
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    builder.setCharFormat(red);
    builder.appendText(u"red ");
    builder.setCharFormat(cyrillic);
    builder.appendText(u"Привет");
    const std::string written = rtf::writeRtf(document);

    EXPECT_TRUE(written.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl")) << written;
    EXPECT_NE(written.find("{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"), std::string::npos) << written;
    // Faces are numbered in the order the text uses them, so this one is \f1. Its pitch and family
    // were left at their defaults, which gives \fnil and no \fprq.
    EXPECT_NE(written.find("{\\f1\\fnil\\fcharset204 \\'d2\\'e0\\'e9\\'ec;}"), std::string::npos) << written;
    // The empty entry before the first semicolon is the automatic colour, so red becomes colour 1.
    EXPECT_NE(written.find("{\\colortbl;\\red255\\green0\\blue0;}"), std::string::npos) << written;
    EXPECT_NE(written.find("\\viewkind4\\uc1"), std::string::npos);
    EXPECT_NE(written.find("\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2"), std::string::npos) << "Cyrillic in its own code page";
    EXPECT_TRUE(written.ends_with("}\r\n"));
    EXPECT_TRUE(isAscii(written));
}

TEST(Writer, CharactersAreEscapedByCodePage)
{
    struct Case {
        const char* behaviour;
        std::u16string text;
        int charset;
        const char* expected;
    };
    const Case cases[] = {
        {"syntax characters", u"a{b}c\\d", 0, "a\\{b\\}c\\\\d"},
        {"Western accent in 1252", u"é", 0, "\\'e9"},
        {"euro sign in 1252", u"€", 0, "\\'80"},
        {"Greek outside 1252", u"α", 0, "\\u945?"},
        {"Greek in its own charset", u"α", 161, "\\'e1"},
        {"character past U+7FFF", u"\uFFFD", 0, "\\u-3?"},
        {"surrogate pair as two \\u", u"😀", 0, "\\u-10179?\\u-8704?"},
        {"double-byte charset uses \\u", u"あa", 128, "\\u12354?a"},
        {"symbol charset letters", u"αa", 2, "\\'61\\u97?"},
        {"control character", u"\u0001", 0, "\\u1?"},
        {"tab and line break", u"a\tb\u2028c", 0, "a\\tab b\\line c"},
    };
    for (const Case& row : cases) {
        rtf::CharFormat format;
        format.charset = row.charset;
        // Each case gets its own document, so its charset belongs to the only run and no earlier
        // face affects the result.
        const std::string written = rtf::writeRtf(documentWith(row.text, format));
        EXPECT_NE(written.find(row.expected), std::string::npos) << row.behaviour << "\n" << written;
        EXPECT_TRUE(isAscii(written)) << row.behaviour;
    }
}

// Words other readers need where ours does without them: LibreOffice takes bytes in Windows-1252
// until a \f names a face, whatever the default face's charset, and loses raised text that stays
// raised past its paragraph's end.
TEST(Writer, WordsOtherReadersNeed)
{
    struct Case {
        const char* behaviour;
        const char* rtf;
        const char* expected;
        // A fragment that must not occur, or nullptr when there is nothing to rule out.
        const char* absent;
    };
    // Byte bf is ż in Windows-1250 but ¿ in Windows-1252, so a reader that has not yet seen \f0
    // would show the wrong letter. The same byte inside a link's target is why \f0 must come
    // before the field and not just before its visible text.
    const Case cases[] = {
        {"a default face of another charset is named before its text",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fcharset238 Arial CE;}}\\pard za\\'bf\\par}",
         "\\pard\\f0\\fs24 za\\'bf", nullptr},
        {"and before a link, whose target is in its page",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fcharset238 Arial CE;}}\\pard "
         "{\\field{\\*\\fldinst HYPERLINK \"http://x/\\'bf\"}{\\fldrslt za}}\\par}",
         "\\pard\\f0{\\field", nullptr},
        {"a default face in ANSI is not named", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard za\\par}",
         "\\pard\\fs24 za", "\\f0\\fs24"},
        {"raised text ends with its paragraph",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\super Sopra\\par\\pard\\sub Sotto\\par}",
         "\\super Sopra\\par\\nosupersub", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.behaviour);
        const rtf::Document document = read(row.rtf);
        const std::string written = rtf::writeRtf(document);
        EXPECT_NE(written.find(row.expected), std::string::npos) << written;
        if (row.absent != nullptr) {
            EXPECT_EQ(written.find(row.absent), std::string::npos) << written;
        }
        // The additional words are for other programs; to our own reader they must change nothing.
        rtftest::expectRoundTrip(document, row.behaviour);
    }
}

// Sets the properties to values unlike their defaults, since a value equal to the default could be
// left out by the writer without the test noticing.
TEST(Writer, AllModelPropertiesAppear)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    rtf::ParagraphFormat paragraph;
    paragraph.alignment = rtf::Alignment::Justify;
    paragraph.leftIndent = 720;
    paragraph.rightIndent = 360;
    // A negative first line indent hangs the first line out to the left of the others.
    paragraph.firstLineIndent = -180;
    paragraph.spaceBefore = 60;
    paragraph.spaceAfter = 120;
    paragraph.tabs = {{1000, rtf::TabKind::Center}, {2000, rtf::TabKind::Decimal}};
    builder.setParagraphFormat(paragraph);
    rtf::CharFormat format;
    // Font sizes count half points, so 28 is 14 points.
    format.halfPoints = 28;
    format.bold = format.italic = format.underline = format.strikeOut = true;
    format.vertical = rtf::VerticalAlignment::Superscript;
    builder.setCharFormat(format);
    builder.appendText(u"all");
    builder.endParagraph();
    rtf::ParagraphFormat nextPage;
    nextPage.pageBreakBefore = true;
    builder.setParagraphFormat(nextPage);
    // Returning to the default format after bold text makes the writer switch bold off, which is
    // where the \b0 in the list below comes from.
    builder.setCharFormat({});
    builder.appendText(u"next");
    const std::string written = rtf::writeRtf(document);
    for (const char* word : {"\\pard", "\\qj", "\\li720", "\\ri360", "\\fi-180", "\\sb60", "\\sa120", "\\tqc\\tx1000",
                             "\\tqdec\\tx2000", "\\fs28", "\\b", "\\i", "\\ul", "\\strike", "\\super", "\\page", "\\b0"})
        EXPECT_NE(written.find(word), std::string::npos) << word << "\n" << written;
    // The order of a paragraph's words is the writer's choice; what they mean together is not.
    const rtf::Document again = read(written);
    EXPECT_EQ(rtftest::paragraphOf(again, u"all"), paragraph) << written;
}

TEST(Writer, PicturesAndLinks)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    // The pixel size is derived from the shown size when the data has no readable header: at 96
    // dpi a pixel is 15 twips, so 1440 by 720 twips gives 96 by 48.
    builder.appendPicture({rtf::PictureFormat::Png, std::string("\x89PNG", 4), 1440, 720});
    builder.appendPicture({rtf::PictureFormat::Jpeg, std::string("\xff\xd8", 2), 30, 15});
    rtf::CharFormat link;
    // A quote in the target is escaped twice: the field instruction needs a backslash before it,
    // and RTF doubles that backslash, so each quote is written as two backslashes and a quote.
    link.link = "http://example.org/\"q\"";
    builder.setCharFormat(link);
    builder.appendText(u"site");
    const std::string written = rtf::writeRtf(document);
    EXPECT_NE(written.find("{\\pict\\pngblip\\picw96\\pich48\\picwgoal1440\\pichgoal720\r\n89504e47}"), std::string::npos)
        << written;
    EXPECT_NE(written.find("{\\pict\\jpegblip\\picw2\\pich1\\picwgoal30\\pichgoal15\r\nffd8}"), std::string::npos);
    EXPECT_NE(written.find("{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\\\\\"q\\\\\"\"}{\\fldrslt site}}"),
              std::string::npos)
        << written;
}

TEST(Writer, LinesStayShort)
{
    // Mixes plain words with characters that grow when escaped, so that line lengths are counted
    // on the bytes written and not on the characters read.
    std::u16string text;
    for (int index = 0; index < 2000; ++index)
        text += index % 7 == 0 ? u"é{ " : u"word ";
    rtf::Document document = documentWith(text);
    // The picture and its object character are added by hand and belong together. Its 5000 bytes
    // become 10000 hex digits, far more than one line may hold.
    document.pictures.push_back({rtf::PictureFormat::Png, std::string(5000, 'x'), 10, 10});
    document.text += rtf::kObject;
    const std::string written = rtf::writeRtf(document);
    std::size_t longest = 0;
    for (std::size_t start = 0; start < written.size();) {
        // find() returns npos when no line end is left; min() turns that into the end of the
        // output, so the last piece is measured too and the loop then stops.
        const std::size_t end = std::min(written.find("\r\n", start), written.size());
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    EXPECT_LE(longest, 255u);
    EXPECT_EQ(read(written).text, document.text) << "the line breaks are not text";
}

TEST(Writer, LastParagraphEndsWithPar)
{
    // The reader takes the final \par as the end of the last paragraph, so an empty last
    // paragraph needs a \par of its own.
    EXPECT_NE(rtf::writeRtf(documentWith(u"a")).find("a\\par\r\n}"), std::string::npos);
    // The text ends with a paragraph end, so an empty second paragraph follows. It must appear as
    // \pard\par, or reading the file back would give one paragraph instead of two.
    const std::string twoParagraphs = rtf::writeRtf(documentWith(u"a\u2029"));
    EXPECT_NE(twoParagraphs.find("a\\par\r\n\\pard\\par\r\n}"), std::string::npos) << twoParagraphs;
}

} // namespace

// \picw and \pich carry the image's own pixel size from its header; \picwgoal/\pichgoal the shown size.
TEST(Writer, PictureSizeFromImageHeader)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at which a plain C string would end. After the signature
    // and the IHDR chunk's length and name come width 0x12c = 300 and height 0xc8 = 200.
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\xc8\x08\x06\0\0\0"s;           // 300 x 200
    // An application segment of length 4, its own length bytes included, has to be skipped to
    // reach the frame header at ff c0. There the height, 0x64 = 100, comes before the width, 0x96
    // = 150.
    const std::string jpeg = "\xff\xd8\xff\xe0\0\x04\0\0\xff\xc0\0\x11\x08\0\x64\0\x96\x03"s;                  // 150 x 100
    // Cutting the JPEG to 12 bytes ends it just after the frame's length field, before the height
    // and width, so the size falls back to 30 / 15 = 2 by 15 / 15 = 1. In the last case the line
    // end straight after \picwgoal15 shows that no \pichgoal is written.
    const struct {
        const char* name;
        rtf::Picture picture;
        const char* expected;
    } cases[] = {
        {"png header", {rtf::PictureFormat::Png, png, 1440, 960}, "\\picw300\\pich200\\picwgoal1440\\pichgoal960"},
        {"jpeg frame after app segment", {rtf::PictureFormat::Jpeg, jpeg, 3000, 2000}, "\\picw150\\pich100\\picwgoal3000\\pichgoal2000"},
        {"unreadable header falls back to 96 dpi", {rtf::PictureFormat::Png, "\x89PNG"s, 1440, 720}, "\\picw96\\pich48\\picwgoal1440"},
        {"truncated jpeg falls back", {rtf::PictureFormat::Jpeg, jpeg.substr(0, 12), 30, 15}, "\\picw2\\pich1\\picwgoal30"},
        // A goal of 0 reads as "no goal" and the shown size then comes from \pich: found by the round-trip fuzzer.
        {"side shown at 0 keeps 0 pixels", {rtf::PictureFormat::Png, png, 15, 0}, "\\picw300\\pich0\\picwgoal15\r\n"},
    };
    for (const auto& row : cases) {
        rtf::Document document;
        rtf::DocumentBuilder builder(document);
        builder.appendPicture(row.picture);
        const std::string written = rtf::writeRtf(document);
        EXPECT_NE(written.find(row.expected), std::string::npos) << row.name << "\n" << written;
        const std::optional<rtf::Document> read = rtf::readRtf(written);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->pictures.size(), 1u) << row.name;
        // The picture must come back the same in each case, including the one whose height of 0 is
        // carried by \pich0 alone.
        EXPECT_TRUE(rtf::samePicture(read->pictures[0], document.pictures[0])) << row.name;
    }
}
