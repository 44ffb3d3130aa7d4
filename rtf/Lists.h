#pragma once

// Numbered and bulleted lists. A paragraph belongs to a list through its format
// (ParagraphFormat::list and listLevel); the list says how each of its levels labels its
// paragraphs. The label is drawn by whoever shows the document and is not part of its text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

struct Document;

inline constexpr std::size_t kListLevels = 9;      ///< levels of one list, as in Word
inline constexpr std::size_t kMaxLists = 4096;     ///< lists of one document; the reader ignores more
inline constexpr std::size_t kMaxLabelText = 32;   ///< UTF-16 units of a level's label
inline constexpr int kMaxListStart = 32767;        ///< the largest start value

enum class NumberStyle : std::uint8_t { Bullet, Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman, None };

/// How one level of a list labels its paragraphs. Lengths in twips.
struct ListLevel {
    NumberStyle style = NumberStyle::Decimal;
    /// The label. A unit below kListLevels stands for the number of that level in that level's
    /// style ("\0." is "1.", "\0.\1" is "1.2"); other units are shown as they are. A bullet
    /// level's label is its bullet character.
    std::u16string text{u'\0', u'.'};
    int start = 1;           ///< the number of the level's first paragraph
    int textIndent = 720;    ///< the paragraphs' left indent (\li) the level gives
    int labelIndent = -360;  ///< the first line's indent (\fi): where the label starts, from textIndent
    friend bool operator==(const ListLevel&, const ListLevel&) = default;
};

struct List {
    std::array<ListLevel, kListLevels> levels;
    friend bool operator==(const List&, const List&) = default;
};

/// A list whose levels all number or all bullet in the usual way of word processors:
/// 1. a. i. (repeated) for numbers, bullets for NumberStyle::Bullet.
List standardList(NumberStyle style);

/// The bullet a level of standardList(NumberStyle::Bullet) shows: disc, circle, square.
char16_t standardBullet(std::size_t level);

/// `number` written in `style`: 3 is "3", "c", "C", "iii", "III"; empty for Bullet and None.
std::u16string formatNumber(int number, NumberStyle style);

/// The text before the first number in the level's label, and the text after its own number;
/// for a bullet level the prefix is the bullet. Numbers of other levels are left out with the
/// text between them ("%1.%2." at level 2 is "" and ".").
std::u16string labelPrefix(const ListLevel& level, std::size_t levelIndex);
std::u16string labelSuffix(const ListLevel& level, std::size_t levelIndex);

/// The label of a paragraph at level `level` of `list`, given the number each level has
/// reached (0: not used since the levels above it moved on, shown as that level's start).
std::u16string composeLabel(const List& list, std::size_t level, const std::array<int, kListLevels>& numbers);

/// The label of every paragraph, empty for those in no list, numbered as Word numbers them:
/// each list counts on through the document, and a paragraph restarts the levels below its own.
std::vector<std::u16string> listLabels(const Document& document);

} // namespace rtf
