#include "Codepage.h"
#include "Unicode.h"
#include "Rtf.h"

#include <bit>
#include <cstring>
#include <memory>

namespace rtf {

namespace {

using unicode::kReplacement;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kFirstPlainBytes = 0x0E0E0E0E0E0E0E0Eull;

/// True when all eight bytes of `chunk` are ASCII from 0x0E up (past CR and LF), so that none
/// needs decoding and none breaks a line. (A lower byte borrows from its lane and sets that
/// lane's high bit; a borrow can only add false alarms, which take the careful path.)
bool isPlainAscii(std::uint64_t chunk)
{
    return (((chunk - kFirstPlainBytes) | chunk) & kHighBits) == 0;
}

std::uint64_t loadChunk(const std::uint8_t* bytes)
{
    std::uint64_t chunk;
    std::memcpy(&chunk, bytes, sizeof chunk);
    return chunk;
}

// Collects decoded text into paragraphs. CR LF, lone LF, lone CR and U+2029 each end one;
// a break at the very end leaves an empty last paragraph, as a text editor shows an empty
// line after it, so "a\r\n" is "a" and "". U+FFFC stands for a picture in the model; in a
// text file it is a character we cannot show, so it becomes U+FFFD.
// Lines are handed to the builder as they end and the buffer is reused, so only the longest
// line's worth of it is ever touched.
class ParagraphWriter {
public:
    ParagraphWriter(DocumentBuilder& builder, std::size_t inputSize)
        // Every decoder writes at most one unit per input byte (a four-byte UTF-8 sequence
        // gives two), plus one for an odd last byte of UTF-16. Not zero-filled on purpose.
        : m_builder(builder)
        , m_buffer(std::make_unique_for_overwrite<char16_t[]>(inputSize + 1))
        , m_cursor(m_buffer.get())
    {
    }

    void putAsciiChunk(const std::uint8_t* bytes)
    {
        for (int index = 0; index < 8; ++index)
            m_cursor[index] = bytes[index];
        m_cursor += 8;
        m_afterCarriageReturn = false;
    }

    void put(char16_t unit)
    {
        if (unit > u'\r' && unit < kParagraphEnd) {
            *m_cursor++ = unit;
            m_afterCarriageReturn = false;
            return;
        }
        if (unit == u'\n' && m_afterCarriageReturn) {
            m_afterCarriageReturn = false;
            return;
        }
        m_afterCarriageReturn = unit == u'\r';
        if (unit == u'\r' || unit == u'\n' || unit == kParagraphEnd) {
            flushLine();
            m_builder.endParagraph();
            return;
        }
        *m_cursor++ = unit == kObject ? kReplacement : unit;
    }

    void finish() { flushLine(); }

private:
    void flushLine()
    {
        m_builder.appendText(std::u16string_view(m_buffer.get(), static_cast<std::size_t>(m_cursor - m_buffer.get())));
        m_cursor = m_buffer.get();
    }

    DocumentBuilder& m_builder;
    std::unique_ptr<char16_t[]> m_buffer;
    char16_t* m_cursor;
    bool m_afterCarriageReturn = false;
};

struct Utf8Sequence {
    std::size_t length = 0; ///< bytes of a valid sequence, or 0
    std::size_t invalid = 1; ///< bytes to replace by one U+FFFD when not valid (the maximal subpart)
    std::uint32_t codePoint = 0;
};

/// The UTF-8 sequence starting at the non-ASCII byte `bytes[0]`. The second byte's range
/// excludes overlong forms, UTF-16 surrogates and values past U+10FFFF.
Utf8Sequence utf8SequenceAt(const std::uint8_t* bytes, const std::uint8_t* end)
{
    const std::uint8_t lead = bytes[0];
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    std::size_t valid = 1;
    while (valid < length && bytes + valid < end) {
        const std::uint8_t next = bytes[valid];
        const std::uint8_t low = valid == 1 ? secondLow : 0x80;
        const std::uint8_t high = valid == 1 ? secondHigh : 0xBF;
        if (next < low || next > high)
            break;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
        ++valid;
    }
    if (valid < length)
        return {0, valid, 0};
    return {length, 0, codePoint};
}

bool isValidUtf8(std::string_view text)
{
    const auto* position = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* const end = position + text.size();
    while (position < end) {
        while (end - position >= 16 && ((loadChunk(position) | loadChunk(position + 8)) & kHighBits) == 0)
            position += 16;
        if (position == end)
            break;
        if (*position < 0x80) {
            ++position;
            continue;
        }
        const Utf8Sequence sequence = utf8SequenceAt(position, end);
        if (sequence.length == 0)
            return false;
        position += sequence.length;
    }
    return true;
}

// Copies whole 8-byte chunks of plain ASCII, the bulk of most text files, without
// looking at them one by one; returns where the first other byte stands.
const std::uint8_t* putAsciiChunks(const std::uint8_t* position, const std::uint8_t* end, ParagraphWriter& writer)
{
    while (end - position >= 8 && isPlainAscii(loadChunk(position))) {
        writer.putAsciiChunk(position);
        position += 8;
    }
    return position;
}

/// Decodes UTF-8, each maximal invalid subpart becoming one U+FFFD.
void decodeUtf8(std::string_view bytes, ParagraphWriter& writer)
{
    const auto* position = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = position + bytes.size();
    while (position < end) {
        position = putAsciiChunks(position, end, writer);
        if (position == end)
            break;
        if (*position < 0x80) {
            writer.put(*position++);
            continue;
        }
        const Utf8Sequence sequence = utf8SequenceAt(position, end);
        if (sequence.length == 0) {
            writer.put(kReplacement);
            position += sequence.invalid;
        } else if (sequence.codePoint >= 0x10000) {
            const std::uint32_t offset = sequence.codePoint - 0x10000;
            writer.put(static_cast<char16_t>(0xD800 + (offset >> 10)));
            writer.put(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
            position += sequence.length;
        } else {
            writer.put(static_cast<char16_t>(sequence.codePoint));
            position += sequence.length;
        }
    }
}

/// Decodes UTF-16 in the given byte order. Unpaired surrogates and an odd last byte become
/// U+FFFD, so the model never holds ill-formed UTF-16.
void decodeUtf16(std::string_view bytes, std::endian order, ParagraphWriter& writer)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t index) -> char16_t {
        const std::uint8_t first = data[2 * index];
        const std::uint8_t second = data[2 * index + 1];
        return order == std::endian::little ? static_cast<char16_t>(first | second << 8)
                                            : static_cast<char16_t>(first << 8 | second);
    };
    const auto isLowSurrogate = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    for (std::size_t index = 0; index < units; ++index) {
        const char16_t unit = unitAt(index);
        if (unit < 0xD800 || unit > 0xDFFF) {
            writer.put(unit);
        } else if (unit <= 0xDBFF && index + 1 < units && isLowSurrogate(unitAt(index + 1))) {
            writer.put(unit);
            writer.put(unitAt(++index));
        } else {
            writer.put(kReplacement);
        }
    }
    if (bytes.size() % 2 != 0)
        writer.put(kReplacement);
}

void decodeSingleByte(std::string_view bytes, const std::array<char16_t, 256>& table, ParagraphWriter& writer)
{
    const auto* position = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = position + bytes.size();
    while (position < end) {
        position = putAsciiChunks(position, end, writer);
        if (position < end)
            writer.put(table[*position++]);
    }
}

} // namespace

Document readPlainText(std::string_view bytes)
{
    const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    Document document;
    document.text.reserve(utf16 ? bytes.size() / 2 : bytes.size());
    DocumentBuilder builder(document);
    ParagraphWriter writer(builder, bytes.size());
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        // A UTF-8 signature states the encoding outright, so a damaged byte later on is a
        // damaged character, not a sign of another encoding.
        decodeUtf8(bytes.substr(3), writer);
    } else if (bytes.starts_with("\xFF\xFE")) {
        decodeUtf16(bytes.substr(2), std::endian::little, writer);
    } else if (bytes.starts_with("\xFE\xFF")) {
        decodeUtf16(bytes.substr(2), std::endian::big, writer);
    } else if (isValidUtf8(bytes)) {
        decodeUtf8(bytes, writer);
    } else {
        decodeSingleByte(bytes, *codepage::singleByteTable(1252), writer);
    }
    writer.finish();
    return document;
}

} // namespace rtf
