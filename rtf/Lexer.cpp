/*
 * Scans RTF bytes for what the inlined scanners leave over: words too long for scanShortWord,
 * whole groups to be passed over, and a token stream for looking ahead. Each word scan leaves the
 * place to read on in ControlWord::end. After \bin both skipGroup and Tokens::next go on from
 * there through binaryEnd, since a brace inside binary data would otherwise open or close a group.
 */
#include "Lexer.h"

#include <string_view>

namespace rtf::lexer {

bool scanLongWord(const char* position, const char* end, ControlWord& word)
{
    const char* letters = position;
    // scanShortWord has seen the first letters.
    position += std::min<std::ptrdiff_t>(kShortWordLength, end - position);
    while (position < end && isLetter(static_cast<unsigned char>(*position)))
        ++position;
    const auto length = static_cast<std::size_t>(position - letters);
    // Scanned even when the word proves too long, so that word.end is set and the caller can go on
    // behind it.
    scanParameter(position, end, word);
    if (length > kMaxWordLength) {
        word.keyword = Keyword::Unknown;
        return false;
    }
    word.keyword = findKeyword(std::string_view(letters, length));
    return true;
}

// Byte by byte, since skipped groups are mostly hex data, with few words: only \bin among them
// matters, and a word of three letters needs no lookup to be known as one.
const char* skipGroup(const char* position, const char* end, bool& closed)
{
    // Starts at 1 because the group's own '{' already lies behind `position`.
    std::size_t level = 1;
    while (position < end) {
        const auto byte = static_cast<unsigned char>(*position++);
        if (byte == '{') {
            ++level;
        } else if (byte == '}') {
            if (--level == 0) {
                closed = true;
                return position;
            }
        } else if (byte == '\\' && position < end) {
            // The escaped character is stepped over, so \{ and \} leave the level alone.
            if (!isLetter(static_cast<unsigned char>(*position))) {
                ++position;
                continue;
            }
            const char* letters = position;
            while (position < end && isLetter(static_cast<unsigned char>(*position)))
                ++position;
            if (position - letters != 3 || std::memcmp(letters, "bin", 3) != 0)
                continue;
            ControlWord word;
            scanParameter(position, end, word);
            // In "\bin3 }}}" the three braces are data: the scan goes on behind them with the
            // level unchanged.
            position = binaryEnd(word.end, end, word.parameter);
        }
    }
    closed = false;
    return position;
}

// "ab\b1 c" gives Text, Word with parameter 1, Text, then End on every further call.
Tokens::Token Tokens::next()
{
    Token token;
    while (m_position < m_end) {
        const auto byte = static_cast<unsigned char>(*m_position);
        if (byte == '{' || byte == '}') {
            ++m_position;
            token.kind = byte == '{' ? Kind::Open : Kind::Close;
            return token;
        }
        // Line breaks are dropped only between tokens; one inside a run of text stays within its
        // Text token.
        if (byte == '\r' || byte == '\n') {
            ++m_position;
            continue;
        }
        if (byte != '\\') {
            while (m_position < m_end && *m_position != '\\' && *m_position != '{' && *m_position != '}')
                ++m_position;
            token.kind = Kind::Text;
            return token;
        }
        if (++m_position == m_end)
            break;
        const auto first = static_cast<unsigned char>(*m_position);
        if (!isLetter(first)) {
            ++m_position;
            if (first == '\'')
                scanHexByte(m_position, m_end);
            token.kind = Kind::Symbol;
            token.symbol = static_cast<char>(first);
            return token;
        }
        scanWord(m_position, m_end, token.word);
        m_position = token.word.end;
        if (token.word.keyword == Keyword::Binary)
            m_position = binaryEnd(m_position, m_end, token.word.parameter);
        token.kind = Kind::Word;
        return token;
    }
    token.kind = Kind::End;
    return token;
}

} // namespace rtf::lexer
