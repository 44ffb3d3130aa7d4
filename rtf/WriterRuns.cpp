#include "Writer.h"

#include "FontFaces.h"
#include "Unicode.h"

#include <algorithm>
#include <mutex>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf::writer {

namespace {

#if defined(__SSE2__)
// Counts the leading characters that go out unchanged under an encoder with asciiIdentity:
// printable ASCII but the three characters that start RTF syntax. Whole blocks of 8 only; the
// caller's loop looks at the rest.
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
    return index;
}
#endif

} // namespace

std::unique_ptr<Encoder> makeEncoder(int codePage)
{
    auto encoder = std::make_unique<Encoder>();
    const std::array<char16_t, 256>* table = codepage::singleByteTable(codePage);
    for (int character = 0x20; character < 0x7F; ++character) {
        encoder->asciiRaw[static_cast<std::size_t>(character)] = table == nullptr || (*table)[static_cast<std::size_t>(character)] == character;
        encoder->asciiIdentity = encoder->asciiIdentity && encoder->asciiRaw[static_cast<std::size_t>(character)];
        encoder->plain[static_cast<std::size_t>(character)] = encoder->asciiRaw[static_cast<std::size_t>(character)]
            && character != '\\' && character != '{' && character != '}';
    }
    encoder->page = codepage::singleBytePage(codePage);
    return encoder;
}

int codePageOfCharset(int charset, bool faceName)
{
    return codepage::forFace(charset, true, faceName, 1252);
}

int codePageOfText(std::string_view face, int charset)
{
    const int page = faces::codePageOfFace(face);
    return page != 0 ? page : codePageOfCharset(charset, false);
}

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

// The words of one change of format go through a local pointer, with the same line rule as
// controlWord(): this runs once per run, and a store to the buffer's members after each word
// costs more here than the words themselves.
void Writer::switchFormat(std::uint32_t formatIndex)
{
    static const WriterState kDefault{0, CharFormat{}.halfPoints};
    const WriterState& next = formatIndex < m_stateOfFormat.size() ? m_stateOfFormat[formatIndex] : kDefault;
    // Every member compared, without the early exits of ==, whose branches a dense text defeats.
    const bool font = next.font != m_state.font;
    const bool size = next.halfPoints != m_state.halfPoints;
    const bool bold = next.bold != m_state.bold;
    const bool italic = next.italic != m_state.italic;
    const bool underline = next.underline != m_state.underline;
    const bool strikeOut = next.strikeOut != m_state.strikeOut;
    const bool color = next.color != m_state.color;
    const bool vertical = next.vertical != m_state.vertical;
    const bool looks = next.looks != m_state.looks;
    if ((font | size | bold | italic | underline | strikeOut | color | vertical | looks) == 0)
        return;
    constexpr std::size_t kMaxWords = 8;
    if (m_output.size() - m_lineStart > kLineLength)
        newLine();
    char* output = m_output.room(kMaxWords * OutputBuffer::kMaxPiece);
    // Every word is written, and the output moves past it only when its member changed: in densely
    // formatted text which members change is different from run to run, and a branch per member
    // would be mispredicted about every other time. The line is broken before the words only, so
    // it may end up to one format change longer than kLineLength.
    const auto word = [&output](bool changed, const WordText& text) {
        std::memcpy(output, text.text, sizeof text.text);
        output += changed ? text.length : 0;
    };
    const auto wordWith = [&output](bool changed, const WordText& text, int parameter) {
        std::memcpy(output, text.text, sizeof text.text);
        char* const end = writeDecimal(output + text.length, parameter);
        output = changed ? end : output;
    };
    static constexpr WordText kBold[] = {"b0", "b"};
    static constexpr WordText kItalic[] = {"i0", "i"};
    static constexpr WordText kUnderline[] = {"ulnone", "ul"};
    static constexpr WordText kStrikeOut[] = {"strike0", "strike"};
    static constexpr WordText kVertical[] = {"nosupersub", "super", "sub"};
    wordWith(font, "f", static_cast<int>(next.font));
    wordWith(size, "fs", next.halfPoints);
    word(bold, kBold[next.bold ? 1 : 0]);
    word(italic, kItalic[next.italic ? 1 : 0]);
    word(underline, kUnderline[next.underline ? 1 : 0]);
    word(strikeOut, kStrikeOut[next.strikeOut ? 1 : 0]);
    wordWith(color, "cf", static_cast<int>(next.color));
    word(vertical, kVertical[static_cast<std::size_t>(next.vertical)]);
    m_output.commit(output);
    m_delimit = true;
    if (looks) [[unlikely]] {
        static const RareLooks kNone;
        writeLooks(m_state.looks != 0 ? m_looks[m_state.looks - 1] : kNone,
                   next.looks != 0 ? m_looks[next.looks - 1] : kNone, next);
    }
    m_state = next;
}

// The rarer looks that differ between two formats: each one that `from` has is switched off
// before `to`'s is switched on, since a highlight and a shading, or capitals and small capitals,
// are words of their own. The words of `next`, the state `to` belongs to, have been written already.
void Writer::writeLooks(const RareLooks& from, const RareLooks& to, const WriterState& next)
{
    const bool underline = next.underline;
    static constexpr WordText kUnderlineWords[] = {"ul", "ulw", "uldb", "uld", "uldash", "uldashd", "uldashdd",
                                                   "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
                                                   "ulthdashdd", "ulthldash", "ulwave", "ulhwave", "ululdbwave"};
    static_assert(std::size(kUnderlineWords) == kUnderlineStyles);
    if (underline && from.underlineStyle != to.underlineStyle)
        controlWord(kUnderlineWords[static_cast<std::size_t>(to.underlineStyle)]);
    if (from.backgroundKind != to.backgroundKind || from.background != to.background) {
        if (from.backgroundKind != BackgroundKind::None && from.backgroundKind != to.backgroundKind)
            controlWord(from.backgroundKind == BackgroundKind::Highlight ? WordText("highlight") : WordText("chcbpat"), 0);
        if (to.backgroundKind != BackgroundKind::None)
            controlWord(to.backgroundKind == BackgroundKind::Highlight ? WordText("highlight") : WordText("chcbpat"),
                        to.background);
    }
    if (from.capitals != to.capitals) {
        if (from.capitals != Capitals::None)
            controlWord(from.capitals == Capitals::AllCapitals ? WordText("caps0") : WordText("scaps0"));
        if (to.capitals != Capitals::None)
            controlWord(to.capitals == Capitals::AllCapitals ? WordText("caps") : WordText("scaps"));
    }
    if (from.hidden != to.hidden)
        controlWord(to.hidden ? WordText("v") : WordText("v0"));
    if (from.underlineColor != to.underlineColor)
        controlWord("ulc", to.underlineColor);
    if (from.letterSpacing != to.letterSpacing) {
        // \expnd for readers that know only quarter points; \expndtw, read after it, is exact.
        controlWord("expnd", to.letterSpacing / 5);
        controlWord("expndtw", to.letterSpacing);
    }
    // \super and \sub end a raise as \up0 does, and readers take the last of them.
    if (from.baselineOffset != to.baselineOffset) {
        if (to.baselineOffset > 0)
            controlWord("up", to.baselineOffset);
        else if (to.baselineOffset < 0)
            controlWord("dn", -to.baselineOffset);
        else if (next.vertical == VerticalAlignment::Baseline)
            controlWord("up", 0);
    }
}

// Complex-script letters take their face, size, weight and slant from the words after \rtlch, not
// from the run's: before such a letter, those words are written where they differ from the run's.
void Writer::writeComplexFormat()
{
    const bool sameFont = m_complex.font < 0 || m_complex.font == static_cast<std::int64_t>(m_state.font);
    if (sameFont && m_complex.halfPoints == m_state.halfPoints && m_complex.bold == m_state.bold
        && m_complex.italic == m_state.italic)
        return;
    controlWord("rtlch");
    controlWord("f", static_cast<int>(m_state.font));
    controlWord("fs", m_state.halfPoints);
    controlWord(m_state.bold ? WordText("b") : WordText("b0"));
    controlWord(m_state.italic ? WordText("i") : WordText("i0"));
    controlWord("ltrch");
    m_complex = ComplexWritten{m_state.font, m_state.halfPoints, m_state.bold, m_state.italic};
}

// A link is a HYPERLINK field around the runs that share its target; inside the quoted target
// a backslash escapes '"' and '\\'. The instruction is read in the font in force, so it is
// written through that font's code page like any text.
void Writer::openLink(const std::string& link)
{
    if (m_state.font == kNoFont) {
        // Named before the field, so that every reader takes its bytes in the same page.
        controlWord("f", 0);
        m_state.font = 0;
    }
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
    // The reader takes an instruction's bytes in the face's page, but for a symbol face's: words are no symbols.
    const FontKey* font = m_state.font < m_fonts.size() ? &m_fonts[m_state.font] : nullptr;
    int page = font != nullptr ? codePageOfText(font->name, font->charset) : codePageOfCharset(0, false);
    if (page == 42 || page == codepage::kPrivateUseSymbols)
        page = codePageOfCharset(0, false);
    writeText(instruction.data(), instruction.size(), encoder(page), Characters::Literal);
    raw("}{");
    controlWord("fldrslt");
    m_inLink = true;
    m_link = link;
    m_stateOutsideLink = m_state;
    m_complexOutsideLink = m_complex;
}

void Writer::closeLink()
{
    if (!m_inLink)
        return;
    raw("}}");
    m_inLink = false;
    m_link.clear();
    m_state = m_stateOutsideLink;
    m_complex = m_complexOutsideLink;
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
        while (plain < length && text[plain] < 0x80 && encoder.plain[text[plain]])
            ++plain;
        while (index < plain) {
            breakLongLine();
            textStarts();
            const std::size_t room = kLineLength + 1 - std::min(kLineLength, m_output.size() - m_lineStart);
            const std::size_t count = std::min(room, plain - index);
            char* output = m_output.room(count);
            for (std::size_t offset = 0; offset < count; ++offset)
                output[offset] = static_cast<char>(text[index + offset]);
            m_output.commit(output + count);
            index += count;
        }
        if (index < length) {
            const char16_t character = text[index++];
            if (characters == Characters::Document && character >= 0x0590 && unicode::isComplexScript(character))
                writeComplexFormat();
            writeCharacter(character, encoder, characters);
        }
    }
}

void Writer::writeCharacter(char16_t character, const Encoder& encoder, Characters characters)
{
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
        char* output = m_output.room(2);
        output[0] = '\\';
        output[1] = static_cast<char>(character);
        m_output.commit(output + 2);
        return;
    }
    breakLongLine();
    textStarts();
    if (character >= 0x20 && character < 0x7F && encoder.asciiRaw[character]) {
        m_output.push(static_cast<char>(character));
        return;
    }
    const std::optional<std::uint8_t> byte =
        character >= 0x20 && encoder.page != nullptr ? codepage::encode(*encoder.page, character) : std::nullopt;
    if (byte) {
        char* output = m_output.room(4);
        output[0] = '\\';
        output[1] = '\'';
        output[2] = kHexDigits[*byte >> 4];
        output[3] = kHexDigits[*byte & 15];
        m_output.commit(output + 4);
        return;
    }
    char* output = m_output.room(OutputBuffer::kMaxPiece);
    output[0] = '\\';
    output[1] = 'u';
    output = writeDecimal(output + 2, static_cast<std::int16_t>(character));
    *output++ = '?';
    m_output.commit(output);
}

} // namespace rtf::writer
