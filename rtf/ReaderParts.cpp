#include "Reader.h"

// The reader of what a file holds besides its text: the page's size and margins, kept as numbers,
// and the groups of the document information, headers, footers and notes, kept as the file wrote
// them (see DocumentParts.h).

#include <algorithm>
#include <set>

namespace rtf {

namespace {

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
            } else if (lexer::isLetter(static_cast<unsigned char>(rtf[position + 1]))) {
                // A word stands as it is, and \binN with its bytes: they are no text of the code page.
                const char* const end = rtf.data() + rtf.size();
                lexer::ControlWord word;
                lexer::scanWord(rtf.data() + position + 1, end, word);
                const char* const past = word.keyword == Keyword::Binary ? lexer::binaryEnd(word.end, end, word.parameter) : word.end;
                const auto length = static_cast<std::size_t>(past - (rtf.data() + position));
                result.append(rtf.substr(position, length));
                position += length - 1;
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
    lexer::Tokens tokens(rtf.data(), rtf.data() + rtf.size());
    std::size_t depth = 0;
    for (lexer::Tokens::Token token = tokens.next(); token.kind != lexer::Tokens::Kind::End; token = tokens.next()) {
        if (token.kind == lexer::Tokens::Kind::Open) {
            ++depth;
        } else if (token.kind == lexer::Tokens::Kind::Close) {
            if (depth-- == 0)
                return false;
        } else if (token.kind == lexer::Tokens::Kind::Word && depth == 0 && token.word.keyword == Keyword::Endnote) {
            return true;
        }
    }
    return false;
}

// The word of a header or footer, as the model keeps it.
std::string headerWord(Keyword keyword)
{
    switch (keyword) {
    case Keyword::Header: return "header";
    case Keyword::HeaderLeft: return "headerl";
    case Keyword::HeaderRight: return "headerr";
    case Keyword::HeaderFirst: return "headerf";
    case Keyword::Footer: return "footer";
    case Keyword::FooterLeft: return "footerl";
    case Keyword::FooterRight: return "footerr";
    case Keyword::FooterFirst: return "footerf";
    default: return {};
    }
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
    std::string word = headerWord(keyword);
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
    case Keyword::Footnote: {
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
    default:
        // A header or a footer.
        if (parts.headers.size() < kMaxHeaders
            && std::none_of(parts.headers.begin(), parts.headers.end(),
                            [&word](const HeaderFooter& kept) { return kept.word == word; }))
            parts.headers.push_back(HeaderFooter{std::move(word), std::move(rtf)});
        break;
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
