#include "Reader.h"

#include "FontFaces.h"
#include "Unicode.h"

#include <algorithm>

namespace rtf {

using lexer::isLetter;
using lexer::isPlainByte;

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
    m_destinations[at(Destination::ListTable)] = &m_listTable;
    m_destinations[at(Destination::ListOverrides)] = &m_listOverrides;
    m_destinations[at(Destination::Numbering)] = &m_numbering;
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
    // files WordPad and Word write.
    m_pending = Pending::None;
    finishTables();
    finishParts();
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
    m_state.paragraphWords = false;
    m_state.textAtOpen = m_builder.length();
    m_state.outerTableLevel = std::max(m_state.outerTableLevel, m_state.tableLevel);
    if (m_state.destination != Destination::Text) [[unlikely]] {
        if (DestinationReader* reader = destinationReader())
            reader->groupOpened();
    }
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
    if (m_state.paragraphWords && m_state.destination == Destination::Text
        && m_builder.length() > std::max(m_state.textAtOpen, m_paragraphStart)) {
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
    // (One test for both: Destination::Text is 0.)
    static_assert(static_cast<unsigned>(Destination::Text) == 0);
    if ((static_cast<unsigned>(innerDestination) | static_cast<unsigned>(m_state.destination)) != 0) [[unlikely]]
        closeDestinationGroup(innerDestination);
}

// A group in a destination other than the text ended, or one that started such a destination:
// the reader of the destination the group started finishes, and the reader of the destination
// it opened in, in force again, hears of its end.
void Reader::closeDestinationGroup(Destination inner)
{
    if (inner != m_state.destination) {
        if (DestinationReader* reader = m_destinations[static_cast<std::size_t>(inner)])
            reader->finish();
    }
    if (DestinationReader* reader = destinationReader())
        reader->groupClosed();
}

// Skips the rest of the current group without interpreting it, only honouring \bin so that
// braces inside binary data do not count. The root group is never skipped.
void Reader::skipGroup()
{
    if (depth() < 2 && m_overflow == 0)
        return;
    bool closed = false;
    m_position = lexer::skipGroup(m_position, m_end, closed);
    if (closed)
        closeGroup();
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
    // The slot cannot change inside the loop: the words that set it end the loop. While another
    // face's code page reads the text, a \f ends it too, since it names the code page again.
    const CharWordTable& charWords = m_state.rightToLeft           ? kCharWordsRightToLeft
        : m_state.fontSlot >= FontSlot::High || m_state.textFont != kSameFont ? kCharWordsAfterSlot
                                                                               : kCharWords;
    while (position < end) {
        const auto byte = static_cast<unsigned char>(*position);
        if (byte == '\\') {
            lexer::ControlWord word;
            if (end - position < lexer::kUsualWordRoom || !isLetter(static_cast<unsigned char>(position[1]))
                || !lexer::scanUsualWord(position + 1, word))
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
            const std::size_t length = lexer::plainRunLength(text, reinterpret_cast<const unsigned char*>(end));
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
    lexer::ControlWord word;
    if (!lexer::scanWord(position, m_end, word))
        report(Problem::LongWord, "a control word longer than 32 letters is ignored");
    m_position = word.end;
    apply(word.keyword, word.hasParameter, word.parameter);
}

void Reader::readControlSymbol(char symbol)
{
    switch (symbol) {
    case '\'': {
        const int value = lexer::scanHexByte(m_position, m_end);
        if (value >= 0)
            emitByte(static_cast<std::uint8_t>(value));
        return;
    }
    case '\\':
    case '{':
    case '}':
        // An escaped byte of the text: a destination that reads its bytes takes it as one.
        if (const DestinationReader* reader = destinationReader(); reader != nullptr && reader->readsBytes())
            emitByte(static_cast<std::uint8_t>(symbol));
        else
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
