#pragma once

// Code pages that RTF files name through \ansicpg and \fcharset. Single-byte pages
// are our own tables; the double-byte pages of East Asia are decoded a run of
// bytes at a time through the C library's iconv.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtf::codepage {

/// Code page that a \fcharset value stands for (0 -> 1252, 2 -> 42 Symbol, 204 -> 1251, 128 -> 932 ...);
/// 0 when the charset names none (1, the default charset, then means the document's \ansicpg).
int forCharset(int charset);

/// The 256-entry table of a single-byte code page (1250-1258, 874, 10000 Mac Roman,
/// 437, 850, and 42 for the Symbol font), or nullptr when the page is not one of them.
/// Undefined bytes map to U+FFFD.
const std::array<char16_t, 256>* singleByteTable(int codePage);

/// True for 932, 936, 949 and 950.
bool isDoubleByte(int codePage);
/// True when `byte` starts a two-byte character in the double-byte page.
bool isLeadByte(int codePage, std::uint8_t byte);
/// Decodes a run of bytes in a double-byte page; undecodable bytes become U+FFFD.
std::u16string decodeDoubleByte(int codePage, std::string_view bytes);

/// The byte for `character` in a single-byte page, if the page has it.
std::optional<std::uint8_t> encode(int codePage, char16_t character);

} // namespace rtf::codepage
