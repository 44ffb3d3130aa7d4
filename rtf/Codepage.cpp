#include "Codepage.h"
#include "Unicode.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>

namespace rtf::codepage {

namespace {

#include "CodepageTables.inc"

using unicode::kReplacement;

// Control bytes stay control characters, as in every other page.
constexpr std::array<char16_t, 256> kPagePrivateUse = [] {
    std::array<char16_t, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = static_cast<char16_t>(byte < 0x20 ? byte : 0xF000 + byte);
    return table;
}();

// The writer asks for the byte of every character beyond ASCII, so the reverse direction is a
// small open-addressing hash built at compile time: no lazy set-up, nothing to lock, O(1).
// U+FFFF never occurs in a table, which makes it the empty-slot marker.
class ReverseTable {
public:
    constexpr explicit ReverseTable(const std::array<char16_t, 256>& table)
    {
        m_keys.fill(kEmpty);
        m_bytes.fill(0);
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            const char16_t character = table[byte];
            if (character == kReplacement)
                continue;
            std::size_t slot = slotFor(character);
            // Where two bytes show one character (the Symbol font's serif and sans ©),
            // the lower byte wins.
            while (m_keys[slot] != kEmpty && m_keys[slot] != character)
                slot = (slot + 1) % kSize;
            if (m_keys[slot] == kEmpty) {
                m_keys[slot] = character;
                m_bytes[slot] = static_cast<std::uint8_t>(byte);
            }
        }
    }

    constexpr std::optional<std::uint8_t> find(char16_t character) const
    {
        if (character == kEmpty)
            return std::nullopt;
        for (std::size_t slot = slotFor(character);; slot = (slot + 1) % kSize) {
            if (m_keys[slot] == character)
                return m_bytes[slot];
            if (m_keys[slot] == kEmpty)
                return std::nullopt;
        }
    }

private:
    // Twice the entries a page can have keeps the probe chains short.
    static constexpr std::size_t kSize = 512;
    static constexpr char16_t kEmpty = u'\uFFFF';

    static constexpr std::size_t slotFor(char16_t character)
    {
        return (static_cast<std::uint32_t>(character) * 0x9E3779B1u) >> 23;
    }

    std::array<char16_t, kSize> m_keys{};
    std::array<std::uint8_t, kSize> m_bytes{};
};

} // namespace

struct SingleBytePage {
    int codePage;
    const std::array<char16_t, 256>* table;
    ReverseTable reverse;
};

namespace {

// 1252 first: most documents use nothing else.
constexpr std::array kSingleBytePages = {
    SingleBytePage{1252, &kPage1252, ReverseTable(kPage1252)},
    SingleBytePage{1250, &kPage1250, ReverseTable(kPage1250)},
    SingleBytePage{1251, &kPage1251, ReverseTable(kPage1251)},
    SingleBytePage{1253, &kPage1253, ReverseTable(kPage1253)},
    SingleBytePage{1254, &kPage1254, ReverseTable(kPage1254)},
    SingleBytePage{1255, &kPage1255, ReverseTable(kPage1255)},
    SingleBytePage{1256, &kPage1256, ReverseTable(kPage1256)},
    SingleBytePage{1257, &kPage1257, ReverseTable(kPage1257)},
    SingleBytePage{1258, &kPage1258, ReverseTable(kPage1258)},
    SingleBytePage{874, &kPage874, ReverseTable(kPage874)},
    SingleBytePage{10000, &kPage10000, ReverseTable(kPage10000)},
    SingleBytePage{437, &kPage437, ReverseTable(kPage437)},
    SingleBytePage{850, &kPage850, ReverseTable(kPage850)},
    SingleBytePage{42, &kPage42, ReverseTable(kPage42)},
    SingleBytePage{10029, &kPage10029, ReverseTable(kPage10029)},
    SingleBytePage{10007, &kPage10007, ReverseTable(kPage10007)},
    SingleBytePage{10006, &kPage10006, ReverseTable(kPage10006)},
    SingleBytePage{10081, &kPage10081, ReverseTable(kPage10081)},
    SingleBytePage{10079, &kPage10079, ReverseTable(kPage10079)},
    SingleBytePage{10004, &kPage10004, ReverseTable(kPage10004)},
    SingleBytePage{10005, &kPage10005, ReverseTable(kPage10005)},
    SingleBytePage{10021, &kPage10021, ReverseTable(kPage10021)},
    SingleBytePage{kPrivateUseSymbols, &kPagePrivateUse, ReverseTable(kPagePrivateUse)},
};

const SingleBytePage* findSingleBytePage(int codePage)
{
    const auto found = std::find_if(kSingleBytePages.begin(), kSingleBytePages.end(),
                                    [codePage](const SingleBytePage& page) { return page.codePage == codePage; });
    return found == kSingleBytePages.end() ? nullptr : &*found;
}

// Names glibc knows each page by, the Windows flavour first: plain SJIS, for one, reads
// 0x5C as the yen sign where Windows files mean a backslash. A Mac page goes through the
// Windows page of its script, a superset of what the Mac page encodes in two bytes.
struct DoubleBytePage {
    int codePage;
    int windowsPage; ///< the page whose converter and lead bytes it uses
    std::array<const char*, 3> iconvNames;
};

constexpr std::array kDoubleBytePages = {
    DoubleBytePage{932, 932, {"CP932", "WINDOWS-31J", "SJIS"}},
    DoubleBytePage{936, 936, {"CP936", "GBK", "GB2312"}},
    DoubleBytePage{949, 949, {"CP949", "UHC", "EUC-KR"}},
    DoubleBytePage{950, 950, {"CP950", "BIG5", nullptr}},
    DoubleBytePage{10001, 932, {"CP932", "WINDOWS-31J", "SJIS"}},
    DoubleBytePage{10002, 950, {"CP950", "BIG5", nullptr}},
    DoubleBytePage{10003, 949, {"CP949", "UHC", "EUC-KR"}},
    DoubleBytePage{10008, 936, {"CP936", "GBK", "GB2312"}},
};

const DoubleBytePage* findDoubleBytePage(int codePage)
{
    const auto found = std::find_if(kDoubleBytePages.begin(), kDoubleBytePages.end(),
                                    [codePage](const DoubleBytePage& page) { return page.codePage == codePage; });
    return found == kDoubleBytePages.end() ? nullptr : &*found;
}

// The single bytes Mac Japanese adds to Shift-JIS where the Windows page has none.
char16_t macJapaneseSingleByte(std::uint8_t byte)
{
    switch (byte) {
    case 0x80: return u'\\';
    case 0xA0: return u'\u00A0';
    case 0xFD: return u'\u00A9';
    case 0xFE: return u'\u2122';
    case 0xFF: return u'\u2026';
    default: return kReplacement;
    }
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One open converter per page and thread: an iconv_t carries state and must not be shared.
class ConverterCache {
public:
    ConverterCache() { m_converters.fill(kNoConverter); }
    ~ConverterCache()
    {
        for (iconv_t converter : m_converters) {
            if (converter != kNoConverter)
                iconv_close(converter);
        }
    }
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;

    /// The converter from the page to native-endian UTF-16, or kNoConverter when glibc lacks it.
    iconv_t converter(std::size_t pageIndex)
    {
        if (!m_tried[pageIndex]) {
            m_tried[pageIndex] = true;
            const char* target = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
            for (const char* name : kDoubleBytePages[pageIndex].iconvNames) {
                if (name == nullptr)
                    break;
                m_converters[pageIndex] = iconv_open(target, name);
                if (m_converters[pageIndex] != kNoConverter)
                    break;
            }
        }
        return m_converters[pageIndex];
    }

private:
    std::array<iconv_t, kDoubleBytePages.size()> m_converters;
    std::array<bool, kDoubleBytePages.size()> m_tried{};
};

// How many bytes one undecodable character spans: a lead byte takes its trail byte with it,
// unless the next byte could not be a trail byte in any of these pages (controls, digits,
// punctuation below '@'), which then stays to be read on its own.
std::size_t undecodableLength(int codePage, const char* bytes, std::size_t available)
{
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    if (available >= 2 && isLeadByte(codePage, first) && static_cast<std::uint8_t>(bytes[1]) >= 0x40)
        return 2;
    return 1;
}

std::u16string decodeWithoutConverter(int codePage, std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t position = 0; position < bytes.size();) {
        const auto byte = static_cast<std::uint8_t>(bytes[position]);
        if (byte < 0x80) {
            text.push_back(byte);
            ++position;
        } else {
            text.push_back(kReplacement);
            position += undecodableLength(codePage, bytes.data() + position, bytes.size() - position);
        }
    }
    return text;
}

// UTF-8, as Outlook's bodies converted from HTML say with \ansicpg65001: each malformed or
// cut-off sequence, surrogate or code past U+10FFFF becomes one U+FFFD.
std::u16string decodeUtf8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t position = 0; position < bytes.size();) {
        const auto lead = static_cast<std::uint8_t>(bytes[position]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        int taken = 1;
        bool valid = length > 0;
        for (int next = 1; valid && next < length; ++next) {
            const std::size_t at = position + static_cast<std::size_t>(next);
            if (at >= bytes.size() || (static_cast<std::uint8_t>(bytes[at]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (static_cast<std::uint8_t>(bytes[at]) & 0x3F);
            taken = next + 1;
        }
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        position += static_cast<std::size_t>(taken);
        if (!valid) {
            text.push_back(kReplacement);
        } else if (code >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
    }
    return text;
}

} // namespace

int forCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;     // ANSI
    case 2: return 42;       // Symbol
    case 77: return 10000;   // Mac Roman
    case 78: return 10001;   // Mac Japanese
    case 79: return 10003;   // Mac Korean
    case 80: return 10008;   // Mac Chinese Simplified
    case 81: return 10002;   // Mac Chinese Traditional
    case 83: return 10005;   // Mac Hebrew
    case 84: return 10004;   // Mac Arabic
    case 85: return 10006;   // Mac Greek
    case 86: return 10081;   // Mac Turkish
    case 87: return 10021;   // Mac Thai
    case 88: return 10029;   // Mac Central European
    case 89: return 10007;   // Mac Cyrillic
    case 128: return 932;    // Shift-JIS
    case 129: return 949;    // Hangul
    case 134: return 936;    // GB2312 / GBK
    case 136: return 950;    // Big5
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Cyrillic
    case 222: return 874;    // Thai
    case 238: return 1250;   // Eastern European
    case 254: return 437;    // PC 437
    case 255: return 850;    // OEM
    default: return 0;       // 1 (default) follows \ansicpg; Johab (82, 130) and the rest are unsupported
    }
}

const std::array<char16_t, 256>* singleByteTable(int codePage)
{
    const SingleBytePage* page = findSingleBytePage(codePage);
    return page == nullptr ? nullptr : page->table;
}

bool isDoubleByte(int codePage)
{
    return codePage == kUtf8 || findDoubleBytePage(codePage) != nullptr;
}

bool isLeadByte(int codePage, std::uint8_t byte)
{
    const DoubleBytePage* page = findDoubleBytePage(codePage);
    switch (page == nullptr ? 0 : page->windowsPage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
    }
}

bool utf8Unfinished(std::string_view bytes)
{
    // Back over at most three following bytes (10xxxxxx) to the lead byte.
    std::size_t following = 0;
    while (following < bytes.size() && following < 3
           && (static_cast<std::uint8_t>(bytes[bytes.size() - 1 - following]) & 0xC0) == 0x80)
        ++following;
    if (following == bytes.size())
        return false;
    const auto lead = static_cast<std::uint8_t>(bytes[bytes.size() - 1 - following]);
    const std::size_t wanted = lead > 0xF4 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    return following < wanted;
}

std::u16string decodeDoubleByte(int codePage, std::string_view bytes)
{
    if (codePage == kUtf8)
        return decodeUtf8(bytes);
    const DoubleBytePage* page = findDoubleBytePage(codePage);
    if (page == nullptr)
        return decodeWithoutConverter(codePage, bytes);
    thread_local ConverterCache cache;
    const iconv_t converter = cache.converter(static_cast<std::size_t>(page - kDoubleBytePages.data()));
    if (converter == kNoConverter)
        return decodeWithoutConverter(codePage, bytes);

    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Every byte yields at most one UTF-16 unit; the +1 leaves room for a replacement character.
    std::u16string text(bytes.size() + 1, u'\0');
    std::size_t written = 0;
    // iconv's interface is not const-correct; it never writes through the input pointer.
    char* input = const_cast<char*>(bytes.data());
    std::size_t inputLeft = bytes.size();
    while (inputLeft > 0) {
        char* output = reinterpret_cast<char*>(text.data() + written);
        std::size_t outputLeft = (text.size() - written) * sizeof(char16_t);
        const std::size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        const int error = errno;
        written = text.size() - outputLeft / sizeof(char16_t);
        if (result != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG) {
            text.resize(text.size() * 2);
            continue;
        }
        // EILSEQ (no such character) or EINVAL (a lead byte cut off at the end).
        if (written == text.size())
            text.resize(text.size() * 2);
        // glibc's converter of 949 takes an undefined pair at the very end ("\xA2\xE8") and
        // reports it with nothing left to skip; a skip past the end would read beyond the input.
        if (inputLeft == 0) {
            text[written++] = kReplacement;
            break;
        }
        const std::size_t skipped = undecodableLength(codePage, input, inputLeft);
        text[written++] = codePage == 10001 && skipped == 1 ? macJapaneseSingleByte(static_cast<std::uint8_t>(*input))
                                                            : kReplacement;
        input += skipped;
        inputLeft -= skipped;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    text.resize(written);
    return text;
}

int forFace(int charset, bool charsetGiven, bool faceName, int documentPage)
{
    if (!charsetGiven || (charset == 2 && faceName))
        return documentPage;
    const int page = forCharset(charset);
    return page == 0 ? documentPage : page;
}

const SingleBytePage* singleBytePage(int codePage)
{
    return findSingleBytePage(codePage);
}

std::optional<std::uint8_t> encode(const SingleBytePage& page, char16_t character)
{
    return page.reverse.find(character);
}

std::optional<std::uint8_t> encode(int codePage, char16_t character)
{
    const SingleBytePage* page = findSingleBytePage(codePage);
    if (page == nullptr)
        return std::nullopt;
    return encode(*page, character);
}

} // namespace rtf::codepage
