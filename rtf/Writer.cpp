#include "Codepage.h"
#include "Rtf.h"
#include "Unicode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unordered_map>

namespace rtf {

namespace {

// Output lines are kept short by breaking them with CR LF, which RTF readers ignore, between tokens.
constexpr std::size_t kLineLength = 200;
constexpr std::size_t kHexPerLine = 128;

// How the characters of one code page are written: printable ASCII that the page maps to
// itself goes out as is, other characters the page has as \'hh, the rest as \uN.
struct Encoder {
    std::array<std::uint16_t, 65536> byteFor{}; ///< byte + 1, or 0 when the page lacks the character
    std::array<bool, 128> asciiRaw{};
    bool asciiIdentity = true; ///< every printable ASCII character is raw
};

#if defined(__SSE2__)
// Counts the leading characters that go out unchanged under an encoder with asciiIdentity:
// printable ASCII but the three characters that start RTF syntax.
std::size_t plainLength(const char16_t* text, std::size_t length)
{
    const __m128i low = _mm_set1_epi16(0x1F);
    const __m128i high = _mm_set1_epi16(0x7F);
    const __m128i backslash = _mm_set1_epi16('\\');
    const __m128i open = _mm_set1_epi16('{');
    const __m128i close = _mm_set1_epi16('}');
    std::size_t index = 0;
    for (; index + 8 <= length; index += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + index));
        // Signed 16-bit comparisons: units from 0x8000 up are negative and fail "greater than 0x1F".
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(chunk, _mm_add_epi16(low, _mm_set1_epi16(1))),
                                             _mm_cmpgt_epi16(chunk, _mm_sub_epi16(high, _mm_set1_epi16(1))));
        const __m128i syntax = _mm_or_si128(_mm_cmpeq_epi16(chunk, backslash),
                                            _mm_or_si128(_mm_cmpeq_epi16(chunk, open), _mm_cmpeq_epi16(chunk, close)));
        const int mask = _mm_movemask_epi8(_mm_or_si128(outside, syntax));
        if (mask != 0)
            return index + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
    while (index < length && text[index] >= 0x20 && text[index] < 0x7F && text[index] != u'\\' && text[index] != u'{'
           && text[index] != u'}')
        ++index;
    return index;
}
#endif

std::size_t findParagraphEnd(const std::u16string& text, std::size_t from)
{
    std::size_t index = from;
#if defined(__SSE2__)
    const __m128i mark = _mm_set1_epi16(static_cast<short>(kParagraphEnd));
    for (; index + 8 <= text.size(); index += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + index));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, mark));
        if (mask != 0)
            return index + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
#endif
    for (; index < text.size(); ++index) {
        if (text[index] == kParagraphEnd)
            return index;
    }
    return std::u16string::npos;
}

std::unique_ptr<Encoder> makeEncoder(int codePage)
{
    auto encoder = std::make_unique<Encoder>();
    const std::array<char16_t, 256>* table = codepage::singleByteTable(codePage);
    for (int character = 0x20; character < 0x7F; ++character) {
        encoder->asciiRaw[static_cast<std::size_t>(character)] = table == nullptr || (*table)[static_cast<std::size_t>(character)] == character;
        encoder->asciiIdentity = encoder->asciiIdentity && encoder->asciiRaw[static_cast<std::size_t>(character)];
    }
    if (table == nullptr)
        return encoder;
    // Downwards, so that the lowest byte wins where a page maps two bytes to one character.
    for (int byte = 255; byte >= 0; --byte) {
        const char16_t character = (*table)[static_cast<std::size_t>(byte)];
        if (character != u'\uFFFD')
            encoder->byteFor[character] = static_cast<std::uint16_t>(byte + 1);
    }
    return encoder;
}

// The page the reader decodes a charset's bytes with, given our header's \ansicpg1252.
int codePageOfCharset(int charset, bool faceName)
{
    if (charset == 2 && faceName)
        return 1252;
    const int page = codepage::forCharset(charset);
    return page == 0 ? 1252 : page;
}

struct FontKey {
    std::string name;
    int charset = 0;
    int pitchAndFamily = 0;
    friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

struct WriterState {
    std::size_t font = 0;
    // Not 24, the size RTF implies: LibreOffice applies that default to Western text only, so the
    // first run states its size.
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::size_t color = 0;
    VerticalAlignment vertical = VerticalAlignment::Baseline;
};

class Writer {
public:
    explicit Writer(const Document& document)
        : m_document(document)
    {
    }

    std::string write();

private:
    void collectTables();
    void writeHeader();
    /// Document: tabs, line breaks and pictures are written as such. Literal: every character is
    /// text, as in face names and field instructions.
    enum class Characters { Document, Literal };

    const ParagraphFormat& paragraphFormat(std::size_t paragraph) const;
    void writeParagraph(std::size_t paragraph, std::size_t start, std::size_t end);
    void writeParagraphFormat(const ParagraphFormat& format, bool first);
    void switchFormat(std::uint32_t formatIndex);
    void openLink(const std::string& link);
    void closeLink();
    void writeText(const char16_t* text, std::size_t length, const Encoder& encoder, Characters characters);
    void writeCharacter(char16_t character, const Encoder& encoder, Characters characters);
    void writePicture(const Picture& picture);

    void controlWord(std::string_view word);
    void controlWord(std::string_view word, int parameter);
    void raw(std::string_view text);
    void breakLongLine()
    {
        if (m_output.size() - m_lineStart > kLineLength)
            newLine();
    }
    void newLine()
    {
        m_output += "\r\n";
        m_lineStart = m_output.size();
        m_delimit = false;
    }
    void textStarts()
    {
        if (m_delimit) {
            m_output.push_back(' ');
            m_delimit = false;
        }
    }
    const Encoder& encoder(int codePage);
    const CharFormat& charFormat(std::uint32_t index) const;

    const Document& m_document;
    std::string m_output;
    std::size_t m_lineStart = 0;
    bool m_delimit = false; ///< the last token was a control word, so text needs a space first

    std::vector<FontKey> m_fonts;
    std::vector<Color> m_colors;
    std::vector<std::size_t> m_fontOfFormat;
    std::vector<std::size_t> m_colorOfFormat;
    std::vector<const Encoder*> m_encoderOfFormat;
    std::unordered_map<int, const Encoder*> m_encoders;

    WriterState m_state;
    WriterState m_stateOutsideLink;
    bool m_inLink = false;
    std::string m_link;
    std::size_t m_picture = 0;
};

const CharFormat& Writer::charFormat(std::uint32_t index) const
{
    static const CharFormat kDefault;
    return index < m_document.charFormats.size() ? m_document.charFormats[index] : kDefault;
}

// Encoders are shared by every writer: building one costs more than writing a short document.
const Encoder& Writer::encoder(int codePage)
{
    static std::mutex mutex;
    static std::unordered_map<int, std::unique_ptr<Encoder>> encoders;
    if (const auto found = m_encoders.find(codePage); found != m_encoders.end())
        return *found->second;
    const std::lock_guard lock(mutex);
    std::unique_ptr<Encoder>& slot = encoders[codePage];
    if (!slot)
        slot = makeEncoder(codePage);
    m_encoders.emplace(codePage, slot.get());
    return *slot;
}

void Writer::collectTables()
{
    const std::size_t count = m_document.charFormats.size();
    m_fontOfFormat.assign(count, 0);
    m_colorOfFormat.assign(count, 0);
    m_encoderOfFormat.assign(count, nullptr);
    std::vector<bool> used(count, false);
    for (const FormatRun& run : m_document.runs) {
        if (run.format < count)
            used[run.format] = true;
    }

    std::map<FontKey, std::size_t> fonts;
    std::map<std::tuple<int, int, int>, std::size_t> colors;
    for (std::size_t index = 0; index < count; ++index) {
        if (!used[index])
            continue;
        const CharFormat& format = m_document.charFormats[index];
        FontKey key{format.fontName, format.charset, format.pitchAndFamily};
        const auto font = fonts.try_emplace(key, m_fonts.size());
        if (font.second)
            m_fonts.push_back(std::move(key));
        m_fontOfFormat[index] = font.first->second;
        if (!format.color.automatic) {
            const auto color = colors.try_emplace({format.color.red, format.color.green, format.color.blue}, m_colors.size() + 1);
            if (color.second)
                m_colors.push_back(format.color);
            m_colorOfFormat[index] = color.first->second;
        }
        m_encoderOfFormat[index] = &encoder(codePageOfCharset(format.charset, false));
    }
    if (m_fonts.empty())
        m_fonts.push_back(FontKey{});
}

void Writer::controlWord(std::string_view word)
{
    breakLongLine();
    m_output.push_back('\\');
    m_output += word;
    m_delimit = true;
}

void Writer::controlWord(std::string_view word, int parameter)
{
    controlWord(word);
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), parameter);
    m_output.append(digits, result.ptr);
}

void Writer::raw(std::string_view text)
{
    breakLongLine();
    m_output += text;
    m_delimit = false;
}

void Writer::writeHeader()
{
    m_output += "{\\rtf1\\ansi\\ansicpg1252\\deff0";
    raw("{\\fonttbl");
    static constexpr std::string_view kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
    for (std::size_t index = 0; index < m_fonts.size(); ++index) {
        const FontKey& font = m_fonts[index];
        newLine();
        raw("{");
        controlWord("f", static_cast<int>(index));
        const int family = (font.pitchAndFamily >> 4) & 0x0F;
        controlWord(family < 6 ? kFamilies[family] : kFamilies[0]);
        if ((font.pitchAndFamily & 3) != 0)
            controlWord("fprq", font.pitchAndFamily & 3);
        controlWord("fcharset", font.charset);
        // A ';' would end the entry early; names read from RTF never hold one.
        std::u16string name = unicode::toUtf16(font.name);
        std::erase(name, u';');
        writeText(name.data(), name.size(), encoder(codePageOfCharset(font.charset, true)), Characters::Literal);
        raw(";}");
    }
    raw("}");
    newLine();
    raw("{\\colortbl;");
    for (const Color& color : m_colors) {
        controlWord("red", color.red);
        controlWord("green", color.green);
        controlWord("blue", color.blue);
        raw(";");
    }
    raw("}");
    newLine();
    controlWord("viewkind4");
    controlWord("uc1");
    newLine();
}

std::string Writer::write()
{
    collectTables();
    m_output.reserve(m_document.text.size() + m_document.text.size() / 8 + 4096);
    writeHeader();
    const std::u16string& text = m_document.text;
    for (std::size_t paragraph = 0, start = 0;; ++paragraph) {
        const std::size_t found = findParagraphEnd(text, start);
        const std::size_t end = found == std::u16string::npos ? text.size() : found;
        writeParagraph(paragraph, start, end);
        if (found == std::u16string::npos)
            break;
        start = end + 1;
    }
    m_output += "}\r\n";
    return std::move(m_output);
}

const ParagraphFormat& Writer::paragraphFormat(std::size_t paragraph) const
{
    static const ParagraphFormat kDefault;
    const std::vector<std::uint32_t>& paragraphs = m_document.paragraphs;
    if (paragraph >= paragraphs.size() || paragraphs[paragraph] >= m_document.paragraphFormats.size())
        return kDefault;
    return m_document.paragraphFormats[paragraphs[paragraph]];
}

// One paragraph: its format after \pard, then its runs, then the \par (or \page when the next
// paragraph starts a page) in the paragraph mark's own character format.
void Writer::writeParagraph(std::size_t paragraph, std::size_t start, std::size_t end)
{
    writeParagraphFormat(paragraphFormat(paragraph), paragraph == 0);

    const std::vector<FormatRun>& runs = m_document.runs;
    const auto runAt = [&runs](std::size_t position) {
        const auto after = std::upper_bound(runs.begin(), runs.end(), position,
                                            [](std::size_t value, const FormatRun& run) { return value < run.start; });
        return static_cast<std::size_t>(after == runs.begin() ? 0 : after - runs.begin() - 1);
    };
    std::size_t run = runAt(start);
    for (std::size_t position = start; position < end;) {
        while (run + 1 < runs.size() && runs[run + 1].start <= position)
            ++run;
        std::uint32_t formatIndex = 0;
        std::size_t stop = end;
        if (run < runs.size() && runs[run].start > position) {
            stop = std::min(end, runs[run].start);
        } else if (run < runs.size()) {
            formatIndex = runs[run].format;
            if (run + 1 < runs.size())
                stop = std::min(end, runs[run + 1].start);
        }
        const CharFormat& format = charFormat(formatIndex);
        if (m_inLink ? format.link != m_link : !format.link.empty()) {
            closeLink();
            if (!format.link.empty())
                openLink(format.link);
        }
        switchFormat(formatIndex);
        const Encoder* textEncoder = formatIndex < m_encoderOfFormat.size() ? m_encoderOfFormat[formatIndex] : nullptr;
        writeText(m_document.text.data() + position, stop - position, textEncoder != nullptr ? *textEncoder : encoder(1252),
                  Characters::Document);
        position = stop;
    }
    closeLink();
    if (end < m_document.text.size()) {
        const std::size_t mark = runAt(end);
        switchFormat(mark < runs.size() && runs[mark].start <= end ? runs[mark].format : 0);
        controlWord(paragraphFormat(paragraph + 1).pageBreakBefore ? "page" : "par");
    } else {
        controlWord("par");
    }
    newLine();
}

void Writer::writeParagraphFormat(const ParagraphFormat& format, bool first)
{
    controlWord("pard");
    switch (format.alignment) {
    case Alignment::Left: break;
    case Alignment::Center: controlWord("qc"); break;
    case Alignment::Right: controlWord("qr"); break;
    case Alignment::Justify: controlWord("qj"); break;
    }
    if (format.leftIndent != 0)
        controlWord("li", format.leftIndent);
    if (format.rightIndent != 0)
        controlWord("ri", format.rightIndent);
    if (format.firstLineIndent != 0)
        controlWord("fi", format.firstLineIndent);
    if (format.spaceBefore != 0)
        controlWord("sb", format.spaceBefore);
    if (format.spaceAfter != 0)
        controlWord("sa", format.spaceAfter);
    // Later paragraphs get their page break from the \page that ends the one before.
    if (first && format.pageBreakBefore)
        controlWord("pagebb");
    for (const TabStop& tab : format.tabs) {
        switch (tab.kind) {
        case TabKind::Left: break;
        case TabKind::Center: controlWord("tqc"); break;
        case TabKind::Right: controlWord("tqr"); break;
        case TabKind::Decimal: controlWord("tqdec"); break;
        }
        controlWord("tx", tab.position);
    }
}

void Writer::switchFormat(std::uint32_t formatIndex)
{
    const CharFormat& format = charFormat(formatIndex);
    const std::size_t font = formatIndex < m_fontOfFormat.size() ? m_fontOfFormat[formatIndex] : 0;
    const std::size_t color = formatIndex < m_colorOfFormat.size() ? m_colorOfFormat[formatIndex] : 0;
    if (font != m_state.font)
        controlWord("f", static_cast<int>(font));
    if (format.halfPoints != m_state.halfPoints)
        controlWord("fs", format.halfPoints);
    if (format.bold != m_state.bold)
        controlWord(format.bold ? "b" : "b0");
    if (format.italic != m_state.italic)
        controlWord(format.italic ? "i" : "i0");
    if (format.underline != m_state.underline)
        controlWord(format.underline ? "ul" : "ulnone");
    if (format.strikeOut != m_state.strikeOut)
        controlWord(format.strikeOut ? "strike" : "strike0");
    if (color != m_state.color)
        controlWord("cf", static_cast<int>(color));
    if (format.vertical != m_state.vertical) {
        switch (format.vertical) {
        case VerticalAlignment::Baseline: controlWord("nosupersub"); break;
        case VerticalAlignment::Superscript: controlWord("super"); break;
        case VerticalAlignment::Subscript: controlWord("sub"); break;
        }
    }
    m_state = WriterState{font, format.halfPoints, format.bold, format.italic, format.underline, format.strikeOut, color,
                          format.vertical};
}

// A link is a HYPERLINK field around the runs that share its target; inside the quoted target
// a backslash escapes '"' and '\\'. The instruction is read in the font in force, so it is
// written through that font's code page like any text.
void Writer::openLink(const std::string& link)
{
    raw("{");
    controlWord("field");
    raw("{");
    controlWord("*");
    controlWord("fldinst");
    std::u16string instruction = u"HYPERLINK \"";
    for (const char16_t character : unicode::toUtf16(link)) {
        if (character == u'"' || character == u'\\')
            instruction.push_back(u'\\');
        instruction.push_back(character);
    }
    instruction.push_back(u'"');
    const int charset = m_state.font < m_fonts.size() ? m_fonts[m_state.font].charset : 0;
    writeText(instruction.data(), instruction.size(), encoder(codePageOfCharset(charset, false)), Characters::Literal);
    raw("}{");
    controlWord("fldrslt");
    m_inLink = true;
    m_link = link;
    m_stateOutsideLink = m_state;
}

void Writer::closeLink()
{
    if (!m_inLink)
        return;
    raw("}}");
    m_inLink = false;
    m_link.clear();
    m_state = m_stateOutsideLink;
}

void Writer::writeText(const char16_t* text, std::size_t length, const Encoder& encoder, Characters characters)
{
    std::size_t index = 0;
    while (index < length) {
        // Plain ASCII goes out in stretches, each cut to what fits on the current line.
        std::size_t plain = index;
#if defined(__SSE2__)
        if (encoder.asciiIdentity)
            plain += plainLength(text + index, length - index);
#endif
        while (plain < length && text[plain] >= 0x20 && text[plain] < 0x7F && text[plain] != u'\\' && text[plain] != u'{'
               && text[plain] != u'}' && encoder.asciiRaw[text[plain]])
            ++plain;
        while (index < plain) {
            breakLongLine();
            textStarts();
            const std::size_t room = kLineLength + 1 - std::min(kLineLength, m_output.size() - m_lineStart);
            const std::size_t count = std::min(room, plain - index);
            const std::size_t oldSize = m_output.size();
            m_output.resize(oldSize + count);
            char* output = m_output.data() + oldSize;
            for (std::size_t offset = 0; offset < count; ++offset)
                output[offset] = static_cast<char>(text[index + offset]);
            index += count;
        }
        if (index < length)
            writeCharacter(text[index++], encoder, characters);
    }
}

void Writer::writeCharacter(char16_t character, const Encoder& encoder, Characters characters)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    if (characters == Characters::Document) {
        switch (character) {
        case kTab:
            controlWord("tab");
            return;
        case kLineBreak:
            controlWord("line");
            return;
        case kObject:
            if (m_picture < m_document.pictures.size())
                writePicture(m_document.pictures[m_picture++]);
            return;
        default:
            break;
        }
    }
    if (character == u'\\' || character == u'{' || character == u'}') {
        breakLongLine();
        textStarts();
        const char escaped[] = {'\\', static_cast<char>(character)};
        m_output.append(escaped, 2);
        return;
    }
    breakLongLine();
    textStarts();
    if (character >= 0x20 && character < 0x7F && encoder.asciiRaw[character]) {
        m_output.push_back(static_cast<char>(character));
        return;
    }
    if (character >= 0x20 && encoder.byteFor[character] != 0) {
        const int byte = encoder.byteFor[character] - 1;
        const char escaped[] = {'\\', '\'', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
        m_output.append(escaped, 4);
        return;
    }
    m_output += "\\u";
    char digits[8];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), static_cast<int>(static_cast<std::int16_t>(character)));
    m_output.append(digits, result.ptr);
    m_output.push_back('?');
}

void Writer::writePicture(const Picture& picture)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    raw("{");
    controlWord("pict");
    controlWord(picture.format == PictureFormat::Png ? "pngblip" : "jpegblip");
    controlWord("picw", picture.widthTwips / 15);
    controlWord("pich", picture.heightTwips / 15);
    controlWord("picwgoal", picture.widthTwips);
    controlWord("pichgoal", picture.heightTwips);
    const std::string& data = picture.data;
    m_output.reserve(m_output.size() + data.size() * 2 + data.size() / (kHexPerLine / 2) * 2 + 16);
    for (std::size_t offset = 0; offset < data.size(); offset += kHexPerLine / 2) {
        newLine();
        const std::size_t count = std::min(kHexPerLine / 2, data.size() - offset);
        for (std::size_t index = 0; index < count; ++index) {
            const auto byte = static_cast<unsigned char>(data[offset + index]);
            const char hex[] = {kHexDigits[byte >> 4], kHexDigits[byte & 15]};
            m_output.append(hex, 2);
        }
    }
    raw("}");
}

} // namespace

std::string writeRtf(const Document& document)
{
    Writer writer(document);
    return writer.write();
}

} // namespace rtf
