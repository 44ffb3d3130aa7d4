#include "Codepage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace rtf::codepage;

constexpr char16_t kReplacement = u'\uFFFD';
constexpr std::array kSingleBytePages = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 10000, 437, 850, 42};

TEST(Codepage, CharsetsNameTheirCodePages)
{
    struct Case {
        int charset;
        int codePage;
    };
    const Case cases[] = {
        {0, 1252},   {1, 0},      {2, 42},     {77, 10000}, {128, 932},  {129, 949},  {130, 0},
        {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},  {3, 0},
        {-1, 0},     {256, 0},
    };
    for (const Case& row : cases)
        EXPECT_EQ(forCharset(row.charset), row.codePage) << "\\fcharset" << row.charset;
}

TEST(Codepage, SingleBytePagesMapCharacteristicBytes)
{
    struct Case {
        const char* what;
        int codePage;
        std::uint8_t byte;
        char16_t character;
    };
    const Case cases[] = {
        {"1252 euro sign", 1252, 0x80, u'\u20AC'},
        {"1252 Y diaeresis", 1252, 0x9F, u'\u0178'},
        {"1252 e grave", 1252, 0xE8, u'\u00E8'},
        {"1252 hole", 1252, 0x81, kReplacement},
        {"1250 S caron", 1250, 0x8A, u'\u0160'},
        {"1250 r caron", 1250, 0xF8, u'\u0159'},
        {"1251 capital A", 1251, 0xC0, u'\u0410'},
        {"1251 small ya", 1251, 0xFF, u'\u044F'},
        {"1251 hole", 1251, 0x98, kReplacement},
        {"1253 capital alpha", 1253, 0xC1, u'\u0391'},
        {"1253 alpha with tonos", 1253, 0xA2, u'\u0386'},
        {"1253 hole", 1253, 0xAA, kReplacement},
        {"1254 G breve", 1254, 0xD0, u'\u011E'},
        {"1254 dotless i", 1254, 0xFD, u'\u0131'},
        {"1255 alef", 1255, 0xE0, u'\u05D0'},
        {"1255 tav", 1255, 0xFA, u'\u05EA'},
        {"1255 hole", 1255, 0xD9, kReplacement},
        {"1256 alef", 1256, 0xC7, u'\u0627'},
        {"1256 peh", 1256, 0x81, u'\u067E'},
        {"1257 A ogonek", 1257, 0xC0, u'\u0104'},
        {"1257 hole", 1257, 0xA1, kReplacement},
        {"1258 combining hook above", 1258, 0xD2, u'\u0309'},
        {"1258 d stroke", 1258, 0xF0, u'\u0111'},
        {"874 ko kai", 874, 0xA1, u'\u0E01'},
        {"874 euro sign", 874, 0x80, u'\u20AC'},
        {"874 hole", 874, 0xDB, kReplacement},
        {"Mac Roman A diaeresis", 10000, 0x80, u'\u00C4'},
        {"Mac Roman bullet", 10000, 0xA5, u'\u2022'},
        {"437 light shade", 437, 0xB0, u'\u2591'},
        {"437 C cedilla", 437, 0x80, u'\u00C7'},
        {"437 sharp s", 437, 0xE1, u'\u00DF'},
        {"850 o stroke", 850, 0x9B, u'\u00F8'},
        {"850 dotless i", 850, 0xD5, u'\u0131'},
        {"Symbol alpha", 42, 0x61, u'\u03B1'},
        {"Symbol capital alpha", 42, 0x41, u'\u0391'},
        {"Symbol greater-equal", 42, 0xB3, u'\u2265'},
        {"Symbol radical", 42, 0xD6, u'\u221A'},
        {"Symbol for all", 42, 0x22, u'\u2200'},
        {"Symbol digit", 42, 0x37, u'7'},
        {"Symbol hole", 42, 0x80, kReplacement},
        {"Symbol DEL", 42, 0x7F, kReplacement},
        {"Symbol last hole", 42, 0xFF, kReplacement},
    };
    for (const Case& row : cases) {
        const auto* table = singleByteTable(row.codePage);
        ASSERT_NE(table, nullptr) << row.what;
        EXPECT_EQ(static_cast<int>((*table)[row.byte]), static_cast<int>(row.character)) << row.what;
    }
}

TEST(Codepage, TextPagesKeepAsciiAsIs)
{
    for (int codePage : kSingleBytePages) {
        if (codePage == 42)
            continue;
        const auto& table = *singleByteTable(codePage);
        for (int byte = 0; byte < 0x80; ++byte)
            ASSERT_EQ(static_cast<int>(table[byte]), byte) << "page " << codePage;
    }
}

TEST(Codepage, OnlyKnownPagesHaveTables)
{
    for (int codePage : {0, 1, 65001, 932, 936, 949, 950, 1361, 20127, 28591, -1})
        EXPECT_EQ(singleByteTable(codePage), nullptr) << codePage;
    for (int codePage : kSingleBytePages)
        EXPECT_FALSE(isDoubleByte(codePage)) << codePage;
    for (int codePage : {932, 936, 949, 950})
        EXPECT_TRUE(isDoubleByte(codePage)) << codePage;
}

// The reverse lookup must find exactly the characters of the table: checking every UTF-16 unit
// also catches a hash that answers for a character the page does not have.
TEST(Codepage, EncodeIsTheInverseOfEveryTable)
{
    for (int codePage : kSingleBytePages) {
        const auto& table = *singleByteTable(codePage);
        std::array<int, 0x10000> byteOf;
        byteOf.fill(-1);
        for (int byte = 255; byte >= 0; --byte) {
            if (table[byte] != kReplacement)
                byteOf[table[byte]] = byte;
        }
        for (std::size_t character = 0; character < byteOf.size(); ++character) {
            const auto encoded = encode(codePage, static_cast<char16_t>(character));
            const int expected = byteOf[character];
            ASSERT_EQ(encoded.has_value(), expected >= 0) << "page " << codePage << " U+" << std::hex << character;
            if (encoded) {
                ASSERT_EQ(*encoded, expected) << "page " << codePage << " U+" << std::hex << character;
            }
        }
    }
}

TEST(Codepage, EncodeRoundTripsEveryDefinedByte)
{
    for (int codePage : kSingleBytePages) {
        const auto& table = *singleByteTable(codePage);
        for (int byte = 0; byte < 256; ++byte) {
            if (table[byte] == kReplacement)
                continue;
            const auto encoded = encode(codePage, table[byte]);
            ASSERT_TRUE(encoded.has_value()) << "page " << codePage << " byte " << byte;
            // The Symbol font draws ©, ® and ™ twice (serif and sans); both read back as one character.
            EXPECT_EQ(table[*encoded], table[byte]) << "page " << codePage << " byte " << byte;
            if (codePage != 42) {
                EXPECT_EQ(*encoded, byte) << "page " << codePage;
            }
        }
    }
}

TEST(Codepage, EncodeAnswersOnlyForSingleBytePages)
{
    EXPECT_EQ(encode(1251, u'\u0416'), std::optional<std::uint8_t>(0xC6));
    EXPECT_EQ(encode(1252, u'\u0416'), std::nullopt);
    EXPECT_EQ(encode(1252, u'\u20AC'), std::optional<std::uint8_t>(0x80));
    EXPECT_EQ(encode(42, u'\u03B1'), std::optional<std::uint8_t>(0x61));
    EXPECT_EQ(encode(42, u'a'), std::nullopt);
    EXPECT_EQ(encode(1252, u'\uFFFF'), std::nullopt);
    EXPECT_EQ(encode(932, u'A'), std::nullopt);
    EXPECT_EQ(encode(0, u'A'), std::nullopt);
}

TEST(Codepage, LeadBytesFollowEachPage)
{
    struct Case {
        int codePage;
        std::uint8_t byte;
        bool lead;
    };
    const Case cases[] = {
        {932, 0x80, false}, {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xB1, false},
        {932, 0xDF, false}, {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false}, {936, 0x80, false},
        {936, 0x81, true},  {936, 0xFE, true},  {936, 0xFF, false}, {949, 0x81, true},  {949, 0xFE, true},
        {949, 0x41, false}, {950, 0x81, true},  {950, 0xFE, true},  {950, 0x7F, false}, {1252, 0x81, false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(isLeadByte(row.codePage, row.byte), row.lead) << row.codePage << " byte " << int(row.byte);
}

TEST(Codepage, DoubleBytePagesDecodeRuns)
{
    struct Case {
        const char* what;
        int codePage;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"Shift-JIS kanji", 932, "\x93\xFA\x96\x7B", u"日本"},
        {"Shift-JIS ASCII, half-width katakana and backslash", 932, "A\xB1\\", u"Aｱ\\"},
        {"Shift-JIS undefined pair", 932, "\x85\x40" "A", u"\uFFFDA"},
        {"Shift-JIS lead byte before a line feed", 932, "\x93\n\x93\xFA", u"\uFFFD\n日"},
        {"Shift-JIS truncated lead byte", 932, "\x93\xFA\x96", u"日\uFFFD"},
        {"GBK", 936, "\xD6\xD0\xCE\xC4", u"中文"},
        {"GBK euro sign", 936, "\x80", u"€"},
        {"GBK truncated lead byte", 936, "\xD6", u"\uFFFD"},
        {"Big5", 950, "\xA4\xA4\xA4\xE5", u"中文"},
        {"Big5 truncated lead byte", 950, "a\xA4", u"a\uFFFD"},
        {"Korean", 949, "\xC7\xD1\xB1\xB9", u"한국"},
        {"Korean syllable beyond EUC-KR", 949, "\x81\x41", u"갂"},
        {"Korean user-defined area", 949, "\xC9\xA1\xC7\xD1", u"\uFFFD한"},
        {"empty run", 949, "", u""},
    };
    for (const Case& row : cases)
        EXPECT_EQ(decodeDoubleByte(row.codePage, row.bytes), row.text) << row.what;
}

TEST(Codepage, LongDoubleByteRunsDecodeWhole)
{
    std::string bytes;
    std::u16string text;
    for (int index = 0; index < 10000; ++index) {
        bytes += "\x93\xFA" "a\x96\n";
        text += u"日a\uFFFD\n";
    }
    EXPECT_EQ(decodeDoubleByte(932, bytes), text);
}

} // namespace
