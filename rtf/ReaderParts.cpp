#include "Reader.h"

// The reader of what a file holds besides its text: the page's size and margins, kept as numbers,
// and the groups of the document information, headers, footers and notes, kept as the file wrote
// them (see DocumentParts.h).

#include <algorithm>
#include <cctype>
#include <set>

namespace rtf {

namespace {

bool isLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// The letters of the control word that ends at `end` (its delimiting space included).
std::string wordBefore(const char* begin, const char* end)
{
    const char* position = end;
    if (position > begin && position[-1] == ' ')
        --position;
    while (position > begin && (std::isdigit(static_cast<unsigned char>(position[-1])) || position[-1] == '-'))
        --position;
    const char* const last = position;
    while (position > begin && isLetter(position[-1]))
        --position;
    return std::string(position, last);
}

// Where the bytes of a \bin word that starts at `position` begin, or 0 when there is none.
std::size_t binaryData(std::string_view rtf, std::size_t position)
{
    if (rtf.substr(position, 4) != "\\bin")
        return 0;
    std::size_t end = position + 4;
    if (end < rtf.size() && rtf[end] == '-')
        ++end;
    while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9')
        ++end;
    if (end < rtf.size() && isLetter(rtf[end]))
        return 0; // a longer word
    return end < rtf.size() && rtf[end] == ' ' ? end + 1 : end;
}

// The number of bytes of the \bin word at `position`, negative counts as none.
std::size_t binaryLength(std::string_view rtf, std::size_t position)
{
    std::size_t digit = position + 4;
    if (digit < rtf.size() && rtf[digit] == '-')
        return 0;
    std::size_t length = 0;
    for (; digit < rtf.size() && rtf[digit] >= '0' && rtf[digit] <= '9'; ++digit)
        length = std::min<std::size_t>(length * 10 + std::size_t(rtf[digit] - '0'), rtf.size());
    return length;
}

// The information's text in the code page `page` reads it with, as Unicode words: the writer's
// files are read in Windows-1252. A character stands in a group of its own with \uc1, so that its
// fallback is the one '?' whatever the \uc around it.
std::string inUnicode(std::string_view rtf, const std::array<char16_t, 256>& page)
{
    static constexpr auto hexValue = [](char digit) {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        return -1;
    };
    std::string result;
    result.reserve(rtf.size() + rtf.size() / 4);
    const auto character = [&result, &page](unsigned char byte) {
        const char16_t value = page[byte];
        if (value < 0x80) {
            static constexpr char kHex[] = "0123456789abcdef";
            result += "\\'";
            result.push_back(kHex[byte >> 4]);
            result.push_back(kHex[byte & 15]);
            return;
        }
        result += "{\\uc1\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(value))) + "?}";
    };
    for (std::size_t position = 0; position < rtf.size(); ++position) {
        const auto byte = static_cast<unsigned char>(rtf[position]);
        if (byte >= 0x80) {
            character(byte);
        } else if (byte == '\\' && position + 1 < rtf.size()) {
            if (rtf[position + 1] == '\'' && position + 3 < rtf.size() && hexValue(rtf[position + 2]) >= 0
                && hexValue(rtf[position + 3]) >= 0) {
                character(static_cast<unsigned char>(hexValue(rtf[position + 2]) * 16 + hexValue(rtf[position + 3])));
                position += 3;
            } else if (static_cast<unsigned char>(rtf[position + 1]) >= 0x80) {
                ++position; // a symbol no reader knows, left out as the writer leaves it out
            } else if (const std::size_t data = binaryData(rtf, position); data != 0) {
                // \binN and its bytes stand as they are: they are no text of the code page.
                const std::size_t end = std::min(rtf.size(), data + binaryLength(rtf, position));
                result.append(rtf.substr(position, end - position));
                position = end - 1;
            } else {
                result.push_back('\\');
                result.push_back(rtf[++position]);
            }
        } else {
            result.push_back(static_cast<char>(byte));
        }
    }
    return result;
}

} // namespace

// A section's words count for the first section, before any text: the later sections' pages are
// not kept. They stand over the document's words, as in LibreOffice.
bool Reader::applyPageWord(const Word& word)
{
    if (m_state.destination != Destination::Text)
        return false;
    PageSetup& page = m_document.parts.page;
    const bool firstSection = m_builder.length() == 0 && m_pending == Pending::None;
    const auto set = [&](int PageSetup::*member, PageSetup::Field field, bool section, int low) {
        if (section && !firstSection)
            return true;
        page.*member = std::clamp(word.parameter, low, kMaxTwips);
        page.given |= field | (section ? PageSetup::kSection : 0);
        return true;
    };
    switch (word.keyword) {
    case Keyword::PaperWidth: return set(&PageSetup::paperWidth, PageSetup::kPaperWidth, false, 0);
    case Keyword::PaperHeight: return set(&PageSetup::paperHeight, PageSetup::kPaperHeight, false, 0);
    case Keyword::MarginLeft: return set(&PageSetup::marginLeft, PageSetup::kMarginLeft, false, -kMaxTwips);
    case Keyword::MarginRight: return set(&PageSetup::marginRight, PageSetup::kMarginRight, false, -kMaxTwips);
    case Keyword::MarginTop: return set(&PageSetup::marginTop, PageSetup::kMarginTop, false, -kMaxTwips);
    case Keyword::MarginBottom: return set(&PageSetup::marginBottom, PageSetup::kMarginBottom, false, -kMaxTwips);
    case Keyword::Gutter: return set(&PageSetup::gutter, PageSetup::kGutter, false, 0);
    case Keyword::SectionPaperWidth: return set(&PageSetup::paperWidth, PageSetup::kPaperWidth, true, 0);
    case Keyword::SectionPaperHeight: return set(&PageSetup::paperHeight, PageSetup::kPaperHeight, true, 0);
    case Keyword::SectionMarginLeft: return set(&PageSetup::marginLeft, PageSetup::kMarginLeft, true, -kMaxTwips);
    case Keyword::SectionMarginRight: return set(&PageSetup::marginRight, PageSetup::kMarginRight, true, -kMaxTwips);
    case Keyword::SectionMarginTop: return set(&PageSetup::marginTop, PageSetup::kMarginTop, true, -kMaxTwips);
    case Keyword::SectionMarginBottom:
        return set(&PageSetup::marginBottom, PageSetup::kMarginBottom, true, -kMaxTwips);
    case Keyword::SectionGutter: return set(&PageSetup::gutter, PageSetup::kGutter, true, 0);
    case Keyword::Landscape:
    case Keyword::SectionLandscape:
        if (word.keyword == Keyword::Landscape)
            page.given |= PageSetup::kLandscape;
        else if (firstSection)
            page.given |= PageSetup::kLandscape | PageSetup::kSection;
        return true;
    default:
        return false;
    }
}

namespace {
// A note group is an endnote's when \ftnalt is among its own words (Word writes it first).
bool isEndnote(std::string_view rtf)
{
    int depth = 0;
    for (std::size_t at = 0; at < rtf.size(); ++at) {
        const char c = rtf[at];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
        } else if (c == '\\' && at + 1 < rtf.size()) {
            if (depth == 0 && rtf.compare(at + 1, 6, "ftnalt") == 0
                && (at + 7 == rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf[at + 7]))))
                return true;
            if (!std::isalpha(static_cast<unsigned char>(rtf[at + 1])))
                ++at; // an escaped character: \{, \} or a backslash
        }
    }
    return false;
}
} // namespace

// The group of the information, a header or footer, or a note, from past its word to its '}',
// kept as it stands; the reader goes on past it. Only the first information and the first header
// or footer of each kind count (the first section's), and at most kMaxNotes notes. A group that
// the input ends inside is dropped, as is one that is not the document's.
void Reader::keepGroup(Keyword keyword)
{
    const std::size_t before = depth();
    const char* const from = m_position;
    const bool inText = m_state.destination == Destination::Text;
    const int unicodeSkip = m_state.unicodeSkip;
    const std::size_t textLength = m_builder.length();
    std::string word = keyword == Keyword::HeaderFooter ? wordBefore(m_begin, from) : std::string();
    skipGroup();
    if (!inText || depth() >= before || m_position <= from)
        return;
    std::string rtf(from, static_cast<std::size_t>(m_position - 1 - from));
    // The text's \uc holds inside the group; the writer's files say \uc1 at their start.
    if (unicodeSkip != 1)
        rtf.insert(0, "\\uc" + std::to_string(unicodeSkip) + ' ');
    DocumentParts& parts = m_document.parts;
    switch (keyword) {
    case Keyword::Info:
        if (parts.info.empty()) {
            const CodePage& page = codePage(m_ansiCodePage);
            parts.info = page.doubleByte || page.number == 1252 ? std::move(rtf) : inUnicode(rtf, *page.table);
        }
        break;
    case Keyword::HeaderFooter:
        if ((word.starts_with("header") || word.starts_with("footer")) && word.size() <= 7
            && parts.headers.size() < kMaxHeaders
            && std::none_of(parts.headers.begin(), parts.headers.end(),
                            [&word](const HeaderFooter& kept) { return kept.word == word; }))
            parts.headers.push_back(HeaderFooter{std::move(word), std::move(rtf)});
        break;
    default: {
        if (m_markEnd > m_markStart && m_markEnd == textLength && m_pending == Pending::None && isEndnote(rtf))
            markEndnote();
        if (parts.notes.size() >= kMaxNotes)
            break;
        Note note;
        // The \chftn just before gave the note its mark; otherwise the note follows the text before it,
        // and a note after a paragraph's end is in the next paragraph.
        const bool marked = m_markEnd > m_markStart && m_markEnd == m_builder.length() && m_pending == Pending::None;
        if (!marked && m_pending != Pending::None)
            flushPending();
        note.position = marked ? m_markStart : m_builder.length();
        note.length = marked ? m_markEnd - m_markStart : 0;
        note.rtf = std::move(rtf);
        if (!parts.notes.empty() && parts.notes.back().position + parts.notes.back().length > note.position)
            break;
        if (marked && !m_numberingTaken) {
            m_numberingTaken = true;
            parts.numbering = m_markNumbering;
        }
        parts.notes.push_back(std::move(note));
        break;
    }
    }
    m_markStart = m_markEnd = 0;
}

// The entries of the font and colour tables that the kept groups name.
void Reader::finishParts()
{
    DocumentParts& parts = m_document.parts;
    if (parts.info.empty() && parts.headers.empty() && parts.notes.empty())
        return;
    std::set<int> fonts;
    std::set<int> colors;
    const auto collect = [&fonts, &colors](std::string_view rtf) {
        parts::forEachReference(rtf, [&fonts, &colors](parts::Reference reference, int number) {
            if (reference == parts::Reference::Font)
                fonts.insert(number);
            else if (reference == parts::Reference::Color)
                colors.insert(number);
        });
    };
    collect(parts.info);
    for (const HeaderFooter& header : parts.headers)
        collect(header.rtf);
    for (const Note& note : parts.notes)
        collect(note.rtf);
    for (const int number : fonts) {
        const auto found = m_fonts.find(number);
        if (found != m_fonts.end())
            parts.fonts.push_back(
                KeptFont{number, found->second.name.str(), found->second.charset, found->second.pitchAndFamily});
    }
    for (const int number : colors) {
        if (number <= 0 || static_cast<std::size_t>(number) >= m_colors.size())
            continue;
        const Color& color = m_colors[static_cast<std::size_t>(number)];
        if (!color.automatic)
            parts.colors.push_back(KeptColor{number, color.red, color.green, color.blue});
    }
}

} // namespace rtf
