#pragma once

// The RTF writer's state and steps, shared by the two files that hold them: Writer.cpp writes
// the document's structure (header, tables of faces and colours, paragraphs, rows, notes,
// pictures), WriterRuns.cpp the runs of text in their formats.

#include "Codepage.h"
#include "OutputBuffer.h"
#include "Rtf.h"
#include "WriterParts.h"
#include "WriterTables.h"

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace rtf::writer {

// Output lines are kept short by breaking them with CR LF, which RTF readers ignore, between tokens.
inline constexpr std::size_t kLineLength = 200;
inline constexpr std::size_t kHexPerLine = 128;
inline constexpr char kHexDigits[] = "0123456789abcdef";

// How the characters of one code page are written: printable ASCII that the page maps to
// itself goes out as is, other characters the page has as \'hh, the rest as \uN.
struct Encoder {
    const codepage::SingleBytePage* page = nullptr; ///< null for a page whose text goes out as \uN
    std::array<bool, 128> asciiRaw{};
    std::array<bool, 128> plain{}; ///< raw and none of the three characters that start RTF syntax
    bool asciiIdentity = true; ///< every printable ASCII character is raw
};

/// The encoder of `codePage`, built anew.
std::unique_ptr<Encoder> makeEncoder(int codePage);
/// The page the reader decodes a charset's bytes with, given our header's \ansicpg1252.
int codePageOfCharset(int charset, bool faceName);
/// The page the reader decodes the text of `face` with: a symbol face's own, whatever its charset.
int codePageOfText(std::string_view face, int charset);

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

} // namespace rtf::writer
