#include "Reader.h"

// The reader's general path for control words: each word goes to the reader of the destination
// in force, then to the code of its kind (character, paragraph, symbol, break, layout, document,
// face, style, note or destination).

#include <algorithm>
#include <initializer_list>

namespace rtf {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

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
enum class WordKind : std::uint8_t {
    Destination, Character, Paragraph, Symbol, Unicode, Break, Layout, Document, Font, Style, Note, Ignored
};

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
                              Keyword::SpaceAfter, Keyword::PageBreakBefore, Keyword::ListOverride,
                              Keyword::ListLevelNumber});
    set(WordKind::Break, {Keyword::Paragraph, Keyword::Line, Keyword::Page, Keyword::Tab, Keyword::Cell, Keyword::Row});
    set(WordKind::Layout, {Keyword::ParagraphDefaults, Keyword::TabPosition, Keyword::BarTab, Keyword::TabCenter,
                           Keyword::TabRight, Keyword::TabDecimal});
    set(WordKind::Document, {Keyword::Unknown, Keyword::Rtf, Keyword::Ansi, Keyword::Mac, Keyword::Pc, Keyword::Pca,
                             Keyword::AnsiCodePage, Keyword::DefaultFont, Keyword::UnicodeSkip, Keyword::Binary});
    set(WordKind::Unicode, {Keyword::Unicode});
    // The words of a table or a picture mean nothing outside it, where their destination's reader does not see them.
    set(WordKind::Ignored, {Keyword::FontCharset, Keyword::FontPitch, Keyword::FontNil, Keyword::FontRoman,
                            Keyword::FontSwiss, Keyword::FontModern, Keyword::FontScript, Keyword::FontDecor,
                            Keyword::FontTech, Keyword::FontBidi, Keyword::Red, Keyword::Green, Keyword::Blue,
                            Keyword::PngBlip, Keyword::JpegBlip, Keyword::OtherBlip, Keyword::PictureWidth,
                            Keyword::PictureHeight, Keyword::PictureWidthGoal, Keyword::PictureHeightGoal,
                            Keyword::PictureScaleX, Keyword::PictureScaleY});
    set(WordKind::Font, {Keyword::Plain, Keyword::LowAnsiFonts, Keyword::HighAnsiFonts, Keyword::DoubleByteFonts,
                         Keyword::DirectionFonts, Keyword::AssociatedFont});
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
        if (keyword == Keyword::Font && m_state.fontSlot >= FontSlot::High)
            applyFontWord(word);
        else
            applyCharWord(kCharWords[static_cast<std::size_t>(keyword)], hasParameter, parameter);
        break;
    case WordKind::Paragraph:
        m_carriedFields &= ~applyParagraphWord(m_state.paragraph, word);
        m_state.paragraphWords = true;
        break;
    case WordKind::Symbol:
        emitChar(kSymbolWords[static_cast<std::size_t>(keyword)]);
        break;
    case WordKind::Unicode:
        if (hasParameter) {
            const int value = parameter < 0 ? parameter + 65536 : parameter;
            emitChar(value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : kReplacement);
            m_skip = m_state.unicodeSkip;
        }
        break;
    case WordKind::Break: applyBreak(keyword); break;
    case WordKind::Layout: applyLayoutWord(word); break;
    case WordKind::Document: applyDocumentWord(word); break;
    case WordKind::Font: applyFontWord(word); break;
    case WordKind::Style: applyStyleWord(word); break;
    case WordKind::Note: applyNoteWord(word); break;
    case WordKind::Destination: applyDestination(keyword); break;
    case WordKind::Ignored: break;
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
        m_state.paragraphWords = true;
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
    // Word writes \rtlch\af1 \ltrch\f2 before every run: after \ltrch a \f is the run's face again,
    // whatever slot an earlier \dbch left open.
    case Keyword::DirectionFonts:
        m_state.fontSlot = FontSlot::Any;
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
    m_state.fontSlot = FontSlot::Any;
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
    m_state.paragraphWords = true;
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
    case Keyword::ListTable:
    case Keyword::ListOverrideTable:
        readListTable(keyword == Keyword::ListOverrideTable);
        break;
    case Keyword::ParagraphNumbering:
        readParagraphNumbering();
        break;
    case Keyword::ListText:
        readListText();
        break;
    default:
        skipGroup();
        break;
    }
}
} // namespace rtf
