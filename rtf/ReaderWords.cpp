#include "Reader.h"
#include "Unicode.h"

// The reader's general path for control words: each word goes to the reader of the destination
// in force, then to the code of its kind (character, paragraph, symbol, break, layout, document,
// face, style, note or destination).

#include <algorithm>
#include <initializer_list>

namespace rtf {

namespace {

using unicode::kReplacement;

// The characters that a word stands for.
constexpr std::array<char16_t, kKeywordCount> kSymbolWords = [] {
    std::array<char16_t, kKeywordCount> table{};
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
    Destination, Character, Paragraph, Symbol, Unicode, Syntax, Break, Layout, Document, Font, Style, Note, Table, Ignored,
    Stray
};

/// \u, \uc and \bin: the words of the syntax, which are the reader's in every destination.
constexpr bool isSyntax(WordKind kind) { return kind == WordKind::Unicode || kind == WordKind::Syntax; }

constexpr std::array<WordKind, kKeywordCount> kWordKinds = [] {
    std::array<WordKind, kKeywordCount> table{};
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
                              Keyword::ListLevelNumber, Keyword::LineSpacing, Keyword::LineMultiple,
                              Keyword::ParagraphBackground, Keyword::ParagraphPattern, Keyword::ParagraphShading,
                              Keyword::ContextualSpace});
    set(WordKind::Break, {Keyword::Paragraph, Keyword::Line, Keyword::Page, Keyword::Tab, Keyword::Cell, Keyword::Row,
                          Keyword::NestedCell, Keyword::NestedRow});
    set(WordKind::Layout, {Keyword::ParagraphDefaults, Keyword::TabPosition, Keyword::BarTab, Keyword::TabCenter,
                           Keyword::TabRight, Keyword::TabDecimal});
    set(WordKind::Document, {Keyword::Unknown, Keyword::Rtf, Keyword::Ansi, Keyword::Mac, Keyword::Pc, Keyword::Pca,
                             Keyword::AnsiCodePage, Keyword::DefaultFont, Keyword::DefaultTab,
                             Keyword::PaperWidth, Keyword::PaperHeight, Keyword::MarginLeft, Keyword::MarginRight,
                             Keyword::MarginTop, Keyword::MarginBottom, Keyword::Gutter, Keyword::Landscape,
                             Keyword::SectionPaperWidth, Keyword::SectionPaperHeight, Keyword::SectionMarginLeft,
                             Keyword::SectionMarginRight, Keyword::SectionMarginTop, Keyword::SectionMarginBottom,
                             Keyword::SectionGutter, Keyword::SectionLandscape});
    // The words of the text's syntax, the same in every destination.
    set(WordKind::Unicode, {Keyword::Unicode});
    set(WordKind::Syntax, {Keyword::UnicodeSkip, Keyword::Binary});
    // The words of a table or a picture mean nothing outside it, where their destination's reader does not see them.
    set(WordKind::Ignored, {Keyword::FontCharset, Keyword::FontPitch, Keyword::FontNil, Keyword::FontRoman,
                            Keyword::FontSwiss, Keyword::FontModern, Keyword::FontScript, Keyword::FontDecor,
                            Keyword::FontTech, Keyword::FontBidi, Keyword::Red, Keyword::Green, Keyword::Blue,
                            Keyword::PngBlip, Keyword::JpegBlip, Keyword::PictureWidth,
                            Keyword::PictureHeight, Keyword::PictureWidthGoal, Keyword::PictureHeightGoal,
                            Keyword::PictureScaleX, Keyword::PictureScaleY, Keyword::EmfBlip, Keyword::WmfBlip,
                            Keyword::DibBlip, Keyword::BitmapBlip, Keyword::MacPictBlip, Keyword::Os2MetafileBlip,
                            Keyword::PictureCropLeft, Keyword::PictureCropRight, Keyword::PictureCropTop,
                            Keyword::PictureCropBottom});
    // The words inside the list tables and \pn, met outside them: as words the reader does not know.
    set(WordKind::Stray, {Keyword::ListId, Keyword::OverrideLevel, Keyword::OverrideStart, Keyword::LevelFormat,
                          Keyword::LevelStart, Keyword::LevelText, Keyword::LevelMarker, Keyword::NumberingBefore,
                          Keyword::NumberingAfter, Keyword::NumberingBody, Keyword::NumberingBullet,
                          Keyword::NumberingContinue, Keyword::NumberingLevel, Keyword::NumberingDecimal,
                          Keyword::NumberingUpperLetter, Keyword::NumberingLowerLetter, Keyword::NumberingUpperRoman,
                          Keyword::NumberingLowerRoman, Keyword::NumberingStart, Keyword::NumberingFont});
    set(WordKind::Font, {Keyword::Plain, Keyword::LowAnsiFonts, Keyword::HighAnsiFonts, Keyword::DoubleByteFonts,
                         Keyword::LeftToRightRun, Keyword::RightToLeftRun, Keyword::AssociatedFont});
    set(WordKind::Style, {Keyword::ParagraphStyle, Keyword::CharacterStyle, Keyword::SectionStyle, Keyword::TableStyle,
                          Keyword::BasedOn});
    set(WordKind::Note, {Keyword::NoteMark, Keyword::FootnoteStart, Keyword::EndnoteStart, Keyword::FootnoteArabic,
                         Keyword::FootnoteLowerLetter, Keyword::FootnoteUpperLetter, Keyword::FootnoteLowerRoman,
                         Keyword::FootnoteUpperRoman, Keyword::FootnoteSymbols, Keyword::EndnoteArabic,
                         Keyword::EndnoteLowerLetter, Keyword::EndnoteUpperLetter, Keyword::EndnoteLowerRoman,
                         Keyword::EndnoteUpperRoman, Keyword::EndnoteSymbols, Keyword::Endnote});
    for (std::size_t keyword = static_cast<std::size_t>(Keyword::RowDefaults);
         keyword <= static_cast<std::size_t>(Keyword::CellVerticalMerge); ++keyword)
        table[keyword] = WordKind::Table;
    table[static_cast<std::size_t>(Keyword::NestedTableProperties)] = WordKind::Table;
    return table;
}();

} // namespace

// A word the loop through the body did not take. The destination in force sees it first, then
// the code of its kind; but for the words of the syntax, which are the reader's in every
// destination, so that each reads its text's \u, \uc and \bin as the body does.
void Reader::apply(Keyword keyword, bool hasParameter, int parameter)
{
    m_skip = 0;
    m_charChanged = true;
    m_charKeyKnown = false;
    m_paragraphChanged = true;
    const Word word{keyword, hasParameter, parameter};

    // \* marks the next word as an ignorable destination: a word this reader does not know
    // takes the rest of its group with it; a known one is applied as usual, wherever the \* stood.
    const bool ignorable = m_state.ignorable;
    if (ignorable) {
        m_state.ignorable = false;
        if (keyword == Keyword::Unknown) {
            skipGroup();
            return;
        }
    }
    const WordKind kind = kWordKinds[static_cast<std::size_t>(keyword)];
    if (DestinationReader* reader = destinationReader(); reader != nullptr && !isSyntax(kind)) {
        if (reader->word(word))
            return;
    }
    switch (kind) {
    case WordKind::Character:
        if (keyword == Keyword::Font && m_state.fontSlot >= FontSlot::High)
            applyFontWord(word);
        else if (m_state.rightToLeft && applyComplexWord(word))
            break;
        else {
            // The text's face names the code page of the bytes that follow again, after a
            // \dbch\f, \hich\f or \rtlch\f named another.
            if (keyword == Keyword::Font)
                m_state.textFont = kSameFont;
            applyCharWord(kCharWords[static_cast<std::size_t>(keyword)], hasParameter, parameter);
        }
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
    case WordKind::Syntax: applySyntaxWord(word); break;
    case WordKind::Break: applyBreak(keyword); break;
    case WordKind::Layout: applyLayoutWord(word); break;
    case WordKind::Document: applyDocumentWord(word); break;
    case WordKind::Font: applyFontWord(word); break;
    case WordKind::Style: applyStyleWord(word); break;
    case WordKind::Note: applyNoteWord(word); break;
    case WordKind::Table: applyTableWord(word); break;
    case WordKind::Destination: applyDestination(keyword); break;
    case WordKind::Ignored: break;
    case WordKind::Stray:
        if (ignorable)
            skipGroup();
        break;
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
    case Keyword::NestedCell:
        if (inText)
            endCell(keyword == Keyword::Cell ? 1 : std::max<std::size_t>(2, m_state.tableLevel));
        return true;
    case Keyword::Row:
    case Keyword::NestedRow:
        if (inText)
            endRow(keyword == Keyword::Row ? 1 : std::max<std::size_t>(2, m_state.tableLevel));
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
        m_state.tableLevel = 0;
        m_carriedFields = 0;
        applyStyle(restyle(0));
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
    case Keyword::DefaultTab:
        // A tab width of 0 or less would put every stop at the margin: such a file keeps the usual width.
        if (word.hasParameter && parameter > 0)
            m_document.defaultTab = std::min(parameter, kMaxTwips);
        return true;
    default:
        return applyPageWord(word);
    }
}

// \uc, which holds to the end of its group; \bin, whose bytes the destination in force gets. (\uN,
// a character whose fallback of \uc characters follows it, is apply's own.)
void Reader::applySyntaxWord(const Word& word)
{
    const int parameter = word.parameter;
    switch (word.keyword) {
    case Keyword::UnicodeSkip:
        m_state.unicodeSkip = word.hasParameter ? std::max(parameter, 0) : 1;
        break;
    case Keyword::Binary: {
        const char* const end = lexer::binaryEnd(m_position, m_end, parameter);
        if (parameter > m_end - m_position)
            report(Problem::ShortBinary, "\\bin data runs past the end of the input");
        if (DestinationReader* reader = destinationReader())
            reader->binary(std::string_view(m_position, static_cast<std::size_t>(end - m_position)));
        m_position = end;
        break;
    }
    default:
        break;
    }
}

// The words that choose the faces of the text: \plain, and the associated faces of \loch,
// \hich and \dbch text. Word writes \loch\f1\hich\f1\dbch\f13 (or \af for the last two):
// ASCII text then shows in face 1, East Asian text in face 13. The text's bytes are read in the
// code page of the face named last, as Word and LibreOffice do.
// \rtlch and \ltrch say whose words follow: Word writes \ltrch\af35\afs24 \rtlch\f37\fs20 before
// a Hebrew run, where face 37 at 10 pt is the Hebrew letters' and Tahoma at 12 pt the other
// characters'. The \a forms of the words mean the same as the plain ones; the last direction word
// decides which letters they are for, as in LibreOffice.
bool Reader::applyFontWord(const Word& word)
{
    switch (word.keyword) {
    case Keyword::Plain:
        resetCharacter();
        return true;
    case Keyword::LowAnsiFonts:
        m_state.fontSlot = FontSlot::Low;
        m_state.textFont = kSameFont;
        m_state.rightToLeft = false;
        return true;
    case Keyword::HighAnsiFonts:
        m_state.fontSlot = FontSlot::High;
        m_state.rightToLeft = false;
        return true;
    case Keyword::DoubleByteFonts:
        m_state.fontSlot = FontSlot::DoubleByte;
        m_state.rightToLeft = false;
        return true;
    // After \ltrch or \rtlch a \f is the run's face again, whatever slot an earlier \dbch left open.
    case Keyword::LeftToRightRun:
    case Keyword::RightToLeftRun:
        m_state.fontSlot = FontSlot::Any;
        m_state.rightToLeft = word.keyword == Keyword::RightToLeftRun;
        return true;
    case Keyword::Font:
    case Keyword::AssociatedFont: {
        const int font = std::max(word.parameter, 0);
        switch (m_state.fontSlot) {
        case FontSlot::Any:
            if (m_state.rightToLeft)
                return applyComplexWord(word);
            setCharMember(&CharState::font, CharFormatCache::kFont, font);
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

// A face, size, weight or slant word after \rtlch: it is for the complex-script letters. A \f
// also names the code page of the bytes that follow; an \af does not.
bool Reader::applyComplexWord(const Word& word)
{
    ComplexScript& complex = m_state.complex;
    switch (word.keyword) {
    case Keyword::Font:
        m_state.textFont = std::max(word.parameter, 0);
        [[fallthrough]];
    case Keyword::AssociatedFont:
        complex.font = std::max(word.parameter, 0);
        break;
    case Keyword::FontSize:
    case Keyword::Bold:
    case Keyword::Italic: {
        const CharWord& charWord = kCharWords[static_cast<std::size_t>(word.keyword)];
        const int value = charWordValue(charWord, word.hasParameter, word.parameter);
        (word.keyword == Keyword::FontSize ? complex.halfPoints
             : word.keyword == Keyword::Bold ? complex.bold
                                             : complex.italic) = value;
        break;
    }
    default:
        return false;
    }
    m_charChanged = true;
    return true;
}

// \plain: the default character state with what the paragraph's style inherits; the link of a
// field's result stays.
void Reader::resetCharacter()
{
    const int link = m_state.character.link;
    m_state.character = CharState{};
    m_state.character.link = link;
    m_state.highFont = m_state.eastAsianFont = m_state.textFont = kSameFont;
    m_state.fontSlot = FontSlot::Any;
    m_state.rightToLeft = false;
    m_state.complex = ComplexScript{};
    if (m_state.paragraphStyle != 0 && m_state.destination == Destination::Text) {
        if (const StyleProperties* style = m_styleSheet.paragraphStyle(m_state.paragraphStyle))
            copyStyleCharacter(m_state.character, *style);
    }
}

// The paragraph's style becomes `number`: the character members its old style gave take the new
// one's. The new style's properties, or null when the sheet has no such style.
const StyleProperties* Reader::restyle(int number)
{
    const StyleProperties* style = m_styleSheet.paragraphStyle(number);
    if (number != m_state.paragraphStyle) {
        const StyleProperties* before = m_styleSheet.paragraphStyle(m_state.paragraphStyle);
        m_state.paragraphStyle = number;
        if ((before != nullptr && before->characterFields != 0) || (style != nullptr && style->characterFields != 0)) {
            restyleCharacter(m_state.character, before, style);
            m_charChanged = true;
            m_charKeyKnown = false;
        }
    }
    return style;
}

// \s in the text: the properties the style gives its paragraphs (see StyleSheetReader), before
// the explicit words that follow.
bool Reader::applyStyleWord(const Word& word)
{
    switch (word.keyword) {
    case Keyword::ParagraphStyle:
        applyStyle(restyle(std::max(word.parameter, 0)));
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
        m_state.pictureRole = PictureRole::Shape;
        break;
    case Keyword::NonShapePicture:
        m_state.pictureRole = PictureRole::NonShape;
        break;
    case Keyword::EmbeddedObject:
        // Another program's object: its data is skipped (\*\objdata), its \result, the picture or
        // text it shows as, is read.
        break;
    case Keyword::UnicodeHalf:
        break;
    case Keyword::ListTable:
        enterDestination(Destination::ListTable);
        break;
    case Keyword::ListOverrideTable:
        enterDestination(Destination::ListOverrides);
        break;
    case Keyword::ParagraphNumbering:
        enterDestination(Destination::Numbering);
        break;
    case Keyword::ListText:
        readListText();
        break;
    case Keyword::Info:
    case Keyword::Header:
    case Keyword::HeaderLeft:
    case Keyword::HeaderRight:
    case Keyword::HeaderFirst:
    case Keyword::Footer:
    case Keyword::FooterLeft:
    case Keyword::FooterRight:
    case Keyword::FooterFirst:
    case Keyword::Footnote:
        keepGroup(keyword);
        break;
    default:
        skipGroup();
        break;
    }
}
} // namespace rtf
