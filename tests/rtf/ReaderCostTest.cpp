// What reading costs, measured against the input: its time as a ratio between two sizes of one
// shape, and the heap it holds at most. This program counts its own allocations, so it is a
// program of its own.

#include "HeapCount.h"
#include "Rtf.h"
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

namespace {

using rtftest::repeated;

/// The most heap that reading `input` holds at once.
std::size_t peakHeapOfReading(const std::string& input)
{
    return heapcount::peakOf([&input] { EXPECT_TRUE(rtf::readRtf(input).has_value()); });
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The processor time of the fastest of seven calls, in seconds: the others were slowed by
/// something else. The thread's own time, so that other programs taking the processor do not count.
double fastestOfSeven(const std::function<void()>& function)
{
    // Memory the reader frees stays with the program, so that no call pays for fresh pages from
    // the system and the times measure the reading. A sanitizer's heap takes no such advice.
    [[maybe_unused]] static const bool kept =
        mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;
    function();
    double fastest = 1e9;
    for (int attempt = 0; attempt < 7; ++attempt) {
        const double start = threadSeconds();
        function();
        fastest = std::min(fastest, threadSeconds() - start);
    }
    return fastest;
}

// Many distinct states of font and colour, then a word that makes the reader forget what it
// resolved, again and again: the reader once cleared its whole cache of states at each.
std::string forgettingShape(int states, std::string_view forget)
{
    std::string input = "{\\rtf1\\ansi{\\fonttbl{\\f0 A;}}{\\colortbl;\\red1\\green2\\blue3;}";
    for (int state = 0; state < states; ++state)
        input += "\\f" + std::to_string(state % 30000) + "\\cf" + std::to_string(state / 30000) + " a";
    for (int word = 0; word < states; ++word) {
        input += forget;
        input += " a";
    }
    return input + "}";
}

// Sixteen times the input takes sixteen to twenty times the processor time (the small input's
// tables fit in caches the large one's do not); a reader whose time grows with the square of the
// input takes 256 times as long in theory, over a hundred times measured. A ratio of the same run,
// so that the machine's speed counts for little.
TEST(ReaderCost, TimeGrowsLinearlyWithTheInput)
{
    for (const char* forget : {"\\pc", "\\pca", "\\mac", "\\ansi", "\\ansicpg1251", "\\deff0", "{\\fonttbl{\\f1 B;}}",
                               "{\\colortbl;\\red9\\green9\\blue9;}"}) {
        const std::string small = forgettingShape(2000, forget);
        const std::string large = forgettingShape(32'000, forget);
        const double smallTime = fastestOfSeven([&] { (void)rtf::readRtf(small); });
        const double largeTime = fastestOfSeven([&] { (void)rtf::readRtf(large); });
        const double ratio = largeTime / std::max(smallTime, 1e-6);
        std::printf("%-40s %8zu bytes %.4f s, %8zu bytes %.4f s: ratio %.2f for 16x the input\n", forget, small.size(),
                    smallTime, large.size(), largeTime, ratio);
        EXPECT_LT(ratio, 64.0) << forget;
    }
}

// The shapes that make the model grow fastest against the input. The bound leaves room for the
// text (two bytes per byte, reserved up front), the run list (reserved for a run every 16 bytes),
// and a format table that doubles as it grows.
TEST(ReaderCost, PeakHeapStaysWithinASmallMultipleOfTheInput)
{
    // 105,000 formats of 300 faces with names of 256 letters, as in a file of 900 KB that once took
    // 193 MB: each format held two copies of its face's name.
    std::string longFaces = "{\\rtf1{\\fonttbl";
    for (int font = 0; font < 300; ++font) {
        const std::string number = std::to_string(font);
        longFaces += "{\\f" + number + " " + number + std::string(256 - number.size(), 'F') + ";}";
    }
    longFaces += "}";
    for (int size = 1; size <= 350; ++size) {
        longFaces += "\\fs" + std::to_string(size);
        for (int font = 0; font < 300; ++font)
            longFaces += "\\f" + std::to_string(font) + " a";
    }
    longFaces += "}";

    std::string sizes = "{\\rtf1 ";
    for (int flags = 0; flags < 32; ++flags) {
        sizes += (flags & 1) != 0 ? "\\b" : "\\b0";
        sizes += (flags & 2) != 0 ? "\\i" : "\\i0";
        sizes += (flags & 4) != 0 ? "\\ul" : "\\ul0";
        sizes += (flags & 8) != 0 ? "\\strike" : "\\strike0";
        sizes += (flags & 16) != 0 ? "\\super" : "\\nosupersub";
        for (int size = 1; size <= 3276; ++size)
            sizes += "\\fs" + std::to_string(size) + "a";
    }
    sizes += "}";

    // As many formats as bytes allow: a new one every five bytes.
    std::string dense = "{\\rtf1{\\fonttbl{\\f0 a;}{\\f1 b;}{\\f2 c;}{\\f3 d;}{\\f4 e;}{\\f5 f;}{\\f6 g;}{\\f7 h;}{\\f8 i;}{\\f9 j;}}";
    for (int flags = 0; flags < 4; ++flags) {
        dense += (flags & 1) != 0 ? "\\b" : "\\b0";
        dense += (flags & 2) != 0 ? "\\i" : "\\i0";
        for (int size = 1; size <= 3276; ++size) {
            dense += "\\fs" + std::to_string(size);
            for (int font = 0; font < 10; ++font)
                dense += "\\f" + std::to_string(font) + "a";
        }
    }
    dense += "}";

    std::string colours = "{\\rtf1{\\colortbl;";
    for (int colour = 0; colour < 100'000; ++colour)
        colours += "\\red" + std::to_string(colour % 256) + "\\green" + std::to_string(colour / 256) + ";";
    colours += "}";
    for (int colour = 1; colour <= 100'000; ++colour)
        colours += "\\cf" + std::to_string(colour) + " a";
    colours += "}";

    std::string links = "{\\rtf1 ";
    const std::string longLink(2000, 'u');
    for (int link = 0; link < 2000; ++link) {
        links += "{\\field{\\*\\fldinst HYPERLINK \"" + longLink + std::to_string(link) + "\"}{\\fldrslt ";
        for (int size = 1; size <= 200; ++size)
            links += "\\fs" + std::to_string(size) + "a";
        links += "}}";
    }
    links += "}";

    std::string paragraphs = "{\\rtf1 " + repeated("\\tx1", 64);
    for (int indent = 0; indent < 100'000; ++indent)
        paragraphs += "\\li" + std::to_string(indent) + " a\\par";
    paragraphs += "}";

    struct Case {
        const char* shape;
        std::string input;
    };
    const Case cases[] = {
        {"formats naming long faces", longFaces},
        {"every size with every switch", sizes},
        {"a new format every five bytes", dense},
        {"many colours", colours},
        {"formats with long links", links},
        {"paragraph formats with tab stops", paragraphs},
        {"plain text", "{\\rtf1 " + repeated("plain text ", 200'000) + "}"},
        {"one-byte paragraphs", "{\\rtf1 " + repeated("a\\par ", 200'000) + "}"},
        {"empty colour table entries", "{\\rtf1{\\colortbl" + repeated(";", 2'000'000) + "}a}"},
        {"font table entries", "{\\rtf1{\\fonttbl" + repeated("{\\f1 a;}", 200'000) + "}b}"},
        {"distinct font numbers", [] {
             std::string input = "{\\rtf1{\\fonttbl";
             for (int font = 0; font < 200'000; ++font)
                 input += "{\\f" + std::to_string(font) + " a;}";
             return input + "}b}";
         }()},
        {"empty fields", "{\\rtf1 " + repeated("{\\field}", 200'000) + "}"},
        {"deep groups", "{\\rtf1 " + repeated("{\\b a", 100'000) + "}"},
        {"hex picture", "{\\rtf1{\\pict\\pngblip " + repeated("89504e47", 200'000) + "}}"},
    };
    for (const Case& row : cases) {
        const std::size_t peak = peakHeapOfReading(row.input);
        const double perByte = static_cast<double>(peak) / static_cast<double>(row.input.size());
        std::printf("%-36s %9zu bytes in, %10zu bytes of heap at most: %.1f per byte\n", row.shape, row.input.size(),
                    peak, perByte);
        EXPECT_LT(peak, 32 * row.input.size() + (1u << 20)) << row.shape;
    }
}

} // namespace
