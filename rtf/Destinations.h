#pragma once

// The readers of the groups whose text is not the document's: each is told when its group
// starts, gets the group's control words and text, and is told when the group ends. The body of
// the document is read by Reader itself.

#include "Document.h"
#include "Keywords.h"
#include "ReaderState.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

class Reader;

/// A control word as read: its keyword and its optional numeric parameter.
struct Word {
    Keyword keyword = Keyword::Unknown;
    bool hasParameter = false;
    int parameter = 0;
};

class DestinationReader {
public:
    explicit DestinationReader(Reader& reader) : m_reader(reader) {}
    virtual ~DestinationReader() = default;
    DestinationReader(const DestinationReader&) = delete;
    DestinationReader& operator=(const DestinationReader&) = delete;

    /// The destination's word was read: its group starts.
    virtual void start() {}
    /// A control word of the group; false when the reader should apply it as anywhere else.
    virtual bool word(const Word& word) = 0;
    /// A character of the group's text.
    virtual void text(char16_t character) = 0;
    /// The bytes of a \bin in the group.
    virtual void binary(std::string_view) {}
    /// The group ended.
    virtual void finish() {}

protected:
    Reader& m_reader;
};

/// \fonttbl: each entry's number, charset, family and face name.
class FontTableReader final : public DestinationReader {
public:
    using DestinationReader::DestinationReader;
    void start() override;
    bool word(const Word& word) override;
    void text(char16_t character) override;
    void finish() override;
};

/// \colortbl: one colour per ';'.
class ColorTableReader final : public DestinationReader {
public:
    using DestinationReader::DestinationReader;
    void start() override;
    bool word(const Word& word) override;
    void text(char16_t character) override;

private:
    void finishEntry();
    Color m_color;
    bool m_set = false;
};

/// The paragraph and character properties a style gives, and which of them it gives.
struct StyleProperties {
    ParagraphState paragraph;
    unsigned paragraphFields = 0;      ///< bits as applyParagraphWord gives them
    CharState character;
    std::uint64_t characterFields = 0; ///< the CharFormatCache key fields of the members it gives
};

/// Sets the character members that `style` gives.
void copyStyleCharacter(CharState& to, const StyleProperties& style);

/// The paragraph's style changes from `from` to `to` (either may be null): each character member
/// that still has the value the old style gave it takes the new style's, so that the text's own
/// words keep theirs.
void restyleCharacter(CharState& character, const StyleProperties* from, const StyleProperties* to);

/// \stylesheet: the paragraph styles (\s), each with the style it is based on, resolved through
/// its \sbasedon chain when first used.
///
/// A paragraph takes what its style inherits through that chain; of the style's own words, only
/// its alignment, page break, strike-out and raised or lowered text: the writer is to repeat the
/// style's own words with each paragraph, as Word does (its \pard\plain\s1\b\fs28 for a heading
/// style of \b\fs28 based on Normal's \fs20), and what it does not repeat is the default. So a
/// paragraph in that heading style without \fs shows at 12 points and one without \b is not
/// bold, while a style with no words of its own based on Normal shows at Normal's 10 points. The
/// faces of styles never show: the text's face is the document's default or its own \f. This is
/// LibreOffice's reading.
class StyleSheetReader final : public DestinationReader {
public:
    using DestinationReader::DestinationReader;
    void start() override;
    bool word(const Word& word) override;
    void text(char16_t character) override;
    void finish() override;

    /// The properties of paragraph style `number`, or null when the sheet has no such style.
    const StyleProperties* paragraphStyle(int number) { return resolved(m_paragraphStyles, number); }

private:
    enum class Kind : std::uint8_t { Paragraph, Other };
    struct Style {
        StyleProperties own;
        StyleProperties whole;   ///< own over the based-on style's, once resolved
        StyleProperties applied; ///< what a paragraph in the style takes, once resolved
        int basedOn = -1;
        bool resolved = false;
        bool resolving = false; ///< on the chain being resolved
    };
    using Styles = std::unordered_map<int, Style>;
    static const StyleProperties* resolved(Styles& styles, int number);
    void finishEntry();

    Styles m_paragraphStyles;
    Style m_entry;
    Kind m_kind = Kind::Paragraph;
    int m_number = 0;
    bool m_open = false;
    bool m_numbered = false; ///< the open entry's number word was read
    bool m_rightToLeft = false; ///< \rtlch in the open entry: its size and weight words are complex-script letters'
};

/// \fldinst: the field's instruction, collected for the field's result.
class FieldInstructionReader final : public DestinationReader {
public:
    using DestinationReader::DestinationReader;
    bool word(const Word&) override { return false; }
    void text(char16_t character) override;
};

/// \pict: the picture's kind, sizes and data.
class PictureReader final : public DestinationReader {
public:
    using DestinationReader::DestinationReader;
    void start() override;
    bool word(const Word& word) override;
    void text(char16_t) override {}
    void binary(std::string_view bytes) override { m_picture.data.append(bytes); }
    void finish() override;

    /// Reads hex digits of the picture's data from `position` up to the next '\\', '{' or '}'
    /// or `end`; where it stopped.
    const char* hex(const char* position, const char* end);

private:
    Picture m_picture;
    bool m_known = false; ///< a word named the picture's format
    PictureRole m_role = PictureRole::Plain;
    int m_nibble = -1;
};

/// \upr: a group in two forms, ANSI then \ud Unicode. The ANSI form is skipped and the
/// Unicode form read as if it stood in the \upr's place (Word 97 and Word for Mac put the font
/// table there).
class UnicodePairReader final : public DestinationReader {
public:
    using DestinationReader::DestinationReader;
    void start() override;
    bool word(const Word& word) override;
    void text(char16_t) override {}

private:
    std::size_t m_depth = 0; ///< the depth of the \upr's group: words in groups below it skip them
};

} // namespace rtf
