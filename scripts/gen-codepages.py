#!/usr/bin/env python3
# Writes rtf/CodepageTables.inc, the byte -> UTF-16 tables of the single-byte code pages
# that RTF files name through \ansicpg and \fcharset. The tables are data in the repository;
# this script only regenerates them:
#   scripts/gen-codepages.py > rtf/CodepageTables.inc
# The Windows and OEM pages and Mac Roman come from Python's own codecs. The other Mac pages
# come from the C library's iconv where glibc has them (Central European, Cyrillic) and from
# Perl's Encode, which carries Apple's tables, where it has not (Arabic, Hebrew, Greek, Thai,
# Turkish) or has another page under the name (glibc's MAC-IS is not Apple's Icelandic). Where Apple maps a byte to a letter and a rendering hint or a mark
# to combine, the table keeps the letter. The Symbol font (page 42)
# follows the Adobe Symbol encoding; where Adobe's list names a private-use glyph (bracket
# pieces, the serif and sans copyright signs) we take the Unicode character that shows the
# same thing, so that text in a Symbol run stays readable.
# Bytes a page leaves undefined map to U+FFFD.

import codecs
import subprocess
import sys
import unicodedata

REPLACEMENT = 0xFFFD

CODECS = [
    (1250, "cp1250"), (1251, "cp1251"), (1252, "cp1252"), (1253, "cp1253"),
    (1254, "cp1254"), (1255, "cp1255"), (1256, "cp1256"), (1257, "cp1257"),
    (1258, "cp1258"), (874, "cp874"), (10000, "mac_roman"), (437, "cp437"),
    (850, "cp850"),
]

ICONV_PAGES = [(10029, "MAC-CENTRALEUROPE"), (10007, "MS-MAC-CYRILLIC")]

PERL_PAGES = [(10004, "MacArabic"), (10005, "MacHebrew"), (10006, "MacGreek"), (10021, "MacThai"),
              (10079, "MacIcelandic"), (10081, "MacTurkish")]

SYMBOL = {
    0x20: 0x0020, 0x21: 0x0021, 0x22: 0x2200, 0x23: 0x0023, 0x24: 0x2203, 0x25: 0x0025,
    0x26: 0x0026, 0x27: 0x220B, 0x28: 0x0028, 0x29: 0x0029, 0x2A: 0x2217, 0x2B: 0x002B,
    0x2C: 0x002C, 0x2D: 0x2212, 0x2E: 0x002E, 0x2F: 0x002F,
    **{byte: byte for byte in range(0x30, 0x3A)},
    0x3A: 0x003A, 0x3B: 0x003B, 0x3C: 0x003C, 0x3D: 0x003D, 0x3E: 0x003E, 0x3F: 0x003F,
    0x40: 0x2245, 0x41: 0x0391, 0x42: 0x0392, 0x43: 0x03A7, 0x44: 0x0394, 0x45: 0x0395,
    0x46: 0x03A6, 0x47: 0x0393, 0x48: 0x0397, 0x49: 0x0399, 0x4A: 0x03D1, 0x4B: 0x039A,
    0x4C: 0x039B, 0x4D: 0x039C, 0x4E: 0x039D, 0x4F: 0x039F, 0x50: 0x03A0, 0x51: 0x0398,
    0x52: 0x03A1, 0x53: 0x03A3, 0x54: 0x03A4, 0x55: 0x03A5, 0x56: 0x03C2, 0x57: 0x03A9,
    0x58: 0x039E, 0x59: 0x03A8, 0x5A: 0x0396, 0x5B: 0x005B, 0x5C: 0x2234, 0x5D: 0x005D,
    0x5E: 0x22A5, 0x5F: 0x005F, 0x60: 0x203E, 0x61: 0x03B1, 0x62: 0x03B2, 0x63: 0x03C7,
    0x64: 0x03B4, 0x65: 0x03B5, 0x66: 0x03C6, 0x67: 0x03B3, 0x68: 0x03B7, 0x69: 0x03B9,
    0x6A: 0x03D5, 0x6B: 0x03BA, 0x6C: 0x03BB, 0x6D: 0x03BC, 0x6E: 0x03BD, 0x6F: 0x03BF,
    0x70: 0x03C0, 0x71: 0x03B8, 0x72: 0x03C1, 0x73: 0x03C3, 0x74: 0x03C4, 0x75: 0x03C5,
    0x76: 0x03D6, 0x77: 0x03C9, 0x78: 0x03BE, 0x79: 0x03C8, 0x7A: 0x03B6, 0x7B: 0x007B,
    0x7C: 0x007C, 0x7D: 0x007D, 0x7E: 0x223C,
    0xA0: 0x20AC, 0xA1: 0x03D2, 0xA2: 0x2032, 0xA3: 0x2264, 0xA4: 0x2044, 0xA5: 0x221E,
    0xA6: 0x0192, 0xA7: 0x2663, 0xA8: 0x2666, 0xA9: 0x2665, 0xAA: 0x2660, 0xAB: 0x2194,
    0xAC: 0x2190, 0xAD: 0x2191, 0xAE: 0x2192, 0xAF: 0x2193, 0xB0: 0x00B0, 0xB1: 0x00B1,
    0xB2: 0x2033, 0xB3: 0x2265, 0xB4: 0x00D7, 0xB5: 0x221D, 0xB6: 0x2202, 0xB7: 0x2022,
    0xB8: 0x00F7, 0xB9: 0x2260, 0xBA: 0x2261, 0xBB: 0x2248, 0xBC: 0x2026, 0xBD: 0x23D0,
    0xBE: 0x23AF, 0xBF: 0x21B5, 0xC0: 0x2135, 0xC1: 0x2111, 0xC2: 0x211C, 0xC3: 0x2118,
    0xC4: 0x2297, 0xC5: 0x2295, 0xC6: 0x2205, 0xC7: 0x2229, 0xC8: 0x222A, 0xC9: 0x2283,
    0xCA: 0x2287, 0xCB: 0x2284, 0xCC: 0x2282, 0xCD: 0x2286, 0xCE: 0x2208, 0xCF: 0x2209,
    0xD0: 0x2220, 0xD1: 0x2207, 0xD2: 0x00AE, 0xD3: 0x00A9, 0xD4: 0x2122, 0xD5: 0x220F,
    0xD6: 0x221A, 0xD7: 0x22C5, 0xD8: 0x00AC, 0xD9: 0x2227, 0xDA: 0x2228, 0xDB: 0x21D4,
    0xDC: 0x21D0, 0xDD: 0x21D1, 0xDE: 0x21D2, 0xDF: 0x21D3, 0xE0: 0x25CA, 0xE1: 0x2329,
    0xE2: 0x00AE, 0xE3: 0x00A9, 0xE4: 0x2122, 0xE5: 0x2211, 0xE6: 0x239B, 0xE7: 0x239C,
    0xE8: 0x239D, 0xE9: 0x23A1, 0xEA: 0x23A2, 0xEB: 0x23A3, 0xEC: 0x23A7, 0xED: 0x23A8,
    0xEE: 0x23A9, 0xEF: 0x23AA, 0xF1: 0x232A, 0xF2: 0x222B, 0xF3: 0x2320, 0xF4: 0x23AE,
    0xF5: 0x2321, 0xF6: 0x239E, 0xF7: 0x239F, 0xF8: 0x23A0, 0xF9: 0x23A4, 0xFA: 0x23A5,
    0xFB: 0x23A6, 0xFC: 0x23AB, 0xFD: 0x23AC, 0xFE: 0x23AD,
}


def codec_table(name):
    table = []
    for byte in range(256):
        try:
            text = bytes([byte]).decode(name)
        except UnicodeDecodeError:
            table.append(REPLACEMENT)
            continue
        assert len(text) == 1, (name, byte, text)
        table.append(ord(text))
    return table


def iconv_table(name):
    table = []
    for byte in range(256):
        result = subprocess.run(["iconv", "-f", name, "-t", "UTF-16LE"], input=bytes([byte]),
                                capture_output=True, check=False)
        text = result.stdout.decode("utf-16-le") if result.returncode == 0 else ""
        assert len(text) <= 1, (name, byte, text)
        table.append(ord(text) if text else REPLACEMENT)
    return table


def is_hint(character):
    # Apple's rendering hints sit in the private-use area; directional overrides only say
    # which way a character runs.
    return 0xF860 <= character <= 0xF8FF or 0x202A <= character <= 0x202E


def perl_table(name):
    script = ('binmode STDOUT; for my $b (0..255) { my $s = Encode::decode($ARGV[0], chr($b), Encode::FB_DEFAULT); '
              'print join(",", map { ord } split //, $s), "\n" }')
    lines = subprocess.run(["perl", "-MEncode", "-e", script, name], capture_output=True, check=True,
                           text=True).stdout.splitlines()
    assert len(lines) == 256, name
    table = []
    for byte, line in enumerate(lines):
        if byte < 0x80:
            # ASCII, though Apple's Arabic and Hebrew tables give these bytes a left-to-right hint.
            table.append(byte)
            continue
        characters = [int(value) for value in line.split(",") if value]
        letters = [character for character in characters if not is_hint(character)]
        table.append(letters[0] if letters and letters[0] <= 0xFFFF else REPLACEMENT)
    return table


def symbol_table():
    # Control bytes stay control characters, as in every other page.
    table = [byte if byte < 0x20 else REPLACEMENT for byte in range(256)]
    for byte, character in SYMBOL.items():
        unicodedata.name(chr(character))  # a typo in the list fails here
        table[byte] = character
    return table


def emit(page, table, out):
    out.write(f"constexpr std::array<char16_t, 256> kPage{page} = {{\n")
    for row in range(0, 256, 8):
        cells = ", ".join(f"0x{character:04X}" for character in table[row:row + 8])
        out.write(f"    {cells},\n")
    out.write("};\n\n")


def main():
    out = sys.stdout
    out.write("// Generated by scripts/gen-codepages.py; edit the script, not this file.\n")
    out.write("// Byte -> UTF-16 tables of the single-byte code pages. U+FFFD marks an undefined byte.\n\n")
    pages = ([(page, codec_table(name)) for page, name in CODECS]
             + [(page, iconv_table(name)) for page, name in ICONV_PAGES]
             + [(page, perl_table(name)) for page, name in PERL_PAGES] + [(42, symbol_table())])
    for page, table in pages:
        emit(page, table, out)


if __name__ == "__main__":
    main()
