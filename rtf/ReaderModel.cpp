#include "Reader.h"

#include "FontFaces.h"
#include "Unicode.h"

#include <algorithm>

// The half of the reader that turns what the syntax yields into the model: characters through
// code pages, paragraph and character formats, the font and colour tables, pictures and links.

namespace rtf {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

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

} // namespace

void Reader::emitByte(std::uint8_t byte)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (m_state.destination == Destination::Picture)
        return;
    const CodePage& page = currentCodePage();
    if (page.doubleByte) {
        if (m_awaitingTrail) {
            m_pendingBytes.push_back(static_cast<char>(byte));
            m_awaitingTrail = false;
            return;
        }
        if (byte >= 0x80) {
            if (!m_pendingBytes.empty() && m_pendingCodePage != page.number)
                flushBytes();
            m_pendingBytes.push_back(static_cast<char>(byte));
            m_pendingCodePage = page.number;
            m_awaitingTrail = codepage::isLeadByte(page.number, byte);
            return;
        }
        flushBytes();
        emitChar(byte);
        return;
    }
    emitChar((*page.table)[byte]);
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
    switch (m_state.destination) {
    case Destination::Text:
        if (character == kParagraphEnd) {
            paragraphBreak();
            return;
        }
        if (character == kObject)
            character = kReplacement;
        beginContent();
        m_builder.appendChar(character);
        return;
    case Destination::FontTable:
        if (!m_fontOpen)
            return;
        if (character == u';')
            finishFont();
        else if (m_fontName.size() < kMaxFaceName)
            m_fontName.push_back(character);
        return;
    case Destination::ColorTable:
        if (character == u';')
            finishColor();
        return;
    case Destination::FieldInstruction:
        if (m_state.field >= 0) {
            std::u16string& instruction = m_fields[static_cast<std::size_t>(m_state.field)].instruction;
            if (instruction.size() < kMaxInstruction)
                instruction.push_back(character);
        }
        return;
    case Destination::Picture:
        return;
    }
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

// \fcharset names the code page of a face's text. Symbol fonts (charset 2) have their own page
// for text, but their face names are ordinary ANSI. Charsets without a page of their own
// (1, "default", among them) follow \ansicpg.
int Reader::codePageForCharset(int charset, bool charsetGiven, bool faceName) const
{
    if (!charsetGiven)
        return m_ansiCodePage;
    if (charset == 2 && faceName)
        return m_ansiCodePage;
    const int page = codepage::forCharset(charset);
    return page == 0 ? m_ansiCodePage : page;
}

const Reader::CodePage& Reader::currentCodePage()
{
    if (m_state.destination == Destination::FontTable)
        return codePage(codePageForCharset(m_font.charset, m_font.charsetGiven, true));
    const CodePage& page = fontCodePage(m_state.character.font);
    // Colour tables and field instructions are words, not symbols, whatever the face.
    const bool symbols = page.number == 42 || page.number == codepage::kPrivateUseSymbols;
    return symbols && m_state.destination != Destination::Text ? codePage(m_ansiCodePage) : page;
}

// The code page of the text of font `number` (-1 for the default font).
const Reader::CodePage& Reader::fontCodePage(int number)
{
    const int font = number < 0 ? m_defaultFont : number;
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
    } else if (pending == Pending::CellEnd) {
        syncParagraph();
        syncChar();
        m_builder.appendTab();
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
}

void Reader::pageBreak()
{
    if (m_pending != Pending::None)
        flushPending();
    syncParagraph();
    m_builder.setCharFormatIndex(markFormatIndex());
    m_charChanged = true;
    m_builder.endParagraph();
    m_pageBreakPending = true;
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
    const ParagraphState& state = m_state.paragraph;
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
    const auto font = m_fonts.find(state.font < 0 ? m_defaultFont : state.font);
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
    format.vertical = state.vertical;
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
    while (!name.empty() && name.front() == u' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == u' ')
        name.remove_suffix(1);
    const faces::Face face = faces::resolve(unicode::toUtf8(name), m_font.charset, m_font.charsetGiven);
    m_font.name = face.name;
    m_font.charset = face.charset;
    m_font.charsetGiven = face.charsetGiven;
    m_font.faceCodePage = face.codePage;
    m_fonts[m_fontNumber] = m_font;
    m_fontName.clear();
    tablesChanged();
}

// An entry without colour words is the automatic colour (the usual empty first entry).
void Reader::finishColor()
{
    Color color;
    if (m_colorSet) {
        color = m_color;
        color.automatic = false;
    }
    m_colors.push_back(color);
    m_color = Color{};
    m_colorSet = false;
    tablesChanged();
}

void Reader::startPicture()
{
    m_picture = Picture{};
    m_pictureKind = PictureKind::Unknown;
    m_pictureWidth = m_pictureHeight = 0;
    m_pictureWidthGoal = m_pictureHeightGoal = 0;
    m_pictureScaleX = m_pictureScaleY = 100;
    m_nibble = -1;
}

// Only PNG and JPEG are kept; the shown size is the goal size scaled, or the pixel size at 96 dpi.
void Reader::finishPicture()
{
    if (m_pictureKind == PictureKind::Png || m_pictureKind == PictureKind::Jpeg) {
        const auto shown = [](int goal, int pixels, int scale) {
            const std::int64_t twips = goal > 0 ? goal : std::int64_t(pixels) * 15;
            return static_cast<int>(std::clamp<std::int64_t>(twips * scale / 100, 0, kMaxTwips));
        };
        m_picture.format = m_pictureKind == PictureKind::Png ? PictureFormat::Png : PictureFormat::Jpeg;
        m_picture.widthTwips = shown(m_pictureWidthGoal, m_pictureWidth, m_pictureScaleX);
        m_picture.heightTwips = shown(m_pictureHeightGoal, m_pictureHeight, m_pictureScaleY);
        if (m_state.destination == Destination::Text) {
            beginContent();
            m_builder.appendPicture(std::move(m_picture));
        }
    }
    startPicture();
}

int Reader::linkOf(Field& field)
{
    if (field.link == -2) {
        const std::u16string target = hyperlinkTarget(field.instruction);
        field.link = -1;
        if (!target.empty()) {
            m_links.push_back(unicode::toUtf8(target));
            field.link = static_cast<int>(m_links.size() - 1);
        }
        field.instruction.clear();
        field.instruction.shrink_to_fit();
    }
    return field.link;
}

} // namespace rtf
