/*
 * Takes in what RTF destination groups hold (fonts, colours, styles, field instructions, pictures
 * and Unicode pairs), each reader getting control words through word() and characters through
 * text() and passing its result to the Reader it refers to. Most word() methods return false for a
 * keyword they have no use for. Entries of the font, colour and style tables end at ';', and
 * start() must come first, since it clears what an earlier group left. The style sheet reader
 * keeps its entries to itself and works out inheritance later, when a style is asked for through
 * resolved(). Pictures gather their hex digits through hex() and reach the Reader in finish().
 */
#include "Destinations.h"

#include "Reader.h"
#include "Words.h"

#include <algorithm>

namespace rtf {

void FontTableReader::start()
{
    m_reader.m_fontOpen = false;
}

// \f opens an entry and the other words fill it in whatever order they come. pitchAndFamily is one
// byte in two parts: the pitch in the low two bits, the family in the high four.
bool FontTableReader::word(const Word& word)
{
    Reader::FontEntry& font = m_reader.m_font;
    int family = -1;
    switch (word.keyword) {
    case Keyword::Font:
        // An entry whose name lacks its ';' is closed by the next \f, before the fields below are
        // reset and its name would be lost.
        if (m_reader.m_fontOpen)
            m_reader.finishFont();
        m_reader.m_fontOpen = true;
        m_reader.m_fontNumber = std::max(word.parameter, 0);
        font = Reader::FontEntry{};
        m_reader.m_fontName.clear();
        return true;
    case Keyword::FontCharset:
        // A charset past 255 names none (Word for Mac writes \fcharset256): the document's code page holds.
        if (word.parameter >= 0 && word.parameter <= 255) {
            font.charset = word.parameter;
            font.charsetGiven = true;
        }
        return true;
    case Keyword::FontPitch:
        // Keeps the family already set, so pitch and family may come in either order: pitch 2 and
        // then \fswiss give 0x02 and then 0x22.
        font.pitchAndFamily = (font.pitchAndFamily & 0xF0) | (word.parameter & 3);
        return true;
    case Keyword::FontNil:
    case Keyword::FontBidi: family = 0; break;
    case Keyword::FontRoman: family = 1; break;
    case Keyword::FontSwiss: family = 2; break;
    case Keyword::FontModern: family = 3; break;
    case Keyword::FontScript: family = 4; break;
    case Keyword::FontDecor:
    case Keyword::FontTech: family = 5; break;
    default: return false;
    }
    font.pitchAndFamily = (font.pitchAndFamily & 0x03) | (family << 4);
    return true;
}

void FontTableReader::text(char16_t character)
{
    if (!m_reader.m_fontOpen)
        return;
    // A name longer than kMaxFaceName is cut, but the ';' is tested first and so still ends the
    // entry.
    if (character == u';')
        m_reader.finishFont();
    else if (m_reader.m_fontName.size() < kMaxFaceName)
        m_reader.m_fontName.push_back(character);
}

void FontTableReader::finish()
{
    if (m_reader.m_fontOpen)
        m_reader.finishFont();
}

void ColorTableReader::start()
{
    // A further colour table replaces the earlier one instead of adding to it. Colours are
    // numbered by their position in this list.
    m_reader.m_colors.clear();
    m_color = Color{};
    m_set = false;
    m_reader.tablesChanged();
}

bool ColorTableReader::word(const Word& word)
{
    // Out-of-range components go to the nearest end, so 300 becomes 255 and -5 becomes 0. The
    // value is worked out before the keyword is known, which does no harm to words that are not
    // colours.
    const auto value = static_cast<std::uint8_t>(std::clamp(word.parameter, 0, 255));
    switch (word.keyword) {
    case Keyword::Red: m_color.red = value; break;
    case Keyword::Green: m_color.green = value; break;
    case Keyword::Blue: m_color.blue = value; break;
    default: return false;
    }
    m_set = true;
    return true;
}

void ColorTableReader::text(char16_t character)
{
    if (character == u';')
        finishEntry();
}

// An entry without colour words is the automatic colour (the usual empty first entry). The
// last entry may lack its ';'.
void ColorTableReader::finishEntry()
{
    Color color;
    if (m_set) {
        color = m_color;
        color.automatic = false;
    }
    m_reader.m_colors.push_back(color);
    // The components start afresh, so an entry that names only \red does not take its green and
    // blue from the entry before.
    m_color = Color{};
    m_set = false;
    m_reader.tablesChanged();
}

void StyleSheetReader::start()
{
    m_open = false;
}

// Each entry is a style number word (none for paragraph style 0), the style's properties and
// its name up to ';'. The entry's other words are taken here, so that none changes the text's state.
bool StyleSheetReader::word(const Word& word)
{
    // Gives the entry its number. An open entry that already has one is finished first, as its ';'
    // was missing. One that is open without a number is kept: in "\b\s3 Name;" the \b opens it as
    // paragraph style 0, then \s3 renumbers it and the bold stays.
    const auto open = [this](Kind kind, int number) {
        if (m_open && m_numbered)
            finishEntry();
        if (!m_open) {
            m_entry = Style{};
            m_open = true;
            m_rightToLeft = false;
        }
        m_numbered = true;
        m_kind = kind;
        m_number = std::max(number, 0);
    };
    switch (word.keyword) {
    case Keyword::ParagraphStyle: open(Kind::Paragraph, word.parameter); return true;
    case Keyword::CharacterStyle:
    case Keyword::SectionStyle:
    case Keyword::TableStyle: open(Kind::Other, word.parameter); return true;
    default: break;
    }
    // Property words may come before the number or without one, so the entry opens as paragraph
    // style 0, with m_numbered false to let a later number word claim it.
    if (!m_open) {
        m_entry = Style{};
        m_open = true;
        m_rightToLeft = false;
        m_numbered = false;
        m_kind = Kind::Paragraph;
        m_number = 0;
    }
    if (word.keyword == Keyword::BasedOn) {
        // 222 is Word's "based on nothing".
        m_entry.basedOn = word.parameter == 222 ? -1 : word.parameter;
        return true;
    }
    // The mask returned tells which paragraph member the word set, 0 meaning that it is no
    // paragraph word. Collecting the masks lets a value the style gives be told from a default.
    if (const unsigned field = applyParagraphWord(m_entry.own.paragraph, word); field != 0) {
        m_entry.own.paragraphFields |= field;
        return true;
    }
    // Fonts and tab stops are taken but not recorded, so a style passes on neither.
    switch (word.keyword) {
    case Keyword::Font:
    case Keyword::AssociatedFont:
    case Keyword::Plain:
    case Keyword::LowAnsiFonts:
    case Keyword::HighAnsiFonts:
    case Keyword::DoubleByteFonts:
    case Keyword::ParagraphDefaults:
    case Keyword::TabPosition:
    case Keyword::BarTab:
    case Keyword::TabCenter:
    case Keyword::TabRight:
    case Keyword::TabDecimal:
        return true;
    case Keyword::LeftToRightRun:
    case Keyword::RightToLeftRun:
        m_rightToLeft = word.keyword == Keyword::RightToLeftRun;
        return true;
    default:
        break;
    }
    const CharWord& charWord = kCharWords[static_cast<std::size_t>(word.keyword)];
    if (charWord.kind == CharWordKind::None)
        return false;
    // After \rtlch, size, bold and italic describe the complex-script text, and must not overwrite
    // the values for ordinary text. Other words, such as underline, count in both directions.
    const bool complexScript = m_rightToLeft
        && (word.keyword == Keyword::Font || word.keyword == Keyword::FontSize || word.keyword == Keyword::Bold
            || word.keyword == Keyword::Italic);
    if (charWord.member != &CharState::font && !complexScript) {
        m_entry.own.character.*charWord.member = charWordValue(charWord, word.hasParameter, word.parameter);
        m_entry.own.characterFields |= charWord.field.mask();
    }
    return true;
}

void StyleSheetReader::text(char16_t character)
{
    if (character == u';')
        finishEntry();
}

// Does nothing when no entry is open, so a stray ';' is harmless and finish() can call it whether
// or not the last entry had its own.
void StyleSheetReader::finishEntry()
{
    if (!m_open)
        return;
    m_open = false;
    // Character, section and table styles are read only to consume their words, and are dropped
    // here. If a paragraph style number occurs twice, the later entry replaces the earlier.
    if (m_kind == Kind::Paragraph)
        m_paragraphStyles[m_number] = m_entry;
}

// The paragraphs that name no style are in style 0, so its properties are the text's from here on.
void StyleSheetReader::finish()
{
    // Must come before style 0 is looked up, as the entry still open may be style 0 itself.
    finishEntry();
    m_reader.applyStyle(paragraphStyle(0));
}

namespace {

// The members of a style's own entry that its paragraphs take: alignment and page break, strike-out
// and raised or lowered text (see StyleSheetReader).
constexpr unsigned kOwnParagraphFields = (1u << 0) | (1u << 6);
constexpr std::uint64_t kOwnCharacterFields = CharFormatCache::kStrikeOut.mask() | CharFormatCache::kVertical.mask();

// The character members a style can give, with their key fields.
constexpr std::pair<int CharState::*, CharFormatCache::KeyField> kStyleCharacterMembers[] = {
    {&CharState::halfPoints, CharFormatCache::kHalfPoints}, {&CharState::color, CharFormatCache::kColor},
    {&CharState::bold, CharFormatCache::kBold}, {&CharState::italic, CharFormatCache::kItalic},
    {&CharState::underline, CharFormatCache::kUnderline}, {&CharState::strikeOut, CharFormatCache::kStrikeOut},
    {&CharState::vertical, CharFormatCache::kVertical}};

// Sets in `to` the members of `from` that it gives and the masks let through.
void addProperties(StyleProperties& to, const StyleProperties& from, unsigned paragraphMask, std::uint64_t characterMask)
{
    // Only members that are both given and let through are copied; the rest of `to` keeps its
    // values. The same bits are then added to the masks of `to`, so a later pass knows these
    // members are given.
    const unsigned paragraphFields = from.paragraphFields & paragraphMask;
    copyParagraphFields(to.paragraph, from.paragraph, paragraphFields);
    to.paragraphFields |= paragraphFields;
    const std::uint64_t characterFields = from.characterFields & characterMask;
    for (const auto& [member, field] : kStyleCharacterMembers) {
        if (characterFields & field.mask())
            to.character.*member = from.character.*member;
    }
    to.characterFields |= characterFields;
}

} // namespace

// Members the style does not give keep their values in `to`, so the caller decides what lies
// beneath the style.
void copyStyleCharacter(CharState& to, const StyleProperties& style)
{
    for (const auto& [member, field] : kStyleCharacterMembers) {
        if (style.characterFields & field.mask())
            to.*member = style.character.*member;
    }
}

// Moves text from one style to another without losing its direct formatting. A member still equal
// to what `from` gave takes the value of `to`, and one that differs stays. With size 28 in `from`
// and 24 in `to`, text of size 28 becomes 24 but text of size 40 stays 40. A null style stands for
// the defaults.
void restyleCharacter(CharState& character, const StyleProperties* from, const StyleProperties* to)
{
    CharState before;
    CharState after;
    if (from != nullptr)
        copyStyleCharacter(before, *from);
    if (to != nullptr)
        copyStyleCharacter(after, *to);
    for (const auto& [member, field] : kStyleCharacterMembers) {
        if (character.*member == before.*member)
            character.*member = after.*member;
    }
}

// A style's properties over those of the style it is based on, and so on down the chain. The
// chain is followed without recursion and each style resolved once, so that any sheet costs
// time in proportion to its size; a chain that comes back on itself is cut where it does.
const StyleProperties* StyleSheetReader::resolved(Styles& styles, int number)
{
    const auto found = styles.find(number);
    if (found == styles.end())
        return nullptr;
    // `applied` is what the style's paragraphs take and `whole` is what styles based on it
    // inherit; both are filled in once and then reused.
    if (found->second.resolved)
        return &found->second.applied;
    std::vector<Style*> chain;
    Style* style = &found->second;
    // Climbs from the style towards its root, stopping at a missing base, at one already resolved,
    // or at one marked `resolving`, which means the chain has come back on itself.
    while (style != nullptr && !style->resolved && !style->resolving) {
        style->resolving = true;
        chain.push_back(style);
        const auto base = style->basedOn >= 0 ? styles.find(style->basedOn) : styles.end();
        style = base != styles.end() ? &base->second : nullptr;
    }
    // Only a resolved style has a `whole` to inherit. After a missing base or a loop the topmost
    // link starts from the defaults: with 1 based on 2 and 2 on 1, asking for 1 resolves 2 from
    // nothing and then 1 from 2.
    const StyleProperties* base = style != nullptr && style->resolved ? &style->whole : nullptr;
    // The chain was gathered from the style upwards, so it is walked backwards to have each base
    // ready before the style that needs it: 5, 3, 0 is resolved as 0, 3, 5.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        Style& current = **link;
        const StyleProperties inherited = base != nullptr ? *base : StyleProperties{};
        current.whole = inherited;
        addProperties(current.whole, current.own, ~0u, ~std::uint64_t{0});
        // The own words the paragraph does not repeat are the defaults, not the inherited values.
        StyleProperties defaults;
        // Marking the default values as given makes addProperties() write them over the inherited
        // ones. If the base has size 24 and this style size 28, `whole` gets 28 but `applied` the
        // default size; a bold that only the base gives stays in both.
        defaults.paragraphFields = current.own.paragraphFields;
        defaults.characterFields = current.own.characterFields;
        current.applied = inherited;
        addProperties(current.applied, defaults, ~kOwnParagraphFields, ~kOwnCharacterFields);
        addProperties(current.applied, current.own, kOwnParagraphFields, kOwnCharacterFields);
        current.resolved = true;
        current.resolving = false;
        // The next style inherits from `whole`, not `applied`, so it sees the size 28 and not the
        // default.
        base = &current.whole;
    }
    return &found->second.applied;
}

void FieldInstructionReader::text(char16_t character)
{
    // A negative index means that no field is open, and the text has nowhere to go. Past
    // kMaxInstruction characters the rest of an instruction is dropped.
    if (m_reader.m_state.field < 0)
        return;
    std::u16string& instruction = m_reader.m_fields[static_cast<std::size_t>(m_reader.m_state.field)].instruction;
    if (instruction.size() < kMaxInstruction)
        instruction.push_back(character);
}

void PictureReader::start()
{
    m_picture = Picture{};
    m_known = false;
    m_role = m_reader.m_state.pictureRole;
    // -1 means no half-read byte; a real digit is 0 to 15.
    m_nibble = -1;
}

bool PictureReader::word(const Word& word)
{
    // The three ranges differ by use: sizes cannot be negative, crops can, and a scale is at least
    // 1, so that a zero or negative one does not make the picture vanish.
    const int length = std::clamp(word.parameter, 0, kMaxTwips);
    const int crop = std::clamp(word.parameter, -kMaxTwips, kMaxTwips);
    const int scale = std::clamp(word.parameter, 1, 10000);
    // Only the words of bitmaps and of Windows and OS/2 metafiles carry a number worth keeping.
    const auto format = [&](PictureFormat kind) {
        // If several format words occur, the last one decides, and its number replaces the earlier
        // one.
        m_picture.format = kind;
        const bool numbered = kind == PictureFormat::Dib || kind == PictureFormat::Bitmap
            || kind == PictureFormat::Wmf || kind == PictureFormat::Os2Metafile;
        m_picture.formatParameter = numbered ? std::clamp(word.parameter, 0, 0xFFFF) : 0;
        m_known = true;
        return true;
    };
    switch (word.keyword) {
    case Keyword::PngBlip: return format(PictureFormat::Png);
    case Keyword::JpegBlip: return format(PictureFormat::Jpeg);
    case Keyword::DibBlip: return format(PictureFormat::Dib);
    case Keyword::BitmapBlip: return format(PictureFormat::Bitmap);
    case Keyword::EmfBlip: return format(PictureFormat::Emf);
    case Keyword::WmfBlip: return format(PictureFormat::Wmf);
    case Keyword::MacPictBlip: return format(PictureFormat::MacPict);
    case Keyword::Os2MetafileBlip: return format(PictureFormat::Os2Metafile);
    case Keyword::PictureWidth: m_picture.pixelWidth = length; return true;
    case Keyword::PictureHeight: m_picture.pixelHeight = length; return true;
    case Keyword::PictureWidthGoal: m_picture.goalWidth = length; return true;
    case Keyword::PictureHeightGoal: m_picture.goalHeight = length; return true;
    case Keyword::PictureScaleX: m_picture.scaleX = scale; return true;
    case Keyword::PictureScaleY: m_picture.scaleY = scale; return true;
    case Keyword::PictureCropLeft: m_picture.cropLeft = crop; return true;
    case Keyword::PictureCropRight: m_picture.cropRight = crop; return true;
    case Keyword::PictureCropTop: m_picture.cropTop = crop; return true;
    case Keyword::PictureCropBottom: m_picture.cropBottom = crop; return true;
    default: return false;
    }
}

// Appends the bytes written as hex digit pairs and returns where it stopped: at a backslash or
// brace, left for the caller, or at `end`. The first digit of a pair waits in m_nibble between
// calls, so a pair split by a line break or by the end of a run still makes one byte: "8", then
// "9", gives 0x89.
const char* PictureReader::hex(const char* position, const char* end)
{
    std::string& data = m_picture.data;
    for (; position < end; ++position) {
        const auto byte = static_cast<unsigned char>(*position);
        if (byte == '\\' || byte == '{' || byte == '}')
            break;
        const int value = lexer::kHexDigits[byte];
        // Spaces, line breaks and other characters that are not digits are passed over without
        // disturbing a waiting digit.
        if (value < 0)
            continue;
        if (m_nibble < 0) {
            m_nibble = value;
        } else {
            data.push_back(static_cast<char>((m_nibble << 4) | value));
            m_nibble = -1;
        }
    }
    return position;
}

// A picture of a known format is kept with the words that size it; one of no format has no meaning.
void PictureReader::finish()
{
    if (m_known) {
        // The shown size is worked out before the picture is moved away, from the size, scale and
        // crop words, which may have come in any order.
        m_picture.widthTwips = pictureShownTwips(m_picture, true);
        m_picture.heightTwips = pictureShownTwips(m_picture, false);
        m_reader.appendPicture(std::move(m_picture), m_role);
    }
    // Resets the moved-from picture and drops an unpaired last digit.
    start();
}

void UnicodePairReader::start()
{
    // The depth of the pair's own group, against which word() tells the groups nested in it.
    m_depth = m_reader.depth();
}

bool UnicodePairReader::word(const Word& word)
{
    if (word.keyword == Keyword::UnicodeHalf)
        m_reader.m_state.destination = m_reader.m_state.outsidePair;
    else if (m_reader.depth() > m_depth)
        m_reader.skipGroup();
    return true;
}

} // namespace rtf
