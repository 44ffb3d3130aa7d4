#pragma once

// RTF's syntax, read in one place: control words, control symbols, groups, \bin data and text.
// The reader's loop through the body, its general path through every destination, its skipping
// of groups and its looks ahead all scan with what is here, so that a word reads the same
// wherever it stands: its letters (a word of more than kMaxWordLength letters is none the reader
// knows), its parameter (saturated at kMaxParameter), the one space that ends it, and for \bin
// the bytes that follow it.

#include "Keywords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf::lexer {

inline constexpr std::size_t kMaxWordLength = 32;         ///< longer control words are ignored
inline constexpr std::int64_t kMaxParameter = 2147483647; ///< control word parameters saturate here

constexpr bool isLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }
constexpr bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

/// The value of each hex digit, -1 for the other bytes.
inline constexpr std::array<std::int8_t, 256> kHexDigits = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int digit = 0; digit < 10; ++digit)
        table['0' + digit] = static_cast<std::int8_t>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        table['a' + digit] = static_cast<std::int8_t>(10 + digit);
        table['A' + digit] = static_cast<std::int8_t>(10 + digit);
    }
    return table;
}();

// Bytes that stand for themselves in text: printable ASCII but the three characters that start
// RTF syntax. A table, since text and syntax alternate every few bytes in formatted files.
inline constexpr std::array<bool, 256> kPlainByte = [] {
    std::array<bool, 256> table{};
    for (int byte = 0x20; byte < 0x80; ++byte)
        table[static_cast<std::size_t>(byte)] = byte != '\\' && byte != '{' && byte != '}';
    return table;
}();
constexpr bool isPlainByte(unsigned char byte) { return kPlainByte[byte]; }

/// The number of plain bytes from `begin` on.
inline std::size_t plainRunLength(const unsigned char* begin, const unsigned char* end)
{
    const unsigned char* position = begin;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - position >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
        // Signed comparison: bytes from 0x80 up count as negative, so "less than space" also finds them.
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close)),
                                             _mm_or_si128(_mm_cmpeq_epi8(chunk, backslash), _mm_cmplt_epi8(chunk, space)));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0)
            return static_cast<std::size_t>(position - begin) + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        position += 16;
    }
#endif
    while (position < end && isPlainByte(*position))
        ++position;
    return static_cast<std::size_t>(position - begin);
}

/// A control word as scanned: its keyword and its optional numeric parameter.
struct ControlWord {
    Keyword keyword = Keyword::Unknown;
    bool hasParameter = false;
    int parameter = 0;
    const char* end = nullptr; ///< past the word, its parameter and its delimiting space
};

/// The bytes scanUsualWord may look at past its start.
inline constexpr std::ptrdiff_t kUsualWordRoom = 32;

/// The usual word of a formatted body, whose letters start at `position` with at least
/// kUsualWordRoom bytes left: up to 8 letters, then an optional sign and up to 9 digits, then
/// the delimiting space. No byte past the 19th is looked at, so the end of the input needs no
/// test, and the number cannot overflow. False for a longer word or number, which scanWord reads.
[[gnu::always_inline]] inline bool scanUsualWord(const char* position, ControlWord& word)
{
    std::size_t length = 0;
    for (; isLetter(static_cast<unsigned char>(position[length])); ++length) {
        if (length == kShortWordLength)
            return false;
    }
    std::uint64_t letters = 0;
    std::memcpy(&letters, position, sizeof letters);
    word.keyword = findShortKeyword(letters & (~std::uint64_t{0} >> (64 - 8 * length)));

    // The sign and the space are tested with branches, not added as 0 or 1: an addition would put
    // two loads and compares on the path from one word to the next, which the processor could not
    // run ahead of; a branch it predicts (a sign hardly ever comes) costs nothing on that path.
    const char* after = position + length;
    const char* digits = after;
    bool negative = false;
    if (*after == '-') [[unlikely]] {
        negative = true;
        ++digits;
    }
    int value = 0;
    std::size_t count = 0;
    for (; isDigit(static_cast<unsigned char>(digits[count])); ++count) {
        if (count == 9)
            return false;
        value = value * 10 + (digits[count] - '0');
    }
    word.hasParameter = count != 0;
    word.parameter = negative ? -value : value;
    if (count != 0)
        after = digits + count;
    if (*after == ' ') [[likely]]
        ++after;
    word.end = after;
    return true;
}

/// The optional numeric parameter after a control word's letters, saturated at kMaxParameter,
/// and the one space that may end the word.
[[gnu::always_inline]] inline void scanParameter(const char* position, const char* end, ControlWord& word)
{
    std::int64_t parameter = 0;
    word.hasParameter = false;
    if (position < end) {
        const bool negative = *position == '-';
        const char* digits = negative ? position + 1 : position;
        if (digits < end && isDigit(static_cast<unsigned char>(*digits))) {
            word.hasParameter = true;
            position = digits;
            while (position < end && isDigit(static_cast<unsigned char>(*position))) {
                parameter = std::min<std::int64_t>(parameter * 10 + (*position - '0'), kMaxParameter);
                ++position;
            }
            if (negative)
                parameter = -parameter;
        }
    }
    if (position < end && *position == ' ')
        ++position;
    word.end = position;
    word.parameter = static_cast<int>(parameter);
}

/// A word of up to 8 letters, its letters packed into an integer as they are read so that the
/// lookup needs no second pass; false for a longer word, which scanLongWord then reads.
[[gnu::always_inline]] inline bool scanShortWord(const char* position, const char* end, ControlWord& word)
{
    std::uint64_t packed = 0;
    int shift = 0;
    for (; position < end && isLetter(static_cast<unsigned char>(*position)); ++position, shift += 8) {
        if (shift == 8 * kShortWordLength)
            return false;
        packed |= std::uint64_t(static_cast<unsigned char>(*position)) << shift;
    }
    scanParameter(position, end, word);
    word.keyword = findShortKeyword(packed);
    return true;
}

/// The general case, byte by byte, for a word of more than 8 letters: any length, parameters that
/// saturate, and the end of the input. False for a word of more than kMaxWordLength letters,
/// which is Keyword::Unknown.
bool scanLongWord(const char* position, const char* end, ControlWord& word);

/// The control word whose letters start at `position`; false, and Keyword::Unknown, for a word of
/// more than kMaxWordLength letters.
[[gnu::always_inline]] inline bool scanWord(const char* position, const char* end, ControlWord& word)
{
    return scanShortWord(position, end, word) || scanLongWord(position, end, word);
}

/// The value of the up to two hex digits of a \' escape that start at `position`, -1 when none
/// does; `position` moves past them.
inline int scanHexByte(const char*& position, const char* end)
{
    int value = 0;
    int digits = 0;
    while (digits < 2 && position < end && kHexDigits[static_cast<unsigned char>(*position)] >= 0) {
        value = value * 16 + kHexDigits[static_cast<unsigned char>(*position)];
        ++position;
        ++digits;
    }
    return digits > 0 ? value : -1;
}

/// The end of the data of a \bin word of parameter `count` whose data starts at `position`:
/// the input's end when it holds fewer bytes; none for a count below 1.
inline const char* binaryEnd(const char* position, const char* end, int count)
{
    return position + std::min<std::ptrdiff_t>(std::max(count, 0), end - position);
}

/// Past the '}' that closes the group `position` lies in, or `end` when none does (then `closed`
/// is false). The groups inside it are skipped with it, and bytes of \bin data count for nothing.
const char* skipGroup(const char* position, const char* end, bool& closed);

/// The tokens of RTF one at a time, interpreting nothing: for the reader's looks ahead and for
/// the kept groups it examines. \bin data is part of its word's token.
class Tokens {
public:
    enum class Kind : std::uint8_t { Open, Close, Word, Symbol, Text, End };
    struct Token {
        Kind kind = Kind::End;
        ControlWord word; ///< a Word's
        char symbol = 0;  ///< a Symbol's character after the backslash
    };

    Tokens(const char* position, const char* end) : m_position(position), m_end(end) {}

    Token next();
    /// Goes past the end of the group the scan is in.
    void skipGroup()
    {
        bool closed = false;
        m_position = lexer::skipGroup(m_position, m_end, closed);
    }
    const char* position() const { return m_position; }

private:
    const char* m_position;
    const char* m_end;
};

} // namespace rtf::lexer
