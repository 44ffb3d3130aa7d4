#include "Writer.h"

#include "Unicode.h"
#include "WriterLists.h"
#include "WriterPictures.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf {

namespace writer {

namespace {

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

} // namespace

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

} // namespace writer

std::string writeRtf(const Document& document)
{
    writer::Writer writer(document);
    return writer.write();
}

} // namespace rtf
