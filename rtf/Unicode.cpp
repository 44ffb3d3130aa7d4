/*
 * Converts text between UTF-16 and UTF-8 without failing on bad input: what cannot be decoded
 * comes out as kReplacement and the scan goes on. toUtf8 joins surrogate pairs into one code point
 * before appendUtf8 spreads its bits over one to four bytes. toUtf16 checks each byte against the
 * range allowed at its place, which keeps out overlong forms, encoded surrogates and values above
 * U+10FFFF.
 */
#include "Unicode.h"

#include <cstdint>

namespace rtf::unicode {

namespace {

// Expects a code point up to U+10FFFF that is no surrogate, and checks neither; toUtf8 sees to
// both. U+20AC gives E2 82 AC.
void appendUtf8(std::string& output, char32_t codePoint)
{
    if (codePoint < 0x80) {
        output.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        output.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        output.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        output.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        output.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        output.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        output.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        output.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        output.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        output.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::string toUtf8(std::u16string_view text)
{
    std::string output;
    output.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char32_t unit = text[index];
        // The bounds test comes before the look at the next unit, so a high surrogate at the end
        // counts as lone. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (isHighSurrogate(unit) && index + 1 < text.size() && isLowSurrogate(text[index + 1])) {
            appendUtf8(output, 0x10000 + ((unit - 0xD800) << 10) + (text[index + 1] - 0xDC00));
            ++index;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(output, kReplacement);
        } else {
            appendUtf8(output, unit);
        }
    }
    return output;
}

std::u16string toUtf16(std::string_view text)
{
    std::u16string output;
    output.reserve(text.size());
    // Unsigned bytes, since plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const auto* position = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* const end = position + text.size();
    while (position < end) {
        const std::uint8_t lead = *position++;
        if (lead < 0x80) {
            output.push_back(lead);
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        // The range of the next byte; some leads narrow it below. After E0, a byte under A0 would
        // be overlong; after ED, one over 9F would make a surrogate.
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 2;
            codePoint = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 3;
            codePoint = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            output.push_back(kReplacement);
            continue;
        }
        bool valid = true;
        for (int index = 0; index < length; ++index) {
            // The offending byte is not consumed but read again as a lead: E2 82 41 gives one
            // U+FFFD, then 'A'.
            if (position == end || *position < low || *position > high) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (*position++ & 0x3F);
            // Only the first byte after the lead has a narrowed range.
            low = 0x80;
            high = 0xBF;
        }
        if (!valid) {
            output.push_back(kReplacement);
        } else if (codePoint >= 0x10000) {
            // U+1F600 leaves 0xF600, split into 0x3D and 0x200: D83D DE00.
            output.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            output.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        } else {
            output.push_back(static_cast<char16_t>(codePoint));
        }
    }
    return output;
}

} // namespace rtf::unicode
