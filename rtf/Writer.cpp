#include "Codepage.h"
#include "FontFaces.h"
#include "OutputBuffer.h"
#include "Rtf.h"
#include "Unicode.h"
#include "WriterLists.h"
#include "WriterParts.h"
#include "WriterPictures.h"
#include "WriterTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
constexpr char kHexDigits[] = "0123456789abcdef";

// How the characters of one code page are written: printable ASCII that the page maps to
// itself goes out as is, other characters the page has as \'hh, the rest as \uN.
struct Encoder {
    const codepage::SingleBytePage* page = nullptr; ///< null for a page whose text goes out as \uN
    std::array<bool, 128> asciiRaw{};
    std::array<bool, 128> plain{}; ///< raw and none of the three characters that start RTF syntax
    bool asciiIdentity = true; ///< every printable ASCII character is raw
};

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
        encoder->plain[static_cast<std::size_t>(character)] = encoder->asciiRaw[static_cast<std::size_t>(character)]
            && character != '\\' && character != '{' && character != '}';
    }
    encoder->page = codepage::singleBytePage(codePage);
    return encoder;
}

// The page the reader decodes a charset's bytes with, given our header's \ansicpg1252.
int codePageOfCharset(int charset, bool faceName)
{
    return codepage::forFace(charset, true, faceName, 1252);
}

// The page the reader decodes the text of a face with: a symbol face's own, whatever its charset.
int codePageOfText(std::string_view face, int charset)
{
    const int page = faces::codePageOfFace(face);
    return page != 0 ? page : codePageOfCharset(charset, false);
}

struct FontKey {
    std::string name;
    int charset = 0;
    int pitchAndFamily = 0;
    friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

// What the output has in force; the writer compares it with each run's, field by field.
// Small, so that the states of a document's formats stay near the processor while a densely
// formatted text jumps between them.
inline constexpr std::uint32_t kNoFont = 0xFFFFFFFF; ///< no face named yet

struct WriterState {
    std::uint32_t font = 0;
    // Not 24, the size RTF implies: LibreOffice applies that default to Western text only, so the
    // first run states its size.
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint32_t color = 0;
    VerticalAlignment vertical = VerticalAlignment::Baseline;
    std::uint32_t looks = 0; ///< 1 + the index of the rarer looks in Writer::m_looks; 0 for none
};

// The rarer looks of a format as written, colours as colour table entries. Few formats have any,
// so they are compared as one index in the hot path and written apart.
struct RareLooks {
    bool underline = false;
    UnderlineStyle underlineStyle = UnderlineStyle::Single;
    BackgroundKind backgroundKind = BackgroundKind::None;
    Capitals capitals = Capitals::None;
    bool hidden = false;
    int background = 0;
    int letterSpacing = 0;
    int baselineOffset = 0;
    int underlineColor = 0;
    friend auto operator<=>(const RareLooks&, const RareLooks&) = default;
};

// The complex-script words last written: what Hebrew, Arabic or Thai letters show in. A face of
// -1 is the run's own, as the reader starts.
struct ComplexWritten {
    std::int64_t font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
};

// A control word with its backslash, made at compile time and padded so that it is copied
// with one fixed-size move.
struct WordText {
    consteval WordText(const char* name)
    {
        text[0] = '\\';
        while (name[length] != '\0') {
            text[length + 1] = name[length];
            ++length;
        }
        ++length;
        if (length > sizeof text)
            throw "control word too long";
    }
    char text[16] = {};
    std::size_t length = 0;
};

class Writer {
public:
    explicit Writer(const Document& document)
        : m_document(document)
        , m_output(expectedSize(document))
        , m_tables(document)
    {
    }

    std::string write();

private:
    static std::size_t expectedSize(const Document& document);
    void collectTables();
    void writeHeader();
    /// Document: tabs, line breaks and pictures are written as such. Literal: every character is
    /// text, as in face names and field instructions.
    enum class Characters { Document, Literal };

    const ParagraphFormat& paragraphFormat(std::size_t paragraph) const;
    void writeParagraph(std::size_t paragraph, std::size_t start, std::size_t end);
    void writeRowStarts(std::size_t paragraph);
    bool writeCellEnd(std::size_t paragraph);
    void writeParagraphFormat(const ParagraphFormat& format, bool first);
    void switchFormat(std::uint32_t formatIndex);
    void writeLooks(const RareLooks& from, const RareLooks& to, const WriterState& next);
    int colorIndex(const Color& color);
    void writeComplexFormat();
    void openLink(const std::string& link);
    void closeLink();
    void writeText(const char16_t* text, std::size_t length, const Encoder& encoder, Characters characters);
    void writeCharacter(char16_t character, const Encoder& encoder, Characters characters);
    void writePicture(const Picture& picture);
    void writePictureGroup(const Picture& picture);

    // Inlined: a call per control word shows up in the profile of densely formatted text.
    [[gnu::always_inline]] void controlWord(const WordText& word)
    {
        breakLongLine();
        char* output = m_output.room(OutputBuffer::kMaxPiece);
        std::memcpy(output, word.text, sizeof word.text);
        m_output.commit(output + word.length);
        m_delimit = true;
    }
    [[gnu::always_inline]] void controlWord(const WordText& word, int parameter)
    {
        breakLongLine();
        char* output = m_output.room(OutputBuffer::kMaxPiece);
        std::memcpy(output, word.text, sizeof word.text);
        m_output.commit(writeDecimal(output + word.length, parameter));
        m_delimit = true;
    }
    void raw(std::string_view text);
    void breakLongLine()
    {
        if (m_output.size() - m_lineStart > kLineLength)
            newLine();
    }
    void newLine()
    {
        char* output = m_output.room(2);
        output[0] = '\r';
        output[1] = '\n';
        m_output.commit(output + 2);
        m_lineStart = m_output.size();
        m_delimit = false;
    }
    void textStarts()
    {
        if (m_delimit) {
            m_output.push(' ');
            m_delimit = false;
        }
    }
    const Encoder& encoder(int codePage);
    const CharFormat& charFormat(std::uint32_t index) const;

    const Document& m_document;
    OutputBuffer m_output;
    std::size_t m_lineStart = 0;
    bool m_delimit = false; ///< the last token was a control word, so text needs a space first

    std::vector<FontKey> m_fonts;
    std::vector<Color> m_colors;
    std::map<std::tuple<int, int, int>, std::size_t> m_colorIndexes; ///< 1 + the index of each colour in m_colors
    std::vector<RareLooks> m_looks;
    /// For each character format: its font and colour table entries, size and styles as written.
    std::vector<WriterState> m_stateOfFormat;
    std::vector<const Encoder*> m_encoderOfFormat;
    std::vector<bool> m_linkOfFormat; ///< the format is part of a link
    std::unordered_map<int, const Encoder*> m_encoders;

    WriterState m_state;
    WriterState m_stateOutsideLink;
    ComplexWritten m_complex;
    ComplexWritten m_complexOutsideLink;
    bool m_inLink = false;
    std::string m_link;
    std::vector<std::u16string> m_labels; ///< each paragraph's list label
    std::size_t m_picture = 0;
    std::size_t m_run = 0; ///< the last run that starts at or before the text being written
    const TableIndex m_tables;
    tablewords::ColorIndexes m_tableColors;
    std::size_t m_nextRowStart = 0; ///< into m_tables.rowStarts()
    std::size_t m_nextCellEnd = 0;  ///< into m_tables.cellEnds()
    bool m_afterCell = false;       ///< the paragraph written last ended a cell
    writer::PartNumbers m_partNumbers; ///< the numbers of the faces and colours the kept groups name
    std::size_t m_note = 0;            ///< the next note to write, into the parts' notes
    std::size_t m_noteAfter = std::u16string::npos; ///< where the next note goes when it follows its mark's text
    void writeNotes(std::size_t position, std::size_t end, std::size_t& markLength);
    std::size_t nextNote() const;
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
    m_stateOfFormat.assign(count, WriterState{});
    m_encoderOfFormat.assign(count, nullptr);
    m_linkOfFormat.assign(count, false);
    std::vector<bool> used(count, false);
    for (const FormatRun& run : m_document.runs) {
        if (run.format < count)
            used[run.format] = true;
    }

    std::map<FontKey, std::size_t> fonts;
    std::map<std::tuple<int, int, int>, std::size_t>& colors = m_colorIndexes;
    std::map<RareLooks, std::uint32_t> looks;
    for (std::size_t index = 0; index < count; ++index) {
        const CharFormat& format = m_document.charFormats[index];
        m_linkOfFormat[index] = !format.link.empty();
        if (!used[index]) {
            m_stateOfFormat[index] = WriterState{0, format.halfPoints, format.bold, format.italic, format.underline,
                                                 format.strikeOut, 0, format.vertical};
            continue;
        }
        FontKey key{format.fontName, format.charset, format.pitchAndFamily};
        const auto font = fonts.try_emplace(key, m_fonts.size());
        if (font.second)
            m_fonts.push_back(std::move(key));
        const std::size_t textColor = format.color.automatic ? 0 : static_cast<std::size_t>(colorIndex(format.color));
        m_stateOfFormat[index] = WriterState{static_cast<std::uint32_t>(font.first->second), format.halfPoints,
                                             format.bold, format.italic, format.underline, format.strikeOut,
                                             static_cast<std::uint32_t>(textColor), format.vertical};
        m_encoderOfFormat[index] = &encoder(codePageOfText(format.fontName.str(), format.charset));
        const bool styled = format.underline && format.underlineStyle != UnderlineStyle::Single;
        if (styled || format.backgroundKind != BackgroundKind::None || format.capitals != Capitals::None
            || format.hidden || format.letterSpacing != 0 || format.baselineOffset != 0
            || !format.underlineColor.automatic) [[unlikely]] {
            RareLooks rare{format.underline, format.underline ? format.underlineStyle : UnderlineStyle::Single,
                           format.backgroundKind, format.capitals, format.hidden, 0, format.letterSpacing,
                           format.baselineOffset};
            if (format.backgroundKind != BackgroundKind::None)
                rare.background = colorIndex(format.background);
            if (!format.underlineColor.automatic)
                rare.underlineColor = colorIndex(format.underlineColor);
            const auto found = looks.try_emplace(rare, static_cast<std::uint32_t>(m_looks.size() + 1));
            if (found.second)
                m_looks.push_back(rare);
            m_stateOfFormat[index].looks = found.first->second;
        }
    }
    // Paragraph backgrounds are colour table entries too.
    for (const ParagraphFormat& format : m_document.paragraphFormats) {
        if (!format.shading.automatic)
            colorIndex(format.shading);
    }
    if (m_fonts.empty())
        m_fonts.push_back(FontKey{});
    if (!m_tables.empty()) {
        for (const auto& [key, index] : colors)
            m_tableColors.emplace(std::tuple<int, int, int>(key), static_cast<int>(index));
        tablewords::addColors(m_document, m_tables, m_colors, m_tableColors);
    }
    // The faces and colours that the kept groups name join the tables, where the text's may already be.
    for (const KeptFont& kept : m_document.parts.fonts) {
        FontKey key{kept.name, kept.charset, kept.pitchAndFamily};
        const auto found = std::find(m_fonts.begin(), m_fonts.end(), key);
        m_partNumbers.fonts[kept.number] = static_cast<int>(found - m_fonts.begin());
        if (found == m_fonts.end())
            m_fonts.push_back(std::move(key));
    }
    m_partNumbers.missingFont = static_cast<int>(m_fonts.size());
    for (const KeptColor& kept : m_document.parts.colors) {
        const Color color{kept.red, kept.green, kept.blue, false};
        const auto found = std::find(m_colors.begin(), m_colors.end(), color);
        m_partNumbers.colors[kept.number] = static_cast<int>(found - m_colors.begin()) + 1;
        if (found == m_colors.end())
            m_colors.push_back(color);
    }
    // LibreOffice reads bytes in the code page of the face a \f names, and in Windows-1252 where
    // none is named yet, whatever the default face's charset: text in a default face of another
    // charset starts by naming it.
    if (m_fonts.front().charset != 0)
        m_state.font = kNoFont;
}

// The colour table entry of `color`, added when new.
int Writer::colorIndex(const Color& color)
{
    const auto found = m_colorIndexes.try_emplace({color.red, color.green, color.blue}, m_colors.size() + 1);
    if (found.second)
        m_colors.push_back(Color{color.red, color.green, color.blue, false});
    return static_cast<int>(found.first->second);
}

void Writer::raw(std::string_view text)
{
    breakLongLine();
    m_output.append(text);
    m_delimit = false;
}

// The text and one run's formatting as control words; a guess, since the buffer grows when short.
std::size_t Writer::expectedSize(const Document& document)
{
    std::size_t pictureBytes = 0;
    for (const Picture& picture : document.pictures) {
        pictureBytes += picture.data.size() * 2 + picture.data.size() / 32;
        for (const Picture& twin : picture.twin)
            pictureBytes += twin.data.size() * 2 + twin.data.size() / 32 + 64;
    }
    return document.text.size() + document.text.size() / 64 + document.runs.size() * 20
        + document.paragraphs.size() * 16 + pictureBytes + 4096;
}

void Writer::writeHeader()
{
    m_output.append("{\\rtf1\\ansi\\ansicpg1252\\deff0");
    raw("{\\fonttbl");
    static constexpr WordText kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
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
    if (!m_document.lists.empty()) {
        raw(writer::listTables(m_document));
        m_lineStart = m_output.size();
    }
    if (!m_document.parts.empty()) {
        raw(writer::documentGroups(m_document.parts, m_partNumbers));
        m_lineStart = m_output.size();
    }
    controlWord("deftab", m_document.defaultTab);
    controlWord("viewkind4");
    controlWord("uc1");
    newLine();
    if (!m_document.parts.headers.empty()) {
        raw(writer::headerGroups(m_document.parts, m_partNumbers));
        m_lineStart = m_output.size();
    }
}

std::string Writer::write()
{
    collectTables();
    writeHeader();
    if (!m_document.lists.empty())
        m_labels = listLabels(m_document);
    const std::u16string& text = m_document.text;
    for (std::size_t paragraph = 0, start = 0;; ++paragraph) {
        const std::size_t found = findParagraphEnd(text, start);
        const std::size_t end = found == std::u16string::npos ? text.size() : found;
        if (!m_tables.empty())
            writeRowStarts(paragraph);
        writeParagraph(paragraph, start, end);
        if (found == std::u16string::npos)
            break;
        start = end + 1;
    }
    m_output.append("}\r\n");
    return m_output.take();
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
    writeParagraphFormat(paragraphFormat(paragraph), paragraph == 0 || m_afterCell);
    if (const std::size_t level = m_tables.level(paragraph); level > 0) [[unlikely]] {
        controlWord("intbl");
        if (level > 1)
            controlWord("itap", static_cast<int>(level));
    }
    if (paragraph < m_labels.size() && !m_labels[paragraph].empty())
        raw(writer::listText(m_labels[paragraph]));

    const std::vector<FormatRun>& runs = m_document.runs;
    // Paragraphs are written in order, so the run in force only ever moves forward.
    std::size_t& run = m_run;
    const auto advance = [&runs, &run](std::size_t position) {
        while (run + 1 < runs.size() && runs[run + 1].start <= position)
            ++run;
    };
    const std::vector<Note>& notes = m_document.parts.notes;
    for (std::size_t position = start; position < end;) {
        advance(position);
        std::uint32_t formatIndex = 0;
        std::size_t stop = end;
        if (run < runs.size() && runs[run].start > position) {
            stop = std::min(end, runs[run].start);
        } else if (run < runs.size()) {
            formatIndex = runs[run].format;
            if (run + 1 < runs.size())
                stop = std::min(end, runs[run + 1].start);
        }
        bool noteHere = false;
        if (m_note < notes.size()) [[unlikely]] {
            // A note that the text went past (a model whose notes are out of order) is not written.
            while (m_note < notes.size() && nextNote() < position) {
                ++m_note;
                m_noteAfter = std::u16string::npos;
            }
            if (const std::size_t next = nextNote(); next < stop) {
                noteHere = next == position;
                if (!noteHere)
                    stop = next;
            }
        }
        const bool link = formatIndex < m_linkOfFormat.size() && m_linkOfFormat[formatIndex];
        if (link || m_inLink) {
            const CharFormat& format = charFormat(formatIndex);
            if (m_inLink ? format.link.str() != m_link : link) {
                closeLink();
                if (link)
                    openLink(format.link);
            }
        }
        switchFormat(formatIndex);
        if (noteHere) [[unlikely]] {
            // The mark written as \chftn is the note's that has one, not the first note here.
            std::size_t markLength = 0;
            writeNotes(position, end, markLength);
            if (markLength > 0) {
                position += std::min(markLength, end - position);
                continue;
            }
            if (const std::size_t next = nextNote(); next > position && next < stop)
                stop = next;
        }
        const Encoder* textEncoder = formatIndex < m_encoderOfFormat.size() ? m_encoderOfFormat[formatIndex] : nullptr;
        writeText(m_document.text.data() + position, stop - position, textEncoder != nullptr ? *textEncoder : encoder(1252),
                  Characters::Document);
        position = stop;
    }
    closeLink();
    if (m_note < notes.size() && nextNote() == end) [[unlikely]] {
        std::size_t markLength = 0;
        writeNotes(end, end, markLength);
    }
    if (end < m_document.text.size()) {
        advance(end);
        switchFormat(run < runs.size() && runs[run].start <= end ? runs[run].format : 0);
        if (!writeCellEnd(paragraph))
            controlWord(paragraphFormat(paragraph + 1).pageBreakBefore ? WordText("page") : WordText("par"));
    } else if (!writeCellEnd(paragraph)) {
        controlWord("par");
    }
    if (m_state.vertical != VerticalAlignment::Baseline) [[unlikely]] {
        // LibreOffice holds raised or lowered text back while it waits for a note that may follow,
        // and loses it when the raise goes on past the paragraph's end: it ends with the paragraph.
        controlWord("nosupersub");
        m_state.vertical = VerticalAlignment::Baseline;
    }
    newLine();
}

// Where the next note is written: at its mark, or after its mark's text.
std::size_t Writer::nextNote() const
{
    const std::vector<Note>& notes = m_document.parts.notes;
    if (m_note >= notes.size())
        return std::u16string::npos;
    return m_noteAfter != std::u16string::npos ? m_noteAfter : notes[m_note].position;
}

// The notes at `position`, in a paragraph that ends at `end`. A note's mark is the number the
// reader showed for \chftn: it is written as \chftn again (its length in `markLength`), as Word writes it, and
// every program numbers it anew, so that the numbers follow each other after notes were deleted.
// A note whose mark was text follows that text.
void Writer::writeNotes(std::size_t position, std::size_t end, std::size_t& markLength)
{
    const std::vector<Note>& notes = m_document.parts.notes;
    while (m_note < notes.size() && nextNote() == position) {
        const Note& note = notes[m_note];
        if (m_noteAfter == std::u16string::npos && note.length > 0 && note.length <= end - position) {
            if (markLength > 0) {
                // Marks that overlap: the second is written as text.
                m_noteAfter = position + note.length;
                return;
            }
            controlWord("chftn");
            markLength = note.length;
        }
        raw(writer::noteGroup(note, m_partNumbers));
        ++m_note;
        m_noteAfter = std::u16string::npos;
    }
}

// Before the first paragraph of a row in the body: its definition. Nested rows give theirs at their end.
void Writer::writeRowStarts(std::size_t paragraph)
{
    const std::vector<TableIndex::RowStart>& starts = m_tables.rowStarts();
    for (; m_nextRowStart < starts.size() && starts[m_nextRowStart].paragraph <= paragraph; ++m_nextRowStart) {
        const TableIndex::RowStart& start = starts[m_nextRowStart];
        const Table& table = m_document.tables[start.table];
        if (table.depth == 1) {
            raw(tablewords::rowDefinition(table.rows[start.row], m_tableColors));
            newLine();
        }
    }
}

// \cell, or \nestcell, in place of the \par of a cell's last paragraph; then the row's end.
bool Writer::writeCellEnd(std::size_t paragraph)
{
    m_afterCell = false;
    const std::vector<TableIndex::CellEnd>& ends = m_tables.cellEnds();
    while (m_nextCellEnd < ends.size() && ends[m_nextCellEnd].paragraph < paragraph)
        ++m_nextCellEnd;
    if (m_nextCellEnd >= ends.size() || ends[m_nextCellEnd].paragraph != paragraph)
        return false;
    const TableIndex::CellEnd& end = ends[m_nextCellEnd];
    const Table& table = m_document.tables[end.table];
    m_afterCell = true;
    if (table.depth == 1) {
        controlWord("cell");
        if (end.lastInRow)
            controlWord("row");
        return true;
    }
    controlWord("nestcell");
    if (end.lastInRow) {
        newLine();
        raw("{\\*\\nesttableprops");
        raw(tablewords::rowDefinition(table.rows[end.row], m_tableColors));
        raw("\\nestrow}{\\nonesttables\\par}");
    }
    return true;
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
    if (format.lineSpacing != 0) {
        controlWord("sl", format.lineSpacing);
        controlWord("slmult", format.lineMultiple ? 1 : 0);
    }
    if (!format.shading.automatic)
        controlWord("cbpat", colorIndex(format.shading));
    if (format.contextualSpacing)
        controlWord("contextualspace");
    if (format.list != 0 && format.list <= m_document.lists.size()) {
        controlWord("ls", static_cast<int>(format.list));
        controlWord("ilvl", format.listLevel);
    }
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

// Word's two forms of one picture are written as Word writes them: the first for readers that
// know shapes, the twin for the others.
void Writer::writePicture(const Picture& picture)
{
    if (picture.twin.empty()) {
        writePictureGroup(picture);
        return;
    }
    raw("{\\*\\shppict");
    writePictureGroup(picture);
    raw("}{\\nonshppict");
    writePictureGroup(picture.twin.front());
    raw("}");
}

void Writer::writePictureGroup(const Picture& picture)
{
    raw("{");
    raw(writer::pictureWords(picture));
    m_delimit = true;
    const std::string& data = picture.data;
    for (std::size_t offset = 0; offset < data.size(); offset += kHexPerLine / 2) {
        newLine();
        const std::size_t count = std::min(kHexPerLine / 2, data.size() - offset);
        char* output = m_output.room(2 * count);
        for (std::size_t index = 0; index < count; ++index) {
            const auto byte = static_cast<unsigned char>(data[offset + index]);
            output[2 * index] = kHexDigits[byte >> 4];
            output[2 * index + 1] = kHexDigits[byte & 15];
        }
        m_output.commit(output + 2 * count);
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
