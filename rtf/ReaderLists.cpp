#include "Reader.h"

#include "FontFaces.h"

#include <algorithm>
#include <cstring>

// Lists: the \listtable and \listoverridetable of Word 97 and later, the \ls and \ilvl of their
// paragraphs, and the \pn groups of Word 6 and of the programs that still write them. Their
// groups are small and rare, so they are read here from their bytes by a scanner of their own,
// apart from the loop through the body; the reader then skips them.

namespace rtf {

namespace {

constexpr bool isLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }
constexpr bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// The tokens of one group, from just past its destination word to its closing brace.
class GroupScanner {
public:
    enum class Kind : std::uint8_t { Open, Close, Word, Text, End };
    struct Token {
        Token() = default;
        explicit Token(Kind tokenKind) : kind(tokenKind) {}
        Kind kind = Kind::End;
        std::string_view word;
        bool hasParameter = false;
        int parameter = 0;
        char16_t unit = 0;
        bool byte = false; ///< the text unit was a byte (\'hh or a plain byte), not a \u character
    };

    /// `outward`: go on past the end of the group, through those around it.
    GroupScanner(const char* position, const char* end, bool outward = false)
        : m_position(position), m_end(end), m_outward(outward)
    {
    }

    Token next()
    {
        while (m_position < m_end) {
            const auto byte = static_cast<unsigned char>(*m_position++);
            if (byte == '{') {
                ++m_depth;
                return Token{Kind::Open};
            }
            if (byte == '}') {
                if (m_depth == 0 && !m_outward)
                    break;
                m_left += m_depth == 0 ? 1 : 0;
                m_depth -= m_depth > 0 ? 1 : 0;
                return Token{Kind::Close};
            }
            if (byte == '\r' || byte == '\n')
                continue;
            if (byte != '\\')
                return text(byte, true);
            if (m_position == m_end)
                break;
            const auto first = static_cast<unsigned char>(*m_position);
            if (!isLetter(first)) {
                ++m_position;
                if (first == '\'') {
                    int value = 0;
                    for (int digits = 0; digits < 2 && m_position < m_end && kHexDigits[static_cast<unsigned char>(*m_position)] >= 0; ++digits)
                        value = value * 16 + kHexDigits[static_cast<unsigned char>(*m_position++)];
                    return text(static_cast<char16_t>(value), true);
                }
                if (first == '\\' || first == '{' || first == '}')
                    return text(first, true);
                continue;
            }
            Token token = word();
            if (token.word == "u" && token.hasParameter) {
                const int value = token.parameter < 0 ? token.parameter + 65536 : token.parameter;
                Token character = text(static_cast<char16_t>(std::clamp(value, 0, 0xFFFF)), false);
                m_skip = m_unicodeSkip;
                if (character.kind == Kind::Text)
                    return character;
                continue;
            }
            if (token.word == "uc") {
                m_unicodeSkip = std::clamp(token.parameter, 0, 8);
                continue;
            }
            if (token.word == "bin") {
                m_position += std::min<std::ptrdiff_t>(std::max(token.parameter, 0), m_end - m_position);
                continue;
            }
            return token;
        }
        return Token{Kind::End};
    }

    const char* position() const { return m_position; }
    /// Goes past the end of the group the scanner is in, when it is one it opened.
    void skipGroup()
    {
        const auto depth = m_depth;
        if (depth == 0)
            return;
        for (Token token = next(); token.kind != Kind::End; token = next())
            if (token.kind == Kind::Close && m_depth < depth)
                return;
    }
    /// An outward scanner has left the group it started in.
    bool left() const { return m_left > 0; }
    /// Groups open since the start, or since the scanner last left a group.
    std::size_t depth() const { return m_depth; }

private:
    Token text(char16_t unit, bool byte)
    {
        if (m_skip > 0 && byte) {
            --m_skip;
            return Token{Kind::Word};
        }
        m_skip = 0;
        Token token{Kind::Text};
        token.unit = unit;
        token.byte = byte;
        return token;
    }

    Token word()
    {
        Token token{Kind::Word};
        const char* letters = m_position;
        while (m_position < m_end && isLetter(static_cast<unsigned char>(*m_position)))
            ++m_position;
        token.word = std::string_view(letters, static_cast<std::size_t>(m_position - letters));
        const bool negative = m_position < m_end && *m_position == '-';
        const char* digits = negative ? m_position + 1 : m_position;
        if (digits < m_end && isDigit(static_cast<unsigned char>(*digits))) {
            std::int64_t value = 0;
            for (m_position = digits; m_position < m_end && isDigit(static_cast<unsigned char>(*m_position)); ++m_position)
                value = std::min<std::int64_t>(value * 10 + (*m_position - '0'), kMaxParameter);
            token.hasParameter = true;
            token.parameter = static_cast<int>(negative ? -value : value);
        }
        if (m_position < m_end && *m_position == ' ')
            ++m_position;
        return token;
    }

    const char* m_position;
    const char* m_end;
    bool m_outward = false;
    std::size_t m_depth = 0;
    std::size_t m_left = 0;
    int m_unicodeSkip = 1;
    int m_skip = 0;
};

// \levelnfc and \levelnfcn: Word's number formats. Those without a style of their own here
// (ordinals, leading zeros, the East Asian counts) show as decimal numbers.
NumberStyle numberStyle(int format)
{
    switch (format) {
    case 1: return NumberStyle::UpperRoman;
    case 2: return NumberStyle::LowerRoman;
    case 3: return NumberStyle::UpperLetter;
    case 4: return NumberStyle::LowerLetter;
    case 23: return NumberStyle::Bullet;
    case 255: return NumberStyle::None;
    default: return NumberStyle::Decimal;
    }
}

// A list level as read, before its label's characters are decoded in its face.
struct LevelReading {
    ListLevel level;
    std::u16string text;
    std::vector<bool> bytes;
    std::u16string marker; ///< Apple's \levelmarker: {disc}, {circle}, {hyphen} ...
    int font = kSameFont;
};

// The bullet Apple's marker names; the usual bullet for a number's marker or one unknown.
char16_t markerBullet(std::u16string_view marker)
{
    static constexpr std::pair<std::u16string_view, char16_t> kMarkers[] = {
        {u"{disc}", u'\u2022'}, {u"{circle}", u'\u25E6'}, {u"{square}", u'\u25AA'}, {u"{hyphen}", u'\u2043'},
        {u"{check}", u'\u2713'}, {u"{diamond}", u'\u25C6'}, {u"{box}", u'\u25A1'}};
    for (const auto& [name, bullet] : kMarkers) {
        if (marker == name)
            return bullet;
    }
    return u'\u2022';
}

} // namespace

// The label of a level from the units of its \leveltext (or of a \pn's texts): bytes are read in
// the level's face, and a symbol face's characters become the Unicode characters they show, so that
// the label never depends on a symbol face. A bullet that has none is shown as the usual bullet.
ListLevel Reader::levelText(ListLevel level, const std::u16string& text, const std::vector<bool>& bytes, int font)
{
    // A label that names no face is in the document's code page, whatever face \deff names.
    const auto found = font == kSameFont ? m_fonts.end() : m_fonts.find(font);
    const std::string face = found != m_fonts.end() ? found->second.name.str() : std::string();
    const CodePage& page = font == kSameFont ? codePage(m_ansiCodePage) : fontCodePage(font);
    const bool symbolFace = faces::codePageOfFace(face) != 0;
    level.text.clear();
    for (std::size_t index = 0; index < text.size() && level.text.size() < kMaxLabelText; ++index) {
        char16_t unit = text[index];
        if (bytes[index] && unit < kListLevels) {
            if (level.style != NumberStyle::Bullet)
                level.text.push_back(unit);
            continue;
        }
        if (unit < 0x20)
            continue;
        if (bytes[index]) {
            unit = symbolFace ? static_cast<char16_t>(0xF000 + unit) : (page.doubleByte ? unit : (*page.table)[unit & 0xFF]);
        } else if (symbolFace && (unit < 0xF000 || unit > 0xF0FF)) {
            // A symbol's byte written as the character Windows-1252 reads it as (OpenOffice's \u8211 for \'96).
            const std::optional<std::uint8_t> byte = codepage::encode(1252, unit);
            if (byte && *byte >= 0x80 && faces::textCharacterOf(face, static_cast<char16_t>(0xF000 + *byte)) != 0)
                unit = static_cast<char16_t>(0xF000 + *byte);
        }
        const char16_t shown = faces::textCharacterOf(face, unit);
        if (shown != 0 && (shown < 0xF000 || shown > 0xF0FF))
            level.text.push_back(shown);
        else if (level.style == NumberStyle::Bullet)
            level.text.push_back(u'\u2022');
    }
    if (level.style == NumberStyle::Bullet && std::any_of(text.begin(), text.end(), [&](char16_t unit) { return unit < kListLevels; }))
        level.text.clear(); // a bullet written as a number's label (TextEdit): its marker, or the usual bullet
    if (level.style == NumberStyle::Bullet && level.text.empty())
        level.text.push_back(u'\u2022');
    return level;
}

// \listtable: each \list's levels, kept by \listid. \listoverridetable: each \listoverride makes
// one list of the model from the list it names, with the levels it overrides, known by its \ls.
void Reader::readListTable(bool overrides)
{
    enum class Group : std::uint8_t { Table, List, Override, OverrideLevel, Level, LevelText, Marker, Other, Unnamed };
    std::vector<Group> groups{Group::Table};
    GroupScanner scanner(m_position, m_end);

    List list = standardList(NumberStyle::Bullet);
    std::size_t levelCount = 0;
    int listId = 0;
    int overrideNumber = 0;
    bool startOverride = false;
    std::array<bool, kListLevels> overridden{};
    std::array<ListLevel, kListLevels> overrideLevels{};
    std::array<int, kListLevels> overrideStarts{};
    std::size_t overrideLevel = 0;
    LevelReading level;
    bool inOverrideLevel = false;

    const auto parentIs = [&groups](Group group) { return groups.size() >= 2 && groups[groups.size() - 2] == group; };
    for (GroupScanner::Token token = scanner.next(); token.kind != GroupScanner::Kind::End; token = scanner.next()) {
        switch (token.kind) {
        case GroupScanner::Kind::Open:
            if (groups.size() < 16)
                groups.push_back(Group::Unnamed);
            else
                groups.back() = Group::Other;
            continue;
        case GroupScanner::Kind::Close: {
            const Group closed = groups.back();
            if (groups.size() > 1)
                groups.pop_back();
            if (closed == Group::List) {
                if (m_listDefinitions.size() < kMaxLists)
                    m_listDefinitions[listId] = list;
            } else if (closed == Group::Level) {
                // \leveltext starts with the length of the label.
                const std::size_t length = level.text.empty() ? 0 : std::min<std::size_t>(level.text[0], level.text.size() - 1);
                const std::u16string text = level.text.substr(std::min<std::size_t>(1, level.text.size()), length);
                const std::vector<bool> bytes(level.bytes.begin() + (level.bytes.empty() ? 0 : 1),
                                              level.bytes.begin() + (level.bytes.empty() ? 0 : 1 + static_cast<std::ptrdiff_t>(length)));
                ListLevel read = levelText(level.level, text, bytes, level.font);
                if (read.style == NumberStyle::Bullet && !level.marker.empty())
                    read.text = std::u16string(1, markerBullet(level.marker));
                if (inOverrideLevel && overrideLevel < kListLevels) {
                    overrideLevels[overrideLevel] = read;
                    overridden[overrideLevel] = true;
                } else if (!inOverrideLevel && levelCount < kListLevels) {
                    list.levels[levelCount++] = read;
                }
            } else if (closed == Group::OverrideLevel) {
                if (startOverride && overrideLevel < kListLevels && !overridden[overrideLevel])
                    overrideStarts[overrideLevel] = level.level.start;
                startOverride = false;
                inOverrideLevel = false;
                ++overrideLevel;
            } else if (closed == Group::Override) {
                const auto definition = m_listDefinitions.find(listId);
                if (definition != m_listDefinitions.end() && m_document.lists.size() < kMaxLists
                    && !m_listOfOverride.contains(overrideNumber)) {
                    List made = definition->second;
                    for (std::size_t index = 0; index < kListLevels; ++index) {
                        if (overridden[index])
                            made.levels[index] = overrideLevels[index];
                        else if (overrideStarts[index] > 0)
                            made.levels[index].start = overrideStarts[index];
                    }
                    m_document.lists.push_back(made);
                    m_listOfOverride[overrideNumber] = static_cast<std::uint32_t>(m_document.lists.size());
                }
            }
            continue;
        }
        case GroupScanner::Kind::Text:
            if (groups.back() == Group::Marker && level.marker.size() < kMaxLabelText)
                level.marker.push_back(token.unit);
            if (groups.back() == Group::LevelText && level.text.size() < 4 * kMaxLabelText) {
                level.text.push_back(token.unit);
                level.bytes.push_back(token.byte);
            }
            continue;
        case GroupScanner::Kind::Word:
        case GroupScanner::Kind::End:
            break;
        }
        const std::string_view word = token.word;
        Group& group = groups.back();
        if (group == Group::Unnamed) {
            if (word.empty())
                continue; // a \* or a fallback character
            if (!overrides && word == "list" && parentIs(Group::Table)) {
                group = Group::List;
                list = standardList(NumberStyle::Bullet);
                for (ListLevel& each : list.levels)
                    each = ListLevel{};
                levelCount = 0;
                listId = 0;
                continue;
            }
            if (overrides && word == "listoverride" && parentIs(Group::Table)) {
                group = Group::Override;
                listId = overrideNumber = 0;
                overridden.fill(false);
                overrideStarts.fill(0);
                overrideLevel = 0;
                continue;
            }
            if (word == "lfolevel" && parentIs(Group::Override)) {
                group = Group::OverrideLevel;
                level = LevelReading{};
                level.level.start = 0;
                inOverrideLevel = true;
                continue;
            }
            if (word == "listlevel" && (parentIs(Group::List) || parentIs(Group::OverrideLevel))) {
                group = Group::Level;
                level = LevelReading{};
                continue;
            }
            if (word == "levelmarker" && parentIs(Group::Level)) {
                group = Group::Marker;
                continue;
            }
            if (word == "leveltext" && parentIs(Group::Level)) {
                group = Group::LevelText;
                continue;
            }
            group = Group::Other;
        }
        const int value = token.parameter;
        switch (group) {
        case Group::List:
            if (word == "listid")
                listId = value;
            break;
        case Group::Override:
            if (word == "listid")
                listId = value;
            else if (word == "ls")
                overrideNumber = value;
            break;
        case Group::OverrideLevel:
            if (word == "listoverridestartat")
                startOverride = true;
            else if (word == "levelstartat")
                level.level.start = std::clamp(value, 0, kMaxListStart);
            break;
        case Group::Level:
            if (word == "levelnfc" || word == "levelnfcn")
                level.level.style = numberStyle(value);
            else if (word == "levelstartat")
                level.level.start = std::clamp(value, 0, kMaxListStart);
            else if (word == "fi")
                level.level.labelIndent = clampTwips(value);
            else if (word == "li" || word == "lin")
                level.level.textIndent = clampTwips(value);
            else if (word == "f" || (word == "af" && level.font == kSameFont))
                level.font = std::max(value, 0);
            break;
        default:
            break;
        }
    }
    skipGroup();
}

// {\*\pn ...}: the numbering of the paragraph being read, in the words of Word 6. Paragraphs with
// the same numbering one after the other make one list; outline numbering (\pnlvl1 to \pnlvl9)
// makes one list with a level for each outline level. A \pn beside a \ls of the list tables
// only repeats it for older readers and is left to the \ls.
void Reader::readParagraphNumbering()
{
    GroupScanner scanner(m_position, m_end);
    ListLevel level;
    level.start = 1;
    std::u16string before;
    std::u16string after;
    std::vector<bool> beforeBytes;
    std::vector<bool> afterBytes;
    int font = kSameFont;
    int levelIndex = -1; // -1 for body text, -2 for bullets, -3 for continued paragraphs
    bool tables = false;
    enum class Text : std::uint8_t { None, Before, After };
    std::vector<Text> groups{Text::None};
    for (GroupScanner::Token token = scanner.next(); token.kind != GroupScanner::Kind::End; token = scanner.next()) {
        if (token.kind == GroupScanner::Kind::Open) {
            groups.push_back(groups.size() < 16 ? Text::None : groups.back());
            continue;
        }
        if (token.kind == GroupScanner::Kind::Close) {
            if (groups.size() > 1)
                groups.pop_back();
            continue;
        }
        if (token.kind == GroupScanner::Kind::Text) {
            if (groups.back() == Text::Before && before.size() < kMaxLabelText) {
                before.push_back(token.unit);
                beforeBytes.push_back(token.byte);
            } else if (groups.back() == Text::After && after.size() < kMaxLabelText) {
                after.push_back(token.unit);
                afterBytes.push_back(token.byte);
            }
            continue;
        }
        const std::string_view word = token.word;
        const int value = token.parameter;
        if (word == "pntxtb")
            groups.back() = Text::Before;
        else if (word == "pntxta")
            groups.back() = Text::After;
        else if (word == "pnlvlbody")
            levelIndex = -1;
        else if (word == "pnlvlblt")
            levelIndex = -2;
        else if (word == "pnlvlcont")
            levelIndex = -3;
        else if (word == "pnlvl")
            levelIndex = std::clamp(value, 1, static_cast<int>(kListLevels)) - 1;
        else if (word == "pndec" || word == "pnord" || word == "pncard" || word == "pnordt" || word == "pncardt")
            level.style = NumberStyle::Decimal;
        else if (word == "pnucltr")
            level.style = NumberStyle::UpperLetter;
        else if (word == "pnlcltr")
            level.style = NumberStyle::LowerLetter;
        else if (word == "pnucrm")
            level.style = NumberStyle::UpperRoman;
        else if (word == "pnlcrm")
            level.style = NumberStyle::LowerRoman;
        else if (word == "pnstart")
            level.start = std::clamp(value, 0, kMaxListStart);
        else if (word == "pnf")
            font = std::max(value, 0);
        else if (word == "ls" && m_listOfOverride.contains(value))
            tables = true;
    }
    skipGroup();
    if (tables || levelIndex == -3 || m_state.destination != Destination::Text)
        return;

    const std::size_t index = levelIndex >= 0 ? static_cast<std::size_t>(levelIndex) : 0;
    level.textIndent = m_state.paragraph.leftIndent;
    level.labelIndent = m_state.paragraph.firstLineIndent;
    std::u16string text;
    std::vector<bool> bytes;
    if (levelIndex == -2) {
        level.style = NumberStyle::Bullet;
        text = before;
        text.append(after);
        bytes = beforeBytes;
        bytes.insert(bytes.end(), afterBytes.begin(), afterBytes.end());
    } else {
        // The number's own place; bytes below kListLevels in the texts themselves are dropped.
        text = before;
        text.push_back(static_cast<char16_t>(index));
        text.append(after);
        bytes = beforeBytes;
        bytes.push_back(true);
        bytes.insert(bytes.end(), afterBytes.begin(), afterBytes.end());
        for (std::size_t position = 0; position < text.size(); ++position) {
            if (position != before.size() && bytes[position] && text[position] < kListLevels)
                text[position] = 0x20;
        }
    }
    level = levelText(level, text, bytes, font);

    std::uint32_t& current = levelIndex >= 0 ? m_outlineList : m_numberingList;
    bool reuse = current != 0 && current <= m_document.lists.size();
    if (reuse) {
        ListLevel& existing = m_document.lists[current - 1].levels[index];
        if (levelIndex >= 0 && (m_outlineLevels & (1u << index)) == 0) {
            existing = level;
            m_outlineLevels |= 1u << index;
        }
        reuse = existing == level;
    }
    if (!reuse) {
        if (m_document.lists.size() >= kMaxLists)
            return;
        List list = standardList(level.style == NumberStyle::Bullet ? NumberStyle::Bullet : NumberStyle::Decimal);
        list.levels[index] = level;
        m_document.lists.push_back(list);
        current = static_cast<std::uint32_t>(m_document.lists.size());
        m_outlineLevels = levelIndex >= 0 ? 1u << index : m_outlineLevels;
    }
    m_state.paragraph.numbering = static_cast<int>(current);
    m_state.paragraph.numberingLevel = static_cast<std::uint8_t>(index);
    m_state.paragraphWords = true;
    m_carriedFields &= ~(1u << 12);
    m_paragraphChanged = true;
}

// {\listtext ...} and {\pntext ...}: the label as text, for readers that know no lists. Dropped
// where this reader shows the paragraph's list itself: when the paragraph is in a list already or
// names one before its end. Otherwise its text is read as the paragraph's.
void Reader::readListText()
{
    if (m_state.destination == Destination::Text && listParagraphAhead())
        skipGroup();
}

bool Reader::listParagraphAhead()
{
    const ParagraphState& outer = m_stack.empty() ? m_state.paragraph : m_stack.back().paragraph;
    const bool listed = m_listOfOverride.contains(outer.listOverride) || outer.numbering != 0;
    // A label inside the stretch the last look ahead covered shares its finding: so every byte
    // is looked at a bounded number of times, however many labels a paragraph holds.
    if (m_position < m_lookAhead.end)
        return m_lookAhead.list || (listed && !m_lookAhead.reset);
    // The rest of the label's group first, then on through the ends of the groups around it:
    // Word puts the label in the previous run's group.
    constexpr std::ptrdiff_t kLookAhead = 4096;
    GroupScanner scanner(m_position, std::min(m_end, m_position + kLookAhead), true);
    m_lookAhead = LookAhead{};
    for (GroupScanner::Token token = scanner.next(); token.kind != GroupScanner::Kind::End; token = scanner.next()) {
        if (token.kind != GroupScanner::Kind::Word)
            continue;
        const std::string_view word = token.word;
        if (word == "footnote" || word.starts_with("header") || word.starts_with("footer")) {
            // A note or a header has paragraphs of its own, which end none of the body's.
            scanner.skipGroup();
        } else if (word == "pard" && scanner.left() && scanner.depth() == 0) {
            // A \pard inside the label (Word writes one) is the label's own, and one in a group
            // of its own further on (a footnote's) is that group's.
            m_lookAhead.reset = true;
        } else if ((word == "ls" && m_listOfOverride.contains(token.parameter)) || word == "pn") {
            m_lookAhead.list = true;
            break;
        } else if (word == "par" || word == "page" || word == "sect" || word == "cell" || word == "row" || word == "nestcell") {
            break;
        }
    }
    m_lookAhead.end = scanner.position();
    return m_lookAhead.list || (listed && !m_lookAhead.reset);
}

// The list and level of a paragraph: a \ls that names a list of the tables, else a \pn's list.
void Reader::setListOf(const ParagraphState& state, ParagraphFormat& format) const
{
    if (state.listOverride >= 0) {
        if (const auto found = m_listOfOverride.find(state.listOverride); found != m_listOfOverride.end()) {
            format.list = found->second;
            format.listLevel = static_cast<std::uint8_t>(state.listLevel);
            return;
        }
    }
    if (state.numbering != 0) {
        format.list = static_cast<std::uint32_t>(state.numbering);
        format.listLevel = static_cast<std::uint8_t>(state.numberingLevel);
    }
}

} // namespace rtf
