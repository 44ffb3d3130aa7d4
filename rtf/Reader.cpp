#include "Reader.h"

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
    const auto at = [](Destination destination) { return static_cast<std::size_t>(destination); };
    m_destinations[at(Destination::FontTable)] = &m_fontTable;
    m_destinations[at(Destination::ColorTable)] = &m_colorTable;
    m_destinations[at(Destination::StyleSheet)] = &m_styleSheet;
    m_destinations[at(Destination::FieldInstruction)] = &m_fieldInstruction;
    m_destinations[at(Destination::Picture)] = &m_pictureReader;
    m_destinations[at(Destination::UnicodePair)] = &m_unicodePair;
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
    m_state.textAtOpen = m_builder.length();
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
    const GroupState& outer = m_stack.back();
    // A paragraph word in a group that wrote text into the paragraph still counts for that
    // paragraph, as Word and LibreOffice read {\qc text}\par: the group's end restores it only
    // for the paragraphs after.
    if (m_state.destination == Destination::Text && m_builder.length() > std::max(m_state.textAtOpen, m_paragraphStart)) {
        const unsigned fields = differingParagraphFields(m_state.paragraph, outer.paragraph);
        if (fields != 0) [[unlikely]] {
            copyParagraphFields(m_carried, m_state.paragraph, fields);
            m_carriedFields |= fields;
        }
    }
    const Destination innerDestination = m_state.destination;
    const int innerField = m_state.field;
    m_state = outer;
    m_stack.pop_back();
    m_charChanged = true;
    m_charKeyKnown = false;
    m_paragraphChanged = true;
    // Tab sets made inside the group are unreachable now; dropping them keeps memory to one set per depth.
    while (!m_tabSets.empty() && m_tabSets.back().depth > depth()) {
        m_tabSets.pop_back();
        m_tabsChanged = true;
    }
    if (innerField != m_state.field && innerField >= 0) [[unlikely]]
        finishField(m_fields[static_cast<std::size_t>(innerField)]);
    if (innerDestination != m_state.destination) {
        if (DestinationReader* reader = m_destinations[static_cast<std::size_t>(innerDestination)])
            reader->finish();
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

// A character word, from the body loop and from the general path alike.
[[gnu::always_inline]] inline void Reader::applyCharWord(const CharWord& word, bool hasParameter, int parameter)
{
    setCharMember(word.member, word.field, charWordValue(word, hasParameter, parameter));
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
    // The slot cannot change inside the loop: the words that set it end the loop.
    const CharWordTable& charWords = m_state.fontSlot == FontSlot::High || m_state.fontSlot == FontSlot::DoubleByte
        ? kCharWordsAfterSlot
        : kCharWords;
    while (position < end) {
        const auto byte = static_cast<unsigned char>(*position);
        if (byte == '\\') {
            ControlWord word;
            if (end - position < 32 || !isLetter(static_cast<unsigned char>(position[1]))
                || !scanUsualWord(position + 1, word))
                break;
            const CharWord& charWord = charWords[static_cast<std::size_t>(word.keyword)];
            if (charWord.kind == CharWordKind::None) {
                m_position = word.end;
                apply(word.keyword, word.hasParameter, word.parameter);
                return true;
            }
            applyCharWord(charWord, word.hasParameter, word.parameter);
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
    m_position = m_pictureReader.hex(m_position, m_end);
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

namespace {

// The characters that a word stands for.
constexpr std::array<char16_t, 256> kSymbolWords = [] {
    std::array<char16_t, 256> table{};
    const auto set = [&table](Keyword keyword, char16_t character) { table[static_cast<std::size_t>(keyword)] = character; };
    set(Keyword::EmDash, u'\u2014');
    set(Keyword::EnDash, u'\u2013');
    set(Keyword::EmSpace, u'\u2003');
    set(Keyword::EnSpace, u'\u2002');
    set(Keyword::QuarterEmSpace, u'\u2005');
    set(Keyword::Bullet, u'\u2022');
    set(Keyword::LeftQuote, u'\u2018');
    set(Keyword::RightQuote, u'\u2019');
    set(Keyword::LeftDoubleQuote, u'\u201C');
    set(Keyword::RightDoubleQuote, u'\u201D');
    set(Keyword::ZeroWidthJoiner, u'\u200D');
    set(Keyword::ZeroWidthNonJoiner, u'\u200C');
    set(Keyword::LeftToRightMark, u'\u200E');
    set(Keyword::RightToLeftMark, u'\u200F');
    return table;
}();

// What kind of word each keyword is, so that a word goes straight to the code of its kind.
enum class WordKind : std::uint8_t { Destination, Character, Paragraph, Symbol, Break, Layout, Document, Font, Style, Note };

constexpr std::array<WordKind, 256> kWordKinds = [] {
    std::array<WordKind, 256> table{};
    const auto set = [&table](WordKind kind, std::initializer_list<Keyword> keywords) {
        for (const Keyword keyword : keywords)
            table[static_cast<std::size_t>(keyword)] = kind;
    };
    for (std::size_t keyword = 0; keyword < table.size(); ++keyword) {
        if (kCharWords[keyword].kind != CharWordKind::None)
            table[keyword] = WordKind::Character;
        else if (kSymbolWords[keyword] != 0)
            table[keyword] = WordKind::Symbol;
    }
    set(WordKind::Paragraph, {Keyword::AlignLeft, Keyword::AlignCenter, Keyword::AlignRight, Keyword::AlignJustify,
                              Keyword::LeftIndent, Keyword::RightIndent, Keyword::FirstLineIndent, Keyword::SpaceBefore,
                              Keyword::SpaceAfter, Keyword::PageBreakBefore});
    set(WordKind::Break, {Keyword::Paragraph, Keyword::Line, Keyword::Page, Keyword::Tab, Keyword::Cell, Keyword::Row});
    set(WordKind::Layout, {Keyword::ParagraphDefaults, Keyword::TabPosition, Keyword::BarTab, Keyword::TabCenter,
                           Keyword::TabRight, Keyword::TabDecimal});
    set(WordKind::Document, {Keyword::Unknown, Keyword::Rtf, Keyword::Ansi, Keyword::Mac, Keyword::Pc, Keyword::Pca,
                             Keyword::AnsiCodePage, Keyword::DefaultFont, Keyword::UnicodeSkip, Keyword::Unicode,
                             Keyword::Binary});
    set(WordKind::Font, {Keyword::Plain, Keyword::LowAnsiFonts, Keyword::HighAnsiFonts, Keyword::DoubleByteFonts,
                         Keyword::AssociatedFont});
    set(WordKind::Style, {Keyword::ParagraphStyle, Keyword::CharacterStyle, Keyword::SectionStyle, Keyword::TableStyle,
                          Keyword::BasedOn});
    set(WordKind::Note, {Keyword::NoteMark, Keyword::FootnoteStart, Keyword::EndnoteStart, Keyword::FootnoteArabic,
                         Keyword::FootnoteLowerLetter, Keyword::FootnoteUpperLetter, Keyword::FootnoteLowerRoman,
                         Keyword::FootnoteUpperRoman, Keyword::FootnoteSymbols, Keyword::EndnoteArabic,
                         Keyword::EndnoteLowerLetter, Keyword::EndnoteUpperLetter, Keyword::EndnoteLowerRoman,
                         Keyword::EndnoteUpperRoman, Keyword::EndnoteSymbols, Keyword::Endnote,
                         Keyword::NestedTableProperties});
    return table;
}();

} // namespace

// A word the loop through the body did not take. The destination in force sees it first, then
// the code of its kind.
void Reader::apply(Keyword keyword, bool hasParameter, int parameter)
{
    m_skip = 0;
    m_charChanged = true;
    m_charKeyKnown = false;
    m_paragraphChanged = true;
    const Word word{keyword, hasParameter, parameter};

    // \* marks the next word as an ignorable destination: a word this reader does not know
    // takes the rest of its group with it; a known one is applied as usual, wherever the \* stood.
    if (m_state.ignorable) {
        m_state.ignorable = false;
        if (keyword == Keyword::Unknown) {
            skipGroup();
            return;
        }
    }
    if (DestinationReader* reader = destinationReader()) {
        if (reader->word(word))
            return;
    }
    switch (kWordKinds[static_cast<std::size_t>(keyword)]) {
    case WordKind::Character:
        if (keyword == Keyword::Font && m_state.fontSlot != FontSlot::Any && m_state.fontSlot != FontSlot::Low)
            applyFontWord(word);
        else
            applyCharWord(kCharWords[static_cast<std::size_t>(keyword)], hasParameter, parameter);
        break;
    case WordKind::Paragraph:
        m_carriedFields &= ~applyParagraphWord(m_state.paragraph, word);
        break;
    case WordKind::Symbol:
        emitChar(kSymbolWords[static_cast<std::size_t>(keyword)]);
        break;
    case WordKind::Break: applyBreak(keyword); break;
    case WordKind::Layout: applyLayoutWord(word); break;
    case WordKind::Document: applyDocumentWord(word); break;
    case WordKind::Font: applyFontWord(word); break;
    case WordKind::Style: applyStyleWord(word); break;
    case WordKind::Note: applyNoteWord(word); break;
    case WordKind::Destination: applyDestination(keyword); break;
    }
}

// The words that end or break a paragraph, a line or a cell.
bool Reader::applyBreak(Keyword keyword)
{
    const bool inText = m_state.destination == Destination::Text;
    switch (keyword) {
    case Keyword::Paragraph:
        if (inText)
            paragraphBreak();
        return true;
    case Keyword::Line:
        if (inText)
            emitChar(kLineBreak);
        return true;
    case Keyword::Page:
        if (inText)
            pageBreak();
        return true;
    case Keyword::Tab:
        if (inText)
            emitChar(kTab);
        return true;
    case Keyword::Cell:
        if (inText) {
            if (m_pending != Pending::None)
                flushPending();
            m_pending = Pending::CellEnd;
        }
        return true;
    case Keyword::Row:
        if (inText) {
            if (m_pending == Pending::CellEnd)
                m_pending = Pending::None;
            paragraphBreak();
        }
        return true;
    default:
        return false;
    }
}

// \pard and the tab stops, which the paragraph words' function leaves to the reader.
bool Reader::applyLayoutWord(const Word& word)
{
    switch (word.keyword) {
    case Keyword::ParagraphDefaults:
        m_state.paragraph = ParagraphState{};
        m_state.nextTabKind = TabKind::Left;
        m_carriedFields = 0;
        applyStyle(m_styleSheet.paragraphStyle(0));
        return true;
    case Keyword::TabPosition: addTab(clampTwips(word.parameter)); return true;
    case Keyword::BarTab: m_state.nextTabKind = TabKind::Left; return true;
    case Keyword::TabCenter: m_state.nextTabKind = TabKind::Center; return true;
    case Keyword::TabRight: m_state.nextTabKind = TabKind::Right; return true;
    case Keyword::TabDecimal: m_state.nextTabKind = TabKind::Decimal; return true;
    default: return false;
    }
}

// The words of the document's header and of the text's encoding.
bool Reader::applyDocumentWord(const Word& word)
{
    const int parameter = word.parameter;
    switch (word.keyword) {
    case Keyword::Unknown:
    case Keyword::Rtf:
        return true;
    case Keyword::Ansi:
        m_ansiCodePage = 1252;
        tablesChanged();
        return true;
    case Keyword::Mac:
        m_ansiCodePage = 10000;
        tablesChanged();
        return true;
    case Keyword::Pc:
        m_ansiCodePage = 437;
        tablesChanged();
        return true;
    case Keyword::Pca:
        m_ansiCodePage = 850;
        tablesChanged();
        return true;
    case Keyword::AnsiCodePage:
        if (codepage::singleByteTable(parameter) != nullptr || codepage::isDoubleByte(parameter)) {
            m_ansiCodePage = parameter;
            tablesChanged();
        }
        return true;
    case Keyword::DefaultFont:
        m_defaultFont = parameter;
        tablesChanged();
        return true;
    case Keyword::UnicodeSkip:
        m_state.unicodeSkip = word.hasParameter ? std::max(parameter, 0) : 1;
        return true;
    case Keyword::Unicode:
        if (word.hasParameter) {
            const int value = parameter < 0 ? parameter + 65536 : parameter;
            emitChar(value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : kReplacement);
            m_skip = m_state.unicodeSkip;
        }
        return true;
    case Keyword::Binary: {
        const auto available = static_cast<std::size_t>(m_end - m_position);
        auto count = static_cast<std::size_t>(std::max(parameter, 0));
        if (count > available) {
            report(Problem::ShortBinary, "\\bin data runs past the end of the input");
            count = available;
        }
        if (DestinationReader* reader = destinationReader())
            reader->binary(std::string_view(m_position, count));
        m_position += count;
        return true;
    }
    default:
        return false;
    }
}

// The words that choose the faces of the text: \plain, and the associated faces of \loch,
// \hich and \dbch text. Word writes \loch\f1\hich\f1\dbch\f13 (or \af for the last two):
// ASCII text then shows in face 1, East Asian text in face 13. The text's bytes are read in the
// code page of the face named last, as Word and LibreOffice do.
bool Reader::applyFontWord(const Word& word)
{
    switch (word.keyword) {
    case Keyword::Plain:
        resetCharacter();
        return true;
    case Keyword::LowAnsiFonts:
        m_state.fontSlot = FontSlot::Low;
        m_state.textFont = kSameFont;
        return true;
    case Keyword::HighAnsiFonts:
        m_state.fontSlot = FontSlot::High;
        return true;
    case Keyword::DoubleByteFonts:
        m_state.fontSlot = FontSlot::DoubleByte;
        return true;
    case Keyword::Font:
    case Keyword::AssociatedFont: {
        const int font = std::max(word.parameter, 0);
        switch (m_state.fontSlot) {
        case FontSlot::Any:
            return true;
        case FontSlot::Low:
            setCharMember(&CharState::font, CharFormatCache::kFont, font);
            return true;
        case FontSlot::High:
            m_state.highFont = font;
            break;
        case FontSlot::DoubleByte:
            m_state.eastAsianFont = font;
            break;
        }
        if (word.keyword == Keyword::Font)
            m_state.textFont = font;
        return true;
    }
    default:
        return false;
    }
}

// \plain: the default character state; the link of a field's result stays.
void Reader::resetCharacter()
{
    const int link = m_state.character.link;
    m_state.character = CharState{};
    m_state.character.link = link;
    m_state.highFont = m_state.eastAsianFont = m_state.textFont = kSameFont;
}

// \s in the text: the style's paragraph properties, before the explicit words that follow.
bool Reader::applyStyleWord(const Word& word)
{
    switch (word.keyword) {
    case Keyword::ParagraphStyle:
        applyStyle(m_styleSheet.paragraphStyle(std::max(word.parameter, 0)));
        return true;
    case Keyword::CharacterStyle:
    case Keyword::SectionStyle:
    case Keyword::TableStyle:
    case Keyword::BasedOn:
        return true;
    default:
        return false;
    }
}

void Reader::applyStyle(const StyleProperties* style)
{
    if (style == nullptr)
        return;
    copyParagraphFields(m_state.paragraph, style->paragraph, style->paragraphFields);
    m_carriedFields &= ~style->paragraphFields;
}

// Footnote and endnote marks: \chftn shows the note's automatic number, in the format the
// document or section gives (\ftnnrlc, \aftnnchi ...). The notes themselves are not part of
// the text.
bool Reader::applyNoteWord(const Word& word)
{
    const auto format = [this](NoteKind kind, NumberFormat numbers) {
        m_noteFormats[static_cast<std::size_t>(kind)] = numbers;
        return true;
    };
    switch (word.keyword) {
    case Keyword::NoteMark:
        if (m_state.destination == Destination::Text)
            emitNoteMark();
        return true;
    case Keyword::FootnoteStart:
        m_noteNumbers[0] = std::clamp(word.parameter, 0, 1'000'000);
        return true;
    case Keyword::EndnoteStart:
        m_noteNumbers[1] = std::clamp(word.parameter, 0, 1'000'000);
        return true;
    case Keyword::FootnoteArabic: return format(NoteKind::Footnote, NumberFormat::Arabic);
    case Keyword::FootnoteLowerLetter: return format(NoteKind::Footnote, NumberFormat::LowerLetter);
    case Keyword::FootnoteUpperLetter: return format(NoteKind::Footnote, NumberFormat::UpperLetter);
    case Keyword::FootnoteLowerRoman: return format(NoteKind::Footnote, NumberFormat::LowerRoman);
    case Keyword::FootnoteUpperRoman: return format(NoteKind::Footnote, NumberFormat::UpperRoman);
    case Keyword::FootnoteSymbols: return format(NoteKind::Footnote, NumberFormat::Symbols);
    case Keyword::EndnoteArabic: return format(NoteKind::Endnote, NumberFormat::Arabic);
    case Keyword::EndnoteLowerLetter: return format(NoteKind::Endnote, NumberFormat::LowerLetter);
    case Keyword::EndnoteUpperLetter: return format(NoteKind::Endnote, NumberFormat::UpperLetter);
    case Keyword::EndnoteLowerRoman: return format(NoteKind::Endnote, NumberFormat::LowerRoman);
    case Keyword::EndnoteUpperRoman: return format(NoteKind::Endnote, NumberFormat::UpperRoman);
    case Keyword::EndnoteSymbols: return format(NoteKind::Endnote, NumberFormat::Symbols);
    case Keyword::Endnote:
    case Keyword::NestedTableProperties:
        return true;
    default:
        return false;
    }
}

void Reader::enterDestination(Destination destination)
{
    m_state.destination = destination;
    if (DestinationReader* reader = destinationReader())
        reader->start();
}

// The words that start a group of their own kind; the others of this kind are skipped whole.
void Reader::applyDestination(Keyword keyword)
{
    switch (keyword) {
    case Keyword::FontTable:
        enterDestination(Destination::FontTable);
        break;
    case Keyword::ColorTable:
        enterDestination(Destination::ColorTable);
        break;
    case Keyword::StyleSheet:
        enterDestination(Destination::StyleSheet);
        break;
    case Keyword::UnicodePair:
        m_state.outsidePair = m_state.destination;
        enterDestination(Destination::UnicodePair);
        break;
    case Keyword::Field:
        m_fields.emplace_back();
        m_fields.back().textAtStart = m_builder.length();
        m_state.field = static_cast<int>(m_fields.size() - 1);
        m_state.destination = Destination::Text;
        break;
    case Keyword::FieldInstruction:
        if (m_state.field < 0)
            skipGroup();
        else
            enterDestination(Destination::FieldInstruction);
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
        enterDestination(Destination::Picture);
        break;
    case Keyword::ShapePicture:
    case Keyword::UnicodeHalf:
        break;
    default:
        skipGroup();
        break;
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
