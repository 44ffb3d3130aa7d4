#pragma once

// The document model shared by the RTF reader, the RTF writer and the editor.
//
// The text of the whole document is one UTF-16 string in which a few characters
// stand for structure, the same ones Qt's text engine uses, so the editor bridge
// copies runs without translating them:
//   U+2029  end of a paragraph (never after the last paragraph)
//   U+2028  line break inside a paragraph (\line)
//   U+0009  tab
//   U+FFFC  a picture; the n-th U+FFFC in the text is pictures[n]
// Character formats and paragraph formats are interned in tables; runs refer to
// them by index. This keeps a densely formatted 10 MB file to a few allocations. The formats
// that name one face or one link share its string.

#include "DocumentParts.h"
#include "Lists.h"
#include "SharedString.h"
#include "Tables.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

inline constexpr char16_t kParagraphEnd = u'\u2029';
inline constexpr char16_t kLineBreak = u'\u2028';
inline constexpr char16_t kTab = u'\t';
inline constexpr char16_t kObject = u'\uFFFC';

/// Twips in one pixel of a 96 dpi screen: the resolution of pictures' pixel sizes and of the editor.
inline constexpr int kTwipsPerPixel = 15;
/// The largest length of the model either way, in twips: the reader and the writer clamp lengths to +/- this.
inline constexpr int kMaxTwips = 1'000'000;

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool automatic = true; ///< the reader's default text colour; red/green/blue are then 0
    friend bool operator==(const Color&, const Color&) = default;
};

enum class VerticalAlignment : std::uint8_t { Baseline, Superscript, Subscript };

/// How underlined text is underlined, one kind per RTF underline word (\ul, \uld, \uldb ...).
enum class UnderlineStyle : std::uint8_t {
    Single, Words, Double, Dotted, Dash, DashDot, DashDotDot, LongDash, Thick, ThickDotted, ThickDash,
    ThickDashDot, ThickDashDotDot, ThickLongDash, Wave, HeavyWave, DoubleWave
};
inline constexpr int kUnderlineStyles = static_cast<int>(UnderlineStyle::DoubleWave) + 1;

/// Where a character background came from: Word's highlighter (\highlight) or a shading of the
/// characters (\chcbpat, \cb). LibreOffice keeps the two apart, so a file keeps the one it used.
enum class BackgroundKind : std::uint8_t { None, Highlight, Shading };

enum class Capitals : std::uint8_t { None, AllCapitals, SmallCapitals };

struct CharFormat {
    SharedString fontName;         ///< face name as UTF-8; empty means the default face
    int charset = 0;               ///< \fcharset of the face (0 ANSI, 1 default, 2 symbol, 204 Cyrillic ...)
    int pitchAndFamily = 0;        ///< Windows LOGFONT lfPitchAndFamily: pitch in bits 0-1, family in bits 4-7
    int halfPoints = 24;           ///< \fs: size in half points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    Color color;
    VerticalAlignment vertical = VerticalAlignment::Baseline;
    SharedString link;             ///< hyperlink target (UTF-8) when the run is a field result; empty otherwise
    // The rarer looks, kept small: a densely formatted document has many formats.
    UnderlineStyle underlineStyle = UnderlineStyle::Single; ///< Single whenever underline is false
    BackgroundKind backgroundKind = BackgroundKind::None;
    Capitals capitals = Capitals::None; ///< shown in capitals; the text keeps its own case
    bool hidden = false;                ///< \v: kept and saved, never shown
    Color background;                   ///< the highlight or shading colour; automatic when backgroundKind is None
    std::int16_t letterSpacing = 0;     ///< twips added after each character (\expndtw), negative to condense
    std::int16_t baselineOffset = 0;    ///< half points raised (\up), negative lowered (\dn)
    Color underlineColor;               ///< \ulc: the underline's own colour; automatic is the text's
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

enum class Alignment : std::uint8_t { Left, Center, Right, Justify };
enum class TabKind : std::uint8_t { Left, Center, Right, Decimal };

struct TabStop {
    int position = 0; ///< twips from the left indent's origin
    TabKind kind = TabKind::Left;
    friend bool operator==(const TabStop&, const TabStop&) = default;
};

/// All lengths in twips (1/1440 inch).
struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool pageBreakBefore = false;  ///< a \page ended the previous paragraph
    std::vector<TabStop> tabs;
    std::uint32_t list = 0;        ///< 1 + the index of the paragraph's list in Document::lists; 0 for none
    std::uint8_t listLevel = 0;    ///< the paragraph's level in its list, below kListLevels
    bool lineMultiple = false;     ///< \slmult1: lineSpacing is in 240ths of a single line
    /// \sl: 0 single; above 0 at least this many twips (or a multiple, see lineMultiple); below 0 exactly -lineSpacing.
    int lineSpacing = 0;
    Color shading;                 ///< the paragraph's background; automatic for none
    /// \contextualspace: no space before or after it next to a paragraph of its own style. Kept, not shown.
    bool contextualSpacing = false;
    friend bool operator==(const ParagraphFormat&, const ParagraphFormat&) = default;
};

/// What a picture's bytes are. Png, Jpeg and the bitmaps are shown; the metafiles are kept as
/// they came and shown through their twin, or as a frame of their size.
enum class PictureFormat : std::uint8_t {
    Png,         ///< \pngblip
    Jpeg,        ///< \jpegblip
    Dib,         ///< \dibitmapN: a BITMAPINFO and its bits, without the file header of a .bmp
    Bitmap,      ///< \wbitmapN: a device bitmap's bits (or a whole .bmp file, as some programs write)
    Emf,         ///< \emfblip
    Wmf,         ///< \wmetafileN: N is the mapping mode
    MacPict,     ///< \macpict
    Os2Metafile, ///< \pmmetafileN
};

/// A picture as a \pict group holds it. The shown size is what the editor shows; the other
/// sizes are the words the group was written with, so that Save writes them back alike.
struct Picture {
    PictureFormat format = PictureFormat::Png;
    std::string data;       ///< the picture's bytes, unchanged
    int widthTwips = 0;     ///< shown size: the goal (or \picw) less the cropping, scaled
    int heightTwips = 0;
    int formatParameter = 0; ///< the N of \wmetafileN, \dibitmapN, \wbitmapN, \pmmetafileN
    int pixelWidth = 0;     ///< \picw: pixels, or for metafiles hundredths of a millimetre; 0 not given
    int pixelHeight = 0;    ///< \pich
    int goalWidth = 0;      ///< \picwgoal in twips; 0 not given
    int goalHeight = 0;     ///< \pichgoal
    int scaleX = 100;       ///< \picscalex in percent
    int scaleY = 100;       ///< \picscaley
    int cropLeft = 0;       ///< \piccropl in twips; negative adds a margin
    int cropRight = 0;      ///< \piccropr
    int cropTop = 0;        ///< \piccropt
    int cropBottom = 0;     ///< \piccropb
    /// The same picture in another format, as Word writes a \shppict and its \nonshppict:
    /// empty, or one picture (with no twin of its own) written after this one.
    std::vector<Picture> twin{};
    friend bool operator==(const Picture&, const Picture&) = default;
};

/// The shown size, in twips, of one side of a picture written with these words.
int pictureShownTwips(const Picture& picture, bool horizontal);

/// True when the two pictures show alike and are written with the same bytes: the words their
/// sizes were written with may differ.
bool samePicture(const Picture& one, const Picture& other);

/// A stretch of text from `start` up to the next run's start (or the end) in one character format.
struct FormatRun {
    std::size_t start = 0;
    std::uint32_t format = 0; ///< index into Document::charFormats
    friend bool operator==(const FormatRun&, const FormatRun&) = default;
};

struct Document {
    std::u16string text;
    std::vector<CharFormat> charFormats;           ///< interned; at least one entry
    std::vector<ParagraphFormat> paragraphFormats; ///< interned; at least one entry
    std::vector<FormatRun> runs;                   ///< sorted by start, first at 0, no two adjacent with one format
    std::vector<std::uint32_t> paragraphs;         ///< format of each paragraph: count(kParagraphEnd) + 1 entries
    std::vector<Picture> pictures;                 ///< one per kObject in text, in order
    std::vector<Table> tables;                     ///< see Tables.h
    std::vector<List> lists;                       ///< the lists paragraphs belong to (ParagraphFormat::list)
    int defaultTab = 720;                          ///< \deftab: twips between the default tab stops
    DocumentParts parts;                           ///< what the file holds besides the text; see DocumentParts.h

    Document();

    /// Number of paragraphs (one more than the paragraph ends in the text).
    std::size_t paragraphCount() const { return paragraphs.size(); }
    /// The character format in force at text position `position`.
    const CharFormat& formatAt(std::size_t position) const;
    /// True when both documents show the same text with the same formatting,
    /// whatever the order or duplicates of their format tables.
    bool sameContent(const Document& other) const;
};

/// Appends to a Document while keeping its invariants (interned formats, merged runs).
/// The document's last paragraph is the one being built.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Document& document);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    /// The character format for the text appended next.
    void setCharFormat(const CharFormat& format);
    /// The paragraph format of the paragraph being built (may be set until it ends).
    void setParagraphFormat(const ParagraphFormat& format);

    /// The index of `format` in Document::charFormats, adding it when new.
    std::uint32_t internCharFormat(const CharFormat& format);
    /// The character format, by its index in Document::charFormats, for the text appended next.
    void setCharFormatIndex(std::uint32_t index) { m_charFormat = index; }
    /// The index of the character format for the text appended next.
    std::uint32_t charFormatIndex() const { return m_charFormat; }

    /// The length of the text appended so far.
    std::size_t length() const { return m_length; }

    void appendText(std::u16string_view text);
    /// Appends 7-bit ASCII text, one UTF-16 unit per byte.
    void appendAscii(std::string_view text);
    /// Like appendAscii, for text followed by enough readable bytes that 16 bytes from its start
    /// may be read whatever its length.
    void appendPaddedAscii(std::string_view text);
    void appendChar(char16_t character);
    void appendLineBreak() { appendChar(kLineBreak); }
    void appendPicture(Picture picture);
    /// Ends the paragraph being built; the next one starts with the same paragraph format.
    void endParagraph();

    /// Reserves room for `units` more units and from now on writes the text in place rather
    /// than growing a string unit by unit: for a reader that knows how long its text can get.
    /// Until finish() or the builder's end, the text holds units of no meaning past what was appended.
    void reserveText(std::size_t units);
    /// Cuts the text back to what was appended.
    void finish();
    /// Puts `text` in place of what was appended from `from` on, in the format the text had at
    /// `from`; that stretch must lie within the paragraph being built.
    void replaceTail(std::size_t from, std::u16string_view text);

private:
    void startRun();
    bool haveRoom(std::size_t units);

    struct Interner;
    Document& m_document;
    std::unique_ptr<Interner> m_interner;
    std::uint32_t m_charFormat = 0;
    std::size_t m_length = 0; ///< units appended; the text's size is this plus m_spare
    std::size_t m_spare = 0;  ///< units past m_length that the text is sized for
    bool m_inPlace = false;   ///< reserveText() was called and finish() was not
};

} // namespace rtf
