/*
 * Checks that a document survives being written as RTF and read back, and that the two things this
 * rests on hold: the content comparison and the builder. The first three tests fix what
 * sameContent treats as equal and which runs, formats and paragraphs a DocumentBuilder leaves in
 * its Document. The other tests feed expectRoundTrip from three sources: a document built by hand,
 * RTF samples that are read first, and random documents that go through one write and read before
 * they are compared. A builder fills the Document it was given by reference, and the formats set
 * on it apply to what is appended afterwards.
 */
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using rtftest::expectRoundTrip;
using rtftest::read;

// Two documents are the same when each character has the same text and formatting, however the
// tables behind them are laid out. Both directions are asked, so a comparison that walks only one
// side's runs would show up.
TEST(RoundTrip, SameContentIgnoresTableOrderAndDuplicates)
{
    rtf::CharFormat bold;
    bold.bold = true;
    rtf::Document first;
    {
        rtf::DocumentBuilder builder(first);
        builder.appendText(u"a");
        builder.setCharFormat(bold);
        builder.appendText(u"b");
    }
    rtf::Document second;
    second.text = u"ab";
    // Bold is here twice and the default format sits between, unlike the order in which the
    // builder met them. A run is a start and a format index: {0, 1} makes "a" default, {1, 0} is
    // empty because {1, 2} starts at the same place, and "b" takes entry 2, which is bold.
    second.charFormats = {bold, rtf::CharFormat{}, bold};
    second.runs = {{0, 1}, {1, 0}, {1, 2}};
    EXPECT_TRUE(first.sameContent(second));
    EXPECT_TRUE(second.sameContent(first));

    // Entry 2 is the one that "b" uses. A change to entry 0 would touch only the empty run and no
    // character.
    second.charFormats[2].italic = true;
    EXPECT_FALSE(first.sameContent(second)) << "a format differs";
    rtf::Document third = first;
    third.paragraphFormats[0].alignment = rtf::Alignment::Right;
    EXPECT_FALSE(first.sameContent(third)) << "a paragraph format differs";
    rtf::Document fourth = first;
    fourth.text = u"ac";
    EXPECT_FALSE(first.sameContent(fourth)) << "the text differs";
}

TEST(RoundTrip, BuilderMergesRunsAndInternsFormats)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    rtf::CharFormat bold;
    bold.bold = true;
    // Bold is set and replaced before any text arrives, so it must leave no run behind: the first
    // expected run is {0, 0}, the default format.
    builder.setCharFormat(bold);
    builder.setCharFormat({});
    builder.appendText(u"a");
    builder.setCharFormat(bold);
    builder.appendText(u"b");
    builder.appendChar(u'c');
    // Setting the format already in force must not start a run; "d" stays in the run that began
    // with "b".
    builder.setCharFormat(bold);
    builder.appendText(u"d");
    builder.endParagraph();
    builder.setCharFormat({});
    builder.appendText(u"e");
    EXPECT_EQ(document.charFormats.size(), 2u);
    // The text is "a" at 0, "bcd" at 1 to 3, the paragraph mark at 4 and "e" at 5. The mark keeps
    // the bold in force when it was added, so the last run starts at 5, and it reuses format 0
    // instead of adding a third.
    EXPECT_EQ(document.runs, (std::vector<rtf::FormatRun>{{0, 0}, {1, 1}, {5, 0}}));
    EXPECT_EQ(document.paragraphs.size(), 2u);
    EXPECT_TRUE(document.formatAt(2).bold);
    EXPECT_FALSE(document.formatAt(5).bold);
}

// A reader that reserves its text writes it in place; what it builds must not depend on that,
// also when the text outgrows the reserve.
TEST(RoundTrip, BuilderWritingInPlaceBuildsTheSameDocument)
{
    rtf::CharFormat bold;
    bold.bold = true;
    // The padded appends take views into this longer string, so readable characters follow each
    // view: 31 after the first and 17 after the second. Shortening the string would take that room
    // away.
    const std::string padded = "abcdefghijklmnopqrstuvwxyz0123456789";
    const auto build = [&](bool inPlace) {
        rtf::Document document;
        rtf::DocumentBuilder builder(document);
        if (inPlace)
            builder.reserveText(6);
        builder.appendAscii("abc");
        builder.setCharFormat(bold);
        // With a reserve of 6, "abc" fits and these five characters bring the text to 8, so the
        // reserve is outgrown in the middle of a bold run.
        builder.appendPaddedAscii(std::string_view(padded).substr(0, 5));
        builder.appendChar(u'\u00e9');
        builder.endParagraph();
        builder.setCharFormat({});
        builder.appendText(u"\u0436\u0437");
        builder.appendPaddedAscii(std::string_view(padded).substr(3, 16));
        builder.appendAscii(std::string(40, 'x'));
        builder.finish();
        return document;
    };
    const rtf::Document ordinary = build(false);
    const rtf::Document inPlace = build(true);
    EXPECT_EQ(inPlace.text, ordinary.text);
    EXPECT_EQ(inPlace.runs, ordinary.runs);
    EXPECT_EQ(inPlace.paragraphs, ordinary.paragraphs);
    // Equality alone would also hold if both ways made the same mistake, so the content itself is
    // spelled out, with the paragraph mark shown as U+00B6.
    EXPECT_EQ(rtftest::visible(inPlace), "abcabcde\u00e9\u00b6\u0436\u0437defghijklmnopqrs" + std::string(40, 'x'));
}

// Documents built directly, one per property of the model.
TEST(RoundTrip, EveryPropertyOfTheModel)
{
    rtf::CharFormat fancy;
    fancy.fontName = "Liberation Serif";
    fancy.charset = 0;
    fancy.pitchAndFamily = 0x12;
    // 31 half-points are 15.5 points, a size that would be lost if it were rounded to whole
    // points.
    fancy.halfPoints = 31;
    fancy.bold = fancy.italic = fancy.underline = fancy.strikeOut = true;
    fancy.color = {12, 34, 56, false};
    fancy.vertical = rtf::VerticalAlignment::Subscript;
    rtf::CharFormat linked;
    // Quotes, a backslash and a non-ASCII letter all have meaning or need encoding inside a quoted
    // HYPERLINK instruction, so each must be escaped and restored.
    linked.link = "https://example.org/path?q=\"x\"&y=\\z é";
    linked.underline = true;
    rtf::CharFormat black;
    // Black with the automatic flag off is a colour of its own and must not come back as the
    // automatic colour.
    black.color = {0, 0, 0, false};
    rtf::CharFormat looks;
    looks.underline = true;
    looks.underlineStyle = rtf::UnderlineStyle::ThickDashDotDot;
    looks.backgroundKind = rtf::BackgroundKind::Highlight;
    looks.background = {0, 0, 0, false};
    looks.capitals = rtf::Capitals::SmallCapitals;
    looks.hidden = true;
    looks.letterSpacing = -33;
    looks.baselineOffset = 7;
    rtf::CharFormat cyrillic;
    cyrillic.fontName = "DejaVu Serif"; // not "Times Cyr": reading makes such names their family
    cyrillic.charset = 204;
    rtf::CharFormat symbol;
    symbol.fontName = "Symbol";
    symbol.charset = 2;
    rtf::CharFormat japanese;
    japanese.fontName = "MS Mincho";
    japanese.charset = 128;

    rtf::ParagraphFormat paragraph;
    paragraph.alignment = rtf::Alignment::Right;
    paragraph.leftIndent = -100;
    paragraph.rightIndent = 7;
    paragraph.firstLineIndent = 360;
    paragraph.spaceBefore = 1;
    paragraph.spaceAfter = 2;
    // The stops are given with 500 before 100, so the round trip also covers tabs that are not in
    // ascending order.
    paragraph.tabs = {{500, rtf::TabKind::Right}, {100, rtf::TabKind::Left}};
    paragraph.lineSpacing = 300;
    paragraph.lineMultiple = true;
    paragraph.shading = {1, 2, 3, false};
    rtf::ParagraphFormat pageBreak;
    pageBreak.pageBreakBefore = true;

    // This document is compared without a first pass through the reader, so it must already have
    // the form the reader gives. That is why no paragraph ends while the linked format is in
    // force: the reader never makes a paragraph mark part of a link.
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    builder.setParagraphFormat(pageBreak); // the first paragraph too, through \pagebb
    builder.setCharFormat(fancy);
    builder.appendText(u"fancy {text} \\ with\ttab");
    builder.appendLineBreak();
    builder.setCharFormat(linked);
    builder.appendText(u"link");
    // The length 6 is needed because the data starts with a zero byte, at which a plain C string
    // would end. The braces and the backslash would break the group structure if they were written
    // raw as text.
    builder.appendPicture({rtf::PictureFormat::Png, std::string("\0\x01\xff}{\\", 6), 1440, 2880});
    builder.setCharFormat(looks);
    builder.appendText(u"looks");
    builder.setCharFormat(black);
    builder.appendText(u"black €œ😀\u0001\uFFFD");
    builder.endParagraph();
    builder.setParagraphFormat(paragraph);
    builder.setCharFormat(cyrillic);
    builder.appendText(u"Привет é");
    builder.setCharFormat(symbol);
    // Not a bullet: reading puts the Symbol font's bullets in the text face around them.
    builder.appendText(u"αβ≥ab∀");
    builder.setCharFormat(japanese);
    // Left unescaped, the backslash and tilde would read as the control symbol for a no-break
    // space.
    builder.appendText(u"日本語\\~");
    builder.endParagraph();
    // A second end with nothing in between makes an empty paragraph.
    builder.endParagraph();
    builder.setParagraphFormat(pageBreak);
    builder.setCharFormat({});
    builder.appendPicture({rtf::PictureFormat::Jpeg, std::string(), 0, 0});
    builder.endParagraph();
    builder.setParagraphFormat({});
    document.defaultTab = 1134;
    expectRoundTrip(document, "every property");
}

TEST(RoundTrip, ReadWriteReadOfSamples)
{
    // Among the less obvious cases are a double-byte character whose second byte sits in an inner
    // group, tab stops set inside a group, picture data with an odd number of hex digits, and a
    // font number with no font table.
    const char* samples[] = {
        R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}{\f1\fcharset204 Cyr;}}{\colortbl;\red1\green2\blue3;}\f0 ab\'b7\f1 \'cf{\cf1\b x\par}\page\par y})",
        R"({\rtf1 {\field{\*\fldinst HYPERLINK "a"}{\fldrslt x\par y\tab{\b z}}} w\par})",
        R"({\rtf1 \qc a\par\par\pard\qr\par})",
        R"({\rtf1 a\page})",
        R"({\rtf1 \tx100{\tx200 a\par}\tqc\tx300 b\par})",
        R"({\rtf1 A\cell B\cell\row\cell\row})",
        R"({\rtf1{\fonttbl{\f0\fcharset128 Mincho;}}\f0 \'82\'a0\'82{\'a0}x})",
        R"({\rtf1 {\pict\pngblip\picwgoal100 abc}{\pict\jpegblip\picw3 \bin2 xy}})",
        R"({\rtf1{\fonttbl{\f0 {\*\panose 00} A\u945?B;}{\f1\fcharset2  Sym ;}}\f1 a})",
        R"({\rtf1{\field{\*\fldinst HYPERLINK \\l "x y" \\o "t"}{\fldrslt {\f5 a}\u8233?b}}})",
    };
    for (const char* sample : samples) {
        const rtf::Document document = read(sample);
        // No expected text is given: a sample passes if its document is well formed and survives
        // the round trip, whatever the reader made of it.
        rtftest::expectWellFormed(document);
        expectRoundTrip(document, sample);
    }
}

// Random documents over the whole model: characters of every kind, formats, pictures, links.
TEST(RoundTrip, RandomDocuments)
{
    // The fixed seed repeats the same numbers in each run. All iterations draw from this one
    // generator, so replaying a failing iteration means running those before it, and adding or
    // removing a draw changes every later document.
    std::mt19937 random(20240601);
    // Gives 0 to count - 1, so count must be above zero.
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const std::u16string alphabet = u"aZ 09{}\\;\"\t\u2028é€Жαあ😀\uFFFD\u00A0\u0001?-";
    const char* fonts[] = {"", "Arial", "Times New Roman", "Symbol", "MS Gothic", "Ümlaut Sans"};
    const int charsets[] = {0, 1, 2, 77, 128, 161, 204, 238, 130};
    for (int iteration = 0; iteration < 300; ++iteration) {
        rtf::Document document;
        rtf::DocumentBuilder builder(document);
        const int pieces = 1 + pick(30);
        for (int piece = 0; piece < pieces; ++piece) {
            switch (pick(8)) {
            case 0: {
                rtf::ParagraphFormat paragraph;
                paragraph.alignment = static_cast<rtf::Alignment>(pick(4));
                paragraph.leftIndent = pick(3) * 360 - 360;
                paragraph.firstLineIndent = pick(2) * 180;
                paragraph.pageBreakBefore = pick(4) == 0;
                for (int tab = pick(3); tab > 0; --tab)
                    paragraph.tabs.push_back({pick(5000), static_cast<rtf::TabKind>(pick(4))});
                if (pick(3) == 0) {
                    paragraph.lineSpacing = (pick(5) - 2) * 180;
                    // Spacing runs from -360 to 360 in steps of 180, and only a positive value may
                    // be a multiple.
                    paragraph.lineMultiple = paragraph.lineSpacing > 0 && pick(2) == 0;
                    if (pick(2) == 0)
                        paragraph.shading = {static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256)),
                                             static_cast<std::uint8_t>(pick(256)), false};
                }
                builder.setParagraphFormat(paragraph);
                break;
            }
            case 1:
                builder.endParagraph();
                break;
            case 2:
                // The data is 0 to 9 opening braces, so empty pictures occur too.
                builder.appendPicture({static_cast<rtf::PictureFormat>(pick(2)), std::string(pick(10), '\x7b'), pick(3000), pick(3000)});
                break;
            case 3:
            case 4: {
                rtf::CharFormat format;
                format.fontName = fonts[pick(6)];
                format.charset = charsets[pick(9)];
                format.pitchAndFamily = pick(6) * 16 + pick(3);
                format.halfPoints = 2 + pick(100);
                format.bold = pick(2);
                format.italic = pick(2);
                format.underline = pick(2);
                format.strikeOut = pick(2);
                if (pick(2))
                    format.color = {static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256)),
                                    static_cast<std::uint8_t>(pick(256)), false};
                format.vertical = static_cast<rtf::VerticalAlignment>(pick(3));
                if (pick(4) == 0)
                    format.link = pick(2) ? "http://a.org/x" : "#anchor \"q\" é";
                if (pick(3) == 0) {
                    // Dependent fields vary only where their base allows it: a style needs an
                    // underline, a background colour needs a kind, and an offset needs the
                    // baseline position.
                    if (format.underline)
                        format.underlineStyle = static_cast<rtf::UnderlineStyle>(pick(rtf::kUnderlineStyles));
                    format.backgroundKind = static_cast<rtf::BackgroundKind>(pick(3));
                    if (format.backgroundKind != rtf::BackgroundKind::None)
                        format.background = {static_cast<std::uint8_t>(pick(256)), 0, static_cast<std::uint8_t>(pick(2)),
                                             false};
                    format.capitals = static_cast<rtf::Capitals>(pick(3));
                    format.hidden = pick(4) == 0;
                    format.letterSpacing = static_cast<std::int16_t>((pick(5) - 2) * 7);
                    if (format.vertical == rtf::VerticalAlignment::Baseline)
                        format.baselineOffset = static_cast<std::int16_t>(pick(7) - 3);
                }
                builder.setCharFormat(format);
                break;
            }
            default: {
                std::u16string text;
                // Single UTF-16 units are drawn, and the emoji takes two, so a text can hold half
                // of a surrogate pair.
                for (int length = 1 + pick(12); length > 0; --length)
                    text += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
                builder.appendText(text);
                break;
            }
            }
        }
        // The model the reader gives: paragraph marks are never part of a link.
        const rtf::Document normalised = read(rtf::writeRtf(document));
        // The comparison starts from the normalised document, so differences between it and the
        // built one are not reported here.
        expectRoundTrip(normalised, "random document " + std::to_string(iteration));
    }
}

} // namespace
