#include "Reader.h"

#include "FontFaces.h"

#include <algorithm>

// Lists: the \listtable and \listoverridetable of Word 97 and later, the \ls and \ilvl of their
// paragraphs, and the \pn groups of Word 6 and of the programs that still write them. Their
// groups are destinations read as every other (see Destinations.h): the readers here get their
// words, their text and the groups inside them from the reader.

namespace rtf {

namespace {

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
ListLevel Reader::levelText(ListLevel level, const LabelText& label, int font)
{
    const std::u16string& text = label.units;
    const std::vector<bool>& bytes = label.bytes;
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

void ListTableReader::start()
{
    m_groups.assign(1, Group::Table);
    m_deeper = 0;
    m_list = standardList(NumberStyle::Bullet);
    m_levelCount = 0;
    m_listId = 0;
    m_overrideNumber = 0;
    m_startOverride = false;
    m_overridden.fill(false);
    m_overrideLevels.fill(ListLevel{});
    m_overrideStarts.fill(0);
    m_overrideLevel = 0;
    m_inOverrideLevel = false;
    m_level = LevelReading{};
}

// A group is named by its first word; until then it is Unnamed. A label's text goes on in the
// groups inside it.
void ListTableReader::groupOpened()
{
    if (m_deeper > 0 || m_groups.size() >= kMaxGroups) {
        ++m_deeper;
        return;
    }
    const Group parent = m_groups.back();
    m_groups.push_back(parent == Group::LevelText || parent == Group::Marker ? parent : Group::Unnamed);
}

void ListTableReader::groupClosed()
{
    if (m_deeper > 0) {
        --m_deeper;
        return;
    }
    if (m_groups.size() < 2)
        return;
    const Group group = m_groups.back();
    m_groups.pop_back();
    closed(group);
}

ListTableReader::Group ListTableReader::named(Group parent, Keyword keyword)
{
    if (!m_overrides && keyword == Keyword::List && parent == Group::Table) {
        m_list = standardList(NumberStyle::Bullet);
        for (ListLevel& each : m_list.levels)
            each = ListLevel{};
        m_levelCount = 0;
        m_listId = 0;
        return Group::List;
    }
    if (m_overrides && keyword == Keyword::ListOverrideEntry && parent == Group::Table) {
        m_listId = m_overrideNumber = 0;
        m_overridden.fill(false);
        m_overrideStarts.fill(0);
        m_overrideLevel = 0;
        return Group::Override;
    }
    if (keyword == Keyword::OverrideLevel && parent == Group::Override) {
        m_level = LevelReading{};
        m_level.level.start = 0;
        m_inOverrideLevel = true;
        return Group::OverrideLevel;
    }
    if (keyword == Keyword::ListLevel && (parent == Group::List || parent == Group::OverrideLevel)) {
        m_level = LevelReading{};
        return Group::Level;
    }
    if (keyword == Keyword::LevelMarker && parent == Group::Level)
        return Group::Marker;
    if (keyword == Keyword::LevelText && parent == Group::Level)
        return Group::LevelText;
    return Group::Other;
}

// Every word of the tables is taken here: none changes the state of the text around them.
bool ListTableReader::word(const Word& word)
{
    if (m_deeper > 0)
        return true;
    Group& group = m_groups.back();
    if (group == Group::Unnamed) {
        group = named(m_groups[m_groups.size() - 2], word.keyword);
        return true;
    }
    const int value = word.parameter;
    switch (group) {
    case Group::List:
        if (word.keyword == Keyword::ListId)
            m_listId = value;
        break;
    case Group::Override:
        if (word.keyword == Keyword::ListId)
            m_listId = value;
        else if (word.keyword == Keyword::ListOverride)
            m_overrideNumber = value;
        break;
    case Group::OverrideLevel:
        if (word.keyword == Keyword::OverrideStart)
            m_startOverride = true;
        else if (word.keyword == Keyword::LevelStart)
            m_level.level.start = std::clamp(value, 0, kMaxListStart);
        break;
    case Group::Level:
        switch (word.keyword) {
        case Keyword::LevelFormat: m_level.level.style = numberStyle(value); break;
        case Keyword::LevelStart: m_level.level.start = std::clamp(value, 0, kMaxListStart); break;
        case Keyword::FirstLineIndent: m_level.level.labelIndent = clampTwips(value); break;
        case Keyword::LeftIndent: m_level.level.textIndent = clampTwips(value); break;
        case Keyword::Font: m_level.font = std::max(value, 0); break;
        case Keyword::AssociatedFont:
            if (m_level.font == kSameFont)
                m_level.font = std::max(value, 0);
            break;
        default: break;
        }
        break;
    default:
        break;
    }
    return true;
}

void ListTableReader::add(char16_t unit, bool byte)
{
    if (m_deeper > 0)
        return;
    if (m_groups.back() == Group::Marker && m_level.marker.size() < kMaxLabelText)
        m_level.marker.push_back(unit);
    else if (m_groups.back() == Group::LevelText)
        m_level.text.add(unit, byte, 4 * kMaxLabelText);
}

void ListTableReader::closed(Group group)
{
    switch (group) {
    case Group::List:
        if (m_reader.m_listDefinitions.size() < kMaxLists)
            m_reader.m_listDefinitions[m_listId] = m_list;
        break;
    case Group::Level: {
        // \leveltext starts with the length of the label.
        const LabelText& all = m_level.text;
        const std::size_t skip = all.units.empty() ? 0 : 1;
        const std::size_t length = all.units.empty() ? 0 : std::min<std::size_t>(all.units[0], all.units.size() - 1);
        LabelText label;
        label.units = all.units.substr(skip, length);
        label.bytes.assign(all.bytes.begin() + static_cast<std::ptrdiff_t>(skip),
                           all.bytes.begin() + static_cast<std::ptrdiff_t>(skip + length));
        ListLevel read = m_reader.levelText(m_level.level, label, m_level.font);
        if (read.style == NumberStyle::Bullet && !m_level.marker.empty())
            read.text = std::u16string(1, markerBullet(m_level.marker));
        if (m_inOverrideLevel && m_overrideLevel < kListLevels) {
            m_overrideLevels[m_overrideLevel] = read;
            m_overridden[m_overrideLevel] = true;
        } else if (!m_inOverrideLevel && m_levelCount < kListLevels) {
            m_list.levels[m_levelCount++] = read;
        }
        break;
    }
    case Group::OverrideLevel:
        if (m_startOverride && m_overrideLevel < kListLevels && !m_overridden[m_overrideLevel])
            m_overrideStarts[m_overrideLevel] = m_level.level.start;
        m_startOverride = false;
        m_inOverrideLevel = false;
        ++m_overrideLevel;
        break;
    case Group::Override: {
        const auto definition = m_reader.m_listDefinitions.find(m_listId);
        std::vector<List>& lists = m_reader.m_document.lists;
        if (definition != m_reader.m_listDefinitions.end() && lists.size() < kMaxLists
            && !m_reader.m_listOfOverride.contains(m_overrideNumber)) {
            List made = definition->second;
            for (std::size_t index = 0; index < kListLevels; ++index) {
                if (m_overridden[index])
                    made.levels[index] = m_overrideLevels[index];
                else if (m_overrideStarts[index] > 0)
                    made.levels[index].start = m_overrideStarts[index];
            }
            lists.push_back(made);
            m_reader.m_listOfOverride[m_overrideNumber] = static_cast<std::uint32_t>(lists.size());
        }
        break;
    }
    default:
        break;
    }
}

void NumberingReader::start()
{
    m_numbering = ParagraphNumbering{};
    m_parts.assign(1, Part::None);
    m_deeper = 0;
}

void NumberingReader::groupOpened()
{
    if (m_deeper > 0 || m_parts.size() >= kMaxGroups)
        ++m_deeper;
    else
        m_parts.push_back(m_parts.back());
}

void NumberingReader::groupClosed()
{
    if (m_deeper > 0)
        --m_deeper;
    else if (m_parts.size() > 1)
        m_parts.pop_back();
}

bool NumberingReader::word(const Word& word)
{
    ParagraphNumbering& numbering = m_numbering;
    ListLevel& level = numbering.level;
    const int value = word.parameter;
    switch (word.keyword) {
    case Keyword::NumberingBefore:
    case Keyword::NumberingAfter:
        if (m_deeper == 0)
            m_parts.back() = word.keyword == Keyword::NumberingBefore ? Part::Before : Part::After;
        break;
    case Keyword::NumberingBody: numbering.levelIndex = -1; break;
    case Keyword::NumberingBullet: numbering.levelIndex = -2; break;
    case Keyword::NumberingContinue: numbering.levelIndex = -3; break;
    case Keyword::NumberingLevel:
        numbering.levelIndex = std::clamp(value, 1, static_cast<int>(kListLevels)) - 1;
        break;
    case Keyword::NumberingDecimal: level.style = NumberStyle::Decimal; break;
    case Keyword::NumberingUpperLetter: level.style = NumberStyle::UpperLetter; break;
    case Keyword::NumberingLowerLetter: level.style = NumberStyle::LowerLetter; break;
    case Keyword::NumberingUpperRoman: level.style = NumberStyle::UpperRoman; break;
    case Keyword::NumberingLowerRoman: level.style = NumberStyle::LowerRoman; break;
    case Keyword::NumberingStart: level.start = std::clamp(value, 0, kMaxListStart); break;
    case Keyword::NumberingFont: numbering.font = std::max(value, 0); break;
    case Keyword::ListOverride:
        if (m_reader.m_listOfOverride.contains(value))
            numbering.tables = true;
        break;
    default:
        break;
    }
    return true;
}

void NumberingReader::add(char16_t unit, bool byte)
{
    const Part part = m_parts.back();
    if (part == Part::Before)
        m_numbering.before.add(unit, byte, kMaxLabelText);
    else if (part == Part::After)
        m_numbering.after.add(unit, byte, kMaxLabelText);
}

void NumberingReader::finish()
{
    m_reader.numberParagraph(m_numbering);
}

// {\*\pn ...}: the numbering of the paragraph being read, in the words of Word 6. Paragraphs with
// the same numbering one after the other make one list; outline numbering (\pnlvl1 to \pnlvl9)
// makes one list with a level for each outline level. A \pn beside a \ls of the list tables
// only repeats it for older readers and is left to the \ls. Applied when the group has ended, to
// the state of the group around it.
void Reader::numberParagraph(const ParagraphNumbering& numbering)
{
    const int levelIndex = numbering.levelIndex;
    if (numbering.tables || levelIndex == -3 || m_state.destination != Destination::Text)
        return;

    ListLevel level = numbering.level;
    const std::size_t index = levelIndex >= 0 ? static_cast<std::size_t>(levelIndex) : 0;
    level.textIndent = m_state.paragraph.leftIndent;
    level.labelIndent = m_state.paragraph.firstLineIndent;
    const LabelText& before = numbering.before;
    const LabelText& after = numbering.after;
    LabelText label = before;
    if (levelIndex == -2) {
        level.style = NumberStyle::Bullet;
        label.units.append(after.units);
        label.bytes.insert(label.bytes.end(), after.bytes.begin(), after.bytes.end());
    } else {
        // The number's own place; bytes below kListLevels in the texts themselves are dropped.
        label.units.push_back(static_cast<char16_t>(index));
        label.bytes.push_back(true);
        label.units.append(after.units);
        label.bytes.insert(label.bytes.end(), after.bytes.begin(), after.bytes.end());
        for (std::size_t position = 0; position < label.units.size(); ++position) {
            if (position != before.units.size() && label.bytes[position] && label.units[position] < kListLevels)
                label.units[position] = 0x20;
        }
    }
    level = levelText(level, label, numbering.font);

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
    lexer::Tokens tokens(m_position, std::min(m_end, m_position + kLookAhead));
    m_lookAhead = LookAhead{};
    std::size_t depth = 0; // groups open since the start, or since the scan last left a group
    bool left = false;     // the scan has left the label's group
    using Kind = lexer::Tokens::Kind;
    for (lexer::Tokens::Token token = tokens.next(); token.kind != Kind::End; token = tokens.next()) {
        if (token.kind == Kind::Open) {
            ++depth;
            continue;
        }
        if (token.kind == Kind::Close) {
            left = left || depth == 0;
            depth -= depth > 0 ? 1 : 0;
            continue;
        }
        if (token.kind != Kind::Word)
            continue;
        const Keyword keyword = token.word.keyword;
        if (keyword == Keyword::Footnote || isHeaderOrFooter(keyword)) {
            // A note or a header has paragraphs of its own, which end none of the body's.
            if (depth > 0) {
                tokens.skipGroup();
                --depth;
            }
        } else if (keyword == Keyword::ParagraphDefaults && left && depth == 0) {
            // A \pard inside the label (Word writes one) is the label's own, and one in a group
            // of its own further on (a footnote's) is that group's.
            m_lookAhead.reset = true;
        } else if ((keyword == Keyword::ListOverride && m_listOfOverride.contains(token.word.parameter))
                   || keyword == Keyword::ParagraphNumbering) {
            m_lookAhead.list = true;
            break;
        } else if (keyword == Keyword::Paragraph || keyword == Keyword::Page || keyword == Keyword::Cell
                   || keyword == Keyword::Row || keyword == Keyword::NestedCell) {
            break;
        }
    }
    m_lookAhead.end = tokens.position();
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
