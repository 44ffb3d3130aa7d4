#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rtftest::formatOf;
using rtftest::read;
using rtftest::visible;

// Word lists each face once per script under the Windows 3.1 names; no system has those faces.
TEST(FontFaces, LegacyScriptNamesBecomeTheirFamilyWithTheirCodePage)
{
    struct Case {
        const char* face;    ///< the font table entry's words and name
        const char* text;    ///< bytes in that font
        const char* shown;
        const char* family;
        int charset;
    };
    const Case cases[] = {
        {"Arial CE", R"(\'b9\'8a)", "ąŠ", "Arial", 238},
        {"\\fcharset1 Times New Roman CYR", R"(\'cf\'f0)", "Пр", "Times New Roman", 204},
        {"\\froman\\fcharset238\\fprq2 Times New Roman CE", R"(\'b9)", "ą", "Times New Roman", 238},
        {"Courier New Greek", R"(\'e1)", "α", "Courier New", 161},
        {"Arial Baltic", R"(\'e0)", "ą", "Arial", 186},
        {"Arial TUR", R"(\'dd)", "İ", "Arial", 162},
        {"Calibri Tur", R"(\'f0)", "ğ", "Calibri", 162},
        {"Times New Roman (Hebrew)", R"(\'e0)", "א", "Times New Roman", 177},
        {"Arial (Arabic)", R"(\'c7)", "ا", "Arial", 178},
        {"Times New Roman (Vietnamese)", R"(\'f0)", "đ", "Times New Roman", 163},
        {"Tahoma (Thai)", R"(\'a1)", "ก", "Tahoma", 222},
        {"arial ce", R"(\'b9)", "ą", "arial", 238},
        {"\\fcharset0 Arial CE", R"(\'b9)", "¹", "Arial", 0},
        {"\\fcharset204 Arial Greek", R"(\'e1)", "б", "Arial", 204},
        // Names that only look alike stay as they are.
        {"Mace", R"(\'b9)", "¹", "Mace", 0},
        {"CE", R"(\'b9)", "¹", "CE", 0},
        {"Arial CE Pro", R"(\'b9)", "¹", "Arial CE Pro", 0},
        {"Lucida Greek Sans", R"(\'e1)", "á", "Lucida Greek Sans", 0},
        {"  CE", R"(\'b9)", "¹", "CE", 0},
        {"Arial   CE", R"(\'b9)", "ą", "Arial", 238},
        // Every suffix goes: the name saved must be the name read back. The last one names the script.
        {"Arial (Hebrew) CE", R"(\'b9)", "ą", "Arial", 238},
        // The quotes of a CSS name, as Outlook keeps them, go; a lone quote stays.
        {"\\fcharset0 \"Segoe UI\"", "a", "a", "Segoe UI", 0},
        {"\\fcharset238 ' Arial CE '", R"(\'b9)", "ą", "Arial", 238},
        {"\\fcharset0 \"Arial", "a", "a", "\"Arial", 0},
    };
    for (const Case& row : cases) {
        const std::string rtf = std::string(R"({\rtf1\ansi{\fonttbl{\f0\fnil Other;}{\f1 )") + row.face
            + R"(;}}\f1 )" + row.text + "}";
        const rtf::Document document = read(rtf);
        EXPECT_EQ(visible(document), row.shown) << row.face;
        EXPECT_EQ(document.formatAt(0).fontName, row.family) << row.face;
        EXPECT_EQ(document.formatAt(0).charset, row.charset) << row.face;
    }
}

// Lists from Word, WordPad and LibreOffice put their bullets in symbol faces, as bytes or as
// \uN in the faces' private-use form.
TEST(FontFaces, SymbolBulletsShowAsUnicodeInTheTextFace)
{
    const std::string fonts = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman\fcharset2 Symbol;})"
                              R"({\f2\fnil\fcharset2 Wingdings;}{\f3\fnil\fcharset128 OpenSymbol;}{\f4\fcharset0 Symbol;})"
                              R"({\f5\fcharset2 Wingdings 2;}{\f6\fcharset2 Zapf Dingbats;}{\f7\fcharset2 Webdings;})"
                              R"({\f8\fmodern\fcharset204 Courier New;}})";
    struct Case {
        const char* what;
        const char* body;
        const char* shown;
    };
    const Case cases[] = {
        {"Symbol bullet byte", R"({\f1\'b7\tab}Item)", "•→Item"},
        {"Symbol bullet in private use", R"({\f1\u-3913\'b7\tab}Item)", "•→Item"},
        {"Symbol bullet written by \\listtext", R"({\listtext\pard\plain\f1\'b7\tab}Item)", "•→Item"},
        {"Symbol declared ANSI", R"({\f4\'b7}Item)", "•Item"},
        {"Symbol card suits and lozenge", R"({\f1\'a7\'a8\'a9\'aa\'e0}Item)", "♣♦♥♠◊Item"},
        {"Wingdings small square", R"({\f2\'a7}Item)", "▪Item"},
        {"Wingdings check", R"({\f2\'fc}Item)", "✔Item"},
        {"Wingdings diamond", R"({\f2\'76}Item)", "❖Item"},
        {"Wingdings arrowhead", R"({\f2\'d8}Item)", "➢Item"},
        {"Wingdings squares and circles", R"({\f2\'6e\'6f\'71\'a1\'6c\'75\'e8}Item)", "■□❑○●◆➔Item"},
        {"Wingdings in private use", R"({\f2\uc0\u-3929\u-3844\u-3978\u-3880}Item)", "▪✔❖➢Item"},
        {"OpenSymbol declared Shift-JIS", R"({\f3\'95}Item)", "•Item"},
        {"OpenSymbol as LibreOffice writes it", R"({\f3\u8226\'95\tab}Item)", "•→Item"},
        {"OpenSymbol as OpenOffice writes a list label", R"({\f3\'96\tab}Item)", "•→Item"},
        {"Wingdings 2 check", R"({\f5\'50}Item)", "✓Item"},
        {"Zapf Dingbats", R"({\f6\'34\'6c}Item)", "✔●Item"},
        {"Webdings check", R"({\f7\'61}Item)", "✓Item"},
    };
    for (const Case& row : cases) {
        const rtf::Document document = read(fonts + R"(\f0 )" + row.body + "}");
        rtftest::expectWellFormed(document);
        EXPECT_EQ(visible(document), row.shown) << row.what;
        EXPECT_EQ(formatOf(document, u"Item").fontName, "Arial") << row.what;
        EXPECT_EQ(document.runs.size(), 1u) << row.what << ": the bullet takes the item's format";
    }

    // Characters without an equivalent keep their face and code point; Symbol's letters are letters.
    const rtf::Document kept = read(fonts + R"(\f0 a{\f2\'50\u-4016?}b{\f1 a\'b3}c})");
    EXPECT_EQ(kept.text, u"a\uF050\uF050b\u03B1\u2265c");
    EXPECT_EQ(formatOf(kept, u"\uF050").fontName, "Wingdings");
    EXPECT_EQ(formatOf(kept, u"\u03B1").fontName, "Symbol");
    EXPECT_EQ(formatOf(kept, u"b").fontName, "Arial");
}

TEST(FontFaces, MappedSymbolsTakeTheNearestTextFaceOfTheirParagraph)
{
    const std::string fonts = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset2 Wingdings;}{\f2 Georgia;}})";
    const rtf::Document document = read(fonts + R"(\f0 Intro{\f1\fs32\b\'fc}\par)"
                                                R"({\f1\'fc\par})"
                                                R"(\f2 x\par{\f1\'a7}{\f2\i y}})");
    EXPECT_EQ(visible(document), "Intro✔¶✔¶x¶▪y");
    const std::size_t first = document.text.find(u'✔');
    const rtf::CharFormat& check = document.formatAt(first);
    EXPECT_EQ(check.fontName, "Arial") << "no text after it in the paragraph: the text before";
    EXPECT_TRUE(check.bold);
    EXPECT_EQ(check.halfPoints, 32) << "the symbol's own size stays";
    EXPECT_EQ(check.charset, 0);
    EXPECT_EQ(document.formatAt(document.text.find(u'✔', first + 1)).fontName, "")
        << "alone in its paragraph: the default face";
    EXPECT_EQ(formatOf(document, u"▪").fontName, "Georgia");
    EXPECT_FALSE(formatOf(document, u"▪").italic);
}

// The words of a colour table or a field instruction are read as such in a symbol face too.
TEST(FontFaces, SymbolFacesLeaveTablesAndInstructionsAlone)
{
    for (const char* face : {"\\fcharset2 Wingdings", "\\fcharset2 Symbol", "Webdings"}) {
        const rtf::Document document = read(std::string(R"({\rtf1\ansi\deff0{\fonttbl{\f0 )") + face
                                            + R"(;}}{\colortbl;\red255\green0\blue0;})"
                                              R"({\field{\*\fldinst HYPERLINK "http://a.org/"}{\fldrslt\cf1 x}}})");
        ASSERT_EQ(document.text.size(), 1u) << face;
        const rtf::CharFormat& format = document.formatAt(0);
        EXPECT_EQ(format.link, "http://a.org/") << face;
        EXPECT_FALSE(format.color.automatic) << face;
        EXPECT_EQ(format.color.red, 255) << face;
    }

    rtf::CharFormat linked;
    linked.fontName = "Wingdings";
    linked.charset = 2;
    linked.link = "http://a.org/•é";
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    builder.setCharFormat(linked);
    builder.appendText(u"\uF050"); // a Wingdings character without an equivalent
    rtftest::expectRoundTrip(document, "a link in a symbol face");
}

// Saving writes the equivalents in their text face: no symbol face code points for them, and
// what stays in a symbol face goes back as its bytes.
TEST(FontFaces, SavedSymbolsAreWrittenAsShown)
{
    const rtf::Document document = read(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}{\f2\fcharset2 Wingdings;}})"
                                        R"({\f1\'b7\tab}\f0 Item{\f2\'50}\par{\f2\u-3844\'fc}Done})");
    const std::string written = rtf::writeRtf(document);
    EXPECT_EQ(written.find("Symbol"), std::string::npos) << written;
    EXPECT_NE(written.find(R"(\'95\tab Item)"), std::string::npos) << written;
    EXPECT_NE(written.find(R"(\'50)"), std::string::npos) << "Wingdings' own byte\n" << written;
    rtftest::expectRoundTrip(document, "mapped symbols");
}

} // namespace
