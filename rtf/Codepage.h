#pragma once

// Code pages that RTF files name through \ansicpg and \fcharset. Single-byte pages
// are our own tables; the double-byte pages of East Asia are decoded a run of
// bytes at a time through the C library's iconv. The Mac pages of East Asia go through
// the Windows page of their script (10001 Japanese as 932, 10002 Chinese Traditional as
// 950, 10003 Korean as 949, 10008 Chinese Simplified as 936), which glibc has and which
// holds what the Mac page encodes but a few symbols of Mac Japanese, decoded here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtf::codepage {

/// The page of symbol faces other than Symbol (Wingdings, Webdings ...): byte b is U+F000 + b,
/// as Windows reads symbol-encoded text. Not a page that RTF names.
inline constexpr int kPrivateUseSymbols = 0xF000;

/// Code page that a \fcharset value stands for (0 -> 1252, 2 -> 42 Symbol, 204 -> 1251, 128 -> 932,
/// 77-89 the Mac pages ...); 0 when the charset names none (1, the default charset, then means the
/// document's \ansicpg).
int forCharset(int charset);

/// The code page in which a face's bytes are read: the page of its \fcharset, or `documentPage` (the
/// \ansicpg) when the charset was not given or names no page. The face name of a symbol face
/// (charset 2) is ordinary text in `documentPage`; `faceName` asks for the page of the name.
int forFace(int charset, bool charsetGiven, bool faceName, int documentPage);

/// The 256-entry table of a single-byte code page (1250-1258, 874, 437, 850, the Mac pages 10000
/// Roman, 10004 Arabic, 10005 Hebrew, 10006 Greek, 10007 Cyrillic, 10021 Thai, 10029 Central
/// European, 10079 Icelandic, 10081 Turkish, 42 for the Symbol font and kPrivateUseSymbols), or
/// nullptr when the page is not one of them. Undefined bytes map to U+FFFD.
const std::array<char16_t, 256>* singleByteTable(int codePage);

/// UTF-8, the page that \ansicpg65001 names; read like a double-byte page, a run of bytes at a time.
inline constexpr int kUtf8 = 65001;

/// True for 932, 936, 949, 950, the Mac pages 10001, 10002, 10003 and 10008, and UTF-8.
bool isDoubleByte(int codePage);
/// True when `byte` starts a two-byte character in the double-byte page (never in UTF-8, whose
/// following bytes are all past 0x7F).
bool isLeadByte(int codePage, std::uint8_t byte);
/// True when the UTF-8 bytes end inside a character: its lead byte wants more bytes than follow it.
bool utf8Unfinished(std::string_view bytes);
/// Decodes a run of bytes in a double-byte page; undecodable bytes become U+FFFD.
std::u16string decodeDoubleByte(int codePage, std::string_view bytes);

/// The byte for `character` in a single-byte page, if the page has it.
std::optional<std::uint8_t> encode(int codePage, char16_t character);

/// One single-byte page, for a caller that encodes a long text in it.
struct SingleBytePage;
/// The single-byte page numbered `codePage`, or nullptr when the page is not one of them.
const SingleBytePage* singleBytePage(int codePage);
/// The byte for `character` in `page`, if the page has it.
std::optional<std::uint8_t> encode(const SingleBytePage& page, char16_t character);

} // namespace rtf::codepage
