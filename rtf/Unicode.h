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

} // namespace rtf::unicode
