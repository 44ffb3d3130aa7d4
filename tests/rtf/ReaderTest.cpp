/*
 * Feeds short RTF strings to the reader and compares the resulting document with literal
 * expectations. The string goes through read or readRtf into a Document; visible then flattens its
 * text into one string with marks for structure, and formatOf and paragraphOf fetch the character
 * or paragraph format that goes with a piece of text. The tests share no state, so each can run
 * alone. They go from single constructs through damaged input and diagnostics to whole headers in
 * the style of real programs.
 */
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rtftest::formatOf;
using rtftest::paragraphOf;
using rtftest::read;
using rtftest::visible;

using rtftest::TextCase;

// In the expected strings ¶ is a paragraph end, ↵ a line break, → a tab or the gap between two
// cells, and ▣ a picture. The end of the last paragraph leaves no mark: a\par b\par gives a¶b, but
// a\par\par gives a¶ because an empty paragraph follows the first end. In the same way a row's
// last \cell gives no →.
TEST(Reader, TextOfEachConstruct)
{
    const TextCase cases[] = {
        {"plain text", R"({\rtf1 Hello world})", "Hello world"},
        {"line ends in the file are ignored", "{\\rtf1 Hel\r\nlo\nworld}", "Helloworld"},
        {"escaped syntax characters", R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {"space after a control word is its delimiter", R"({\rtf1 \b bold\b0  plain})", "bold plain"},
        {"hex escape in the ANSI code page", R"({\rtf1\ansi Caf\'e9 \'80})", "Café €"},
        {"\\ansicpg selects the code page", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", "При"},
        {"font charset overrides \\ansicpg",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset161 Greek;}}\f1\'e1\f0\'e1})", "αá"},
        {"symbol font text", R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0 a\'b7})", "α•"},
        {"double-byte font decodes byte pairs", R"({\rtf1{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0\'82\'a0\'82\'a2x})",
         "あいx"},
        {"double-byte trail byte written raw", "{\\rtf1\\ansicpg932 \\'83A\\'83\\'5c}", "アソ"},
        {"\\u skips one fallback character", R"({\rtf1 \u8364?x})", "€x"},
        {"\\u with a negative value", R"({\rtf1 \u-3952?})", "\xEF\x82\x90"},
        {"\\u surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", "😀"},
        {"\\uc0 skips nothing", R"({\rtf1\uc0 \u8364 x})", "€x"},
        {"\\uc2 skips two hex escapes", R"({\rtf1\uc2 \u12354\'82\'a0x})", "あx"},
        {"\\uc is scoped to its group", R"({\rtf1 {\uc2 \u8364??}\u8364??})", "€€?"},
        {"fallback ends at a group boundary", R"({\rtf1\uc3 \u8364?{x}})", "€x"},
        {"escaped brace counts as a fallback character", R"({\rtf1 \u8364\{x})", "€x"},
        {"unknown starred destination skipped whole", R"({\rtf1 a{\*\unknown b{c}d}e})", "ae"},
        {"unknown word without star keeps its text", R"({\rtf1 a{\unknownword b}c})", "abc"},
        {"ignorable destinations without star",
         R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\header H}{\footer F}x})", "x"},
        {"list and theme tables", R"({\rtf1{\*\listtable{\list x}}{\*\themedata 0102}{\*\datastore 01}y})", "y"},
        {"\\bin inside a skipped group may hold braces", "{\\rtf1 a{\\*\\blob \\bin4 }}{{}b}", "ab"},
        {"\\bin data in text is not text", "{\\rtf1 a\\bin3 xyzb}", "ab"},
        {"symbol words", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})", "—–•‘’“”"},
        {"control symbols", R"({\rtf1 a\~b\-c\_d})", "a\u00A0b\u00ADc\u2011d"},
        {"paragraphs, line break, tab", R"({\rtf1 a\par b\line c\tab d})", "a¶b↵c→d"},
        {"the last \\par ends the last paragraph", R"({\rtf1 a\par b\par })", "a¶b"},
        {"an empty paragraph before the last \\par stays", R"({\rtf1 a\par\par })", "a¶"},
        {"\\sect ends a paragraph", R"({\rtf1 a\sect b})", "a¶b"},
        {"backslash before a line end is \\par", "{\\rtf1 a\\\nb}", "a¶b"},
        {"table cells and rows", R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row\pard C})", "A→B¶C"},
        {"empty last cell", R"({\rtf1\intbl A\cell\cell\row})", "A→"},
        {"field result kept, instruction hidden", R"({\rtf1 {\field{\*\fldinst PAGE}{\fldrslt 7}} x})", "7 x"},
        {"a nonshppict picture with no shppict before it is the picture", R"({\rtf1 a{\nonshppict{\pict\wmetafile8 0102}}b})", "a▣b"},
        {"a picture of no format leaves nothing", R"({\rtf1 a{\pict\picw10\pich10 0102}b})", "ab"},
        {"text after the closing brace ignored", R"({\rtf1 a}b)", "a"},
        {"a raw tab byte is a tab", "{\\rtf1 a\tb}", "a→b"},
        {"\\u of a paragraph separator is a paragraph end", R"({\rtf1 a\u8233?b})", "a¶b"},
        {"\\u of the object character is not a picture", R"({\rtf1 a\u65532?b})", "a\xEF\xBF\xBD" "b"},
        {"list text kept for readers without lists", R"({\rtf1{\listtext\'b7\tab}Item})", "·→Item"},
    };
    for (const TextCase& row : cases) {
        const rtf::Document document = read(row.rtf);
        EXPECT_EQ(visible(document), row.text) << row.behaviour;
        rtftest::expectWellFormed(document);
    }
}

TEST(Reader, CharacterFormats)
{
    // Each group restores the state at its opening brace, so one sample's words cannot reach the
    // next, while \fs20 outside them holds until a \plain. The bare semicolon that starts the
    // colour table makes entry 0 empty and red entry 1.
    const rtf::Document document = read(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\fswiss\fcharset204 Arial;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
        R"(\fs20 small {\b bold}{\i italic}{\ul under}{\uld dotted}{\ul\ulnone none}{\strike struck})"
        R"({\super sup}{\sub sub}{\super\nosupersub base}{\cf1 red}{\cf0 auto}{\f1 arial}{\b\i\plain plain})"
        R"({\b0 notbold}{\b1 onebold} after})");
    const rtf::CharFormat& small = formatOf(document, u"small");
    EXPECT_EQ(small.fontName, "Times New Roman");
    // The family is in the high four bits and the pitch in the low ones: \froman gives 0x10 and
    // \fprq2 gives 2, together 0x12.
    EXPECT_EQ(small.pitchAndFamily, 0x12);
    EXPECT_EQ(small.halfPoints, 20);
    EXPECT_TRUE(small.color.automatic);
    EXPECT_TRUE(formatOf(document, u"bold").bold);
    EXPECT_TRUE(formatOf(document, u"italic").italic);
    EXPECT_TRUE(formatOf(document, u"under").underline);
    EXPECT_TRUE(formatOf(document, u"dotted").underline);
    EXPECT_FALSE(formatOf(document, u"none").underline);
    EXPECT_TRUE(formatOf(document, u"struck").strikeOut);
    EXPECT_EQ(formatOf(document, u"sup").vertical, rtf::VerticalAlignment::Superscript);
    EXPECT_EQ(formatOf(document, u"sub").vertical, rtf::VerticalAlignment::Subscript);
    EXPECT_EQ(formatOf(document, u"base").vertical, rtf::VerticalAlignment::Baseline);
    EXPECT_EQ(formatOf(document, u"red").color, (rtf::Color{255, 0, 0, false}));
    EXPECT_TRUE(formatOf(document, u"auto").color.automatic);
    EXPECT_EQ(formatOf(document, u"arial").fontName, "Arial");
    EXPECT_EQ(formatOf(document, u"arial").charset, 204);
    // \fswiss gives 0x20, and without \fprq in the entry the pitch bits stay 0.
    EXPECT_EQ(formatOf(document, u"arial").pitchAndFamily, 0x20);
    const rtf::CharFormat& plain = formatOf(document, u"plain");
    EXPECT_FALSE(plain.bold || plain.italic);
    EXPECT_EQ(plain.halfPoints, 24) << "\\plain resets the size";
    EXPECT_EQ(plain.fontName, "Times New Roman") << "\\plain returns to the \\deff font";
    EXPECT_FALSE(formatOf(document, u"notbold").bold);
    EXPECT_TRUE(formatOf(document, u"onebold").bold);
    const rtf::CharFormat& after = formatOf(document, u"after");
    EXPECT_FALSE(after.bold || after.italic || after.underline || after.strikeOut) << "groups restore the state";
    EXPECT_EQ(after.halfPoints, 20);
}

// Format words whose numbers a fast reader might mishandle: signs, long numbers, numbers too
// large for a compact key of the format, words that run into text.
TEST(Reader, FormatWordsWithUnusualNumbers)
{
    // Font 40000 is selected last outside the groups, so each later group starts from it unless it
    // names another font.
    const rtf::Document document = read(
        R"({\rtf1{\fonttbl{\f0 Zero;}{\f1 One;}{\f40000 Big;}}{\colortbl;\red255\green0\blue0;})"
        R"(\f40000 big\f1 one\f40000 again {\cf40000 nocolour}{\cf1 red}{\fs-4 negsize}{\fs123456789 huge})"
        R"({\fs1234567890 saturated}{\f-1 negfont}{\b-x}{\b0y}{\i1000000000 italic}{\b\i0\ul\ulnone\strike\strike0 mixed}{\f2147483647 maxfont}})");
    EXPECT_EQ(formatOf(document, u"big").fontName, "Big");
    EXPECT_EQ(formatOf(document, u"one").fontName, "One");
    EXPECT_EQ(formatOf(document, u"again").fontName, "Big");
    EXPECT_TRUE(formatOf(document, u"nocolour").color.automatic) << "a colour number past the table";
    EXPECT_EQ(formatOf(document, u"red").color, (rtf::Color{255, 0, 0, false}));
    EXPECT_EQ(formatOf(document, u"red").fontName, "Big");
    // The negative size is not stored: 24 is both the default and the size in force around the
    // group.
    EXPECT_EQ(formatOf(document, u"negsize").halfPoints, 24);
    // Sizes are capped at 3276 half-points, or 1638 points; the nine-digit and the ten-digit
    // number both end there.
    EXPECT_EQ(formatOf(document, u"huge").halfPoints, 3276);
    EXPECT_EQ(formatOf(document, u"saturated").halfPoints, 3276);
    EXPECT_EQ(formatOf(document, u"negfont").fontName, "Zero") << "a negative font number is font 0";
    // A minus sign belongs to the number only if a digit follows, so this is \b without a number,
    // which switches bold on, and then the text -x.
    EXPECT_TRUE(formatOf(document, u"-x").bold) << "a sign without digits is text";
    EXPECT_FALSE(formatOf(document, u"y").bold) << "text may follow the digits at once";
    EXPECT_TRUE(formatOf(document, u"italic").italic);
    const rtf::CharFormat& mixed = formatOf(document, u"mixed");
    EXPECT_TRUE(mixed.bold);
    EXPECT_FALSE(mixed.italic || mixed.underline || mixed.strikeOut);
    // 2147483647 is the top of a signed 32-bit integer. A font number missing from the table gives
    // an empty name, whereas the negative number above falls back to font 0.
    EXPECT_EQ(formatOf(document, u"maxfont").fontName, "") << "the largest font number, not in the table";
    // The one space that ends a control word is consumed, so the samples run together. The space
    // after "again" follows text, not a control word, and is kept.
    EXPECT_EQ(rtftest::visible(document), "bigoneagain nocolourrednegsizehugesaturatednegfont-xyitalicmixedmaxfont");
}

TEST(Reader, ColourTableEntryZeroIsAutomatic)
{
    // Entry 0 is automatic even when it names black, and an entry without colour words is automatic.
    const rtf::Document document =
        read(R"({\rtf1{\colortbl\red0\green0\blue0;\red0\green0\blue0;;\red1\green2\blue3;}{\cf0 a}{\cf1 b}{\cf2 c}{\cf3 d}{\cf9 e}})");
    EXPECT_TRUE(formatOf(document, u"a").color.automatic);
    // Entry 1 has the same words as entry 0 but gives a real black: a colour is automatic because
    // of index 0 or missing colour words, not because its parts are zero.
    EXPECT_EQ(formatOf(document, u"b").color, (rtf::Color{0, 0, 0, false}));
    EXPECT_TRUE(formatOf(document, u"c").color.automatic);
    EXPECT_EQ(formatOf(document, u"d").color, (rtf::Color{1, 2, 3, false}));
    EXPECT_TRUE(formatOf(document, u"e").color.automatic) << "an index past the table";
}

TEST(Reader, ParagraphFormats)
{
    // The last line mixes paragraph words with groups: x and y share one paragraph though just x
    // is inside the braces, while z has its \par inside them.
    const rtf::Document document = read(
        R"({\rtf1\pard\qc centred\par\pard\qr right\par\pard\qj\li720\ri360\fi-360\sb120\sa240 justified\par)"
        R"(\pard\tx1000\tqc\tx2000\tqr\tx3000\tqdec\tx4000\tb5000\tx6000 tabs\par\pard plain\par)"
        R"(\pard\qc{\qr x}y\par{\pard\qr z\par}w})");
    EXPECT_EQ(paragraphOf(document, u"centred").alignment, rtf::Alignment::Center);
    EXPECT_EQ(paragraphOf(document, u"right").alignment, rtf::Alignment::Right);
    const rtf::ParagraphFormat& justified = paragraphOf(document, u"justified");
    EXPECT_EQ(justified.alignment, rtf::Alignment::Justify);
    EXPECT_EQ(justified.leftIndent, 720);
    EXPECT_EQ(justified.rightIndent, 360);
    EXPECT_EQ(justified.firstLineIndent, -360);
    EXPECT_EQ(justified.spaceBefore, 120);
    EXPECT_EQ(justified.spaceAfter, 240);
    // \tqc, \tqr and \tqdec set the kind of the next \tx alone, so the stop at 6000 is Left again.
    // \tb5000 adds no stop to this list.
    const std::vector<rtf::TabStop> tabs = {{1000, rtf::TabKind::Left},
                                            {2000, rtf::TabKind::Center},
                                            {3000, rtf::TabKind::Right},
                                            {4000, rtf::TabKind::Decimal},
                                            {6000, rtf::TabKind::Left}};
    EXPECT_EQ(paragraphOf(document, u"tabs").tabs, tabs);
    EXPECT_EQ(paragraphOf(document, u"plain"), rtf::ParagraphFormat()) << "\\pard resets";
    EXPECT_EQ(paragraphOf(document, u"y").alignment, rtf::Alignment::Right)
        << "a paragraph word in a group that wrote text into the paragraph counts for it";
    EXPECT_EQ(paragraphOf(document, u"z").alignment, rtf::Alignment::Right);
    // The paragraph of z ended inside the group, so w opens a new one after the brace has brought
    // \qc back.
    EXPECT_EQ(paragraphOf(document, u"w").alignment, rtf::Alignment::Center) << "the group restored \\qc";
}

TEST(Reader, PageBreakStartsTheNextParagraphOnANewPage)
{
    const rtf::Document document = read(R"({\rtf1 one\page two\par three\par\pard\pagebb four})");
    EXPECT_EQ(visible(document), "one¶two¶three¶four");
    EXPECT_FALSE(paragraphOf(document, u"one").pageBreakBefore);
    EXPECT_TRUE(paragraphOf(document, u"two").pageBreakBefore);
    // The break from \page is used up by one paragraph; if it stayed set, each later paragraph
    // would start a page too.
    EXPECT_FALSE(paragraphOf(document, u"three").pageBreakBefore);
    EXPECT_TRUE(paragraphOf(document, u"four").pageBreakBefore);
}

TEST(Reader, HyperlinkFieldsGiveTheirResultALink)
{
    struct Case {
        const char* behaviour;
        const char* rtf;
        const char* link;
    };
    const Case cases[] = {
        {"quoted target", R"({\rtf1{\field{\*\fldinst HYPERLINK "https://example.org/a b"}{\fldrslt here}}})",
         "https://example.org/a b"},
        {"formatting groups inside the instruction",
         R"({\rtf1{\field{\*\fldinst{\rtlch\fcs1 HYPERLINK "http://x.org/" }}{\fldrslt{\ul here}}}})", "http://x.org/"},
        {"bare target", R"({\rtf1{\field{\*\fldinst HYPERLINK http://bare.org}{\fldrslt here}}})", "http://bare.org"},
        {"switches with arguments", R"({\rtf1{\field{\*\fldinst HYPERLINK \\o "tip" "http://t.org"}{\fldrslt here}}})",
         "http://t.org"},
        {"anchor within the document", R"({\rtf1{\field{\*\fldinst HYPERLINK \\l "mark"}{\fldrslt here}}})", "#mark"},
        {"escaped quote in the target", R"({\rtf1{\field{\*\fldinst HYPERLINK "a\\"b"}{\fldrslt here}}})", "a\"b"},
        {"lower-case field name", R"({\rtf1{\field{\*\fldinst hyperlink "http://l.org"}{\fldrslt here}}})", "http://l.org"},
        {"other fields give no link", R"({\rtf1{\field{\*\fldinst PAGE}{\fldrslt here}}})", ""},
    };
    for (const Case& row : cases) {
        const rtf::Document document = read(row.rtf);
        EXPECT_EQ(visible(document), "here") << row.behaviour;
        EXPECT_EQ(formatOf(document, u"here").link, row.link) << row.behaviour;
    }
    // The link ends with the field, even for text in the same paragraph.
    const rtf::Document after = read(R"({\rtf1{\field{\*\fldinst HYPERLINK "u"}{\fldrslt in}} out\par})");
    EXPECT_TRUE(formatOf(after, u"out").link.empty());
}

TEST(Reader, Pictures)
{
    // The metafile in \nonshppict stands for the same picture as the PNG before it, so it is
    // skipped and two pictures remain, not three. Line ends between hex digits are ignored, and
    // the \blipuid group must not add its 00ff to the data.
    const rtf::Document document = read(
        "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw10\\pich20\\picwgoal1500\\pichgoal3000\\picscalex50\\picscaley200\r\n"
        "89504e47\r\n0d0a1a0a}}{\\nonshppict{\\pict\\wmetafile8 0102}}b"
        "{\\pict\\jpegblip\\picw4\\pich2 {\\*\\blipuid 00ff}\\bin3 \xff\xd8}}c}");
    EXPECT_EQ(visible(document), "a▣b▣c");
    ASSERT_EQ(document.pictures.size(), 2u);
    EXPECT_EQ(document.pictures[0].format, rtf::PictureFormat::Png);
    EXPECT_EQ(document.pictures[0].data, std::string("\x89PNG\r\n\x1a\n", 8));
    // Goal sizes are in twips and scales in percent: 1500 * 50 / 100 = 750, and below 3000 * 200 /
    // 100 = 6000. The goal takes precedence over \picw and \pich.
    EXPECT_EQ(document.pictures[0].widthTwips, 750);
    EXPECT_EQ(document.pictures[0].heightTwips, 6000);
    EXPECT_EQ(document.pictures[1].format, rtf::PictureFormat::Jpeg);
    // The first brace after \xd8 is the third \bin3 byte; the second one closes \pict.
    EXPECT_EQ(document.pictures[1].data, std::string("\xff\xd8}", 3)) << "\\bin data may hold braces";
    // An inch has 1440 twips, so 4 pixels give 4 * 1440 / 96 = 60.
    EXPECT_EQ(document.pictures[1].widthTwips, 60) << "pixels at 96 dpi without a goal size";
}

TEST(Reader, RecoversFromMalformedInput)
{
    // Each input still gives a document with what came before the damage. \'e has one digit and
    // gives the byte 0x0e, while \'zz has none, so just the \' is dropped and zz stays as text.
    // \bin99 swallows bc, because the bytes after it are data even when fewer remain than
    // announced.
    const TextCase cases[] = {
        {"missing closing braces", R"({\rtf1 a{\b b)", "ab"},
        {"truncated inside a control word", R"({\rtf1 a\par b\pa)", "a¶b"},
        {"truncated after a backslash", "{\\rtf1 a\\", "a"},
        {"truncated hex escape", R"({\rtf1 a\'e)", "a\x0e"},
        {"truncated \\u fallback", R"({\rtf1 a\u8364)", "a€"},
        {"truncated inside a skipped destination", R"({\rtf1 a{\*\x b)", "a"},
        {"truncated \\bin", R"({\rtf1 a\bin99 bc)", "a"},
        {"bad hex escape is dropped", R"({\rtf1 a\'zzb})", "azzb"},
        {"leading whitespace and a BOM", "\xEF\xBB\xBF \r\n{\\rtf1 a}", "a"},
        {"no version number", R"({\rtf a})", "a"},
    };
    for (const TextCase& row : cases) {
        const rtf::Document document = read(row.rtf);
        EXPECT_EQ(visible(document), row.text) << row.behaviour;
        rtftest::expectWellFormed(document);
    }
    // A NUL byte inside the text must not end it.
    const rtf::Document withNul = read(std::string_view("{\\rtf1 a\0b}", 11));
    // The view needs its explicit length of 11, since one made from the literal alone would stop
    // at the NUL. The reader drops the NUL itself and goes on to b.
    EXPECT_EQ(visible(withNul), "ab");
}

TEST(Reader, OnlyNonRtfIsRejected)
{
    // Input has to open with {\rtf: a word cut off at {\rt, a missing brace and a letter before
    // the brace are each refused.
    for (const std::string_view bytes : {std::string_view(""), std::string_view("plain text"), std::string_view("{\\rt"),
                                         std::string_view("\\rtf1"), std::string_view("x{\\rtf1 a}")}) {
        EXPECT_FALSE(rtf::looksLikeRtf(bytes)) << bytes;
        EXPECT_FALSE(rtf::readRtf(bytes).has_value()) << bytes;
    }
    EXPECT_TRUE(rtf::looksLikeRtf("  {\\rtf1"));
    // In plain text \r\n is one paragraph end, not two, while in RTF a line end in the file is
    // ignored.
    EXPECT_EQ(visible(rtf::readDocument("plain\r\ntext")), "plain¶text") << "readDocument falls back to plain text";
    EXPECT_EQ(visible(rtf::readDocument("{\\rtf1 \\b x}")), "x");
}

TEST(Reader, DiagnosticsDescribeWhatWasRecovered)
{
    // Copies each message into a std::string, because a string_view does not keep its text alive
    // after report returns.
    struct Recorder : rtf::Diagnostics {
        std::vector<std::pair<std::size_t, std::string>> reports;
        void report(std::size_t offset, std::string_view message) override { reports.emplace_back(offset, message); }
    };
    Recorder recorder;
    // \bin50 announces 50 bytes where one is left, and the group never closes: two problems in one
    // input, and the read still succeeds.
    const std::optional<rtf::Document> document = rtf::readRtf("{\\rtf1 a\\bin50 x", &recorder);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(visible(*document), "a");
    // Reports come in the order the damage is met, first the short \bin and then the open group.
    // The count is asserted because the next lines index the vector.
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_NE(recorder.reports[0].second.find("bin"), std::string::npos);
    EXPECT_NE(recorder.reports[1].second.find("ends inside a group"), std::string::npos);

    Recorder clean;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1 a}\r\n", &clean).has_value());
    EXPECT_TRUE(clean.reports.empty());
}

// Snippets in the style of real producers: the way each writes its header, fonts, fields and lists.
TEST(Reader, ProducerStyles)
{
    // Hex escapes are decoded by the charset of the current font, so the same byte \'e0 is à in
    // Città under \f0 and the last letter of Москва under \f1, whose charset is 204.
    const rtf::Document wordpad = read(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1040{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
        "{\\f1\\fnil\\fcharset204 Calibri;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\qc\\cf1\\b\\f0\\fs22\\lang16 Titolo\\cf0\\b0\\par\r\n"
        "\\pard\\sa200\\sl276\\slmult1 Citt\\'e0 \\f1\\lang1049\\'cc\\'ee\\'f1\\'ea\\'e2\\'e0\\f0\\lang16\\par\r\n}\r\n");
    EXPECT_EQ(visible(wordpad), "Titolo¶Città Москва");
    EXPECT_EQ(formatOf(wordpad, u"Titolo").color, (rtf::Color{255, 0, 0, false}));
    EXPECT_TRUE(formatOf(wordpad, u"Titolo").bold);
    EXPECT_EQ(formatOf(wordpad, u"Titolo").halfPoints, 22);
    EXPECT_EQ(paragraphOf(wordpad, u"Titolo").alignment, rtf::Alignment::Center);
    EXPECT_EQ(paragraphOf(wordpad, u"Città").spaceAfter, 200);

    const rtf::Document word = read(
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505{\\fonttbl"
        "{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt Times};}"
        "{\\f1\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}{\\*\\defchp \\fs24}"
        "{\\stylesheet{\\ql \\li0\\ri0 Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}"
        "{\\*\\rsidtbl \\rsid1}{\\*\\generator Microsoft Word 16.0;}{\\info{\\author Someone}}"
        "{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}"
        "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\faauto\\rin0\\lin0\\itap0 "
        "\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\fs24\\lang1033 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 Visit }"
        "{\\field{\\*\\fldinst {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1  HYPERLINK \"https://example.com/\" }}"
        "{\\fldrslt {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\cs15\\ul\\cf2\\insrsid1 example}}}"
        "\\sectd \\ltrsect{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1 \\u8211\\'96 done\\par }"
        "{\\*\\themedata 504b0304}{\\*\\latentstyles\\lsdstimax376{\\lsdlockedexcept \\lsdqformat1 Normal;}}"
        "{\\*\\datastore 0105000002}}");
    EXPECT_EQ(visible(word), "Visit example– done");
    EXPECT_EQ(formatOf(word, u"Visit").fontName, "Times New Roman");
    EXPECT_EQ(formatOf(word, u"example").link, "https://example.com/");
    EXPECT_TRUE(formatOf(word, u"example").underline);
    EXPECT_EQ(formatOf(word, u"example").color, (rtf::Color{0, 0, 255, false}));

    const rtf::Document libreOffice = read(
        "{\\rtf1\\ansi\\deff3\\adeflang1025\r\n"
        "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}"
        "{\\f4\\fswiss\\fprq2\\fcharset0 Liberation Sans{\\*\\falt Arial};}}\r\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green128\\blue128;}\r\n"
        "{\\stylesheet{\\s0\\snext0\\hich\\af6\\dbch\\af5\\afs24\\loch\\f3\\fs24\\lang1040 Normal;}}"
        "{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
        "{\\info{\\creatim\\yr2024\\mo1\\dy1\\hr0\\min0}}{\\*\\userprops{\\propname x}\\proptype30{\\staticval y}}"
        "\\deftab709\r\n\\hyphauto1\\viewscale100\r\n"
        "{\\*\\pgdsctbl\r\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pghsxn16838{\\*\\pgdscnxt0 Default Page Style;}}}\r\n"
        "\\formshade{\\*\\pgdscno0}\\paperh16838\\paperw11906\\margl1134\\margr1134\\margt1134\\margb1134\\sectd\\sbknone\\pgndec\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134\\margtsxn1134\\margbsxn1134\\ftnbj\\ftnstart1\\ftnrstcont\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\r\n"
        "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s0\\hich\\af6\\dbch\\af5\\afs24\\loch\\f3\\fs24\\lang1040\\ql\\ltrpar"
        "{\\listtext\\pard\\plain \\'95\\tab}\\ls1 \\li720\\ri0\\lin720\\rin0\\fi-360"
        "{\\rtlch \\ltrch\\loch\\b\\f4 Elenco}\r\n\\par \\pard\\plain \\s0\\qc{\\cf2\\loch \\u945\\'3f\\u946\\'3f}\r\n\\par }");
    EXPECT_EQ(visible(libreOffice), "•→Elenco¶αβ");
    EXPECT_EQ(formatOf(libreOffice, u"Elenco").fontName, "Liberation Sans");
    EXPECT_TRUE(formatOf(libreOffice, u"Elenco").bold);
    // \li720 and \fi-360 come after the \listtext group, so they act on a paragraph that already
    // holds text.
    EXPECT_EQ(paragraphOf(libreOffice, u"Elenco").leftIndent, 720);
    EXPECT_EQ(paragraphOf(libreOffice, u"Elenco").firstLineIndent, -360);
    // \cf2 is the grey entry, because the leading semicolon takes index 0 and black index 1.
    EXPECT_EQ(formatOf(libreOffice, u"α").color, (rtf::Color{128, 128, 128, false}));
    EXPECT_EQ(paragraphOf(libreOffice, u"α").alignment, rtf::Alignment::Center);
}

} // namespace
