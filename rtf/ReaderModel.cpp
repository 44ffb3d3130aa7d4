#include "Reader.h"

#include "FontFaces.h"
#include "Unicode.h"

#include <algorithm>
#include <cctype>

// The half of the reader that turns what the syntax yields into the model: characters through
// code pages, paragraph and character formats, the font and colour tables, pictures and links.

namespace rtf {

namespace {

using unicode::kReplacement;

// Splits a field instruction into its words: quoted strings lose their quotes, and inside them
// a backslash takes the next character literally.
std::vector<std::u16string> instructionWords(std::u16string_view instruction)
{
    std::vector<std::u16string> words;
    std::size_t position = 0;
    while (position < instruction.size()) {
        if (instruction[position] == u' ' || instruction[position] == u'\t') {
            ++position;
            continue;
        }
        std::u16string word;
        if (instruction[position] == u'"') {
            ++position;
            while (position < instruction.size() && instruction[position] != u'"') {
                if (instruction[position] == u'\\' && position + 1 < instruction.size())
                    ++position;
                word.push_back(instruction[position++]);
            }
            ++position;
        } else {
            while (position < instruction.size() && instruction[position] != u' ' && instruction[position] != u'\t')
                word.push_back(instruction[position++]);
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool equalsIgnoringCase(std::u16string_view text, std::string_view ascii)
{
    return text.size() == ascii.size() && std::equal(text.begin(), text.end(), ascii.begin(), [](char16_t left, char right) {
               return (left < 0x80 && (left | 0x20) == (right | 0x20));
           });
}

// The target of a HYPERLINK field: `HYPERLINK "url"`, or `HYPERLINK \l "anchor"` for a place in the document.
std::u16string hyperlinkTarget(std::u16string_view instruction)
{
    const std::vector<std::u16string> words = instructionWords(instruction);
    if (words.empty() || !equalsIgnoringCase(words.front(), "HYPERLINK"))
        return {};
    std::u16string url;
    std::u16string anchor;
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::u16string& word = words[index];
        if (word.size() == 2 && word[0] == u'\\') {
            const char16_t option = static_cast<char16_t>(word[1] | 0x20);
            if (option == u'l' && index + 1 < words.size())
                anchor = words[++index];
            else if ((option == u'o' || option == u't') && index + 1 < words.size())
                ++index;
            continue;
        }
        if (url.empty())
            url = word;
    }
    if (!anchor.empty())
        url += u'#' + anchor;
    if (url.size() > kMaxLink) {
        url.resize(kMaxLink);
        if (url.back() >= 0xD800 && url.back() <= 0xDBFF)
            url.pop_back();
    }
    return url;
}

bool sameFaceName(std::string_view left, std::string_view right)
{
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The characters Word shows in a run's East Asian face: Hangul Jamo, the CJK blocks with kana,
// Bopomofo and Yi, Hangul syllables, CJK compatibility ideographs and forms, full- and half-width forms.
bool isEastAsian(char16_t character)
{
    return (character >= 0x1100 && character <= 0x11FF) || (character >= 0x2E80 && character <= 0xA4CF)
        || (character >= 0xAC00 && character <= 0xD7AF) || (character >= 0xF900 && character <= 0xFAFF)
        || (character >= 0xFE30 && character <= 0xFE4F) || (character >= 0xFF00 && character <= 0xFFEF);
}

// A note's number as Word shows it: 1 2 3, a b c ... z aa bb, i ii iii, or * † ‡ § ** ††. Numbers
// that would take more than a few characters in letters or symbols show in digits.
template <typename Format>
std::u16string noteNumber(int number, Format format)
{
    constexpr int kMostRepeats = 8;
    const auto repeated = [number](std::u16string_view symbols) {
        const auto count = static_cast<int>(symbols.size());
        const int repeats = (number - 1) / count + 1;
        if (repeats > kMostRepeats)
            return formatNumber(number, NumberStyle::Decimal);
        return std::u16string(static_cast<std::size_t>(repeats), symbols[static_cast<std::size_t>((number - 1) % count)]);
    };
    if (number < 1)
        return formatNumber(number, NumberStyle::Decimal);
    switch (format) {
    case Format::LowerLetter: return repeated(u"abcdefghijklmnopqrstuvwxyz");
    case Format::UpperLetter: return repeated(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    case Format::LowerRoman: return formatNumber(number, NumberStyle::LowerRoman);
    case Format::UpperRoman: return formatNumber(number, NumberStyle::UpperRoman);
    case Format::Symbols: return repeated(u"*\u2020\u2021\u00A7");
    case Format::Arabic: break;
    }
    return formatNumber(number, NumberStyle::Decimal);
}

} // namespace

// SYMBOL code [\f "face"] [\s points] [\u] [\a] [\j] [\h]: the code in decimal or 0x hex.
void Reader::readSymbolInstruction(Field& field)
{
    const std::vector<std::u16string> words = instructionWords(field.instruction);
    if (words.size() < 2 || !equalsIgnoringCase(words[0], "SYMBOL"))
        return;
    const std::u16string& code = words[1];
    const bool hex = code.size() > 2 && code[0] == u'0' && (code[1] | 0x20) == u'x';
    long value = 0;
    for (std::size_t index = hex ? 2 : 0; index < code.size(); ++index) {
        const char16_t digit = code[index];
        int number = -1;
        if (digit >= u'0' && digit <= u'9')
            number = digit - u'0';
        else if (hex && (digit | 0x20) >= u'a' && (digit | 0x20) <= u'f')
            number = (digit | 0x20) - u'a' + 10;
        if (number < 0)
            return;
        value = value * (hex ? 16 : 10) + number;
        if (value > 0xFFFF)
            return;
    }
    if (code.empty() || value == 0)
        return;
    field.symbol = static_cast<int>(value);
    for (std::size_t index = 2; index < words.size(); ++index) {
        const std::u16string& word = words[index];
        if (word.size() != 2 || word[0] != u'\\')
            continue;
        const char16_t option = static_cast<char16_t>(word[1] | 0x20);
        if (option == u'u') {
            field.symbolUnicode = true;
        } else if (option == u'f' && index + 1 < words.size()) {
            // A face name ends at ';' in the font table, so none can hold one.
            const std::u16string& face = words[++index];
            field.symbolFace = face.substr(0, std::min(face.find(u';'), kMaxFaceName));
        } else if (option == u's' && index + 1 < words.size()) {
            int points = 0;
            for (const char16_t digit : words[++index]) {
                if (digit < u'0' || digit > u'9')
                    break;
                points = std::min(points * 10 + (digit - u'0'), kMaxHalfPoints);
            }
            field.symbolHalfPoints = std::min(points * 2, kMaxHalfPoints);
        }
    }
}

void Reader::emitByte(std::uint8_t byte)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (m_state.destination >= kFirstUndecoded) [[unlikely]] {
        takeDestinationByte(byte);
        return;
    }
    const CodePage& page = currentCodePage();
    if (page.doubleByte) {
        if (m_awaitingTrail) {
            m_pendingBytes.push_back(static_cast<char>(byte));
            m_awaitingTrail = m_pendingCodePage == codepage::kUtf8 && codepage::utf8Unfinished(m_pendingBytes);
            return;
        }
        if (byte >= 0x80) {
            if (!m_pendingBytes.empty() && m_pendingCodePage != page.number)
                flushBytes();
            m_pendingBytes.push_back(static_cast<char>(byte));
            m_pendingCodePage = page.number;
            m_awaitingTrail = page.number == codepage::kUtf8 ? codepage::utf8Unfinished(m_pendingBytes)
                                                             : codepage::isLeadByte(page.number, byte);
            return;
        }
        flushBytes();
        emitChar(byte);
        return;
    }
    emitChar((*page.table)[byte]);
}

// A byte of a destination that does not decode it here: a picture's, whose data is its hex
// digits, is dropped; a reader of bytes decodes them itself.
void Reader::takeDestinationByte(std::uint8_t byte)
{
    DestinationReader* reader = destinationReader();
    if (reader != nullptr && reader->readsBytes())
        reader->byte(byte);
}

// A character written as a control symbol still counts as one fallback character of a \uN.
void Reader::emitSymbol(char16_t character)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    flushBytes();
    emitChar(character);
}

void Reader::flushBytes()
{
    if (m_pendingBytes.empty())
        return;
    const std::u16string text = codepage::decodeDoubleByte(m_pendingCodePage, m_pendingBytes);
    m_pendingBytes.clear();
    m_awaitingTrail = false;
    for (const char16_t character : text)
        emitChar(character);
}

void Reader::emitChar(char16_t character)
{
    if (m_state.destination != Destination::Text) {
        if (DestinationReader* reader = destinationReader())
            reader->text(character);
        return;
    }
    if (character == kParagraphEnd) {
        paragraphBreak();
        return;
    }
    if (character == kObject)
        character = kReplacement;
    if (character >= 0x0590 && unicode::isComplexScript(character)) {
        emitComplex(character);
        return;
    }
    if (character >= 0x80 && (m_state.highFont != kSameFont || m_state.eastAsianFont != kSameFont)) [[unlikely]] {
        emitInFace(character, isEastAsian(character) ? m_state.eastAsianFont : m_state.highFont);
        return;
    }
    beginContent();
    m_builder.appendChar(character);
}

// A complex-script letter: the run's format with the face, size, weight and slant of such letters.
void Reader::emitComplex(char16_t character)
{
    beginContent();
    CharState state = m_state.character;
    const ComplexScript& complex = m_state.complex;
    if (complex.font != kSameFont)
        state.font = complex.font;
    state.halfPoints = complex.halfPoints;
    state.bold = complex.bold;
    state.italic = complex.italic;
    if (state != m_state.character) {
        m_builder.setCharFormatIndex(charFormatEntry(state) & ~kCodedText);
        m_charChanged = true;
    }
    m_builder.appendChar(character);
}

// A character in an associated face of the state's: the state's format with that face, for this
// character alone.
void Reader::emitInFace(char16_t character, int font)
{
    beginContent();
    if (font != kSameFont && font != m_state.character.font) {
        CharState state = m_state.character;
        state.font = font;
        m_builder.setCharFormatIndex(charFormatEntry(state) & ~kCodedText);
        m_charChanged = true;
    }
    m_builder.appendChar(character);
}

const Reader::CodePage& Reader::codePage(int number)
{
    const auto found = m_codePages.find(number);
    if (found != m_codePages.end())
        return found->second;
    CodePage page;
    if (codepage::isDoubleByte(number)) {
        page.number = number;
        page.doubleByte = true;
        page.table = codepage::singleByteTable(1252);
    } else {
        page.table = codepage::singleByteTable(number);
        page.number = number;
        if (page.table == nullptr) {
            page.number = 1252;
            page.table = codepage::singleByteTable(1252);
        }
        for (int byte = 0x20; byte < 0x7F; ++byte)
            page.asciiIdentity = page.asciiIdentity && (*page.table)[static_cast<std::size_t>(byte)] == byte;
    }
    return m_codePages.emplace(number, page).first->second;
}

int Reader::codePageForCharset(int charset, bool charsetGiven, bool faceName) const
{
    return codepage::forFace(charset, charsetGiven, faceName, m_ansiCodePage);
}

const Reader::CodePage& Reader::currentCodePage()
{
    if (m_state.destination == Destination::FontTable)
        return codePage(codePageForCharset(m_font.charset, m_font.charsetGiven, true));
    const CodePage& page = fontCodePage(m_state.textFont != kSameFont ? m_state.textFont : m_state.character.font);
    // Colour tables and field instructions are words, not symbols, whatever the face.
    const bool symbols = page.number == 42 || page.number == codepage::kPrivateUseSymbols;
    return symbols && m_state.destination != Destination::Text ? codePage(m_ansiCodePage) : page;
}

// The code page of the text of font `number` (-1 for the default font).
const Reader::CodePage& Reader::fontCodePage(int number)
{
    const int font = number == -1 ? m_defaultFont : number;
    const bool small = font >= 0 && font < static_cast<int>(m_pageOfFont.size());
    if (small && m_pageOfFont[static_cast<std::size_t>(font)] != nullptr)
        return *m_pageOfFont[static_cast<std::size_t>(font)];
    const auto found = m_fonts.find(font);
    int pageNumber = m_ansiCodePage;
    if (found != m_fonts.end()) {
        const FontEntry& entry = found->second;
        pageNumber = entry.faceCodePage != 0 ? entry.faceCodePage : codePageForCharset(entry.charset, entry.charsetGiven, false);
    }
    const CodePage& page = codePage(pageNumber);
    if (small)
        m_pageOfFont[static_cast<std::size_t>(font)] = &page;
    return page;
}

// Fonts, colours or the default code page changed: formats resolved so far may now resolve differently.
void Reader::tablesChanged()
{
    m_pageOfFont.fill(nullptr);
    m_charCache.clear();
    m_charChanged = true;
}

void Reader::flushPending()
{
    const Pending pending = m_pending;
    m_pending = Pending::None;
    if (pending == Pending::ParagraphEnd) {
        m_builder.setCharFormatIndex(m_pendingMarkFormat);
        m_charChanged = true;
        m_builder.endParagraph();
        m_paragraphChanged |= m_pageBreakPending;
        m_pageBreakPending = false;
    }
}

// A paragraph's format is the one in force at its \par. The end itself waits until something
// follows, so that a final \par adds no empty paragraph. A paragraph mark is never part of a link.
void Reader::paragraphBreak()
{
    if (m_pending != Pending::None)
        flushPending();
    syncParagraph();
    m_pendingMarkFormat = markFormatIndex();
    m_pending = Pending::ParagraphEnd;
    m_paragraphStart = m_builder.length();
    m_carriedFields = 0;
    m_paragraphChanged = true;
    tableParagraphEnded();
}

void Reader::pageBreak()
{
    if (m_pending != Pending::None)
        flushPending();
    syncParagraph();
    m_builder.setCharFormatIndex(markFormatIndex());
    m_charChanged = true;
    m_builder.endParagraph();
    tableParagraphEnded();
    m_pageBreakPending = true;
    m_paragraphStart = m_builder.length();
    m_carriedFields = 0;
    m_paragraphChanged = true;
    syncParagraph();
}

// Only after something may have changed the paragraph state: a paragraph word, a group's end,
// a page break. The comparison then keeps an unchanged format from being interned again.
void Reader::syncParagraph()
{
    if (!m_paragraphChanged)
        return;
    m_paragraphChanged = false;
    if (m_carriedFields != 0) [[unlikely]] {
        ParagraphState state = m_state.paragraph;
        copyParagraphFields(state, m_carried, m_carriedFields);
        syncParagraphFormat(state);
    } else {
        syncParagraphFormat(m_state.paragraph);
    }
}

void Reader::syncParagraphFormat(const ParagraphState& state)
{
    const bool pageBreak = state.pageBreakBefore || m_pageBreakPending;
    if (m_paragraphSynced && !m_tabsChanged && state == m_syncedParagraph && pageBreak == m_syncedPageBreak)
        return;
    ParagraphFormat format;
    format.alignment = state.alignment;
    format.leftIndent = state.leftIndent;
    format.rightIndent = state.rightIndent;
    format.firstLineIndent = state.firstLineIndent;
    format.spaceBefore = state.spaceBefore;
    format.spaceAfter = state.spaceAfter;
    format.pageBreakBefore = pageBreak;
    format.lineSpacing = state.lineSpacing;
    // A multiple of a line below 0 is read as exact spacing, as Word does.
    format.lineMultiple = state.lineMultiple && state.lineSpacing > 0;
    format.contextualSpacing = state.contextualSpacing;
    if ((state.background | state.shading) != 0) [[unlikely]]
        format.shading = paragraphShading(state);
    if (state.listOverride >= 0 || state.numbering != 0) [[unlikely]]
        setListOf(state, format);
    if (state.tabs >= 0 && m_formatBytes <= m_formatBudget)
        format.tabs = m_tabSets[static_cast<std::size_t>(state.tabs)].stops;
    const std::size_t before = m_document.paragraphFormats.size();
    m_builder.setParagraphFormat(format);
    if (m_document.paragraphFormats.size() > before)
        m_formatBytes += sizeof(ParagraphFormat) + format.tabs.size() * sizeof(TabStop);
    m_syncedParagraph = state;
    m_syncedPageBreak = pageBreak;
    m_paragraphSynced = true;
    m_tabsChanged = false;
}

// The colour table's entry `index`; automatic for 0 and for entries past the table's end.
Color Reader::colorAt(int index) const
{
    return index > 0 && static_cast<std::size_t>(index) < m_colors.size() ? m_colors[static_cast<std::size_t>(index)]
                                                                          : Color{};
}

// A paragraph's background: \cbpat's colour, with \shading's share of \cfpat's over it (black
// pattern, white background when the file names none), as LibreOffice mixes them.
Color Reader::paragraphShading(const ParagraphState& state) const
{
    const Color background = colorAt(state.background);
    if (state.shading <= 0)
        return background;
    const Color pattern = state.foreground > 0 ? colorAt(state.foreground) : Color{0, 0, 0, false};
    const int share = std::min<int>(state.shading, 10000);
    const auto mix = [share](int under, int over) {
        return static_cast<std::uint8_t>((under * (10000 - share) + over * share + 5000) / 10000);
    };
    const Color base = background.automatic ? Color{255, 255, 255, false} : background;
    return Color{mix(base.red, pattern.red), mix(base.green, pattern.green), mix(base.blue, pattern.blue), false};
}

// The format of a paragraph or page mark: the characters', without a link.
std::uint32_t Reader::markFormatIndex()
{
    CharState mark = m_state.character;
    mark.link = -1;
    return charFormatEntry(mark) & ~kCodedText;
}

std::uint32_t Reader::charFormatEntry(const CharState& state)
{
    if (const std::uint32_t* cached = m_charCache.find(state))
        return *cached;
    const std::uint32_t entry = internCharFormat(state) | (fontCodePage(state.font).asciiIdentity ? 0 : kCodedText);
    m_charCache.insert(state, entry);
    return entry;
}

std::uint32_t Reader::internCharFormat(const CharState& state)
{
    CharFormat format;
    const auto font = m_fonts.find(state.font == -1 ? m_defaultFont : state.font);
    if (font != m_fonts.end()) {
        format.fontName = font->second.name;
        format.charset = font->second.charset;
        format.pitchAndFamily = font->second.pitchAndFamily;
    }
    format.halfPoints = state.halfPoints;
    format.bold = state.bold;
    format.italic = state.italic;
    format.underline = state.underline;
    format.strikeOut = state.strikeOut;
    if (state.vertical >= kRaisedBy - kMaxHalfPoints)
        format.baselineOffset = static_cast<std::int16_t>(std::clamp(state.vertical - kRaisedBy, -kMaxHalfPoints, kMaxHalfPoints));
    else
        format.vertical = static_cast<VerticalAlignment>(std::clamp(state.vertical, 0, 2));
    if (state.underline > 1)
        format.underlineStyle = static_cast<UnderlineStyle>(std::min(state.underline, kUnderlineStyles) - 1);
    // Word shows the highlight over a shading of the same characters.
    if (const Color highlight = colorAt(state.highlight); !highlight.automatic) {
        format.backgroundKind = BackgroundKind::Highlight;
        format.background = highlight;
    } else if (const Color shading = colorAt(state.shading); !shading.automatic) {
        format.backgroundKind = BackgroundKind::Shading;
        format.background = shading;
    }
    format.underlineColor = colorAt(state.underlineColor);
    format.capitals = static_cast<Capitals>(std::clamp(state.capitals, 0, 2));
    format.hidden = state.hidden != 0;
    format.letterSpacing = static_cast<std::int16_t>(std::clamp(state.letterSpacing, -kMaxLetterSpacing, kMaxLetterSpacing));

    // \cf0 is the automatic colour whatever the table's first entry says.
    if (state.color > 0 && static_cast<std::size_t>(state.color) < m_colors.size())
        format.color = m_colors[static_cast<std::size_t>(state.color)];
    if (state.link >= 0)
        format.link = m_links[static_cast<std::size_t>(state.link)];
    if (m_formatBytes > m_formatBudget) {
        report(Problem::FormatBudget, "too many formats: links of further formats are dropped");
        format.link = {};
    }

    const std::size_t before = m_document.charFormats.size();
    const std::uint32_t index = m_builder.internCharFormat(format);
    if (m_document.charFormats.size() > before)
        m_formatBytes += sizeof(CharFormat); // its strings are shared
    return index;
}

// Tab sets follow the group stack: a set made at one depth is changed in place there and
// copied when a deeper group adds to it.
void Reader::addTab(int position)
{
    const TabStop stop{position, m_state.nextTabKind};
    m_state.nextTabKind = TabKind::Left;
    int& index = m_state.paragraph.tabs;
    m_tabsChanged = true;
    if (index >= 0 && m_tabSets[static_cast<std::size_t>(index)].depth == depth()) {
        std::vector<TabStop>& stops = m_tabSets[static_cast<std::size_t>(index)].stops;
        if (stops.size() < kMaxTabs)
            stops.push_back(stop);
        else
            report(Problem::ManyTabs, "a paragraph's tab stops past 64 are ignored");
        return;
    }
    std::vector<TabStop> stops;
    if (index >= 0)
        stops = m_tabSets[static_cast<std::size_t>(index)].stops;
    // Sets of this depth or deeper are no longer referenced by any state.
    while (!m_tabSets.empty() && m_tabSets.back().depth >= depth())
        m_tabSets.pop_back();
    if (stops.size() < kMaxTabs)
        stops.push_back(stop);
    m_tabSets.push_back(TabSet{std::move(stops), depth()});
    index = static_cast<int>(m_tabSets.size() - 1);
}

void Reader::finishFont()
{
    m_fontOpen = false;
    std::u16string_view name = m_fontName;
    const auto trim = [&name] {
        while (!name.empty() && name.front() == u' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == u' ')
            name.remove_suffix(1);
    };
    trim();
    // Mail programs converting HTML keep the quotes of a CSS face name ("Segoe UI"): the face is
    // what they enclose.
    if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front()) {
        name = name.substr(1, name.size() - 2);
        trim();
    }
    const faces::Face face = faces::resolve(unicode::toUtf8(name), m_font.charset, m_font.charsetGiven);
    m_font.name = face.name;
    m_font.charset = face.charset;
    m_font.charsetGiven = face.charsetGiven;
    m_font.faceCodePage = face.codePage;
    // A classic Macintosh face named without its kind shows as one of that kind.
    if ((m_font.pitchAndFamily & 0xF0) == 0)
        m_font.pitchAndFamily |= faces::familyOfMacFace(face.name);
    m_fonts[m_fontNumber] = m_font;
    m_fontName.clear();
    tablesChanged();
}

// A \nonshppict picture right after a \shppict one is the same picture in another format: it is
// kept as the first one's twin, and written with it again.
void Reader::appendPicture(Picture picture, PictureRole role)
{
    if (m_state.destination != Destination::Text)
        return;
    std::vector<Picture>& pictures = m_document.pictures;
    if (role == PictureRole::NonShape && m_shapePictureEnd != 0 && m_shapePictureEnd == m_builder.length()
        && !pictures.empty() && pictures.back().twin.empty()) {
        picture.twin.clear();
        pictures.back().twin.push_back(std::move(picture));
        m_shapePictureEnd = 0;
        return;
    }
    beginContent();
    m_builder.appendPicture(std::move(picture));
    m_shapePictureEnd = role == PictureRole::Shape ? m_builder.length() : 0;
}

// A field's instruction, read once: a HYPERLINK's target, a SYMBOL's character and face.
void Reader::readInstruction(Field& field)
{
    if (field.link != -2)
        return;
    field.link = -1;
    const std::u16string target = hyperlinkTarget(field.instruction);
    if (!target.empty()) {
        m_links.push_back(unicode::toUtf8(target));
        field.link = static_cast<int>(m_links.size() - 1);
    } else {
        readSymbolInstruction(field);
    }
    field.instruction.clear();
    field.instruction.shrink_to_fit();
}

int Reader::linkOf(Field& field)
{
    readInstruction(field);
    return field.link;
}

// SYMBOL fields whose stored result is empty show their character, in their face and size.
void Reader::finishField(Field& field)
{
    readInstruction(field);
    if (field.symbol < 0 || m_builder.length() != field.textAtStart || m_state.destination != Destination::Text)
        return;
    const CharState character = m_state.character;
    const int highFont = m_state.highFont;
    const int eastAsianFont = m_state.eastAsianFont;
    const int textFont = m_state.textFont;
    m_state.highFont = m_state.eastAsianFont = m_state.textFont = kSameFont;
    if (!field.symbolFace.empty())
        m_state.character.font = addFont(field.symbolFace);
    if (field.symbolHalfPoints > 0)
        m_state.character.halfPoints = field.symbolHalfPoints;
    m_charChanged = true;
    m_charKeyKnown = false;
    if (field.symbolUnicode || field.symbol > 0xFF) {
        emitChar(static_cast<char16_t>(field.symbol));
    } else {
        emitByte(static_cast<std::uint8_t>(field.symbol));
        flushBytes();
    }
    m_state.character = character;
    m_state.highFont = highFont;
    m_state.eastAsianFont = eastAsianFont;
    m_state.textFont = textFont;
    m_charChanged = true;
    m_charKeyKnown = false;
}

// The font entry of a face a field names: the table's own when it has one of that name, else
// one added for it with a number no file gives.
int Reader::addFont(std::u16string_view name)
{
    const std::string face = unicode::toUtf8(name);
    if (const auto found = m_facesByName.find(face); found != m_facesByName.end())
        return found->second;
    int number = kSameFont;
    for (const auto& [fontNumber, font] : m_fonts) {
        if (m_facesByName.size() < 64 && sameFaceName(font.name.str(), face)) {
            number = fontNumber;
            break;
        }
    }
    if (number == kSameFont) {
        number = m_nextAddedFont--;
        const bool wasOpen = m_fontOpen;
        const int openNumber = m_fontNumber;
        const FontEntry openFont = m_font;
        const std::u16string openName = m_fontName;
        m_fontNumber = number;
        // The entry gives no charset: the face's own, if it is a symbol face, or the document's.
        m_font = FontEntry{};
        m_fontName = name;
        finishFont();
        m_fontOpen = wasOpen;
        m_fontNumber = openNumber;
        m_font = openFont;
        m_fontName = openName;
    }
    m_facesByName.emplace(face, number);
    return number;
}

// The mark of the footnote or endnote that follows: Word writes {\super\chftn}{\footnote ...},
// with \ftnalt in an endnote's group. The mark is a footnote's until that group is read
// (markEndnote).
void Reader::emitNoteMark()
{
    const NoteKind kind = NoteKind::Footnote;
    const auto index = static_cast<std::size_t>(kind);
    {
        // The numbering of this mark: the first note kept makes it the document's, which the writer writes back.
        NoteNumbering& numbering = m_markNumbering;
        numbering.footnoteStart = m_noteNumbers[0];
        numbering.endnoteStart = m_noteNumbers[1];
        numbering.footnoteStyle = static_cast<NoteNumbering::Style>(m_noteFormats[0]);
        numbering.endnoteStyle = static_cast<NoteNumbering::Style>(m_noteFormats[1]);
    }
    const std::u16string mark = noteNumber(m_noteNumbers[index], m_noteFormats[index]);
    m_noteNumbers[index] = std::min(m_noteNumbers[index] + 1, 1'000'000);
    // A mark the text does not raise or lower is raised, as note references are shown.
    const int vertical = m_state.character.vertical;
    if (vertical == 0)
        setCharMember(&CharState::vertical, CharFormatCache::kVertical, static_cast<int>(VerticalAlignment::Superscript));
    if (m_pending != Pending::None)
        flushPending();
    m_markStart = m_builder.length();
    for (const char16_t character : mark)
        emitChar(character);
    m_markEnd = m_builder.length();
    m_markNumber = m_noteNumbers[index] - 1;
    if (vertical == 0)
        setCharMember(&CharState::vertical, CharFormatCache::kVertical, 0);
}

// The note group just read is an endnote's: the mark before it, shown as the next footnote's,
// becomes the next endnote's, and the footnotes count on from where they were.
void Reader::markEndnote()
{
    if (m_markEnd <= m_markStart || m_markEnd != m_builder.length())
        return;
    m_noteNumbers[0] = m_markNumber;
    const std::u16string mark = noteNumber(m_noteNumbers[1], m_noteFormats[1]);
    m_noteNumbers[1] = std::min(m_noteNumbers[1] + 1, 1'000'000);
    m_builder.replaceTail(m_markStart, mark);
    m_markEnd = m_builder.length();
}

} // namespace rtf
