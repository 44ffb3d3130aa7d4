#pragma once

// Conversions between the model's UTF-16 text and the UTF-8 of its names and links.

#include <string>
#include <string_view>

namespace rtf::unicode {

/// What stands for a character that cannot be decoded or has no place in the text.
inline constexpr char16_t kReplacement = u'\uFFFD';

/// UTF-8 of `text`; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

/// UTF-16 of `text`; each maximal invalid sequence becomes U+FFFD.
std::u16string toUtf16(std::string_view text);

/// A letter of the scripts Word and LibreOffice call complex, which have a face, size, weight and
/// slant of their own (\rtlch's words): Hebrew, Arabic, Syriac, Thaana, N'Ko and the others up to
/// the Indic scripts, Thai, Lao, Tibetan, Myanmar, Khmer, and the Hebrew and Arabic presentation forms.
inline bool isComplexScript(char16_t character)
{
    return (character >= 0x0590 && character <= 0x109F) || (character >= 0x1780 && character <= 0x17FF)
        || (character >= 0xFB1D && character <= 0xFDFF) || (character >= 0xFE70 && character <= 0xFEFE);
}

} // namespace rtf::unicode
