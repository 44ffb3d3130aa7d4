/*
 * Builds the benchmark inputs in memory, each grown in a loop until it reaches the requested size,
 * so a sample can overshoot by its last piece. The plain and dense samples are built as a document
 * model and passed through rtf::writeRtf, so their bytes depend on that writer. The others are
 * assembled directly as RTF text, which fixes exactly the constructs the reader meets. Random
 * choices come from generators with fixed seeds, so the same build produces the same samples on
 * each run.
 */
#include "RtfSamples.h"

#include "Rtf.h"

#include <random>

namespace bench {

namespace {

const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed",
                              "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore", "magna",
                              "aliqua", "enim", "ad", "minim", "veniam", "quis", "nostrud", "exercitation"};

std::u16string word(std::mt19937& random)
{
    // The engine's raw output is fixed by the C++ standard, unlike that of the library's
    // distributions, so the modulo picks the same words on any platform.
    const char* text = kWords[random() % std::size(kWords)];
    // Widens char by char, which is correct only while the words stay ASCII.
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Long paragraphs in one format, with a bold word now and then: a letter or a report.
std::string plainHeavy(std::size_t bytes)
{
    std::mt19937 random(1);
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    rtf::CharFormat normal;
    normal.fontName = "Liberation Serif";
    normal.pitchAndFamily = 0x12;
    rtf::CharFormat bold = normal;
    bold.bold = true;
    builder.setCharFormat(normal);
    // Measures the text in the model, which grows through the builder; the markup added by
    // writeRtf comes on top.
    while (document.text.size() < bytes) {
        for (int index = 0; index < 150; ++index) {
            // One word in 150 is bold, and the format is reset before the space so that the space
            // stays normal.
            builder.setCharFormat(index == 75 ? bold : normal);
            builder.appendText(word(random));
            builder.setCharFormat(normal);
            builder.appendChar(u' ');
        }
        builder.endParagraph();
    }
    return rtf::writeRtf(document);
}

// A format change every word or two: fonts, sizes, colours, bold, italic, underline.
std::string dense(std::size_t bytes)
{
    std::mt19937 random(2);
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    const char* fonts[] = {"Liberation Serif", "Liberation Sans", "DejaVu Sans Mono"};
    std::string written;
    // Each round adds 20,000 words to the same document and writes all of it again, because here
    // the markup takes up much of the size and only the written length shows it.
    while (written.size() < bytes) {
        for (int index = 0; index < 20000; ++index) {
            rtf::CharFormat format;
            format.fontName = fonts[random() % 3];
            // Gives 20, 22 and so on up to 30 half-points, that is 10 to 15 points.
            format.halfPoints = 20 + 2 * static_cast<int>(random() % 6);
            format.bold = random() % 2;
            format.italic = random() % 3 == 0;
            format.underline = random() % 5 == 0;
            // About a third of the words get a colour, whose first component is 0, 60, 120 or 180.
            if (random() % 3 == 0)
                format.color = {static_cast<std::uint8_t>(random() % 4 * 60), 0, 128, false};
            builder.setCharFormat(format);
            builder.appendText(word(random));
            builder.appendChar(u' ');
            if (index % 100 == 99)
                builder.endParagraph();
        }
        written = rtf::writeRtf(document);
    }
    return written;
}

// The head leaves its outer group open and the final brace closes it, so a piece must have
// balanced braces. It must also not be empty, or the loop could not end.
std::string repeatedUntil(std::size_t bytes, const std::string& head, const std::string& piece)
{
    std::string rtf = head;
    while (rtf.size() < bytes)
        rtf += piece;
    return rtf + "}";
}

} // namespace

std::vector<Sample> makeSamples(std::size_t bytes)
{
    std::vector<Sample> samples;
    samples.push_back({"plain", plainHeavy(bytes)});
    samples.push_back({"dense", dense(bytes)});
    const std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset204 Arial Cyr;}}";
    // One piece is 200 * 5 opening characters, 9 of text, 200 closing braces and 6 for the
    // paragraph end: 1,215 bytes, with the depth back at the outer group each time.
    std::string nested;
    for (int level = 0; level < 200; ++level)
        nested += "{\\b0 ";
    nested += "deep text";
    for (int level = 0; level < 200; ++level)
        nested += "}";
    samples.push_back({"nesting", repeatedUntil(bytes, head, nested + "\\par\r\n")});
    samples.push_back({"unicode", repeatedUntil(bytes, head + "\\uc1 ",
                                                "\\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? \\u26085?\\u26412? ")});
    // \f1 comes first so that the hex bytes fall under that font's charset 204 instead of the
    // header's code page 1252.
    samples.push_back({"hex", repeatedUntil(bytes, head + "\\f1 ", "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'ec\\'e8\\'f0 ")});
    std::mt19937 random(3);
    std::string pictures = head;
    while (pictures.size() < bytes) {
        pictures += "{\\pict\\pngblip\\picwgoal1440\\pichgoal1440\r\n";
        // 1,000 lines of 128 digits make 64,000 bytes of picture data. The digits are random, so
        // they exercise hex handling and do not form a real image.
        for (int line = 0; line < 1000; ++line) {
            static constexpr char kHex[] = "0123456789abcdef";
            for (int index = 0; index < 128; ++index)
                pictures += kHex[random() % 16];
            pictures += "\r\n";
        }
        pictures += "}";
    }
    samples.push_back({"pictures", pictures + "}"});
    return samples;
}

} // namespace bench
