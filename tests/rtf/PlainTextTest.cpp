/*
 * Checks how readPlainText turns raw bytes into a document: which encoding it picks, where
 * paragraphs end, and that the result carries default formatting and no pictures. Most tests are
 * tables of bytes and expected paragraphs, which paragraphsOf obtains by splitting the document's
 * text at its paragraph ends. The last two tests build their input in loops, to move breaks and
 * accented letters across the decoder's blocks and to bound the time for a large file.
 */
#include "Rtf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using rtf::readPlainText;

// The list starts with one empty paragraph and each kParagraphEnd opens another, so n marks give n
// + 1 paragraphs: empty text gives one, and "a" with a mark after it gives "a" and "".
std::vector<std::u16string> paragraphsOf(const rtf::Document& document)
{
    std::vector<std::u16string> paragraphs(1);
    for (char16_t character : document.text) {
        if (character == rtf::kParagraphEnd)
            paragraphs.emplace_back();
        else
            paragraphs.back() += character;
    }
    return paragraphs;
}

using Paragraphs = std::vector<std::u16string>;

// The bytes are a std::string and not a char pointer because UTF-16 input contains zero bytes.
struct Case {
    const char* what;
    std::string bytes;
    Paragraphs paragraphs;
};

// The count is checked apart from the text, since the document keeps its own list of paragraphs,
// which must agree with the marks in the text.
void expectParagraphs(const Case& row)
{
    const rtf::Document document = readPlainText(row.bytes);
    EXPECT_EQ(paragraphsOf(document), row.paragraphs) << row.what;
    EXPECT_EQ(document.paragraphCount(), row.paragraphs.size()) << row.what;
}

// A signature settles the encoding: after the UTF-8 one a damaged byte becomes U+FFFD and the rest
// stays UTF-8. Without a signature, one invalid sequence makes the whole input Windows-1252, as in
// "ok \xC3", where the cut-off lead byte reads as Ã. Bytes that Windows-1252 leaves undefined,
// such as 0x81, become U+FFFD.
TEST(PlainText, PicksTheEncoding)
{
    // Literals are split where a hex escape would otherwise swallow the next letter: in "\xBF"
    // "caf" the c, a and f are hex digits. Rows with zero bytes give their length, as the string
    // would end at the first zero.
    const Case cases[] = {
        {"empty file", "", {u""}},
        {"ASCII", "plain", {u"plain"}},
        {"UTF-8", "caf\xC3\xA9 \xD0\x96 \xE2\x82\xAC", {u"café Ж €"}},
        {"UTF-8 outside the BMP", "\xF0\x9F\x98\x80!", {u"\U0001F600!"}},
        {"UTF-8 signature dropped", "\xEF\xBB\xBF" "caf\xC3\xA9", {u"café"}},
        {"UTF-8 signature alone", "\xEF\xBB\xBF", {u""}},
        {"UTF-8 signature with a damaged byte", "\xEF\xBB\xBF" "a\xE8z\xC3\xA9", {u"a\uFFFDzé"}},
        {"not UTF-8: Windows-1252", "caf\xE8 \x80 \x93x\x94", {u"cafè € “x”"}},
        {"truncated UTF-8 sequence: Windows-1252", "ok \xC3", {u"ok Ã"}},
        {"overlong UTF-8: Windows-1252", "\xC0\xAF", {u"À¯"}},
        {"UTF-8 surrogate: Windows-1252", "\xED\xA0\x80", {u"í\u00A0€"}},
        {"past U+10FFFF: Windows-1252", "\xF4\x90\x80\x80", {u"ô\uFFFD€€"}},
        {"Windows-1252 hole", "\x81\xE8", {u"\uFFFDè"}},
        {"UTF-16 LE", std::string("\xFF\xFE" "a\0\x16\x04", 6), {u"aЖ"}},
        {"UTF-16 BE", std::string("\xFE\xFF\0a\x04\x16", 6), {u"aЖ"}},
        {"UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), {u"\U0001F600"}},
        {"UTF-16 LE lone surrogates", std::string("\xFF\xFE\x3D\xD8" "a\0\x00\xDE", 8), {u"\uFFFDa\uFFFD"}},
        {"UTF-16 BE odd last byte", std::string("\xFE\xFF\0a\0", 5), {u"a\uFFFD"}},
        {"UTF-16 LE line breaks", std::string("\xFF\xFE" "a\0\r\0\n\0b\0\n\0", 12), {u"a", u"b", u""}},
        {"UTF-16 BOM alone", "\xFF\xFE", {u""}},
    };
    for (const Case& row : cases)
        expectParagraphs(row);
}

// A break at the end leaves an empty last paragraph, as a text editor shows an empty last line.
TEST(PlainText, EachLineBreakEndsOneParagraph)
{
    // CR LF is one break, but LF CR is two, so CR CR LF is a lone CR followed by a pair: two
    // breaks and three paragraphs. U+2029 ends a paragraph like a line break does, U+2028 does
    // not.
    const Case cases[] = {
        {"CR LF", "a\r\nb", {u"a", u"b"}},
        {"LF", "a\nb", {u"a", u"b"}},
        {"CR", "a\rb", {u"a", u"b"}},
        {"LF CR is two breaks", "a\n\rb", {u"a", u"", u"b"}},
        {"CR CR LF", "a\r\r\nb", {u"a", u"", u"b"}},
        {"mixed", "a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
        {"break at the end", "a\r\n", {u"a", u""}},
        {"lone CR at the end", "a\r", {u"a", u""}},
        {"only a break", "\n", {u"", u""}},
        {"blank lines", "\r\n\r\n", {u"", u"", u""}},
        {"paragraph separator", "a\xE2\x80\xA9" "b", {u"a", u"b"}},
        {"line separator stays in its paragraph", "a\xE2\x80\xA8" "b", {u"a\u2028b"}},
        {"tabs and form feeds stay", "a\tb\fc", {u"a\tb\fc"}},
        {"break after Windows-1252 text", "\xE8\r\n\xE8", {u"è", u"è"}},
    };
    for (const Case& row : cases)
        expectParagraphs(row);
}

TEST(PlainText, HasNoFormattingAndNoObjects)
{
    // U+FFFC would claim a picture the document does not have.
    const rtf::Document document = readPlainText("x\xEF\xBF\xBCy\nz");
    EXPECT_EQ(document.text, u"x\uFFFDy\u2029z");
    EXPECT_TRUE(document.pictures.empty());
    ASSERT_EQ(document.paragraphCount(), 2u);
    // Paragraphs hold indexes into paragraphFormats; at() makes a bad index fail the test by
    // throwing.
    for (std::uint32_t format : document.paragraphs)
        EXPECT_EQ(document.paragraphFormats.at(format), rtf::ParagraphFormat{});
    for (std::size_t position = 0; position < document.text.size(); ++position)
        EXPECT_EQ(document.formatAt(position), rtf::CharFormat{});
}

// The ASCII fast path works in blocks of eight bytes; a line break or a non-ASCII byte at every
// offset within and across a block must come out as the byte-by-byte path reads it.
TEST(PlainText, FastPathAgreesAtEveryOffset)
{
    const std::string eAcuteUtf8 = "\xC3\xA9";
    const std::string eAcuteWindows = "\xE9";
    // Offsets 0 to 19 go past two whole blocks. The x run moves the first break and the y run
    // moves the accented letter: at offset 3 with CR LF the letter starts at 3 + 2 + 3 = 8, the
    // first byte of the second block. The lone \xE9 is not valid UTF-8, so the same layout is also
    // read as Windows-1252.
    for (std::size_t offset = 0; offset < 20; ++offset) {
        for (const std::string lineBreak : {"\r\n", "\r", "\n"}) {
            for (const std::string& eAcute : {eAcuteUtf8, eAcuteWindows}) {
                const std::string bytes =
                    std::string(offset, 'x') + lineBreak + std::string(offset, 'y') + eAcute + lineBreak + "z";
                const Paragraphs expected = {std::u16string(offset, u'x'), std::u16string(offset, u'y') + u"é", u"z"};
                EXPECT_EQ(paragraphsOf(readPlainText(bytes)), expected) << "offset " << offset;
            }
        }
    }
}

TEST(PlainText, TenMegabytesDecodeQuickly)
{
    std::string bytes;
    // Each line has accented and Cyrillic letters, so the decoder has to leave its ASCII path on
    // every line. A line is 59 bytes, which makes 169492 lines, well above the 100000 paragraphs
    // asked for below.
    const std::string line = "The quick brown fox jumps over the lazy dog, caf\xC3\xA9 \xD0\x96\xD0\xB8\xD0\xB2\r\n";
    while (bytes.size() < 10'000'000)
        bytes += line;
    const auto start = std::chrono::steady_clock::now();
    const rtf::Document document = readPlainText(bytes);
    // Taken before the checks, so that just the decoding is timed.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GT(document.paragraphCount(), 100'000u);
    // Generous enough for a sanitizer or debug build; the release build takes a few milliseconds.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 2000);
}

} // namespace
