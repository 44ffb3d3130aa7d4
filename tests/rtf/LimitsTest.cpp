/*
 * Holds the RTF reader to bounds on time, memory and parameter values by building extreme inputs
 * in code and reading them. Cases whose cost could run away go through expectFast, which times a
 * lambda, while checks inside the lambda make sure that the right text still comes out, since a
 * reader could also be quick by dropping content. The memory test adds up the finished model with
 * modelBytes and compares the sum with the size of the input. The last test cuts one sample short
 * at successive lengths and calls rtf::readRtf directly. The tests share only constants, so their
 * order does not matter.
 */
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using rtftest::formatOf;
using rtftest::read;
using rtftest::repeated;
using rtftest::visible;

// Generous: each input here takes milliseconds in a release build; the bound catches quadratic
// behaviour and hangs, also under the sanitizers.
constexpr auto kTimeLimit = std::chrono::seconds(10);

// The time is compared once the function has returned. A fatal ASSERT inside the passed lambda
// leaves only that lambda, so the comparison here and the rest of the calling test still run.
template<typename Function>
void expectFast(const char* what, Function&& function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeLimit) << what;
}

// Memory that the model holds, roughly: text, runs, pictures and the strings inside formats.
std::size_t modelBytes(const rtf::Document& document)
{
    std::size_t bytes = document.text.size() * 2 + document.runs.size() * sizeof(rtf::FormatRun)
        + document.paragraphs.size() * 4;
    for (const rtf::CharFormat& format : document.charFormats)
        bytes += sizeof format + format.fontName.size() + format.link.size();
    for (const rtf::ParagraphFormat& format : document.paragraphFormats)
        bytes += sizeof format + format.tabs.size() * sizeof(rtf::TabStop);
    for (const rtf::Picture& picture : document.pictures)
        bytes += sizeof picture + picture.data.size();
    return bytes;
}

TEST(Limits, DeepGroupsAreFlattened)
{
    // 100,000 groups deep, then text, bold inside past the cap, and the closing braces.
    const std::size_t depth = 100'000;
    // The space after \b only ends the control word, so the text is a, b, c, d. The d stands
    // behind 100,000 closing braces but still in the outermost group: if braces beyond the cap
    // were not counted, bold would stay on or the document would end early.
    const std::string input = "{\\rtf1 a" + repeated("{", depth) + "b\\b c" + repeated("}", depth) + "d}";
    expectFast("deep groups", [&] {
        const rtf::Document document = read(input);
        EXPECT_EQ(visible(document), "abcd");
        EXPECT_TRUE(formatOf(document, u"c").bold);
        EXPECT_FALSE(formatOf(document, u"d").bold) << "the groups still close";
    });
    expectFast("deep groups without an end", [&] { EXPECT_EQ(visible(read("{\\rtf1 " + repeated("{x", depth))), std::string(depth, 'x')); });
    expectFast("deep skipped groups", [&] {
        EXPECT_EQ(visible(read("{\\rtf1 a{\\*\\x " + repeated("{", depth) + repeated("}", depth) + "}b}")), "ab");
    });
}

TEST(Limits, ControlWordsLongerThan32LettersAreIgnored)
{
    // Thirty-three letters are one too many, and the word must vanish whole, without being taken
    // for \b. The 32-letter word fits the limit but is unknown, so it leaves no text either.
    const std::string longWord(33, 'b');
    const rtf::Document document = read("{\\rtf1 \\" + longWord + " x\\" + std::string(32, 'q') + " y}");
    EXPECT_EQ(visible(document), "xy");
    EXPECT_FALSE(formatOf(document, u"x").bold);
    expectFast("a million-letter word", [] { EXPECT_EQ(visible(read("{\\rtf1 \\" + std::string(1'000'000, 'b') + " z}")), "z"); });
}

TEST(Limits, ParametersAreClamped)
{
    const rtf::Document document = read("{\\rtf1 \\fs99999999999999999999 big\\par\\li-99999999999999 \\fi2147483648 "
                                        "\\tx99999999999 \\cf99999999999 z\\par\\pard\\fs-5 neg\\par"
                                        "{\\uc99999999999 \\u99999999999 gone}}");
    EXPECT_EQ(formatOf(document, u"big").halfPoints, 3276);
    const rtf::ParagraphFormat& clamped = rtftest::paragraphOf(document, u"z");
    EXPECT_EQ(clamped.leftIndent, -1'000'000);
    EXPECT_EQ(clamped.firstLineIndent, 1'000'000);
    ASSERT_EQ(clamped.tabs.size(), 1u);
    EXPECT_EQ(clamped.tabs[0].position, 1'000'000);
    // A negative size is not clamped to a small one: it gives 24 half-points, which is 12 pt, and
    // not the 3276 that the first \fs left behind.
    EXPECT_EQ(formatOf(document, u"neg").halfPoints, 24);
    EXPECT_EQ(visible(document), "big¶z¶neg¶\xEF\xBF\xBD") << "an out-of-range \\u is U+FFFD, a huge \\uc eats the rest";
}

TEST(Limits, BinaryIsBoundedByTheInput)
{
    expectFast("huge \\bin count", [] {
        EXPECT_EQ(visible(read("{\\rtf1 a\\bin2147483647 xyz}")), "a");
        EXPECT_EQ(visible(read("{\\rtf1 a{\\*\\x\\bin99999999999 }}b}")), "a");
        // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0, the braces would
        // then close the group and a picture would appear.
        const rtf::Document picture = read("{\\rtf1 {\\pict\\pngblip\\bin4294967296 abc}}");
        ASSERT_EQ(picture.pictures.size(), 0u) << "the picture group never closed";
    });
    const std::string big(20 << 20, 'x');
    expectFast("20 MB of \\bin data", [&] {
        // The single space after the count ends the control word and is not data, so the picture
        // holds exactly 20 << 20 = 20,971,520 bytes, and z is read right behind them.
        const rtf::Document document = read("{\\rtf1 {\\pict\\jpegblip\\bin" + std::to_string(big.size()) + " " + big + "}z}");
        ASSERT_EQ(document.pictures.size(), 1u);
        EXPECT_EQ(document.pictures[0].data.size(), big.size());
        EXPECT_EQ(visible(document), "▣z");
    });
}

TEST(Limits, MemoryStaysInProportionToTheInput)
{
    struct Case {
        const char* behaviour;
        std::string input;
    };
    const std::string longLink(100'000, 'u');
    std::string manyFormats = "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"" + longLink + "\"}{\\fldrslt ";
    // Sizes 1 to 3000 stay below the clamp of 3276, so each one is a different format. With the
    // whole link in each, 3,000 times 100,000 bytes would make 300 MB out of roughly 130 KB of
    // input.
    for (int size = 1; size <= 3000; ++size)
        manyFormats += "{\\fs" + std::to_string(size) + " a}";
    manyFormats += "}}}";
    std::string manyTabs = "{\\rtf1 " + repeated("\\tx1", 100'000);
    for (int indent = 0; indent < 20'000; ++indent)
        manyTabs += "\\li" + std::to_string(indent) + " a";
    manyTabs += "}";
    std::string longFontName = "{\\rtf1{\\fonttbl" + repeated("{\\f1 " + std::string(10'000, 'n') + ";}", 100) + "}";
    for (int font = 0; font < 2000; ++font)
        longFontName += "{\\f1\\fs" + std::to_string(font + 1) + " a}";
    longFontName += "}";
    const Case cases[] = {
        {"a long link shared by many formats", manyFormats},
        {"many tab stops shared by many paragraph formats", manyTabs},
        {"long face names", longFontName},
        {"many groups with tab stops", "{\\rtf1 " + repeated("\\tx1", 64) + repeated("{\\tx2 a}", 100'000) + "}"},
        {"many fields", "{\\rtf1 " + repeated("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt a}}", 50'000) + "}"},
        {"many fonts", "{\\rtf1{\\fonttbl" + repeated("\\f1 a;", 100'000) + "}b}"},
    };
    for (const Case& row : cases) {
        expectFast(row.behaviour, [&] {
            const rtf::Document document = rtftest::readAsIs(row.input);
            // Sixteen bytes of model for each byte of input, plus 8 MiB so that small inputs have
            // room.
            EXPECT_LT(modelBytes(document), 16 * row.input.size() + (8u << 20)) << row.behaviour;
            for (const rtf::ParagraphFormat& format : document.paragraphFormats)
                EXPECT_LE(format.tabs.size(), 64u) << row.behaviour;
            for (const rtf::CharFormat& format : document.charFormats) {
                EXPECT_LE(format.link.size(), 2048u) << row.behaviour;
                EXPECT_LE(format.fontName.size(), 256u) << row.behaviour;
            }
        });
    }
}

TEST(Limits, TruncationAtEveryPositionYieldsADocument)
{
    const std::string sample =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 M;}{\\f1 A;}}{\\colortbl;\\red1\\green2\\blue3;}\\uc2 "
        "\\f0\\'82\\'a0\\f1\\u8364\\'80\\'80{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt\\cf1 l}}"
        "{\\pict\\pngblip\\picwgoal20 0a0b}\\bin3 abc\\par\\page\\cell x\\row}";
    // Six characters are the whole of {\rtf1, the shortest prefix tried here.
    for (std::size_t length = 6; length <= sample.size(); ++length) {
        const std::optional<rtf::Document> document = rtf::readRtf(std::string_view(sample).substr(0, length));
        ASSERT_TRUE(document.has_value()) << length;
        rtftest::expectWellFormed(*document);
    }
}

} // namespace
