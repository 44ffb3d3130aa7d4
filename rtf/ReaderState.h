#pragma once

// The state the reader saves at each '{' and restores at the matching '}'.

#include "Document.h"

#include <cstddef>
#include <cstdint>

namespace rtf {

// The reader's hard caps, so that any input is read in time and memory in proportion to its size
// (those of control words are the lexer's, in Lexer.h; lengths are clamped to kMaxTwips).
inline constexpr std::size_t kMaxGroupDepth = 1024;         ///< deeper groups share their parent's state
inline constexpr int kMaxHalfPoints = 3276;                 ///< the largest font size Word offers, 1638 pt
inline constexpr int kMaxLetterSpacing = 31680;             ///< twips of \expnd, Word's 1584 pt either way
inline constexpr int kRaisedBy = 4 + kMaxHalfPoints;        ///< CharState::vertical of text neither raised nor lowered by \up
inline constexpr std::size_t kMaxTabs = 64;                 ///< tab stops of one paragraph
inline constexpr std::size_t kMaxFaceName = 256;            ///< UTF-16 units of a face name
inline constexpr std::size_t kMaxInstruction = 8192;        ///< UTF-16 units of a field instruction
inline constexpr std::size_t kMaxLink = 2048;               ///< UTF-16 units of a hyperlink target

/// Where the text of a group goes.
enum class Destination : std::uint8_t {
    Text,             ///< the document
    FontTable,        ///< face names of \fonttbl entries
    ColorTable,       ///< only the ';' that ends each \colortbl entry
    FieldInstruction, ///< \fldinst: collected, then parsed for a HYPERLINK or SYMBOL field
    StyleSheet,       ///< the \stylesheet's entries: their numbers, what they are based on, their words
    UnicodePair,      ///< \upr: its ANSI half is skipped, its \ud half read where the \upr stands
    // From here on the bytes of the text are not read in a code page where they stand (see Reader::emitByte).
    Picture,          ///< hex digits (or \bin bytes) of a \pict
    ListTable,        ///< \listtable: each \list's levels
    ListOverrides,    ///< \listoverridetable: the lists of the model, each a list of the table with its overrides
    Numbering,        ///< \pn: the numbering of the paragraph, in the words of Word 6
};
inline constexpr std::size_t kDestinationCount = static_cast<std::size_t>(Destination::Numbering) + 1;
/// The first destination whose text's bytes are not decoded where they stand: a picture's, or
/// those its reader decodes when it knows their code page (DestinationReader::TextForm::Bytes).
inline constexpr Destination kFirstUndecoded = Destination::Picture;

/// Which face a \f or \af sets: \loch, \hich and \dbch name the kind of text that follows. The
/// slots from High on hold associated faces.
enum class FontSlot : std::uint8_t { Any, Low, High, DoubleByte };

/// An associated face that is not set: the text shows in the character state's face.
inline constexpr int kSameFont = -2147483647 - 1;

struct CharState {
    int font = -1;          ///< \f number; -1 is the \deff font. Reset by \plain.
    int halfPoints = 24;    ///< \fs. Reset by \plain.
    int color = 0;          ///< \cf index into the colour table; 0 is automatic. Reset by \plain.
    int link = -1;          ///< hyperlink target index, set by the \fldrslt of a HYPERLINK field. Not reset by \plain.
    // The switches are 0 or 1 and as wide as the numbers, so that the words that set any of
    // them share one path through a table of members (see CharWord in Reader.cpp).
    int bold = 0;           ///< \b. Reset by \plain.
    int italic = 0;         ///< \i. Reset by \plain.
    int underline = 0;      ///< 0, or 1 + the UnderlineStyle of \ul, \uld, \uldb ...; \ulnone. Reset by \plain.
    int strikeOut = 0;      ///< \strike, \striked. Reset by \plain.
    /// A VerticalAlignment (\super, \sub, \nosupersub), or kRaisedBy plus the half points of \up
    /// (less those of \dn): LibreOffice keeps the two in one property, which the last word sets. Reset by \plain.
    int vertical = 0;
    // Rarer looks: any of them other than 0 keeps the state out of the packed cache keys.
    int highlight = 0;      ///< \highlight: colour table index, 0 none. Reset by \plain.
    int shading = 0;        ///< \chcbpat, \cb: colour table index, 0 none. Reset by \plain.
    int hidden = 0;         ///< \v. Reset by \plain.
    int capitals = 0;       ///< a Capitals: \caps, \scaps. Reset by \plain.
    int letterSpacing = 0;  ///< twips: \expndtw, or \expnd in quarter points. Reset by \plain.
    int underlineColor = 0; ///< \ulc: colour table index, 0 the text's colour. Reset by \plain.
    friend bool operator==(const CharState&, const CharState&) = default;
};

/// The members that complex-script letters take from their own words rather than the run's: Word and
/// LibreOffice keep a face, a size and the weight and slant of such letters apart from the others'.
struct ComplexScript {
    int font = kSameFont; ///< kSameFont: the run's face
    int halfPoints = 24;
    int bold = 0;
    int italic = 0;
    friend bool operator==(const ComplexScript&, const ComplexScript&) = default;
};

struct ParagraphState {
    Alignment alignment = Alignment::Left; ///< \ql \qc \qr \qj. Reset by \pard.
    int leftIndent = 0;                    ///< \li. Reset by \pard.
    int rightIndent = 0;                   ///< \ri. Reset by \pard.
    int firstLineIndent = 0;               ///< \fi. Reset by \pard.
    int spaceBefore = 0;                   ///< \sb. Reset by \pard.
    int spaceAfter = 0;                    ///< \sa. Reset by \pard.
    int tabs = -1;                         ///< index of the reader's tab set; -1 none. Reset by \pard.
    bool pageBreakBefore = false;          ///< \pagebb. Reset by \pard.
    // The list members fill what the members above leave, so that the state every group copies grows little.
    std::uint8_t listLevel = 0;            ///< \ilvl, 0 to 8. Reset by \pard.
    std::uint8_t numberingLevel = 0;       ///< the level in the \pn list. Reset by \pard.
    bool lineMultiple = false;             ///< \slmult. Reset by \pard.
    bool contextualSpacing = false;        ///< \contextualspace. Reset by \pard.
    int listOverride = -1;                 ///< \ls: the number of the list override; -1 none. Reset by \pard.
    int numbering = 0;                     ///< 1 + the model list a \pn group gave; 0 none. Reset by \pard.
    int lineSpacing = 0;                   ///< \sl. Reset by \pard.
    std::int16_t background = 0;           ///< \cbpat: colour table index of the shading's background. Reset by \pard.
    std::int16_t foreground = 0;           ///< \cfpat: colour table index of the shading's pattern. Reset by \pard.
    std::int16_t shading = 0;              ///< \shading: the pattern's share in hundredths of a percent. Reset by \pard.
    friend bool operator==(const ParagraphState&, const ParagraphState&) = default;
};

/// Word writes a picture twice, as {\*\shppict{\pict ...}} and then as {\nonshppict{\pict ...}}.
enum class PictureRole : std::uint8_t { Plain, Shape, NonShape };

struct GroupState {
    CharState character;
    ParagraphState paragraph;
    Destination destination = Destination::Text; ///< set by a destination word; inner groups inherit it.
    TabKind nextTabKind = TabKind::Left;         ///< \tqc \tqr \tqdec; reset by \tx, \tb and \pard.
    int unicodeSkip = 1;                         ///< \uc: fallback characters after \uN; only the group's end restores it.
    int field = -1;                              ///< the \field this group is part of; set by \field.
    bool ignorable = false;                      ///< \* seen; cleared by the next control word and by '{'.
    bool paragraphWords = false;                 ///< a paragraph word was read in the group; cleared by '{'.
    Destination outsidePair = Destination::Text; ///< where the text of a \upr's \ud half goes; set by \upr.
    FontSlot fontSlot = FontSlot::Any;           ///< \loch \hich \dbch. Reset by \plain, \ltrch and \rtlch.
    int highFont = kSameFont;                    ///< \hich\f, \hich\af: the face of other non-ASCII text. Reset by \plain.
    int eastAsianFont = kSameFont;               ///< \dbch\f, \dbch\af: the face of East Asian text. Reset by \plain.
    int textFont = kSameFont;                    ///< the face whose code page reads text bytes, when not the state's. Reset by \plain and \loch.
    bool rightToLeft = false;                    ///< \rtlch: \f \fs \b \i and their \a forms set the complex-script members. Reset by \plain, \ltrch, \loch, \hich, \dbch.
    int paragraphStyle = 0;                      ///< \s; its inherited character properties are those \plain restores. Reset by \pard.
    ComplexScript complex;                       ///< how complex-script letters (Hebrew, Arabic, Thai...) show. Reset by \plain.
    std::size_t textAtOpen = 0;                  ///< the length of the text when the group opened
    std::uint8_t tableLevel = 0;                 ///< \intbl \itap: how deep in tables the paragraph lies. Reset by \pard.
    std::uint8_t outerTableLevel = 0;            ///< the deepest \itap of the groups around this one, when they opened
    bool nestedTableProperties = false;          ///< inside {\*\nesttableprops}: row words describe a nested row
    PictureRole pictureRole = PictureRole::Plain; ///< \shppict, \nonshppict: which form of a picture the group holds
};

} // namespace rtf
