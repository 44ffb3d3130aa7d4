#pragma once

// What a document file holds besides its text, which this program neither shows nor edits but
// keeps so that saving a file loses none of it: the page setup, the document information,
// headers and footers, and the bodies of footnotes and endnotes.
//
// Headers, footers, notes and the information are kept as the RTF text of their groups, as the
// file had it. Such text names faces and colours by their numbers in the file's tables, so the
// entries it names are kept beside it (fonts, colors); the writer adds them to its own tables and
// writes the numbers again so that they name the same faces and colours.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

struct Color;

/// The document's page, in twips, as the file gave it. Members the file did not give are 0 and
/// their bit of `given` is clear.
struct PageSetup {
    enum Field : std::uint16_t {
        kPaperWidth = 1,
        kPaperHeight = 2,
        kMarginLeft = 4,
        kMarginRight = 8,
        kMarginTop = 16,
        kMarginBottom = 32,
        kGutter = 64,
        kLandscape = 128,
        kSection = 256, ///< the file gave them as its first section's too: other programs then read those
    };
    int paperWidth = 0;
    int paperHeight = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int gutter = 0;
    std::uint16_t given = 0; ///< Field bits
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

/// A header or footer: its destination word ("header", "footerl", "headerf" ...) and the RTF
/// text of its group after that word.
struct HeaderFooter {
    std::string word;
    std::string rtf;
    friend bool operator==(const HeaderFooter&, const HeaderFooter&) = default;
};

/// A footnote or endnote. Its mark is the text from `position`, `length` characters long: the
/// number the reader showed for \chftn, which the writer writes as \chftn again. A note whose
/// mark the file wrote as plain text has length 0 and follows the character before `position`.
struct Note {
    std::size_t position = 0;
    std::size_t length = 0;
    std::string rtf; ///< the text of the \footnote group after the word (\ftnalt first in an endnote)
    friend bool operator==(const Note&, const Note&) = default;
};

/// An entry of the file's font table that kept RTF text names.
struct KeptFont {
    int number = 0;
    std::string name; ///< UTF-8
    int charset = 0;
    int pitchAndFamily = 0;
    friend bool operator==(const KeptFont&, const KeptFont&) = default;
};

/// An entry of the file's colour table that kept RTF text names.
struct KeptColor {
    int number = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const KeptColor&, const KeptColor&) = default;
};

/// How the marks of notes are numbered where the document's first mark stands: the first number
/// and the style of footnotes and of endnotes.
struct NoteNumbering {
    /// As the reader's: 1 2 3, a b c, A B C, i ii iii, I II III, * † ‡ §.
    enum Style : std::uint8_t { Arabic, LowerLetter, UpperLetter, LowerRoman, UpperRoman, Symbols };
    int footnoteStart = 1;
    int endnoteStart = 1;
    Style footnoteStyle = Arabic;
    Style endnoteStyle = LowerRoman;
    friend bool operator==(const NoteNumbering&, const NoteNumbering&) = default;
};

struct DocumentParts {
    PageSetup page;
    NoteNumbering numbering;
    std::string info; ///< the text of the \info group after the word; empty when the file had none
    std::vector<HeaderFooter> headers;
    std::vector<Note> notes; ///< by position; marks do not overlap
    std::vector<KeptFont> fonts;
    std::vector<KeptColor> colors;

    bool empty() const
    {
        return page.given == 0 && info.empty() && headers.empty() && notes.empty() && numbering == NoteNumbering{};
    }
    friend bool operator==(const DocumentParts&, const DocumentParts&) = default;
};

/// The most headers and footers, and notes, a document keeps; later ones are dropped.
inline constexpr std::size_t kMaxHeaders = 64;
inline constexpr std::size_t kMaxNotes = 65536;

namespace parts {

enum class Reference : std::uint8_t { Font, Color, List, Other };

/// Calls `found` with each face or colour number that `rtf` names.
void forEachReference(std::string_view rtf, const std::function<void(Reference, int)>& found);

/// `rtf` with its face and colour numbers passed through `font` and `color`, its list numbers
/// left out, its \bin data written as hex digits and its bytes past 7-bit ASCII as \'hh, so
/// that the result is 7-bit ASCII with its groups as balanced as they were.
std::string renumbered(std::string_view rtf, const std::function<int(int)>& font, const std::function<int(int)>& color);

/// True when both sets of parts keep the same page, information, headers and notes: the fonts
/// and colours they name may have other numbers, and the notes' marks other numbers (a reader
/// numbers \chftn itself), the notes standing at the same places of the text without their marks.
bool sameParts(const DocumentParts& left, const DocumentParts& right);

} // namespace parts

} // namespace rtf
