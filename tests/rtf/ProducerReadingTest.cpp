// What real producers write beyond the plain syntax, each read as Word and LibreOffice show it:
// two-form groups, starred words inside groups, note marks, symbol fields, nested tables, style
// sheets, associated faces, raised text, and paragraph words inside groups.

#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rtftest::formatOf;
using rtftest::paragraphOf;
using rtftest::read;
using rtftest::visible;

using rtftest::TextCase;

TEST(ProducerReading, TextOfEachConstruct)
{
    // A note's kind is its group's to say, however far into it or after its mark.
    const std::string farNotes = "{\\rtf1 a{\\chftn}{\\footnote\\pard\\plain" + std::string(300, ' ')
                                 + "\\ftnalt E.}b{\\chftn}" + std::string(300, '\n')
                                 + "{\\footnote F.}c{\\chftn}{\\footnote\\pard{\\ftnalt} F.}}";
    const TextCase cases[] = {
        {"\\upr shows its \\ud half only", R"({\rtf1 Gamma {\upr{[G]}{\*\ud{[\u915G]}}} end})", "Gamma [Γ] end"},
        {"\\upr with words in its ANSI half", R"({\rtf1 a{\upr{\f1 x}{\*\ud{\f1 y}}}b})", "ayb"},
        {"\\upr with its forms' text directly inside", R"({\rtf1 a{\upr x{\*\ud y}}b})", "ayb"},
        {"\\* before a known word inside a group", R"({\rtf1 {\field{\*\fldinst PAGE}{\fldrslt \*\cs13 Allan}} x})",
         "Allan x"},
        {"\\* before an unknown word takes the rest of its group",
         R"({\rtf1 a{\b b\*\unknownword c}d})", "abd"},
        {"footnote marks number themselves", R"({\rtf1 massa.{\super\chftn}{\footnote\pard{\super\chftn} Note.} b{\super\chftn}{\footnote x}})",
         "massa.1 b2"},
        {"endnotes count apart, in lower roman by default",
         R"({\rtf1 a{\chftn}{\footnote \ftnalt {\chftn} E.}b{\chftn}{\footnote F.}c{\chftn}{\footnote\ftnalt E.}})",
         "aib1cii"},
        {"the document's note number formats and start",
         R"({\rtf1\ftnnauc\ftnstart3\aftnnchi a{\chftn}{\footnote F.}b{\chftn}{\footnote\ftnalt E.}c{\chftn}{\footnote\ftnalt E.}})",
         "aCb*c†"},
        {"a \\footnote that does not open its own group, then an endnote",
         R"({\rtf1 a{\chftn\footnote F.}b{\chftn}{\footnote\ftnalt E.}c{\chftn\footnote\ftnalt E.}})", "a1bicii"},
        {"\\ftnalt far into its note, and a \\footnote far after its mark's group",
         farNotes.c_str(),
         "aib1c2"},
        {"a note without a mark, then a marked one at the same place", R"({\rtf1{\footnote A.}{\chftn\footnote B.}})", "1"},
        {"endnote marks past the ninth widen", R"({\rtf1\aftnnar\aftnstart9 a{\chftn}{\footnote\ftnalt E.}b{\chftn}{\footnote\ftnalt E.}c{\chftn}{\footnote F.}})",
         "a9b10c1"},
        {"section note formats", R"({\rtf1\sftnnrlc\saftnnar a{\chftn}{\footnote F.}b{\chftn}{\footnote\ftnalt E.}})", "aib1"},
        {"SYMBOL field with an empty result", R"({\rtf1 A{\field{\*\fldinst SYMBOL 65 \\f "Arial"}{\fldrslt}}B})", "AAB"},
        {"SYMBOL field with a Unicode code", R"({\rtf1 A{\field{\*\fldinst SYMBOL 8364 \\u}{\fldrslt }}B})", "A€B"},
        {"SYMBOL field in hex without a result group", R"({\rtf1 A{\field{\*\fldinst SYMBOL 0x41}}B})", "AAB"},
        {"SYMBOL field whose face name holds a ';'", R"({\rtf1 A{\field{\*\fldinst SYMBOL 66 \\f "X;Y"}}C})", "ABC"},
        {"SYMBOL field with a stored result shows the result",
         R"({\rtf1 A{\field{\*\fldinst SYMBOL 65}{\fldrslt x}}B})", "AxB"},
        {"nested table cells once, without their fallback",
         R"({\rtf1\trowd\cellx4000\pard\intbl\itap2 Inner\nestcell{\*\nesttableprops\trowd\cellx2000\nestrow})"
         R"({\nonesttables Inner\par}\cell\row\pard After})",
         "Inner¶¶After"},
        {"a table's or a picture's words outside it change nothing",
         R"({\rtf1 a{\fnil\fcharset0 b}{\red255 c}{\picw10\pngblip d}e})", "abcde"},
        {"a list table's groups outside any \\listtable show nothing",
         R"({\rtf1 a{\list\listtemplateid1{\listlevel\levelnfc0{\leveltext \'02\'00.;}{\levelnumbers \'01;}})"
         R"({\listname List1;}\listid5}{\listoverride\listid5\ls1}b})",
         "ab"},
        {"text of a malformed \\nesttableprops is kept", R"({\rtf1 a{\*\nesttableprops Kept}b})", "aKeptb"},
    };
    for (const TextCase& row : cases) {
        const rtf::Document document = read(row.rtf);
        EXPECT_EQ(visible(document), row.text) << row.behaviour;
        rtftest::expectWellFormed(document);
        rtftest::expectRoundTrip(document, row.behaviour);
    }
}

// Word 97 and Word for Mac put the font table inside \upr.
TEST(ProducerReading, FontTableInsideAUnicodePair)
{
    const rtf::Document document = read(
        R"({\rtf1\ansi\deff0{\upr{\fonttbl{\f0\froman Times;}{\f1\fswiss Helv;}}{\*\ud{\fonttbl{\f0\froman Times New Roman;})"
        R"({\f1\fswiss\fcharset161 Arial;}}}}\f1 \'e1 {\f0 x}})");
    EXPECT_EQ(visible(document), "α x");
    EXPECT_EQ(formatOf(document, u"α").fontName, "Arial");
    EXPECT_EQ(formatOf(document, u"x").fontName, "Times New Roman");

    const rtf::Document mac = read(
        R"({\rtf1\mac\ansicpg10000{\upr{\fonttbl{\f4\fnil\fcharset256 Times;}}{\*\ud{\fonttbl{\f4\fnil\fcharset256 Times;}}}}\f4 \'80\'8d})");
    EXPECT_EQ(visible(mac), "Äç") << "a charset past 255 leaves the Mac code page in force";
}

TEST(ProducerReading, NoteMarksKeepTheirFormat)
{
    const rtf::Document document = read(R"({\rtf1 massa.{\super\chftn}{\footnote\pard{\super\chftn} Note.} next)"
                                        R"( bare\chftn{\footnote\pard\chftn Two.} after {\sub\chftn}{\footnote x}})");
    EXPECT_EQ(formatOf(document, u"1").vertical, rtf::VerticalAlignment::Superscript);
    EXPECT_EQ(formatOf(document, u" next").vertical, rtf::VerticalAlignment::Baseline);
    EXPECT_EQ(formatOf(document, u"2").vertical, rtf::VerticalAlignment::Superscript) << "a bare mark is raised";
    EXPECT_EQ(formatOf(document, u" after").vertical, rtf::VerticalAlignment::Baseline);
    EXPECT_EQ(formatOf(document, u"3").vertical, rtf::VerticalAlignment::Subscript);
    rtftest::expectRoundTrip(document, "note marks");
}

TEST(ProducerReading, SymbolFieldsShowInTheirFaceAndSize)
{
    const rtf::Document document = read(
        R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0\fs20 A{\field{\*\fldinst SYMBOL 97 \\f "Symbol" \\s 14}{\fldrslt }})"
        R"(B{\field{\*\fldinst SYMBOL 66 \\f "Some Face"}{\fldrslt}}C})");
    EXPECT_EQ(visible(document), "AαBBC");
    EXPECT_EQ(formatOf(document, u"α").fontName, "Symbol") << "the table's own entry of that face";
    EXPECT_EQ(formatOf(document, u"α").halfPoints, 28);
    EXPECT_EQ(formatOf(document, u"BB").fontName, "Arial");
    const rtf::CharFormat& added = document.formatAt(document.text.find(u"BC"));
    EXPECT_EQ(added.fontName, "Some Face");
    EXPECT_EQ(added.halfPoints, 20);
    EXPECT_EQ(formatOf(document, u"C").fontName, "Arial");
}

// A paragraph takes what its style inherits through its \sbasedon chain; the style's own words
// are the paragraph's to repeat, as Word repeats them, and count as defaults where it does not,
// except its alignment, page break, strike-out and raised text. Word's own files: a heading style of \b\fs28 based on Normal's
// \fs20 is written \pard\plain\s1\b\fs28, and a style with no words of its own as \pard\plain\s3,
// whose text shows at Normal's 10 points. LibreOffice 7.4 reads every row below so.
TEST(ProducerReading, StyleSheetProperties)
{
    const rtf::Document document = read(
        R"({\rtf1{\stylesheet{\ql\sb100\fs20 Normal;}{\s1\sbasedon0\qc\li720\b\strike\fs40 Heading;})"
        R"({\s2\sbasedon1\sa240 Sub;}{\s3\sbasedon4\qr Loop A;}{\s4\sbasedon3\ri360 Loop B;}{\*\cs10\additive\b Strong;})"
        R"({\s5\sbasedon0 Plain;}{\s6\sbasedon5\rtlch\fs40\b\ltrch Hebrew;}})"
        R"(\pard\plain normal\par\pard\plain\s1 heading\par\pard\plain\s2 sub\par\pard\plain\s3 loop\par)"
        R"(\pard\plain\s1\ql explicit {\cs10 strong}\par\pard unknown\par)"
        R"(\pard\plain\s5 inherited {\plain still} {\fs30 mine}\par\pard\plain\fs16\s5 direct\par)"
        R"(\pard\plain\s2 outer\par\pard after\par\pard\plain\s6 rtl\par})");
    EXPECT_EQ(visible(document),
              "normal¶heading¶sub¶loop¶explicit strong¶unknown¶inherited still mine¶direct¶outer¶after¶rtl");
    rtftest::expectRoundTrip(document, "styled paragraphs");
    struct Expected {
        std::u16string_view text;
        rtf::Alignment alignment;
        int leftIndent;
        int spaceBefore;
        int spaceAfter;
        int rightIndent;
        int halfPoints;
        bool bold;
        bool strikeOut;
    };
    using enum rtf::Alignment;
    for (const Expected& expected : {
             Expected{u"normal", Left, 0, 0, 0, 0, 24, false, false}, // style 0's own words too
             Expected{u"heading", Center, 0, 100, 0, 0, 24, false, true},
             Expected{u"sub", Center, 720, 100, 0, 0, 40, true, true},
             Expected{u"loop", Right, 0, 0, 0, 360, 24, false, false}, // a cycle of \sbasedon is cut
             Expected{u"explicit", Left, 0, 100, 0, 0, 24, false, true},
             Expected{u"strong", Left, 0, 100, 0, 0, 24, false, true}, // a character style's own words
             Expected{u"unknown", Left, 0, 0, 0, 0, 24, false, false}, // \pard: what the old style gave goes
             Expected{u"inherited", Left, 0, 100, 0, 0, 20, false, false},
             Expected{u"still", Left, 0, 100, 0, 0, 20, false, false}, // \plain keeps what the style inherits
             Expected{u"mine", Left, 0, 100, 0, 0, 30, false, false},
             Expected{u"direct", Left, 0, 100, 0, 0, 16, false, false}, // the text's words before \s stay
             Expected{u"outer", Center, 720, 100, 0, 0, 40, true, true},
             Expected{u"after", Left, 0, 0, 0, 0, 24, false, false},
             Expected{u"rtl", Left, 0, 100, 0, 0, 20, false, false}, // \rtlch\fs40\b: Hebrew letters' size
         }) {
        const std::string what = rtf::unicode::toUtf8(expected.text);
        const rtf::ParagraphFormat& paragraph = paragraphOf(document, expected.text);
        EXPECT_EQ(paragraph.alignment, expected.alignment) << what;
        EXPECT_EQ(paragraph.leftIndent, expected.leftIndent) << what;
        EXPECT_EQ(paragraph.spaceBefore, expected.spaceBefore) << what;
        EXPECT_EQ(paragraph.spaceAfter, expected.spaceAfter) << what;
        EXPECT_EQ(paragraph.rightIndent, expected.rightIndent) << what;
        const rtf::CharFormat& format = formatOf(document, expected.text);
        EXPECT_EQ(format.halfPoints, expected.halfPoints) << what;
        EXPECT_EQ(format.bold, expected.bold) << what;
        EXPECT_EQ(format.strikeOut, expected.strikeOut) << what;
    }
}

// Word and WPS write a face for each kind of text: \loch for ASCII, \hich for the rest of the
// ANSI range, \dbch for East Asian text; the text's bytes are read in the code page of the face
// named last.
TEST(ProducerReading, AssociatedFacesByScript)
{
    const rtf::Document document = read(
        R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f1\fswiss\fcharset0 Arial;}{\f2\froman\fcharset0 Georgia;})"
        R"({\f13\fnil\fcharset134 SimSun;}})"
        R"(\pard\loch\f1\hich\f2\dbch\f13 Latin \'d6\'d0\'ce\'c4 mid\par)"
        R"(\pard\hich\af2\dbch\af13\loch\f1 Word \u20013?\u25991? \u233? end\par)"
        R"(\pard\plain\f1 {\dbch\f13 ascii}\u20013?\par)"
        R"(\dbch\af13\pard\plain\rtlch\af2\ltrch\f2 {georgia}\par})");
    EXPECT_EQ(visible(document), "Latin 中文 mid¶Word 中文 é end¶ascii中¶georgia");
    EXPECT_EQ(formatOf(document, u"Latin").fontName, "Arial");
    EXPECT_EQ(formatOf(document, u"中文 mid").fontName, "SimSun");
    EXPECT_EQ(formatOf(document, u" mid").fontName, "Arial");
    EXPECT_EQ(formatOf(document, u"Word").fontName, "Arial");
    EXPECT_EQ(formatOf(document, u"中文 é").fontName, "SimSun");
    EXPECT_EQ(formatOf(document, u"é").fontName, "Georgia");
    EXPECT_EQ(formatOf(document, u" end").fontName, "Arial");
    EXPECT_EQ(formatOf(document, u"ascii").fontName, "Arial");
    EXPECT_EQ(document.formatAt(document.text.find(u"中\u2029")).fontName, "Arial") << "\\plain and groups end the slots";
    EXPECT_EQ(formatOf(document, u"georgia").fontName, "Georgia") << "after \\ltrch a \\f is the run's face";
}

// Hebrew, Arabic and Thai letters have a face, size, weight and slant of their own. Word writes
// them after \rtlch and the other characters' after \ltrch, each in either form (\f or \af, \fs
// or \afs, \b or \ab): the last direction word says whose they are.
TEST(ProducerReading, ComplexScriptLettersKeepTheirOwnFaceAndSize)
{
    const rtf::Document document = read(
        R"({\rtf1\ansi\ansicpg1255{\fonttbl{\f1\fswiss\fcharset0 Tahoma;}{\f2\fbidi\fnil\fcharset177 David;})"
        R"({\f3\fnil\fcharset222 Thonburi;}})"
        R"(\pard{\ltrch\fcs1 \af1\afs24\ab0 \rtlch\fcs0 \b\f2\fs20 \'f9\'ed |__|}\par)"
        R"(\pard{\rtlch\fcs1 \af2\afs40\ai \ltrch\fcs0 \f1\fs20 e-mail \u1488?}\par)"
        R"(\pard{\f3\fs192 \'e0 big}\par)"
        R"(\pard{\rtlch\fs40\b \plain\ab \'e3 plain}\par})");
    EXPECT_EQ(visible(document), "שם |__|¶e-mail א¶เ big¶ד plain");
    rtftest::expectRoundTrip(document, "complex-script letters are saved with their own words");
    struct Expected {
        std::u16string_view text;
        const char* face;
        int halfPoints;
        bool bold;
        bool italic;
    };
    for (const Expected& expected : {
             Expected{u"שם", "David", 20, true, false},
             Expected{u"|__|", "Tahoma", 24, false, false},
             Expected{u"e-mail", "Tahoma", 20, false, false},
             Expected{u"א", "David", 40, false, true},
             Expected{u"เ", "Thonburi", 24, false, false}, // \fs is not the Thai letter's size
             Expected{u" big", "Thonburi", 192, false, false},
             Expected{u"ד", "", 24, false, false}, // \plain ends \rtlch: \ab is the other letters' weight
             Expected{u"plain", "", 24, true, false},
         }) {
        const rtf::CharFormat& format = formatOf(document, expected.text);
        if (*expected.face != '\0') {
            EXPECT_EQ(format.fontName, expected.face) << rtf::unicode::toUtf8(expected.text);
        }
        EXPECT_EQ(format.halfPoints, expected.halfPoints) << rtf::unicode::toUtf8(expected.text);
        EXPECT_EQ(format.bold, expected.bold) << rtf::unicode::toUtf8(expected.text);
        EXPECT_EQ(format.italic, expected.italic) << rtf::unicode::toUtf8(expected.text);
    }
}

// Word for Mac and TextEdit name the classic Macintosh faces without their kind. The names stay,
// as LibreOffice keeps them; the kind is added, so that a system without them shows a face of the
// same kind: a serif for New York, a sans serif for Chicago, a fixed-pitch face for Monaco.
TEST(ProducerReading, ClassicMacFacesKeepTheirNameAndGetTheirKind)
{
    const rtf::Document document = read(
        R"({\rtf1\mac{\fonttbl{\f0\fnil Chicago;}{\f1\fnil\fcharset256 New York;}{\f2\fnil monaco;})"
        R"({\f3\fdecor Geneva;}{\f4\fnil Arial;}{\f5\fnil Zapf Chancery;}})"
        R"(\f0 chicago \f1 newyork \f2 fixed \f3 decor \f4 arial \f5 chancery})");
    rtftest::expectRoundTrip(document, "classic Macintosh faces");
    struct Expected {
        std::u16string_view text;
        const char* face;
        int pitchAndFamily;
    };
    for (const Expected& expected : {
             Expected{u"chicago", "Chicago", 0x20},
             Expected{u"newyork", "New York", 0x10},
             Expected{u"fixed", "monaco", 0x31},
             Expected{u"decor", "Geneva", 0x50}, // the entry's own kind wins
             Expected{u"arial", "Arial", 0},
             Expected{u"chancery", "Zapf Chancery", 0x40},
         }) {
        const rtf::CharFormat& format = formatOf(document, expected.text);
        EXPECT_EQ(format.fontName, expected.face) << rtf::unicode::toUtf8(expected.text);
        EXPECT_EQ(format.pitchAndFamily, expected.pitchAndFamily) << rtf::unicode::toUtf8(expected.text);
    }
}

TEST(ProducerReading, RaisedAndLoweredText)
{
    const rtf::Document document = read(R"({\rtf1 x{\up6 raised} y{\dn4 lowered} {\up lifted}{\sub\up0 base}})");
    // Raised and lowered text keeps its size and its distance from the line, in half points.
    EXPECT_EQ(formatOf(document, u"raised").baselineOffset, 6);
    EXPECT_EQ(formatOf(document, u"lowered").baselineOffset, -4);
    EXPECT_EQ(formatOf(document, u"lifted").baselineOffset, 6);
    EXPECT_EQ(formatOf(document, u"raised").vertical, rtf::VerticalAlignment::Baseline);
    // \up0 after \sub ends both, as in LibreOffice, where they are one property.
    EXPECT_EQ(formatOf(document, u"base").vertical, rtf::VerticalAlignment::Baseline);
    EXPECT_EQ(formatOf(document, u"base").baselineOffset, 0);
    EXPECT_EQ(formatOf(document, u" y").baselineOffset, 0);
}

// A paragraph word inside a group that wrote text into the paragraph and closed before the
// \par counts for that paragraph, unless a later word in the paragraph sets the same property;
// the paragraphs after take the state outside the group. A group that wrote no text changes
// nothing. This is LibreOffice's reading.
TEST(ProducerReading, ParagraphWordsInsideGroups)
{
    struct Case {
        const char* behaviour;
        const char* rtf;
        rtf::Alignment first;
        rtf::Alignment second;
        int firstIndent;
    };
    using rtf::Alignment;
    const Case cases[] = {
        {"group with text", R"({\rtf1 {\qc a}\par b\par})", Alignment::Center, Alignment::Left, 0},
        {"group with a paragraph end", R"({\rtf1 {\qc a\par}b\par})", Alignment::Center, Alignment::Left, 0},
        {"group with text after its paragraph end", R"({\rtf1 {\qj a\par b}\par c})", Alignment::Justify,
         Alignment::Justify, 0},
        {"group without text", R"({\rtf1\qc a{\qr}b\par c})", Alignment::Center, Alignment::Center, 0},
        {"a later word in the paragraph", R"({\rtf1 {\qc a}b\qr\par c})", Alignment::Right, Alignment::Right, 0},
        {"other members stay", R"({\rtf1 {\li720 a}b\qc\par c})", Alignment::Center, Alignment::Center, 720},
        {"nested groups", R"({\rtf1 {{\qc a}}\par b})", Alignment::Center, Alignment::Left, 0},
        {"\\pard ends what groups set", R"({\rtf1 {\qc\li720 a}\pard b\par c})", Alignment::Left, Alignment::Left, 0},
    };
    for (const Case& row : cases) {
        const rtf::Document document = read(row.rtf);
        ASSERT_GE(document.paragraphs.size(), 2u) << row.behaviour;
        const rtf::ParagraphFormat& first = document.paragraphFormats[document.paragraphs[0]];
        const rtf::ParagraphFormat& second = document.paragraphFormats[document.paragraphs[1]];
        EXPECT_EQ(first.alignment, row.first) << row.behaviour;
        EXPECT_EQ(first.leftIndent, row.firstIndent) << row.behaviour;
        EXPECT_EQ(second.alignment, row.second) << row.behaviour;
        EXPECT_EQ(second.leftIndent, 0) << row.behaviour;
    }
}

} // namespace
