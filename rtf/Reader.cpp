#include "Reader.h"

#include "FontFaces.h"
#include "Unicode.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

constexpr bool isLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }
constexpr bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

constexpr std::array<std::int8_t, 256> kHexValue = [] {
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

// Bytes that the fast scanner copies straight into the text: printable ASCII but the three
// characters that start RTF syntax.
// A table, since text and syntax alternate every few bytes in formatted files.
constexpr std::array<bool, 256> kPlainByte = [] {
    std::array<bool, 256> table{};
    for (int byte = 0x20; byte < 0x80; ++byte)
        table[static_cast<std::size_t>(byte)] = byte != '\\' && byte != '{' && byte != '}';
    return table;
}();
constexpr bool isPlainByte(unsigned char byte) { return kPlainByte[byte]; }

std::size_t plainRunLength(const unsigned char* begin, const unsigned char* end)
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

int clampTwips(int value) { return std::clamp(value, -kMaxTwips, kMaxTwips); }

// The words that set one member of the character state, which make up most words of a formatted
// file: a table says which member and how the parameter gives its value, so that they take one
// path without the keyword switch.
enum class CharWordKind : std::uint8_t {
    None,
    Switch, ///< on without a parameter or with one other than 0
    Off,    ///< always 0
    Number, ///< the parameter, not below 0
    Size,   ///< half points: the parameter up to the largest size, 24 when missing or not above 0
};
struct CharWord {
    int CharState::*member = nullptr;
    CharWordKind kind = CharWordKind::None;
    CharFormatCache::KeyField field; ///< the member's place in the packed key
};
constexpr std::array<CharWord, 256> kCharWords = [] {
    std::array<CharWord, 256> table{};
    const auto set = [&table](Keyword keyword, int CharState::*member, CharWordKind kind,
                              CharFormatCache::KeyField field) {
        table[static_cast<std::size_t>(keyword)] = CharWord{member, kind, field};
    };
    set(Keyword::Bold, &CharState::bold, CharWordKind::Switch, CharFormatCache::kBold);
    set(Keyword::Italic, &CharState::italic, CharWordKind::Switch, CharFormatCache::kItalic);
    set(Keyword::Underline, &CharState::underline, CharWordKind::Switch, CharFormatCache::kUnderline);
    set(Keyword::UnderlineNone, &CharState::underline, CharWordKind::Off, CharFormatCache::kUnderline);
    set(Keyword::Strike, &CharState::strikeOut, CharWordKind::Switch, CharFormatCache::kStrikeOut);
    set(Keyword::Font, &CharState::font, CharWordKind::Number, CharFormatCache::kFont);
    set(Keyword::FontSize, &CharState::halfPoints, CharWordKind::Size, CharFormatCache::kHalfPoints);
    set(Keyword::ColorIndex, &CharState::color, CharWordKind::Number, CharFormatCache::kColor);
    return table;
}();

// The value a CharWord gives its member.
int charWordValue(CharWordKind kind, bool hasParameter, int parameter)
{
    switch (kind) {
    case CharWordKind::Switch:
        return static_cast<int>(!hasParameter || parameter != 0);
    case CharWordKind::Number:
        return std::max(parameter, 0);
    case CharWordKind::Size:
        return parameter > 0 ? std::min(parameter, kMaxHalfPoints) : 24;
    case CharWordKind::None:
    case CharWordKind::Off:
        break;
    }
    return 0;
}

} // namespace

Reader::Reader(std::string_view bytes, Diagnostics* diagnostics)
    : m_begin(bytes.data())
    , m_position(bytes.data())
    , m_end(bytes.data() + bytes.size())
    , m_diagnostics(diagnostics)
    , m_builder(m_document)
    // Formats copy their face names and link targets; past this the reader stops adding links to new formats.
    , m_formatBudget(8 * bytes.size() + (4u << 20))
{
    m_builder.reserveText(bytes.size());
    // Densely formatted text changes format every twenty bytes or so. Reserving for that up front
    // spares the copies and fresh pages of a growing run list, which cost more than the reading;
    // pages of the reservation that no run reaches are never touched.
    m_document.runs.reserve(bytes.size() / 16);
}

void Reader::report(Problem problem, std::string_view message)
{
    const auto bit = static_cast<std::uint32_t>(problem);
    if (m_diagnostics == nullptr || (m_reported & bit) != 0)
        return;
    m_reported |= bit;
    m_diagnostics->report(static_cast<std::size_t>(m_position - m_begin), message);
}

Document Reader::read()
{
    while (m_position < m_end && *m_position != '{')
        ++m_position;
    bool started = false;
    while (m_position < m_end) {
        const char byte = *m_position;
        // Groups first: the body loop stops at them, and asking it first costs a call per brace
        // in a file of many small groups.
        if (byte == '{') {
            ++m_position;
            openGroup();
            started = true;
            continue;
        }
        if (byte == '}') {
            ++m_position;
            closeGroup();
        } else if (inBody() && readBody()) {
            // A word the body loop handed on may have ended the document's group.
        } else {
            readToken(byte);
        }
        if (started && m_stack.empty())
            break;
    }
    flushBytes();
    if (!m_stack.empty()) {
        report(Problem::Truncated, "the input ends inside a group");
    } else {
        const auto trailing = std::find_if(m_position, m_end, [](char byte) {
            return byte != ' ' && byte != '\r' && byte != '\n' && byte != '\t' && byte != '\0';
        });
        if (trailing != m_end)
            report(Problem::AfterEnd, "text after the document's closing brace is ignored");
    }
    // The last \par closes the last paragraph rather than opening an empty one, as in the
    // files WordPad and Word write; a pending cell end has nothing after it to separate.
    m_pending = Pending::None;
    m_builder.finish();
    faces::mapSymbolCharacters(m_document, m_builder);
    return std::move(m_document);
}

// A control word or symbol, a line end, or text, where the body loop did not read.
void Reader::readToken(char byte)
{
    switch (byte) {
    case '\\':
        ++m_position;
        readControl();
        break;
    case '\r':
    case '\n':
        ++m_position;
        break;
    default:
        readText();
        break;
    }
}

void Reader::openGroup()
{
    if (!m_pendingBytes.empty())
        flushBytes();
    m_skip = 0;
    if (depth() >= kMaxGroupDepth) {
        ++m_overflow;
        report(Problem::DeepGroups, "groups nested too deeply are merged into their parent");
        return;
    }
    m_stack.push_back(m_state);
    m_state.ignorable = false;
}

void Reader::closeGroup()
{
    if (!m_pendingBytes.empty())
        flushBytes();
    m_skip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty())
        return;
    const GroupState inner = m_state;
    m_state = m_stack.back();
    m_stack.pop_back();
    m_charChanged = true;
    m_charKeyKnown = false;
    m_paragraphChanged = true;
    // Tab sets made inside the group are unreachable now; dropping them keeps memory to one set per depth.
    while (!m_tabSets.empty() && m_tabSets.back().depth > depth()) {
        m_tabSets.pop_back();
        m_tabsChanged = true;
    }
    if (inner.destination != m_state.destination)
        endDestination(inner);
}

void Reader::endDestination(const GroupState& inner)
{
    switch (inner.destination) {
    case Destination::FontTable:
        if (m_fontOpen)
            finishFont();
        break;
    case Destination::ColorTable:
        if (m_colorSet)
            finishColor();
        break;
    case Destination::Picture:
        finishPicture();
        break;
    case Destination::Text:
    case Destination::FieldInstruction:
        break;
    }
}

// Skips the rest of the current group without interpreting it, only honouring \bin so that
// braces inside binary data do not count. The root group is never skipped.
void Reader::skipGroup()
{
    if (depth() < 2 && m_overflow == 0)
        return;
    std::size_t level = 1;
    const auto* position = reinterpret_cast<const unsigned char*>(m_position);
    const auto* const end = reinterpret_cast<const unsigned char*>(m_end);
    while (position < end) {
        const unsigned char byte = *position++;
        if (byte == '{') {
            ++level;
        } else if (byte == '}') {
            if (--level == 0)
                break;
        } else if (byte == '\\' && position < end) {
            if (!isLetter(*position)) {
                ++position;
                continue;
            }
            const unsigned char* word = position;
            while (position < end && isLetter(*position))
                ++position;
            if (position - word != 3 || std::memcmp(word, "bin", 3) != 0)
                continue;
            std::int64_t count = 0;
            while (position < end && isDigit(*position)) {
                count = std::min<std::int64_t>(count * 10 + (*position - '0'), kMaxParameter);
                ++position;
            }
            if (position < end && *position == ' ')
                ++position;
            position += std::min<std::int64_t>(count, end - position);
        }
    }
    m_position = reinterpret_cast<const char*>(position);
    if (level == 0)
        closeGroup();
}

// A format word of the body: the member set, and the packed key of the state kept up to date
// with it, so that finding the format after it reads no member back. A value too large for the
// key leaves the key to be packed again from the state.
inline void Reader::setCharMember(int CharState::*member, CharFormatCache::KeyField field, int value)
{
    m_state.character.*member = value;
    const std::uint64_t bits = std::uint64_t(static_cast<std::uint32_t>(value)) + field.bias;
    m_charKey = (m_charKey & ~field.mask()) | (bits << field.shift);
    m_charKeyKnown &= bits < (std::uint64_t{1} << field.width);
    m_charChanged = true;
}

// Body text of the document, with no \uN fallback or double-byte character under way: what the
// body loop may read.
bool Reader::inBody() const
{
    return m_state.destination == Destination::Text && !m_state.ignorable && m_skip == 0 && m_pendingBytes.empty()
        && !m_awaitingTrail;
}

// The loop through the body of a formatted document: printable ASCII text and the words that set
// one member of the character state (nearly all of a densely formatted file), read without
// leaving the loop. Any other word is applied and ends the loop, since it may change what follows;
// anything else ends it before it is read. False when nothing was read.
bool Reader::readBody()
{
    const char* const start = m_position;
    const char* position = m_position;
    const char* const end = m_end;
    while (position < end) {
        const auto byte = static_cast<unsigned char>(*position);
        if (byte == '\\') {
            ControlWord word;
            if (end - position < 32 || !isLetter(static_cast<unsigned char>(position[1]))
                || !scanUsualWord(position + 1, word))
                break;
            const CharWord charWord = kCharWords[static_cast<std::size_t>(word.keyword)];
            if (charWord.kind == CharWordKind::None) {
                m_position = word.end;
                apply(word.keyword, word.hasParameter, word.parameter);
                return true;
            }
            setCharMember(charWord.member, charWord.field,
                          charWordValue(charWord.kind, word.hasParameter, word.parameter));
            position = word.end;
        } else if (isPlainByte(byte)) {
            // Formats first, which also tells whether the code page of the text keeps ASCII as
            // it is; if not, the byte-wise reader takes over with the formats already in place.
            beginContent();
            if (!m_asciiText)
                break;
            const auto* text = reinterpret_cast<const unsigned char*>(position);
            const std::size_t length = plainRunLength(text, reinterpret_cast<const unsigned char*>(end));
            if (end - position >= 16)
                m_builder.appendPaddedAscii(std::string_view(position, length));
            else
                m_builder.appendAscii(std::string_view(position, length));
            position += length;
        } else if (byte == '\r' || byte == '\n') {
            ++position;
        } else {
            break;
        }
    }
    m_position = position;
    return m_position != start;
}

void Reader::readText()
{
    if (m_state.destination == Destination::Picture) {
        readHex();
        return;
    }
    while (m_position < m_end) {
        if (m_state.destination == Destination::Text && m_skip == 0 && !m_awaitingTrail) {
            if (!m_pendingBytes.empty())
                flushBytes();
            // The byte first: text in formatted files ends at a backslash a few bytes on.
            if (!m_state.ignorable && isPlainByte(static_cast<unsigned char>(*m_position))
                && currentCodePage().asciiIdentity) {
                readBody();
                return;
            }
        }
        const auto byte = static_cast<unsigned char>(*m_position);
        if (byte == '\\' || byte == '{' || byte == '}')
            return;
        ++m_position;
        if (byte == '\r' || byte == '\n')
            continue;
        if (byte == '\t') {
            if (m_skip > 0)
                --m_skip;
            else
                emitChar(kTab);
        } else if (byte >= 0x20) {
            emitByte(byte);
        }
    }
}

void Reader::readHex()
{
    const auto* position = reinterpret_cast<const unsigned char*>(m_position);
    const auto* const end = reinterpret_cast<const unsigned char*>(m_end);
    std::string& data = m_picture.data;
    while (position < end) {
        const unsigned char byte = *position;
        if (byte == '\\' || byte == '{' || byte == '}')
            break;
        ++position;
        const int value = kHexValue[byte];
        if (value < 0)
            continue;
        if (m_nibble < 0) {
            m_nibble = value;
        } else {
            data.push_back(static_cast<char>((m_nibble << 4) | value));
            m_nibble = -1;
        }
    }
    m_position = reinterpret_cast<const char*>(position);
}

void Reader::readControl()
{
    const char* position = m_position;
    if (position == m_end)
        return;
    const auto first = static_cast<unsigned char>(*position);
    if (!isLetter(first)) {
        m_position = position + 1;
        readControlSymbol(static_cast<char>(first));
        return;
    }
    if (!m_pendingBytes.empty())
        flushBytes();
    ControlWord word;
    if (!scanShortWord(position, word))
        scanWord(position, word);
    m_position = word.end;
    apply(word.keyword, word.hasParameter, word.parameter);
}

// The usual word of a formatted body, where at least 32 bytes are left: up to 8 letters, then an
// optional sign and up to 9 digits, then the delimiting space. No byte past the 19th is looked
// at, so the end of the input needs no test, and the number cannot overflow. False for a longer
// word or number, which the general scanners read.
[[gnu::always_inline]] inline bool Reader::scanUsualWord(const char* position, ControlWord& word)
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

// The optional numeric parameter after a control word's letters, saturated at the
// parameter cap, and the one space that may end the word.
[[gnu::always_inline]] inline void Reader::scanParameter(const char* position, ControlWord& word)
{
    const char* const end = m_end;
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

// A word of up to 8 letters, its letters packed into an integer as they are read so that the
// lookup needs no second pass; false for a longer word, which scanWord then reads.
[[gnu::always_inline]] inline bool Reader::scanShortWord(const char* position, ControlWord& word)
{
    const char* const end = m_end;
    std::uint64_t packed = 0;
    int shift = 0;
    for (; position < end && isLetter(static_cast<unsigned char>(*position)); ++position, shift += 8) {
        if (shift == 8 * kShortWordLength)
            return false;
        packed |= std::uint64_t(static_cast<unsigned char>(*position)) << shift;
    }
    scanParameter(position, word);
    word.keyword = findShortKeyword(packed);
    return true;
}

// The general case, byte by byte: any length, parameters that saturate, and the end of the input.
void Reader::scanWord(const char* position, ControlWord& word)
{
    const char* const end = m_end;
    const char* letters = position;
    while (position < end && isLetter(static_cast<unsigned char>(*position)))
        ++position;
    const auto length = static_cast<std::size_t>(position - letters);

    scanParameter(position, word);
    word.keyword = Keyword::Unknown;
    if (length > kMaxWordLength)
        report(Problem::LongWord, "a control word longer than 32 letters is ignored");
    else
        word.keyword = findKeyword(std::string_view(letters, length));
}

void Reader::readControlSymbol(char symbol)
{
    switch (symbol) {
    case '\'': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_position < m_end && kHexValue[static_cast<unsigned char>(*m_position)] >= 0) {
            value = value * 16 + kHexValue[static_cast<unsigned char>(*m_position)];
            ++m_position;
            ++digits;
        }
        if (digits > 0)
            emitByte(static_cast<std::uint8_t>(value));
        return;
    }
    case '\\':
    case '{':
    case '}':
        emitSymbol(static_cast<char16_t>(symbol));
        return;
    default:
        break;
    }
    flushBytes();
    switch (symbol) {
    case '~':
        emitSymbol(u'\u00A0');
        return;
    case '-':
        emitSymbol(u'\u00AD');
        return;
    case '_':
        emitSymbol(u'\u2011');
        return;
    case '*':
        m_state.ignorable = true;
        return;
    case '\r':
    case '\n':
        m_skip = 0;
        if (m_state.destination == Destination::Text)
            paragraphBreak();
        return;
    case '\t':
        m_skip = 0;
        if (m_state.destination == Destination::Text)
            emitChar(kTab);
        return;
    default:
        m_skip = 0;
        return;
    }
}

void Reader::applyDestination(Keyword keyword)
{
    switch (keyword) {
    case Keyword::FontTable:
        m_state.destination = Destination::FontTable;
        m_fontOpen = false;
        break;
    case Keyword::ColorTable:
        m_state.destination = Destination::ColorTable;
        m_colors.clear();
        m_colorSet = false;
        tablesChanged();
        break;
    case Keyword::Field:
        m_fields.emplace_back();
        m_state.field = static_cast<int>(m_fields.size() - 1);
        m_state.destination = Destination::Text;
        break;
    case Keyword::FieldInstruction:
        if (m_state.field < 0)
            skipGroup();
        else
            m_state.destination = Destination::FieldInstruction;
        break;
    case Keyword::FieldResult:
        m_state.destination = Destination::Text;
        if (m_state.field >= 0) {
            const int link = linkOf(m_fields[static_cast<std::size_t>(m_state.field)]);
            if (link >= 0)
                m_state.character.link = link;
        }
        break;
    case Keyword::Picture:
        m_state.destination = Destination::Picture;
        startPicture();
        break;
    case Keyword::ShapePicture:
        break;
    default:
        skipGroup();
        break;
    }
}

void Reader::apply(Keyword keyword, bool hasParameter, int parameter)
{
    m_skip = 0;
    const bool on = !hasParameter || parameter != 0;
    CharState& character = m_state.character;
    ParagraphState& paragraph = m_state.paragraph;
    const bool inText = m_state.destination == Destination::Text;
    m_charChanged = true;
    m_charKeyKnown = false;
    m_paragraphChanged = true;

    if (m_state.ignorable) {
        m_state.ignorable = false;
        const bool understood = keyword == Keyword::FieldInstruction || keyword == Keyword::ShapePicture
            || keyword == Keyword::Picture || keyword == Keyword::FieldResult;
        if (!understood) {
            skipGroup();
            return;
        }
    }

    switch (keyword) {
    case Keyword::Unknown:
    case Keyword::Rtf:
        break;
    case Keyword::Ignorable:
    case Keyword::FontTable:
    case Keyword::ColorTable:
    case Keyword::Field:
    case Keyword::FieldInstruction:
    case Keyword::FieldResult:
    case Keyword::Picture:
    case Keyword::ShapePicture:
        applyDestination(keyword);
        break;

    case Keyword::Ansi:
        m_ansiCodePage = 1252;
        tablesChanged();
        break;
    case Keyword::Mac:
        m_ansiCodePage = 10000;
        tablesChanged();
        break;
    case Keyword::Pc:
        m_ansiCodePage = 437;
        tablesChanged();
        break;
    case Keyword::Pca:
        m_ansiCodePage = 850;
        tablesChanged();
        break;
    case Keyword::AnsiCodePage:
        if (codepage::singleByteTable(parameter) != nullptr || codepage::isDoubleByte(parameter)) {
            m_ansiCodePage = parameter;
            tablesChanged();
        }
        break;
    case Keyword::DefaultFont:
        m_defaultFont = parameter;
        tablesChanged();
        break;
    case Keyword::UnicodeSkip:
        m_state.unicodeSkip = hasParameter ? std::max(parameter, 0) : 1;
        break;
    case Keyword::Unicode:
        if (hasParameter) {
            const int value = parameter < 0 ? parameter + 65536 : parameter;
            emitChar(value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : kReplacement);
            m_skip = m_state.unicodeSkip;
        }
        break;
    case Keyword::Binary: {
        const auto available = static_cast<std::size_t>(m_end - m_position);
        auto count = static_cast<std::size_t>(std::max(parameter, 0));
        if (count > available) {
            report(Problem::ShortBinary, "\\bin data runs past the end of the input");
            count = available;
        }
        if (m_state.destination == Destination::Picture)
            m_picture.data.append(m_position, count);
        m_position += count;
        break;
    }

    case Keyword::Font:
        if (m_state.destination == Destination::FontTable) {
            if (m_fontOpen)
                finishFont();
            m_fontOpen = true;
            m_fontNumber = std::max(parameter, 0);
            m_font = FontEntry{};
            m_fontName.clear();
        } else {
            character.font = std::max(parameter, 0);
        }
        break;
    case Keyword::FontCharset:
        m_font.charset = std::clamp(parameter, 0, 255);
        m_font.charsetGiven = true;
        break;
    case Keyword::FontPitch:
        m_font.pitchAndFamily = (m_font.pitchAndFamily & 0xF0) | (parameter & 3);
        break;
    case Keyword::FontNil:
    case Keyword::FontBidi:
    case Keyword::FontRoman:
    case Keyword::FontSwiss:
    case Keyword::FontModern:
    case Keyword::FontScript:
    case Keyword::FontDecor:
    case Keyword::FontTech: {
        int family = 0;
        switch (keyword) {
        case Keyword::FontRoman: family = 1; break;
        case Keyword::FontSwiss: family = 2; break;
        case Keyword::FontModern: family = 3; break;
        case Keyword::FontScript: family = 4; break;
        case Keyword::FontDecor:
        case Keyword::FontTech: family = 5; break;
        default: break;
        }
        m_font.pitchAndFamily = (m_font.pitchAndFamily & 0x03) | (family << 4);
        break;
    }
    case Keyword::Red:
        m_color.red = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
        m_colorSet = true;
        break;
    case Keyword::Green:
        m_color.green = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
        m_colorSet = true;
        break;
    case Keyword::Blue:
        m_color.blue = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
        m_colorSet = true;
        break;

    case Keyword::Plain: {
        const int link = character.link;
        character = CharState{};
        character.link = link;
        break;
    }
    case Keyword::Bold: character.bold = on; break;
    case Keyword::Italic: character.italic = on; break;
    case Keyword::Underline: character.underline = on; break;
    case Keyword::UnderlineNone: character.underline = false; break;
    case Keyword::Strike: character.strikeOut = on; break;
    case Keyword::Superscript: character.vertical = VerticalAlignment::Superscript; break;
    case Keyword::Subscript: character.vertical = VerticalAlignment::Subscript; break;
    case Keyword::NoSuperSub: character.vertical = VerticalAlignment::Baseline; break;
    case Keyword::FontSize:
        character.halfPoints = hasParameter && parameter > 0 ? std::min(parameter, kMaxHalfPoints) : 24;
        break;
    case Keyword::ColorIndex: character.color = std::max(parameter, 0); break;

    case Keyword::ParagraphDefaults:
        paragraph = ParagraphState{};
        m_state.nextTabKind = TabKind::Left;
        break;
    case Keyword::AlignLeft: paragraph.alignment = Alignment::Left; break;
    case Keyword::AlignCenter: paragraph.alignment = Alignment::Center; break;
    case Keyword::AlignRight: paragraph.alignment = Alignment::Right; break;
    case Keyword::AlignJustify: paragraph.alignment = Alignment::Justify; break;
    case Keyword::LeftIndent: paragraph.leftIndent = clampTwips(parameter); break;
    case Keyword::RightIndent: paragraph.rightIndent = clampTwips(parameter); break;
    case Keyword::FirstLineIndent: paragraph.firstLineIndent = clampTwips(parameter); break;
    case Keyword::SpaceBefore: paragraph.spaceBefore = clampTwips(parameter); break;
    case Keyword::SpaceAfter: paragraph.spaceAfter = clampTwips(parameter); break;
    case Keyword::TabPosition: addTab(clampTwips(parameter)); break;
    case Keyword::BarTab: m_state.nextTabKind = TabKind::Left; break;
    case Keyword::TabCenter: m_state.nextTabKind = TabKind::Center; break;
    case Keyword::TabRight: m_state.nextTabKind = TabKind::Right; break;
    case Keyword::TabDecimal: m_state.nextTabKind = TabKind::Decimal; break;
    case Keyword::PageBreakBefore: paragraph.pageBreakBefore = on; break;

    case Keyword::Paragraph:
        if (inText)
            paragraphBreak();
        break;
    case Keyword::Line:
        if (inText)
            emitChar(kLineBreak);
        break;
    case Keyword::Page:
        if (inText)
            pageBreak();
        break;
    case Keyword::Tab:
        if (inText)
            emitChar(kTab);
        break;
    case Keyword::Cell:
        if (inText) {
            if (m_pending != Pending::None)
                flushPending();
            m_pending = Pending::CellEnd;
        }
        break;
    case Keyword::Row:
        if (inText) {
            if (m_pending == Pending::CellEnd)
                m_pending = Pending::None;
            paragraphBreak();
        }
        break;

    case Keyword::EmDash: emitChar(u'\u2014'); break;
    case Keyword::EnDash: emitChar(u'\u2013'); break;
    case Keyword::EmSpace: emitChar(u'\u2003'); break;
    case Keyword::EnSpace: emitChar(u'\u2002'); break;
    case Keyword::QuarterEmSpace: emitChar(u'\u2005'); break;
    case Keyword::Bullet: emitChar(u'\u2022'); break;
    case Keyword::LeftQuote: emitChar(u'\u2018'); break;
    case Keyword::RightQuote: emitChar(u'\u2019'); break;
    case Keyword::LeftDoubleQuote: emitChar(u'\u201C'); break;
    case Keyword::RightDoubleQuote: emitChar(u'\u201D'); break;
    case Keyword::ZeroWidthJoiner: emitChar(u'\u200D'); break;
    case Keyword::ZeroWidthNonJoiner: emitChar(u'\u200C'); break;
    case Keyword::LeftToRightMark: emitChar(u'\u200E'); break;
    case Keyword::RightToLeftMark: emitChar(u'\u200F'); break;

    case Keyword::PngBlip: m_pictureKind = PictureKind::Png; break;
    case Keyword::JpegBlip: m_pictureKind = PictureKind::Jpeg; break;
    case Keyword::OtherBlip: m_pictureKind = PictureKind::Other; break;
    case Keyword::PictureWidth: m_pictureWidth = std::clamp(parameter, 0, kMaxTwips); break;
    case Keyword::PictureHeight: m_pictureHeight = std::clamp(parameter, 0, kMaxTwips); break;
    case Keyword::PictureWidthGoal: m_pictureWidthGoal = std::clamp(parameter, 0, kMaxTwips); break;
    case Keyword::PictureHeightGoal: m_pictureHeightGoal = std::clamp(parameter, 0, kMaxTwips); break;
    case Keyword::PictureScaleX: m_pictureScaleX = std::clamp(parameter, 1, 10000); break;
    case Keyword::PictureScaleY: m_pictureScaleY = std::clamp(parameter, 1, 10000); break;
    }
}

bool looksLikeRtf(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::size_t start = bytes.find_first_not_of(" \t\r\n\f\v");
    return start != std::string_view::npos && bytes.substr(start).starts_with("{\\rtf");
}

std::optional<Document> readRtf(std::string_view bytes, Diagnostics* diagnostics)
{
    if (!looksLikeRtf(bytes))
        return std::nullopt;
    Reader reader(bytes, diagnostics);
    return reader.read();
}

Document readDocument(std::string_view bytes)
{
    if (std::optional<Document> document = readRtf(bytes))
        return std::move(*document);
    return readPlainText(bytes);
}

} // namespace rtf
