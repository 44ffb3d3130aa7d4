/*
 * Works out the labels that are drawn beside list paragraphs. listLabels goes through the document
 * once, keeps a row of level counters for each list, and passes the row to composeLabel, which
 * puts formatNumber's result in place of each placeholder in the level's text. labelPrefix and
 * labelSuffix split that same text into its literal parts, without numbers. A placeholder is a
 * unit below kListLevels whose value is itself the index of a level.
 */
#include "Lists.h"

#include "Document.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rtf {

namespace {

// Digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
std::u16string decimal(int number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// Takes the largest value that still fits, again and again, so the table must stay in falling
// order with pairs such as "cm" in it: 1994 goes m, cm, xc, iv. The caller keeps the number within
// 1 to 3999.
std::u16string roman(int number, bool upper)
{
    static constexpr std::pair<int, std::string_view> kValues[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                                   {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                                   {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                                   {1, "i"}};
    std::u16string text;
    for (const auto& [value, letters] : kValues) {
        for (; number >= value; number -= value) {
            for (const char letter : letters)
                text.push_back(static_cast<char16_t>(upper ? letter - 'a' + 'A' : letter));
        }
    }
    return text;
}

// a ... z, then aa ... zz, aaa ...: Word's letters. Past a few repeats the number shows in digits.
std::u16string letters(int number, bool upper)
{
    // Counting from 0 makes 26 "z" and 27 "aa": 26 / 26 + 1 is 2 repeats, and 26 % 26 is 0, the
    // letter a. The last number in letters is 208, eight z's; 209 shows as digits. Needs a number
    // of at least 1.
    const int repeats = (number - 1) / 26 + 1;
    if (repeats > 8)
        return decimal(number);
    return std::u16string(static_cast<std::size_t>(repeats), static_cast<char16_t>((upper ? u'A' : u'a') + (number - 1) % 26));
}

// Units 0 to 8 are placeholders; a tab, which is 9, is still literal text.
bool isPlaceholder(char16_t unit) { return unit < kListLevels; }

} // namespace

char16_t standardBullet(std::size_t level)
{
    static constexpr std::array<char16_t, 3> kBullets{u'\u2022', u'\u25E6', u'\u25AA'};
    return kBullets[level % kBullets.size()];
}

List standardList(NumberStyle style)
{
    // Only Decimal goes through these three styles by level; any other number style is used
    // unchanged on all levels.
    static constexpr std::array<NumberStyle, 3> kNumbers{NumberStyle::Decimal, NumberStyle::LowerLetter,
                                                        NumberStyle::LowerRoman};
    List list;
    for (std::size_t index = 0; index < kListLevels; ++index) {
        ListLevel& level = list.levels[index];
        level.textIndent = 720 * static_cast<int>(index + 1);
        level.labelIndent = -360;
        if (style == NumberStyle::Bullet) {
            level.style = style;
            level.text = std::u16string(1, standardBullet(index));
        } else {
            level.style = style == NumberStyle::Decimal ? kNumbers[index % kNumbers.size()] : style;
            // Built from single units because the placeholder of level 0 is a null character,
            // which would end a C string.
            level.text = {static_cast<char16_t>(index), u'.'};
        }
    }
    return list;
}

// Numbers that letters or Roman numerals can't show fall back to digits: 0 as a letter is "0",
// 4000 in Roman is "4000".
std::u16string formatNumber(int number, NumberStyle style)
{
    switch (style) {
    case NumberStyle::Bullet:
    case NumberStyle::None: return {};
    case NumberStyle::Decimal: break;
    case NumberStyle::LowerLetter: return number >= 1 ? letters(number, false) : decimal(number);
    case NumberStyle::UpperLetter: return number >= 1 ? letters(number, true) : decimal(number);
    case NumberStyle::LowerRoman: return number >= 1 && number < 4000 ? roman(number, false) : decimal(number);
    case NumberStyle::UpperRoman: return number >= 1 && number < 4000 ? roman(number, true) : decimal(number);
    }
    return decimal(number);
}

std::u16string labelPrefix(const ListLevel& level, std::size_t levelIndex)
{
    if (level.style == NumberStyle::Bullet)
        return level.text;
    // The text before the first number: "(" of "(%1)", nothing of "%1.%2.".
    const std::size_t own = level.text.find(static_cast<char16_t>(levelIndex));
    const auto first = std::find_if(level.text.begin(), level.text.end(), isPlaceholder);
    if (own != std::u16string::npos)
        return std::u16string(level.text.begin(), first);
    // With no number of its own in the label, all the literal text becomes the prefix; labelSuffix
    // returns nothing in that case, so the text isn't shown twice.
    std::u16string text = level.text;
    std::erase_if(text, isPlaceholder);
    return text;
}

std::u16string labelSuffix(const ListLevel& level, std::size_t levelIndex)
{
    if (level.style == NumberStyle::Bullet)
        return {};
    const std::size_t own = level.text.find(static_cast<char16_t>(levelIndex));
    if (own == std::u16string::npos)
        return {};
    std::u16string suffix;
    // Placeholders after the level's own are dropped but the text around them stays: "(\0-\1)" at
    // level 0 has the prefix "(" and the suffix "-)".
    for (std::size_t index = own + 1; index < level.text.size(); ++index) {
        if (!isPlaceholder(level.text[index]))
            suffix.push_back(level.text[index]);
    }
    return suffix;
}

std::vector<std::u16string> listLabels(const Document& document)
{
    // One entry for each paragraph, so indexes match the document's and a paragraph skipped below
    // keeps an empty label.
    std::vector<std::u16string> labels(document.paragraphs.size());
    // The numbers each list has reached at each level; 0 where the level has not been used since
    // the levels above it moved on.
    std::vector<std::array<int, kListLevels>> counters(document.lists.size());
    std::vector<bool> used(document.lists.size(), false);
    for (std::size_t paragraph = 0; paragraph < document.paragraphs.size(); ++paragraph) {
        const std::uint32_t formatIndex = document.paragraphs[paragraph];
        if (formatIndex >= document.paragraphFormats.size())
            continue;
        const ParagraphFormat& format = document.paragraphFormats[formatIndex];
        // List numbers count from 1, with 0 for no list; the index is one less.
        if (format.list == 0 || format.list > document.lists.size() || format.listLevel >= kListLevels)
            continue;
        const std::size_t listIndex = format.list - 1;
        const List& list = document.lists[listIndex];
        std::array<int, kListLevels>& numbers = counters[listIndex];
        if (!used[listIndex]) {
            numbers.fill(0);
            used[listIndex] = true;
        }
        const std::size_t level = format.listLevel;
        // A level at 0 takes its start value; otherwise it goes up by one, held at a million so
        // that it can't overflow.
        numbers[level] = numbers[level] == 0 ? list.levels[level].start : std::min(numbers[level] + 1, 1'000'000);
        // With standardList(Decimal), paragraphs at levels 0, 1, 1, 0, 1 read "1.", "a.", "b.",
        // "2.", "a.".
        for (std::size_t below = level + 1; below < kListLevels; ++below)
            numbers[below] = 0;
        labels[paragraph] = composeLabel(list, level, numbers);
    }
    return labels;
}

std::u16string composeLabel(const List& list, std::size_t level, const std::array<int, kListLevels>& numbers)
{
    std::u16string label;
    if (level >= kListLevels)
        return label;
    for (const char16_t unit : list.levels[level].text) {
        if (!isPlaceholder(unit)) {
            label.push_back(unit);
            continue;
        }
        // Each number is written in the style of the level it belongs to, not that of the
        // paragraph's level. The index is in range because placeholders are below kListLevels.
        const ListLevel& shown = list.levels[unit];
        // A higher level not yet used shows its start without being counted: "\0.\1" first met at
        // level 1 reads "1.1" when both start at 1, and the next paragraph at level 0 is still 1.
        // Deeper levels show their start whatever their counter holds.
        const int number = unit <= level ? (numbers[unit] == 0 ? shown.start : numbers[unit]) : shown.start;
        label += formatNumber(number, shown.style);
    }
    return label;
}

} // namespace rtf
