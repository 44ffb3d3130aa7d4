#pragma once

// What the format words do to the reader's state: one table of the character words, read by
// the loop through the body and by the reader's general path alike, and one function for the
// paragraph words, which the style sheet uses too.

#include "CharFormatCache.h"
#include "Destinations.h"
#include "Keywords.h"
#include "ReaderState.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rtf {

/// How a character word's parameter gives its member's value.
enum class CharWordKind : std::uint8_t {
    None,
    Switch, ///< on without a parameter or with one other than 0
    Fixed,  ///< always the word's own value
    Number, ///< the parameter, not below 0
    Size,   ///< half points: the parameter up to the largest size, 24 when missing or not above 0
    Raise,  ///< kRaisedBy plus half points (6 when missing) times the word's own value, +1 or -1; 0 for none (\up, \dn)
    Toggle, ///< the word's own value without a parameter or with one other than 0, else 0
    Spacing, ///< twips, from a parameter in twips times the word's own value (5 for \expnd's quarter points)
};

/// A word that sets one member of the character state.
struct CharWord {
    int CharState::*member = nullptr;
    CharWordKind kind = CharWordKind::None;
    CharFormatCache::KeyField field; ///< the member's place in the packed key
    int value = 0;                   ///< for Fixed and Raise
};

using CharWordTable = std::array<CharWord, kKeywordCount>;

inline constexpr CharWordTable kCharWords = [] {
    CharWordTable table{};
    const auto set = [&table](Keyword keyword, int CharState::*member, CharWordKind kind,
                              CharFormatCache::KeyField field, int value = 0) {
        table[static_cast<std::size_t>(keyword)] = CharWord{member, kind, field, value};
    };
    set(Keyword::Font, &CharState::font, CharWordKind::Number, CharFormatCache::kFont);
    set(Keyword::FontSize, &CharState::halfPoints, CharWordKind::Size, CharFormatCache::kHalfPoints);
    set(Keyword::ColorIndex, &CharState::color, CharWordKind::Number, CharFormatCache::kColor);
    set(Keyword::Bold, &CharState::bold, CharWordKind::Switch, CharFormatCache::kBold);
    set(Keyword::Italic, &CharState::italic, CharWordKind::Switch, CharFormatCache::kItalic);
    set(Keyword::Underline, &CharState::underline, CharWordKind::Switch, CharFormatCache::kUnderline);
    set(Keyword::UnderlineNone, &CharState::underline, CharWordKind::Fixed, CharFormatCache::kUnderline, 0);
    set(Keyword::Strike, &CharState::strikeOut, CharWordKind::Switch, CharFormatCache::kStrikeOut);
    const auto superscript = static_cast<int>(VerticalAlignment::Superscript);
    const auto subscript = static_cast<int>(VerticalAlignment::Subscript);
    set(Keyword::Superscript, &CharState::vertical, CharWordKind::Fixed, CharFormatCache::kVertical, superscript);
    set(Keyword::Subscript, &CharState::vertical, CharWordKind::Fixed, CharFormatCache::kVertical, subscript);
    set(Keyword::NoSuperSub, &CharState::vertical, CharWordKind::Fixed, CharFormatCache::kVertical, 0);
    constexpr CharFormatCache::KeyField unpacked = CharFormatCache::kUnpacked;
    set(Keyword::Raise, &CharState::vertical, CharWordKind::Raise, CharFormatCache::kVertical, 1);
    set(Keyword::Lower, &CharState::vertical, CharWordKind::Raise, CharFormatCache::kVertical, -1);
    constexpr Keyword kUnderlineWords[] = {
        Keyword::Underline, Keyword::UnderlineWords, Keyword::UnderlineDouble, Keyword::UnderlineDotted,
        Keyword::UnderlineDash, Keyword::UnderlineDashDot, Keyword::UnderlineDashDotDot, Keyword::UnderlineLongDash,
        Keyword::UnderlineThick, Keyword::UnderlineThickDotted, Keyword::UnderlineThickDash,
        Keyword::UnderlineThickDashDot, Keyword::UnderlineThickDashDotDot, Keyword::UnderlineThickLongDash,
        Keyword::UnderlineWave, Keyword::UnderlineHeavyWave, Keyword::UnderlineDoubleWave};
    static_assert(std::size(kUnderlineWords) == kUnderlineStyles);
    for (int style = 0; style < kUnderlineStyles; ++style)
        set(kUnderlineWords[style], &CharState::underline, CharWordKind::Toggle, CharFormatCache::kUnderline, style + 1);
    set(Keyword::Highlight, &CharState::highlight, CharWordKind::Number, unpacked);
    set(Keyword::CharacterShading, &CharState::shading, CharWordKind::Number, unpacked);
    set(Keyword::UnderlineColor, &CharState::underlineColor, CharWordKind::Number, unpacked);
    set(Keyword::Hidden, &CharState::hidden, CharWordKind::Switch, unpacked);
    set(Keyword::AllCapitals, &CharState::capitals, CharWordKind::Toggle, unpacked,
        static_cast<int>(Capitals::AllCapitals));
    set(Keyword::SmallCapitals, &CharState::capitals, CharWordKind::Toggle, unpacked,
        static_cast<int>(Capitals::SmallCapitals));
    set(Keyword::Expand, &CharState::letterSpacing, CharWordKind::Spacing, unpacked, 5);
    set(Keyword::ExpandTwips, &CharState::letterSpacing, CharWordKind::Spacing, unpacked, 1);
    return table;
}();

/// The table after \hich or \dbch, where \f names an associated face rather than the state's.
inline constexpr CharWordTable kCharWordsAfterSlot = [] {
    CharWordTable table = kCharWords;
    table[static_cast<std::size_t>(Keyword::Font)] = CharWord{};
    return table;
}();

/// The table after \rtlch, where the face, size, weight and slant words set the complex-script members.
inline constexpr CharWordTable kCharWordsRightToLeft = [] {
    CharWordTable table = kCharWords;
    for (const Keyword keyword : {Keyword::Font, Keyword::FontSize, Keyword::Bold, Keyword::Italic})
        table[static_cast<std::size_t>(keyword)] = CharWord{};
    return table;
}();

/// The value a character word gives its member.
inline int charWordValue(const CharWord& word, bool hasParameter, int parameter)
{
    switch (word.kind) {
    case CharWordKind::Switch:
        return static_cast<int>(!hasParameter || parameter != 0);
    case CharWordKind::Number:
        return std::max(parameter, 0);
    case CharWordKind::Size:
        return parameter > 0 ? std::min(parameter, kMaxHalfPoints) : 24;
    case CharWordKind::Fixed:
        return word.value;
    case CharWordKind::Raise:
    {
        const int halfPoints = hasParameter ? std::clamp(parameter, 0, kMaxHalfPoints) : 6;
        return halfPoints == 0 ? 0 : kRaisedBy + word.value * halfPoints;
    }
    case CharWordKind::Toggle:
        return !hasParameter || parameter != 0 ? word.value : 0;
    case CharWordKind::Spacing:
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{parameter} * word.value, -kMaxLetterSpacing,
                                                          kMaxLetterSpacing));
    case CharWordKind::None:
        break;
    }
    return 0;
}

inline int clampTwips(int value) { return std::clamp(value, -kMaxTwips, kMaxTwips); }

/// Applies a paragraph word other than \pard and the tab words to `paragraph`; the bit of the
/// member it set (as in StyleProperties::paragraphFields), 0 when `word` is no such word.
inline unsigned applyParagraphWord(ParagraphState& paragraph, const Word& word)
{
    const int twips = clampTwips(word.parameter);
    switch (word.keyword) {
    case Keyword::AlignLeft: paragraph.alignment = Alignment::Left; return 1u << 0;
    case Keyword::AlignCenter: paragraph.alignment = Alignment::Center; return 1u << 0;
    case Keyword::AlignRight: paragraph.alignment = Alignment::Right; return 1u << 0;
    case Keyword::AlignJustify: paragraph.alignment = Alignment::Justify; return 1u << 0;
    case Keyword::LeftIndent: paragraph.leftIndent = twips; return 1u << 1;
    case Keyword::RightIndent: paragraph.rightIndent = twips; return 1u << 2;
    case Keyword::FirstLineIndent: paragraph.firstLineIndent = twips; return 1u << 3;
    case Keyword::SpaceBefore: paragraph.spaceBefore = twips; return 1u << 4;
    case Keyword::SpaceAfter: paragraph.spaceAfter = twips; return 1u << 5;
    case Keyword::PageBreakBefore: paragraph.pageBreakBefore = !word.hasParameter || word.parameter != 0; return 1u << 6;
    case Keyword::ListOverride: paragraph.listOverride = std::max(word.parameter, 0); return 1u << 10;
    case Keyword::ListLevelNumber: paragraph.listLevel = static_cast<std::uint8_t>(std::clamp(word.parameter, 0, 8)); return 1u << 11;
    case Keyword::LineSpacing: paragraph.lineSpacing = twips; return 1u << 13;
    case Keyword::LineMultiple: paragraph.lineMultiple = word.hasParameter && word.parameter != 0; return 1u << 14;
    case Keyword::ContextualSpace: paragraph.contextualSpacing = !word.hasParameter || word.parameter != 0; return 1u << 16;
    case Keyword::ParagraphBackground:
    case Keyword::ParagraphPattern:
    case Keyword::ParagraphShading: {
        const auto value = static_cast<std::int16_t>(std::clamp(word.parameter, 0, 32767));
        (word.keyword == Keyword::ParagraphBackground ? paragraph.background
             : word.keyword == Keyword::ParagraphPattern ? paragraph.foreground
                                                         : paragraph.shading) = value;
        return 1u << 15;
    }
    default: return 0;
    }
}

/// Copies the members of `from` that `fields` names (bits as applyParagraphWord gives them).
inline void copyParagraphFields(ParagraphState& to, const ParagraphState& from, unsigned fields)
{
    if (fields & (1u << 0)) to.alignment = from.alignment;
    if (fields & (1u << 1)) to.leftIndent = from.leftIndent;
    if (fields & (1u << 2)) to.rightIndent = from.rightIndent;
    if (fields & (1u << 3)) to.firstLineIndent = from.firstLineIndent;
    if (fields & (1u << 4)) to.spaceBefore = from.spaceBefore;
    if (fields & (1u << 5)) to.spaceAfter = from.spaceAfter;
    if (fields & (1u << 6)) to.pageBreakBefore = from.pageBreakBefore;
    if (fields & (1u << 10)) to.listOverride = from.listOverride;
    if (fields & (1u << 11)) to.listLevel = from.listLevel;
    if (fields & (1u << 13)) to.lineSpacing = from.lineSpacing;
    if (fields & (1u << 14)) to.lineMultiple = from.lineMultiple;
    if (fields & (1u << 16)) to.contextualSpacing = from.contextualSpacing;
    if (fields & (1u << 15)) {
        to.background = from.background;
        to.foreground = from.foreground;
        to.shading = from.shading;
    }
    if (fields & (1u << 12)) {
        to.numbering = from.numbering;
        to.numberingLevel = from.numberingLevel;
    }
}

/// The bits of the members in which two paragraph states differ, the tab stops left out.
inline unsigned differingParagraphFields(const ParagraphState& left, const ParagraphState& right)
{
    return (left.alignment != right.alignment ? 1u << 0 : 0u) | (left.leftIndent != right.leftIndent ? 1u << 1 : 0u)
        | (left.rightIndent != right.rightIndent ? 1u << 2 : 0u)
        | (left.firstLineIndent != right.firstLineIndent ? 1u << 3 : 0u)
        | (left.spaceBefore != right.spaceBefore ? 1u << 4 : 0u) | (left.spaceAfter != right.spaceAfter ? 1u << 5 : 0u)
        | (left.pageBreakBefore != right.pageBreakBefore ? 1u << 6 : 0u)
        | (left.listOverride != right.listOverride ? 1u << 10 : 0u) | (left.listLevel != right.listLevel ? 1u << 11 : 0u)
        | (left.numbering != right.numbering || left.numberingLevel != right.numberingLevel ? 1u << 12 : 0u)
        | (left.lineSpacing != right.lineSpacing ? 1u << 13 : 0u) | (left.lineMultiple != right.lineMultiple ? 1u << 14 : 0u)
        | (left.background != right.background || left.foreground != right.foreground || left.shading != right.shading
               ? 1u << 15 : 0u)
        | (left.contextualSpacing != right.contextualSpacing ? 1u << 16 : 0u);
}

} // namespace rtf
