#pragma once

// The readers of the groups whose text is not the document's: each is told when its group
// starts, gets the group's control words and text and the groups that open and close inside it,
// and is told when the group ends. The body of the document is read by Reader itself, which
// reads every destination's bytes alike (see Lexer.h): the words of the syntax itself (\u, \uc
// and \bin) are the reader's wherever they stand, and a destination only sees what they give.

#include "Document.h"
#include "Keywords.h"
#include "ReaderState.h"

#include <array>
#include <cstdint>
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
    /// How the group's text comes: as characters, or with its bytes as they stand, for text
    /// whose code page the reader only knows at the group's end.
    enum class TextForm : std::uint8_t { Characters, Bytes };

    explicit DestinationReader(Reader& reader, TextForm form = TextForm::Characters) : m_reader(reader), m_form(form) {}
    virtual ~DestinationReader() = default;
    DestinationReader(const DestinationReader&) = delete;
    DestinationReader& operator=(const DestinationReader&) = delete;

    /// The destination's word was read: its group starts.
    virtual void start() {}
    /// A control word of the group; false when the reader should apply it as anywhere else.
    virtual bool word(const Word& word) = 0;
    /// A character of the group's text; with TextForm::Bytes only those of \uN and of control symbols.
    virtual void text(char16_t character) = 0;
    /// With TextForm::Bytes, a byte of the group's text: a plain byte, a \'hh, or an escaped \\ \{ \}.
    virtual void byte(std::uint8_t) {}
    /// The bytes of a \bin in the group.
    virtual void binary(std::string_view) {}
    /// A group opened inside the destination's group, and its end. A group that starts a destination
    /// of its own inside it is one too: that destination's start() and finish() come between the two.
    virtual void groupOpened() {}
    virtual void groupClosed() {}
    /// The group ended.
    virtual void finish() {}

    bool readsBytes() const { return m_form == TextForm::Bytes; }

protected:
    Reader& m_reader;

private:
    TextForm m_form;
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

/// The units of a list's label as read, before they are decoded in the label's face, which the
/// words after them may name: the bytes of its text (see DestinationReader::byte) and its other
/// characters, told apart.
struct LabelText {
    std::u16string units;
    std::vector<bool> bytes; ///< for each unit, whether it is a byte

    void add(char16_t unit, bool byte, std::size_t limit)
    {
        if (units.size() >= limit)
            return;
        units.push_back(unit);
        bytes.push_back(byte);
    }
};

/// \listtable and \listoverridetable, a reader for each: each \list's levels, kept by its
/// \listid; each \listoverride makes one list of the model from the list it names, with the levels
/// it overrides, known by its \ls. The reader tells the groups inside apart by the word that
/// starts each where Word puts it: \list in the table, \listlevel in a \list or an override's
/// \lfolevel, \leveltext and \levelmarker in a \listlevel. A level's label is decoded in its face
/// when its group ends (see Reader::levelText).
class ListTableReader final : public DestinationReader {
public:
    ListTableReader(Reader& reader, bool overrides) : DestinationReader(reader, TextForm::Bytes), m_overrides(overrides) {}
    void start() override;
    bool word(const Word& word) override;
    void text(char16_t character) override { add(character, false); }
    void byte(std::uint8_t value) override { add(value, true); }
    void groupOpened() override;
    void groupClosed() override;

private:
    enum class Group : std::uint8_t { Table, List, Override, OverrideLevel, Level, LevelText, Marker, Other, Unnamed };
    /// A level as read, before its label is decoded in its face.
    struct LevelReading {
        ListLevel level;
        LabelText text;
        std::u16string marker; ///< Apple's \levelmarker: {disc}, {circle}, {hyphen} ...
        int font = kSameFont;
    };
    void add(char16_t unit, bool byte);
    /// The kind of the group that `keyword` starts inside a group of kind `parent`.
    Group named(Group parent, Keyword keyword);
    void closed(Group group);

    static constexpr std::size_t kMaxGroups = 16; ///< the table's group and those inside it that count
    bool m_overrides;
    std::vector<Group> m_groups; ///< the table's group and the groups open inside it
    std::size_t m_deeper = 0;    ///< groups open past kMaxGroups, whose words and text count for nothing
    List m_list;
    std::size_t m_levelCount = 0;
    int m_listId = 0;
    int m_overrideNumber = 0;
    bool m_startOverride = false;
    std::array<bool, kListLevels> m_overridden{};
    std::array<ListLevel, kListLevels> m_overrideLevels{};
    std::array<int, kListLevels> m_overrideStarts{};
    std::size_t m_overrideLevel = 0;
    bool m_inOverrideLevel = false;
    LevelReading m_level;
};

/// What a \pn group gives the paragraph being read (see Reader::numberParagraph).
struct ParagraphNumbering {
    ListLevel level;          ///< its style and start
    LabelText before;         ///< \pntxtb
    LabelText after;          ///< \pntxta
    int font = kSameFont;     ///< \pnf: the face of the texts
    int levelIndex = -1;      ///< \pnlvlN less 1; -1 for body text, -2 for bullets, -3 for continued paragraphs
    bool tables = false;      ///< a \ls of the list tables stands in it: the \pn is older readers' copy of it
};

/// \pn: the numbering of the paragraph being read, in the words of Word 6, applied at its end.
class NumberingReader final : public DestinationReader {
public:
    explicit NumberingReader(Reader& reader) : DestinationReader(reader, TextForm::Bytes) {}
    void start() override;
    bool word(const Word& word) override;
    void text(char16_t character) override { add(character, false); }
    void byte(std::uint8_t value) override { add(value, true); }
    void groupOpened() override;
    void groupClosed() override;
    void finish() override;

private:
    /// Which of the texts a group holds; a group inside one holds the same.
    enum class Part : std::uint8_t { None, Before, After };
    void add(char16_t unit, bool byte);

    static constexpr std::size_t kMaxGroups = 16; ///< the \pn's group and those inside it that count
    ParagraphNumbering m_numbering;
    std::vector<Part> m_parts; ///< the \pn's group and the groups open inside it
    std::size_t m_deeper = 0;  ///< groups open past kMaxGroups, which hold what the last that counts does
};

} // namespace rtf
