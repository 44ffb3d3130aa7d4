#include "Codepage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>

namespace rtf::codepage {

namespace {

#include "CodepageTables.inc"

constexpr char16_t kReplacement = u'\uFFFD';

// The writer asks for the byte of every non-ASCII character, so the reverse direction is a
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

struct SingleBytePage {
    int codePage;
    const std::array<char16_t, 256>* table;
    ReverseTable reverse;
};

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
};

const SingleBytePage* findSingleBytePage(int codePage)
{
    const auto found = std::find_if(kSingleBytePages.begin(), kSingleBytePages.end(),
                                    [codePage](const SingleBytePage& page) { return page.codePage == codePage; });
    return found == kSingleBytePages.end() ? nullptr : &*found;
}

// Names glibc knows each page by, the Windows flavour first: plain SJIS, for one, reads
// 0x5C as the yen sign where Windows files mean a backslash.
struct DoubleBytePage {
    int codePage;
    std::array<const char*, 3> iconvNames;
};

constexpr std::array kDoubleBytePages = {
    DoubleBytePage{932, {"CP932", "WINDOWS-31J", "SJIS"}},
    DoubleBytePage{936, {"CP936", "GBK", nullptr}},
    DoubleBytePage{949, {"CP949", "UHC", "EUC-KR"}},
    DoubleBytePage{950, {"CP950", "BIG5", nullptr}},
};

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

} // namespace

int forCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;     // ANSI
    case 2: return 42;       // Symbol
    case 77: return 10000;   // Mac Roman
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
    default: return 0;       // 1 (default) follows \ansicpg; Johab (130) and the rest are unsupported
    }
}

const std::array<char16_t, 256>* singleByteTable(int codePage)
{
    const SingleBytePage* page = findSingleBytePage(codePage);
    return page == nullptr ? nullptr : page->table;
}

bool isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool isLeadByte(int codePage, std::uint8_t byte)
{
    switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
    }
}

std::u16string decodeDoubleByte(int codePage, std::string_view bytes)
{
    const auto page = std::find_if(kDoubleBytePages.begin(), kDoubleBytePages.end(),
                                   [codePage](const DoubleBytePage& candidate) { return candidate.codePage == codePage; });
    if (page == kDoubleBytePages.end())
        return decodeWithoutConverter(codePage, bytes);
    thread_local ConverterCache cache;
    const iconv_t converter = cache.converter(static_cast<std::size_t>(page - kDoubleBytePages.begin()));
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
        text[written++] = kReplacement;
        const std::size_t skipped = undecodableLength(codePage, input, inputLeft);
        input += skipped;
        inputLeft -= skipped;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    text.resize(written);
    return text;
}

std::optional<std::uint8_t> encode(int codePage, char16_t character)
{
    const SingleBytePage* page = findSingleBytePage(codePage);
    if (page == nullptr)
        return std::nullopt;
    return page->reverse.find(character);
}

} // namespace rtf::codepage
