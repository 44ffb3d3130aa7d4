// The rarer looks: underline kinds, highlight and shading, capitals, letter spacing, raised
// text, hidden text, line spacing, paragraph backgrounds and the default tab width. Read from
// words as Word and LibreOffice write them, kept through a save, and written so that the words
// read back are the file's.

#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using rtftest::expectRoundTrip;
using rtftest::formatOf;
using rtftest::paragraphOf;
using rtftest::read;

// ZNS_TEST_DATA must be defined as a string by the build, naming the test data directory.
const std::filesystem::path kLooks = std::filesystem::path(ZNS_TEST_DATA) / "looks";

// Binary mode keeps line ends and raw bytes as they are on disk. The check is a non-fatal EXPECT
// because a fatal one can't be used in a function that returns a value; if the file can't be
// opened, the failure names the path and the result is an empty string.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The semicolon right after \colortbl closes entry 0, the automatic colour, which is why the first
// real colour has index 1.
constexpr const char* kColours = R"({\colortbl;\red255\green255\blue0;\red0\green0\blue255;\red0\green0\blue0;})";

// The body is read as part of a full document, and expect is given the format found at word. The
// other letters in a body are there to give the look a place to start or stop.
struct CharCase {
    const char* behaviour;
    const char* body; ///< after the colour table: yellow is 1, blue 2, black 3
    const char16_t* word;
    std::function<void(const rtf::CharFormat&)> expect;
};

TEST(Looks, CharacterWords)
{
    using rtf::BackgroundKind;
    using rtf::UnderlineStyle;
    const rtf::Color yellow{255, 255, 0, false};
    const rtf::Color blue{0, 0, 255, false};
    // The style is captured by value, because the returned check runs long after this call's
    // parameter is gone.
    const auto underlined = [](UnderlineStyle style) {
        return [style](const rtf::CharFormat& format) {
            EXPECT_TRUE(format.underline);
            EXPECT_EQ(format.underlineStyle, style);
        };
    };
    const CharCase cases[] = {
        {"highlight", R"({\highlight1 word} x)", u"word",
         [&](const rtf::CharFormat& f) {
             EXPECT_EQ(f.backgroundKind, BackgroundKind::Highlight);
             EXPECT_EQ(f.background, yellow);
         }},
        {"\\highlight0 is none", R"({\highlight1\highlight0 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.backgroundKind, BackgroundKind::None); }},
        {"character shading", R"({\chcbpat2 word} x)", u"word",
         [&](const rtf::CharFormat& f) {
             EXPECT_EQ(f.backgroundKind, BackgroundKind::Shading);
             EXPECT_EQ(f.background, blue);
         }},
        {"\\cb is a shading too", R"({\cb2 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.backgroundKind, BackgroundKind::Shading); }},
        {"the highlight wins over a shading, whatever the order", R"({\highlight1\chcbpat2 word}{\chcbpat2\highlight1 two})",
         u"two",
         [&](const rtf::CharFormat& f) {
             EXPECT_EQ(f.backgroundKind, BackgroundKind::Highlight);
             EXPECT_EQ(f.background, yellow);
         }},
        {"a colour past the table is none", R"({\highlight9 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.backgroundKind, BackgroundKind::None); }},
        {"black is a background", R"({\chcbpat3 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.background, (rtf::Color{0, 0, 0, false})); }},
        {"\\ul", R"({\ul word} x)", u"word", underlined(UnderlineStyle::Single)},
        {"\\uld", R"({\uld word} x)", u"word", underlined(UnderlineStyle::Dotted)},
        {"\\uldash", R"({\uldash word} x)", u"word", underlined(UnderlineStyle::Dash)},
        {"\\uldashd", R"({\uldashd word} x)", u"word", underlined(UnderlineStyle::DashDot)},
        {"\\uldashdd", R"({\uldashdd word} x)", u"word", underlined(UnderlineStyle::DashDotDot)},
        {"\\uldb", R"({\uldb word} x)", u"word", underlined(UnderlineStyle::Double)},
        {"\\ulw", R"({\ulw word} x)", u"word", underlined(UnderlineStyle::Words)},
        {"\\ulwave", R"({\ulwave word} x)", u"word", underlined(UnderlineStyle::Wave)},
        {"\\ulhwave", R"({\ulhwave word} x)", u"word", underlined(UnderlineStyle::HeavyWave)},
        {"\\ululdbwave", R"({\ululdbwave word} x)", u"word", underlined(UnderlineStyle::DoubleWave)},
        {"\\ulth", R"({\ulth word} x)", u"word", underlined(UnderlineStyle::Thick)},
        {"\\ulthd", R"({\ulthd word} x)", u"word", underlined(UnderlineStyle::ThickDotted)},
        {"\\ulthdash", R"({\ulthdash word} x)", u"word", underlined(UnderlineStyle::ThickDash)},
        {"\\ulthdashd", R"({\ulthdashd word} x)", u"word", underlined(UnderlineStyle::ThickDashDot)},
        {"\\ulthdashdd", R"({\ulthdashdd word} x)", u"word", underlined(UnderlineStyle::ThickDashDotDot)},
        {"\\ulldash", R"({\ulldash word} x)", u"word", underlined(UnderlineStyle::LongDash)},
        {"\\ulthldash", R"({\ulthldash word} x)", u"word", underlined(UnderlineStyle::ThickLongDash)},
        {"the last underline word wins", R"({\uld\ulwave word} x)", u"word", underlined(UnderlineStyle::Wave)},
        {"\\uld0 ends the underline", R"({\uld a\uld0 word} x)", u"word",
         [](const rtf::CharFormat& f) {
             // Ending the underline also puts the kind back to Single, the default, so that the
             // format equals one that never had an underline.
             EXPECT_FALSE(f.underline);
             EXPECT_EQ(f.underlineStyle, UnderlineStyle::Single);
         }},
        {"\\ulnone ends any kind", R"({\ulwave a\ulnone word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_FALSE(f.underline); }},
        {"\\plain ends a kind", R"({\uldb a\plain word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_FALSE(f.underline); }},
        {"\\ulc colours the underline alone", R"({\ul\ulc2 word} x)", u"word",
         [&](const rtf::CharFormat& f) {
             EXPECT_TRUE(f.underline);
             EXPECT_EQ(f.underlineColor, blue);
             EXPECT_TRUE(f.color.automatic);
         }},
        {"\\ulc0 is the text's colour", R"({\ul\ulc2\ulc0 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_TRUE(f.underlineColor.automatic); }},
        {"\\plain ends an underline colour", R"({\ulc2 a\plain\ul word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_TRUE(f.underlineColor.automatic); }},
        {"\\ulc before the underline word, as Word writes it", R"({\ulc1\uldb word} x)", u"word",
         [&](const rtf::CharFormat& f) {
             // The colour is set before there is any underline, so an underline word must not
             // reset it.
             EXPECT_EQ(f.underlineStyle, UnderlineStyle::Double);
             EXPECT_EQ(f.underlineColor, yellow);
         }},
        {"hidden", R"({\v word} x)", u"word", [](const rtf::CharFormat& f) { EXPECT_TRUE(f.hidden); }},
        {"\\v0 shows", R"({\v a\v0 word} x)", u"word", [](const rtf::CharFormat& f) { EXPECT_FALSE(f.hidden); }},
        {"small capitals", R"({\scaps Word} x)", u"Word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.capitals, rtf::Capitals::SmallCapitals); }},
        {"capitals", R"({\caps Word} x)", u"Word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.capitals, rtf::Capitals::AllCapitals); }},
        {"\\caps0", R"({\caps a\caps0 Word} x)", u"Word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.capitals, rtf::Capitals::None); }},
        {"\\expnd is in quarter points", R"({\expnd4 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.letterSpacing, 20); }},
        {"\\expndtw is in twips and wins when last", R"({\expnd-4\expndtw-18 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.letterSpacing, -18); }},
        {"letter spacing is capped", R"({\expndtw99999999 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.letterSpacing, 31680); }},
        {"\\up without a number is 3 pt", R"({\up word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.baselineOffset, 6); }},
        {"\\super after \\up is a superscript", R"({\up6\super word} x)", u"word",
         [](const rtf::CharFormat& f) {
             EXPECT_EQ(f.baselineOffset, 0);
             EXPECT_EQ(f.vertical, rtf::VerticalAlignment::Superscript);
         }},
        {"\\dn after \\sub is lowered text", R"({\sub\dn3 word} x)", u"word",
         [](const rtf::CharFormat& f) {
             EXPECT_EQ(f.baselineOffset, -3);
             EXPECT_EQ(f.vertical, rtf::VerticalAlignment::Baseline);
         }},
        {"a raise is capped", R"({\up99999 word} x)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f.baselineOffset, 3276); }},
        {"every look together", R"({\b\ulthd\highlight2\scaps\v\expndtw40\dn2 word} x)", u"word",
         [&](const rtf::CharFormat& f) {
             EXPECT_TRUE(f.bold);
             EXPECT_EQ(f.underlineStyle, UnderlineStyle::ThickDotted);
             // Index 2 in the colour table is blue, here used as a highlight.
             EXPECT_EQ(f.background, blue);
             EXPECT_EQ(f.capitals, rtf::Capitals::SmallCapitals);
             EXPECT_TRUE(f.hidden);
             EXPECT_EQ(f.letterSpacing, 40);
             EXPECT_EQ(f.baselineOffset, -2);
         }},
        {"the group's end restores none", R"({\v\highlight1\uld\caps\expnd2\up2 a} word)", u"word",
         [](const rtf::CharFormat& f) { EXPECT_EQ(f, rtf::CharFormat{}); }},
    };
    for (const CharCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        // The colour table precedes the body, so the indexes in a body can be resolved as soon as
        // they are read.
        const rtf::Document document = read(std::string(R"({\rtf1\ansi)") + kColours + row.body + "}");
        row.expect(formatOf(document, row.word));
    }
}

struct ParagraphCase {
    const char* behaviour;
    const char* body;
    // The value of \sl with its sign: a positive height is a minimum and a negative one is exact,
    // both in twips. 0 is single spacing.
    int lineSpacing;
    // True when lineSpacing is a proportion in 240ths of a line instead of a height, so 360 means
    // one and a half lines.
    bool lineMultiple;
    rtf::Color shading;
};

TEST(Looks, ParagraphWords)
{
    // A default colour is the automatic one, which for a paragraph means no background.
    const rtf::Color none;
    // \shading is in hundredths of a percent and mixes the pattern colour into the background.
    // 2500 is 25 % black over white: 255 times 0.75 is 191.25, rounded to 191. 5000 mixes half of
    // blue (0, 0, 255) with half of yellow (255, 255, 0), so each channel is 127.5, rounded to
    // 128. \slmult1 without \sl has no height to multiply, and so lineMultiple is expected to stay
    // false.
    const ParagraphCase cases[] = {
        {"at least", R"(\sl360 word\par)", 360, false, none},
        {"exactly", R"(\sl-300\slmult0 word\par)", -300, false, none},
        {"one and a half lines", R"(\sl360\slmult1 word\par)", 360, true, none},
        {"\\slmult alone is single spacing", R"(\slmult1 word\par)", 0, false, none},
        {"\\pard ends the spacing", R"(\sl360\slmult1\pard word\par)", 0, false, none},
        {"a background", R"(\cbpat2 word\par)", 0, false, {0, 0, 255, false}},
        {"a shading of black over white", R"(\shading2500 word\par)", 0, false, {191, 191, 191, false}},
        {"a shading of a pattern over a background", R"(\cbpat1\cfpat2\shading5000 word\par)", 0, false,
         {128, 128, 128, false}},
        {"\\pard ends the background", R"(\cbpat2\pard word\par)", 0, false, none},
        {"a group's words go with its paragraph", R"({\sl-240\cbpat1 word\par})", -240, false, {255, 255, 0, false}},
    };
    for (const ParagraphCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        // The text after the body makes a second paragraph, so the one that holds word is ended by
        // its own \par. In the last case that \par stands inside the group, where the group's \sl
        // and \cbpat are still in force.
        const rtf::Document document = read(std::string(R"({\rtf1\ansi)") + kColours + row.body + " next}");
        const rtf::ParagraphFormat& paragraph = paragraphOf(document, u"word");
        EXPECT_EQ(paragraph.lineSpacing, row.lineSpacing);
        EXPECT_EQ(paragraph.lineMultiple, row.lineMultiple);
        EXPECT_EQ(paragraph.shading, row.shading);
    }
}

// Word's list paragraphs drop their spacing next to each other; the word is kept and written back.
TEST(Looks, ContextualSpacingIsKept)
{
    // Paragraph two has no \pard and so inherits the setting from one, while the \pard before
    // three ends it. In five, \contextualspace0 switches it off explicitly, although the group
    // took it over from four.
    const rtf::Document document = read(R"({\rtf1\ansi\pard\sa200\contextualspace one\par two\par\pard three\par)"
                                        R"(\pard\contextualspace four\par{\contextualspace0 five\par}})");
    EXPECT_TRUE(paragraphOf(document, u"one").contextualSpacing);
    EXPECT_TRUE(paragraphOf(document, u"two").contextualSpacing);
    EXPECT_FALSE(paragraphOf(document, u"three").contextualSpacing);
    EXPECT_TRUE(paragraphOf(document, u"four").contextualSpacing);
    EXPECT_FALSE(paragraphOf(document, u"five").contextualSpacing);
    // The round trip alone would also pass for a setting that is lost in the same way on both
    // sides, so the word is looked for in the output too.
    EXPECT_NE(rtf::writeRtf(document).find("\\contextualspace"), std::string::npos);
    expectRoundTrip(document, "contextual spacing");
}

TEST(Looks, DefaultTabWidth)
{
    // Without \deftab the width is 720 twips, half an inch. Zero and negative widths fall back to
    // the same value and are not clamped to some small one.
    EXPECT_EQ(read(R"({\rtf1 a})").defaultTab, 720);
    EXPECT_EQ(read(R"({\rtf1\deftab567 a})").defaultTab, 567);
    // No width would put every stop at the margin.
    EXPECT_EQ(read(R"({\rtf1\deftab0 a})").defaultTab, 720);
    EXPECT_EQ(read(R"({\rtf1\deftab-5 a})").defaultTab, 720);
}

// Files LibreOffice saved from documents with each look: what it wrote is read as it shows it.
TEST(Looks, FilesLibreOfficeWrote)
{
    const auto file = [](const char* name) { return read(fileText(kLooks / name)); };
    {
        const rtf::Document document = file("highlight.rtf");
        EXPECT_EQ(formatOf(document, u"yellow").background, (rtf::Color{255, 255, 0, false}));
        EXPECT_EQ(formatOf(document, u"green").background, (rtf::Color{0, 255, 0, false}));
        // The leading space belongs to the searched text: the highlight must end before it, not at
        // the next word.
        EXPECT_EQ(formatOf(document, u" after").backgroundKind, rtf::BackgroundKind::None);
    }
    // The document is a temporary that lives until the end of the check's expression. Nothing from
    // it may be kept for a later line, which is why blocks with several checks name their
    // document.
    EXPECT_EQ(paragraphOf(file("paragraph-shading.rtf"), u"Shaded").shading, (rtf::Color{221, 221, 221, false}));
    EXPECT_TRUE(paragraphOf(file("paragraph-shading.rtf"), u"Plain").shading.automatic);
    {
        const rtf::Document document = file("line-spacing.rtf");
        // The same 360 would be a height of 18 pt without lineMultiple, so both values have to be
        // checked together.
        EXPECT_EQ(paragraphOf(document, u"One and a half").lineSpacing, 360);
        EXPECT_TRUE(paragraphOf(document, u"One and a half").lineMultiple);
        EXPECT_EQ(paragraphOf(document, u"At least").lineSpacing, 720);
        // Negative for an exact height, while the minimum height above it is positive.
        EXPECT_EQ(paragraphOf(document, u"Exactly").lineSpacing, -360);
    }
    {
        const rtf::Document document = file("hidden-text.rtf");
        EXPECT_TRUE(formatOf(document, u"secret").hidden);
        EXPECT_FALSE(formatOf(document, u"Shown").hidden);
    }
    {
        const rtf::Document document = file("underline-kinds.rtf");
        EXPECT_EQ(formatOf(document, u"dotted").underlineStyle, rtf::UnderlineStyle::Dotted);
        EXPECT_EQ(formatOf(document, u"double").underlineStyle, rtf::UnderlineStyle::Double);
        EXPECT_EQ(formatOf(document, u"wave").underlineStyle, rtf::UnderlineStyle::Wave);
        EXPECT_EQ(formatOf(document, u"dashed").underlineStyle, rtf::UnderlineStyle::Dash);
        EXPECT_EQ(formatOf(document, u"thick").underlineStyle, rtf::UnderlineStyle::Thick);
        EXPECT_EQ(formatOf(document, u"only words").underlineStyle, rtf::UnderlineStyle::Words);
    }
    {
        const rtf::Document document = file("capitals.rtf");
        EXPECT_EQ(formatOf(document, u"Small Capitals").capitals, rtf::Capitals::SmallCapitals);
        // The word Capitals occurs twice, first within "Small Capitals". Searching from the end
        // finds the second one, which has the other look.
        EXPECT_EQ(document.formatAt(document.text.rfind(u"Capitals")).capitals, rtf::Capitals::AllCapitals);
        EXPECT_EQ(formatOf(document, u" and ").capitals, rtf::Capitals::None);
        // Capitals are a property of the format. The stored letters are not converted, so the look
        // can be taken off again without loss.
        EXPECT_NE(document.text.find(u"and Capitals"), std::u16string::npos) << "the text keeps its case";
    }
    {
        const rtf::Document document = file("letter-spacing.rtf");
        // In twips: 60 is 3 pt wider and -20 is 1 pt tighter.
        EXPECT_EQ(formatOf(document, u"expanded").letterSpacing, 60);
        EXPECT_EQ(formatOf(document, u"condensed").letterSpacing, -20);
    }
    {
        const rtf::Document document = file("raised-text.rtf");
        // In half-points: 8 is a raise of 4 pt.
        EXPECT_EQ(formatOf(document, u"raised").baselineOffset, 8);
        EXPECT_EQ(formatOf(document, u"lowered").baselineOffset, -8);
    }
    EXPECT_EQ(file("default-tab.rtf").defaultTab, 1440);
}

TEST(Looks, FilesComeBackAsRead)
{
    // A new .rtf file in the directory is covered without a change here, while other files are
    // passed over. The order of the entries is unspecified, so the file name is handed on to tell
    // which one failed. A missing directory makes the iterator throw, which also fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(kLooks)) {
        if (entry.path().extension() != ".rtf")
            continue;
        const rtf::Document document = read(fileText(entry.path()));
        rtftest::expectWellFormed(document);
        expectRoundTrip(document, entry.path().filename().string());
    }
}

// The writer keeps the word the file used for a background, so that LibreOffice, which keeps
// its highlight and its character background apart, reads the same one back; and switches
// each look off where the next run has none.
TEST(Looks, WrittenWords)
{
    // Each look has a run of its own in a group, so the next letter starts without it and the
    // writer has to end one look as it begins another. The plain h and j follow the lowered and
    // the underlined run, which leaves nothing but switching off to do there. The last paragraph
    // carries the line spacing and the background.
    const rtf::Document document =
        read(std::string(R"({\rtf1\ansi\deftab567)") + kColours
             + R"({\highlight1 a}{\chcbpat2 b}{\uldb c}{\scaps d}{\v e}{\expndtw-7 f}{\dn5 g}h{\ul\ulc2 i}j)"
               R"(\par\pard\sl-300\slmult0\cbpat2 p\par})");
    const std::string written = rtf::writeRtf(document);
    for (const char* word : {"\\deftab567", "\\highlight1 a", "\\highlight0", "\\chcbpat2 b", "\\chcbpat0",
                             "\\uldb", "\\ulnone", "\\scaps", "\\scaps0", "\\v e", "\\v0", "\\expndtw-7 f",
                             "\\expndtw0", "\\dn5 g", "\\up0", "\\sl-300\\slmult0", "\\cbpat2", "\\ulc2 i", "\\ulc0"})
        EXPECT_NE(written.find(word), std::string::npos) << word << " in " << written;
    expectRoundTrip(document, "every look");
}

// A raise and a superscript are one property to the readers: a run that goes from one to the
// other is written so that the last word read is the right one.
TEST(Looks, RaiseAndSuperscriptFollowEachOther)
{
    const rtf::Document document = read(R"({\rtf1 {\up4 a}{\super b}{\dn2 c}{\sub d}e{\up4 f}})");
    expectRoundTrip(document, "raise and superscript");
    const rtf::Document back = read(rtf::writeRtf(document));
    EXPECT_EQ(formatOf(back, u"b").vertical, rtf::VerticalAlignment::Superscript);
    EXPECT_EQ(formatOf(back, u"c").baselineOffset, -2);
    EXPECT_EQ(formatOf(back, u"d").vertical, rtf::VerticalAlignment::Subscript);
    // After a subscript, both the alignment and the offset must be back at their defaults, so the
    // whole format is compared.
    EXPECT_EQ(formatOf(back, u"e"), rtf::CharFormat{});
}

} // namespace
