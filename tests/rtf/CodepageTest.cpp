/*
 * Checks the code page functions in two layers: directly, through the tables, the reverse lookup
 * and the double-byte decoder, and then through the RTF reader, which has to choose the page from
 * a document's header and font table. Nearly every test walks a table of rows and names the
 * failing row in its message. The direct tests build on each other: fixed bytes anchor the
 * single-byte tables to known characters, and the encode tests then take those tables as the truth
 * to compare against. An error in a table at a byte no row lists would therefore pass the encode
 * tests too.
 */
#include "Codepage.h"
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace rtf::codepage;

// What a single-byte table holds at a byte its page leaves undefined. The tests read it as "no
// character here", so encode is expected to find no byte for U+FFFD itself.
constexpr char16_t kReplacement = u'\uFFFD';
// Every page expected to have a 256-entry table. The loops below dereference singleByteTable for
// these without a null check, so a number listed here without a table crashes the test instead of
// failing it. A page that gains a table gets its ASCII, inverse and round-trip checks only by
// being added here.
constexpr std::array kSingleBytePages = {1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258,  874,
                                         10000, 10004, 10005, 10006, 10007, 10021, 10029, 10079, 10081, 437,
                                         850,   42,    kPrivateUseSymbols};

// A charset that names no page gives 0, not an error. Charset 1 does so as well, which leaves the
// choice to the document's own page, as the UTF-8 cases at the end rely on.
TEST(Codepage, CharsetsNameTheirCodePages)
{
    struct Case {
        int charset;
        int codePage;
    };
    // Besides the known charsets, the rows probe the gaps and both ends: 3, 82, 90 and 130 lie
    // between or beside known numbers, -1 and 256 just outside a byte, and all give 0.
    const Case cases[] = {
        {0, 1252},   {1, 0},      {2, 42},     {77, 10000}, {128, 932},  {129, 949},  {130, 0},
        {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},  {3, 0},
        {-1, 0},     {256, 0},    {78, 10001}, {79, 10003}, {80, 10008}, {81, 10002}, {82, 0},
        {83, 10005}, {84, 10004}, {85, 10006}, {86, 10081}, {87, 10021}, {88, 10029}, {89, 10007},
        {90, 0},
    };
    for (const Case& row : cases)
        EXPECT_EQ(forCharset(row.charset), row.codePage) << "\\fcharset" << row.charset;
}

TEST(Codepage, SingleBytePagesMapCharacteristicBytes)
{
    struct Case {
        const char* what;
        int codePage;
        // Indexes the table directly. Being unsigned it stays within 0 to 255, so 0xFF reads the
        // last entry and not one before the start.
        std::uint8_t byte;
        char16_t character;
    };
    // The rows marked as holes are bytes the page leaves undefined. In the private use page a byte
    // moves up by 0xF000, so 0xB7 becomes U+F0B7, but the control byte 0x09 stays a tab.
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
        {"Mac Arabic alef", 10004, 0xC7, u'\u0627'},
        {"Mac Arabic A diaeresis", 10004, 0x80, u'\u00C4'},
        {"Mac Hebrew alef", 10005, 0xE0, u'\u05D0'},
        {"Mac Hebrew tav", 10005, 0xFA, u'\u05EA'},
        {"Mac Greek capital alpha", 10006, 0xB0, u'\u0391'},
        {"Mac Greek small alpha", 10006, 0xE1, u'\u03B1'},
        {"Mac Cyrillic capital A", 10007, 0x80, u'\u0410'},
        {"Mac Cyrillic small ya", 10007, 0xDF, u'\u044F'},
        {"Mac Thai ko kai", 10021, 0xA1, u'\u0E01'},
        {"Mac Central European A ogonek", 10029, 0x84, u'\u0104'},
        {"Mac Central European z caron", 10029, 0xEC, u'\u017E'},
        {"Mac Icelandic capital Y acute", 10079, 0xA0, u'\u00DD'},
        {"Mac Icelandic eth", 10079, 0xDD, u'\u00F0'},
        {"Mac Turkish G breve", 10081, 0xDA, u'\u011E'},
        {"Mac Turkish dotless i", 10081, 0xDD, u'\u0131'},
        {"symbol private use", kPrivateUseSymbols, 0xB7, u'\uF0B7'},
        {"symbol private use control", kPrivateUseSymbols, 0x09, u'\t'},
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
        // Stops the test before the next line would dereference a null table.
        ASSERT_NE(table, nullptr) << row.what;
        // Compared as int so that a failure prints plain numbers for the two UTF-16 units.
        EXPECT_EQ(static_cast<int>((*table)[row.byte]), static_cast<int>(row.character)) << row.what;
    }
}

// Markup and plain English text lie below 0x80, so a page that moved one of these bytes would
// garble documents that otherwise have nothing to do with it.
TEST(Codepage, TextPagesKeepAsciiAsIs)
{
    for (int codePage : kSingleBytePages) {
        // These two are symbol pages and do not keep ASCII: page 42 has alpha at 0x61, where the
        // text pages have the letter a.
        if (codePage == 42 || codePage == kPrivateUseSymbols)
            continue;
        const auto& table = *singleByteTable(codePage);
        for (int byte = 0; byte < 0x80; ++byte)
            ASSERT_EQ(static_cast<int>(table[byte]), byte) << "page " << codePage;
    }
}

TEST(Codepage, OnlyKnownPagesHaveTables)
{
    // Null is the answer for the default page 0, for UTF-8 (65001), for the double-byte pages and
    // for numbers without a table such as -1, so callers have to test the pointer before indexing.
    for (int codePage : {0, 1, 65001, 932, 936, 949, 950, 1361, 20127, 28591, -1})
        EXPECT_EQ(singleByteTable(codePage), nullptr) << codePage;
    // No page may be both kinds, or a byte could be read through its table and also be taken for
    // the first half of a pair.
    for (int codePage : kSingleBytePages)
        EXPECT_FALSE(isDoubleByte(codePage)) << codePage;
    for (int codePage : {932, 936, 949, 950, 10001, 10002, 10003, 10008})
        EXPECT_TRUE(isDoubleByte(codePage)) << codePage;
}

// The reverse lookup must find exactly the characters of the table: checking every UTF-16 unit
// also catches a hash that answers for a character the page does not have.
TEST(Codepage, EncodeIsTheInverseOfEveryTable)
{
    for (int codePage : kSingleBytePages) {
        const auto& table = *singleByteTable(codePage);
        // Indexed by UTF-16 unit and holding the byte expected for it, or -1 where the page lacks
        // the character.
        std::array<int, 0x10000> byteOf;
        byteOf.fill(-1);
        // Runs downwards so that the lowest byte is written last and wins. A character at both 40
        // and 168 is first given 168, then 40, which is the byte encode has to return.
        for (int byte = 255; byte >= 0; --byte) {
            // Holes all share U+FFFD. Without this test they would make it look like a character
            // the page can write.
            if (table[byte] != kReplacement)
                byteOf[table[byte]] = byte;
        }
        for (std::size_t character = 0; character < byteOf.size(); ++character) {
            const auto encoded = encode(codePage, static_cast<char16_t>(character));
            const int expected = byteOf[character];
            // An ASSERT, since one wrong hash could otherwise print a failure for each of 65536
            // characters on each page. Both directions count: a missing character and one wrongly
            // found.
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
            // A hole has no character to write back, so there is nothing to round trip.
            if (table[byte] == kReplacement)
                continue;
            const auto encoded = encode(codePage, table[byte]);
            ASSERT_TRUE(encoded.has_value()) << "page " << codePage << " byte " << byte;
            // Where a page shows one character at two bytes (the Symbol font's serif and sans ©,
            // the Mac Arabic and Hebrew pages' right-to-left punctuation, Mac Thai's tone marks for
            // tall letters), both read back as that character and the lower byte writes it.
            EXPECT_EQ(table[*encoded], table[byte]) << "page " << codePage << " byte " << byte;
            // Equal for a character the page has once, lower for the second of two bytes. For
            // bytes 40 and 168 with the same character, both turns of the loop get 40.
            EXPECT_LE(*encoded, byte) << "page " << codePage;
        }
    }
}

// An empty result covers two situations: the page lacks the character, as 1252 lacks the Cyrillic
// U+0416 and 42 the Latin a, or the page has no single-byte table. Even the letter A is refused
// for 932 and for 0, so a caller cannot count on ASCII passing through.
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
    // Rows sit on both sides of each range's edge. Page 932 has two ranges, 0x81 to 0x9F and 0xE0
    // to 0xFC, and the bytes between them, such as 0xB1, are half-width katakana that stand alone.
    // In a single-byte page 0x81 never leads.
    const Case cases[] = {
        {932, 0x80, false}, {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xB1, false},
        {932, 0xDF, false}, {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false}, {936, 0x80, false},
        {936, 0x81, true},  {936, 0xFE, true},  {936, 0xFF, false}, {949, 0x81, true},  {949, 0xFE, true},
        {949, 0x41, false}, {950, 0x81, true},  {950, 0xFE, true},  {950, 0x7F, false}, {1252, 0x81, false},
        {10001, 0x81, true}, {10001, 0xA0, false}, {10001, 0xE0, true}, {10001, 0xFD, false},
        {10002, 0xA4, true}, {10003, 0xC7, true},  {10008, 0xD6, true}, {10000, 0x81, false},
    };
    // The cast to int makes the message show a number, since a uint8_t would be streamed as a
    // character.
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
    // An undefined pair gives one U+FFFD for its two bytes. A lead byte at the end, or before a
    // line feed, gives one for itself alone and leaves the line feed in the text. Literals are
    // split, as in "\x85\x40" "A", because a hex escape would otherwise take the following letter
    // as another digit.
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
        {"Korean undefined pair at the very end", 949, "\xC7\xD1\xA2\xE8", u"한\uFFFD"},
        {"empty run", 949, "", u""},
        {"Mac Japanese kanji", 10001, "\x93\xFA\x96\x7B", u"日本"},
        {"Mac Japanese single-byte symbols", 10001, "\xFD\xFE\xFF\xA0\x80", u"©™…\u00A0\\"},
        {"Mac Chinese Traditional", 10002, "\xA4\xA4\xA4\xE5", u"中文"},
        {"Mac Korean", 10003, "\xC7\xD1\xB1\xB9", u"한국"},
        {"Mac Chinese Simplified", 10008, "\xD6\xD0\xCE\xC4", u"中文"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(decodeDoubleByte(row.codePage, row.bytes), row.text) << row.what;
}

// Each round adds five bytes and four UTF-16 units, 50000 and 40000 in all. The odd period moves
// the pairs against any even block size: a cut at byte 4096 would fall between 0x93 and 0xFA. The
// 0x96 before each line feed also checks that an error does not upset what follows.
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

// What Word for Mac and TextEdit write: the page named by \ansicpg or by a Mac \fcharset.
TEST(Codepage, ReaderDecodesTheMacPages)
{
    struct Case {
        const char* what;
        const char* rtf;
        const char* text;
    };
    // The last row switches page in mid-text: \f0 has charset 78, hence page 10001, where 93 FA is
    // 日, and \f3 has charset 81, hence page 10002, where A4 A4 is 中. It fails if the reader stays
    // with the Mac Roman page of the header or mixes up the fonts' charsets.
    const Case cases[] = {
        {"\\mac alone is Mac Roman", R"({\rtf1\mac \'8e\'a5})", "é•"},
        {"\\ansicpg10000", R"({\rtf1\ansi\ansicpg10000 \'8e})", "é"},
        {"\\ansicpg10001 Japanese, with its single-byte copyright sign", R"({\rtf1\mac\ansicpg10001 \'93\'fa\'96\'7b\'fd})",
         "日本©"},
        {"\\ansicpg10002 Chinese Traditional", R"({\rtf1\ansicpg10002 \'a4\'a4\'a4\'e5})", "中文"},
        {"\\ansicpg10003 Korean", R"({\rtf1\ansicpg10003 \'c7\'d1\'b1\'b9})", "한국"},
        {"\\ansicpg10008 Chinese Simplified", R"({\rtf1\ansicpg10008 \'d6\'d0\'ce\'c4})", "中文"},
        {"\\ansicpg10004 Arabic", R"({\rtf1\ansicpg10004 \'c7\'e4})", "ال"},
        {"\\ansicpg10005 Hebrew", R"({\rtf1\ansicpg10005 \'f9\'ec\'e5\'ed})", "שלום"},
        {"\\ansicpg10006 Greek", R"({\rtf1\ansicpg10006 \'e1\'e2})", "αβ"},
        {"\\ansicpg10007 Cyrillic", R"({\rtf1\ansicpg10007 \'8f\'f0\'e8})", "При"},
        {"\\ansicpg10029 Central European", R"({\rtf1\ansicpg10029 \'84\'ec})", "Ąž"},
        {"\\ansicpg10079 Icelandic", R"({\rtf1\ansicpg10079 \'a0\'dd})", "Ýð"},
        {"\\ansicpg10081 Turkish", R"({\rtf1\ansicpg10081 \'da\'dd})", "Ğı"},
        {"Mac charsets name their pages",
         R"({\rtf1\mac{\fonttbl{\f0\fcharset78 Osaka;}{\f1\fcharset79 AppleGothic;}{\f2\fcharset80 STSong;})"
         R"({\f3\fcharset81 LiSong;}{\f4\fcharset83 Corsiva;}{\f5\fcharset84 Baghdad;}{\f6\fcharset85 Geneva;})"
         R"({\f7\fcharset86 Geneva;}{\f8\fcharset87 Thonburi;}{\f9\fcharset88 Geneva;}{\f10\fcharset89 Geneva;}})"
         R"(\f0\'93\'fa\f1\'c7\'d1\f2\'d6\'d0\f3\'a4\'a4\f4\'e0\f5\'c7\f6\'e1\f7\'da\f8\'a1\f9\'84\f10\'8f})",
         "日한中中אاαĞกĄП"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(rtftest::visible(rtftest::read(row.rtf)), row.text) << row.what;
}


// Outlook's bodies converted from HTML say \ansicpg65001 and give their faces \fcharset1 (the
// document's page): the bytes, escaped or raw, are UTF-8.
TEST(Codepage, ReaderDecodesUtf8)
{
    struct Case {
        const char* what;
        std::string rtf;
        const char* text;
    };
    // A font's own charset outranks the document's page: with \fcharset0 the bytes C3 A5 are read
    // by 1252 as two characters, with no page of its own they would be one. A sequence does not
    // continue across a control word, so C3, \b, A5 gives two U+FFFD. E2 82 cut short by a letter
    // gives a single one, and the letter survives.
    const Case cases[] = {
        {"escaped bytes", R"({\rtf1\ansi\ansicpg65001 Char-\'c3\'a5-Char \'e2\'82\'ac})", "Char-å-Char €"},
        {"raw bytes", "{\\rtf1\\ansi\\ansicpg65001 a\xc3\xa5\xc2\xa0" "b}", "aå\u00a0b"},
        {"a face of the default charset", R"({\rtf1\ansicpg65001{\fonttbl{\f0\fcharset1 Arial;}}\f0 \'d0\'96})", "Ж"},
        {"a face of its own charset keeps its page", R"({\rtf1\ansicpg65001{\fonttbl{\f0\fcharset0 Arial;}}\f0 \'c3\'a5})",
         "Ã¥"},
        {"four bytes, past the Basic Multilingual Plane", R"({\rtf1\ansicpg65001 \'f0\'9f\'98\'80!})", "😀!"},
        {"a sequence cut by a word", R"({\rtf1\ansicpg65001 \'c3\b\'a5 x})", "\xef\xbf\xbd\xef\xbf\xbd x"},
        {"a sequence cut by ASCII", R"({\rtf1\ansicpg65001 \'e2\'82a\'ff b})", "\xef\xbf\xbd" "a\xef\xbf\xbd b"},
        {"an overlong form and a surrogate", R"({\rtf1\ansicpg65001 \'c0\'80\'ed\'a0\'80.})",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd."},
    };
    for (const Case& row : cases) {
        // Kept in a variable because the same document is checked twice, for its visible text and
        // for its round trip.
        const rtf::Document document = rtftest::read(row.rtf);
        EXPECT_EQ(rtftest::visible(document), row.text) << row.what;
        rtftest::expectRoundTrip(document, row.what);
    }
}

} // namespace
