#!/usr/bin/env python3
"""Draws the program's pictures and writes them into resources/.

Each picture is kept below as rows of characters, one character per pixel, so
that a change to a picture is a change to its drawing. The toolbar and door
pictures are button glyphs: a 32 x 16 bitmap of 16 colours whose left half is
the normal image and whose right half, derived here, is the embossed grey and
white image of a disabled button. The colour of a glyph's lower-left pixel is
the one the button draws transparent.

The application icon also goes into resources/icons/, in the sizes of the
desktop's icon theme and as a scalable drawing.

Usage:
    scripts/draw-pictures.py [--out DIR] [--preview PNG] [--scale N]

Only the Python standard library is used, so the script runs anywhere the
build does.
"""

import argparse
import pathlib
import struct
import sys
import zlib

# The 16-colour palette in the order of the standard VGA palette; a 4-bit
# bitmap stores indices into this table.
PALETTE = [
    ("black", (0, 0, 0)),
    ("maroon", (128, 0, 0)),
    ("green", (0, 128, 0)),
    ("olive", (128, 128, 0)),
    ("navy", (0, 0, 128)),
    ("purple", (128, 0, 128)),
    ("teal", (0, 128, 128)),
    ("silver", (192, 192, 192)),
    ("gray", (128, 128, 128)),
    ("red", (255, 0, 0)),
    ("lime", (0, 255, 0)),
    ("yellow", (255, 255, 0)),
    ("blue", (0, 0, 255)),
    ("fuchsia", (255, 0, 255)),
    ("aqua", (0, 255, 255)),
    ("white", (255, 255, 255)),
]
INDEX = {name: index for index, (name, _) in enumerate(PALETTE)}

# One character per colour. "." is not in this table: it stands for the
# picture's transparent colour (or, in the icon, its background).
LEGEND = {
    "K": "black",
    "M": "maroon",
    "G": "green",
    "O": "olive",
    "N": "navy",
    "P": "purple",
    "T": "teal",
    "S": "silver",
    "D": "gray",
    "R": "red",
    "L": "lime",
    "Y": "yellow",
    "B": "blue",
    "F": "fuchsia",
    "C": "aqua",
    "W": "white",
}

# Colours that the disabled image treats as surface rather than outline, as a
# disabled button leaves light areas blank and embosses only the dark strokes.
LIGHT_COLOURS = {"white", "silver", "yellow", "aqua", "lime"}

GLYPH_SIZE = 16
# The sizes of the application icon in the desktop's icon theme.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
FACE = PALETTE[INDEX["silver"]][1]


class Picture:
    """A drawing, the file it goes to and the colour that "." stands for."""

    def __init__(self, file_name, title, key, art, glyph=True):
        self.file_name = file_name
        self.title = title
        self.key = key
        self.glyph = glyph
        self.rows = [line.strip() for line in art.strip().splitlines()]

    def pixels(self):
        """Palette indices, top row first."""
        key_index = INDEX[self.key]
        return [[key_index if char == "." else INDEX[LEGEND[char]] for char in row]
                for row in self.rows]

    def check(self):
        size = GLYPH_SIZE if self.glyph else len(self.rows)
        problems = []
        if len(self.rows) != size or any(len(row) != size for row in self.rows):
            problems.append(f"drawing is not {size} x {size}")
        unknown = {char for row in self.rows for char in row} - set(LEGEND) - {"."}
        if unknown:
            problems.append(f"unknown characters {sorted(unknown)}")
        if self.glyph:
            key_char = next(char for char, name in LEGEND.items() if name == self.key)
            if any(key_char in row for row in self.rows):
                problems.append(f"transparent colour {self.key} used as a real colour")
            if self.rows and self.rows[-1][:1] != ".":
                problems.append("lower-left pixel is not transparent")
        return [f"{self.file_name} ({self.title}): {problem}" for problem in problems]


def disabled_image(pixels, key_index):
    """The grey and white image of a disabled button: every dark pixel becomes
    grey, with a white copy one pixel down and right behind it."""
    size = len(pixels)
    ink = [[pixels[y][x] != key_index and PALETTE[pixels[y][x]][0] not in LIGHT_COLOURS
            for x in range(size)] for y in range(size)]
    out = [[key_index] * size for _ in range(size)]
    for y in range(size - 1):
        for x in range(size - 1):
            if ink[y][x]:
                out[y + 1][x + 1] = INDEX["white"]
    for y in range(size):
        for x in range(size):
            if ink[y][x]:
                out[y][x] = INDEX["gray"]
    return out


def bitmap(picture):
    """The picture as rows of palette indices, top row first; a glyph gets its
    disabled image appended on the right."""
    pixels = picture.pixels()
    if not picture.glyph:
        return pixels
    disabled = disabled_image(pixels, INDEX[picture.key])
    return [normal + grey for normal, grey in zip(pixels, disabled)]


def bmp_bytes(rows):
    """A 4 bits-per-pixel Windows bitmap with a BITMAPINFOHEADER and the
    16-colour palette, rows stored bottom-up and padded to 4 bytes."""
    height = len(rows)
    width = len(rows[0])
    stride = ((width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        packed = bytearray()
        for x in range(0, width, 2):
            low = row[x + 1] if x + 1 < width else 0
            packed.append((row[x] << 4) | low)
        packed.extend(b"\0" * (stride - len(packed)))
        data.extend(packed)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data),
                       2835, 2835, len(PALETTE), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + palette + bytes(data)


def png_bytes(rgb_rows):
    """An 8-bit RGB PNG of the given rows of (r, g, b) tuples."""
    height = len(rgb_rows)
    width = len(rgb_rows[0])
    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)
        for pixel in row:
            raw.extend(pixel)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def to_rgb(rows, transparent=None, face=FACE):
    return [[face if index == transparent else PALETTE[index][1] for index in row]
            for row in rows]


def scaled(rgb_rows, factor):
    out = []
    for row in rgb_rows:
        wide = [pixel for pixel in row for _ in range(factor)]
        out.extend(list(wide) for _ in range(factor))
    return out


def resampled(rgb_rows, size):
    """The picture at size x size, each new pixel the average of the area it
    covers, so that a reduction keeps thin strokes as lighter strokes."""
    source = len(rgb_rows)
    step = source / size

    def spans(index):
        start, end = index * step, (index + 1) * step
        return [(cell, min(end, cell + 1) - max(start, cell))
                for cell in range(int(start), min(source, int(-(-end // 1))))
                if min(end, cell + 1) > max(start, cell)]

    out = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0.0, 0.0, 0.0]
            for sy, wy in spans(y):
                for sx, wx in spans(x):
                    for channel in range(3):
                        total[channel] += rgb_rows[sy][sx][channel] * wx * wy
            area = step * step
            row.append(tuple(round(value / area) for value in total))
        out.append(row)
    return out


def svg_text(rgb_rows):
    """The picture as an SVG drawing of one square per pixel, merged along rows:
    the same picture at any size, with its pixel edges kept sharp."""
    size = len(rgb_rows)
    background = rgb_rows[0][0]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">',
             f'  <rect width="{size}" height="{size}" fill="#{bytes(background).hex()}"/>']
    for y, row in enumerate(rgb_rows):
        x = 0
        while x < size:
            end = x
            while end < size and row[end] == row[x]:
                end += 1
            if row[x] != background:
                lines.append(f'  <rect x="{x}" y="{y}" width="{end - x}" height="1" fill="#{bytes(row[x]).hex()}"/>')
            x = end
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def contact_sheet(pictures, factor):
    """Each picture as stored, as stored enlarged, and enlarged on a button face
    with its transparent colour let through."""
    margin = 8
    background = (64, 64, 64)
    entries = []
    for picture in pictures:
        rows = bitmap(picture)
        stored = to_rgb(rows)
        shown = to_rgb(rows, INDEX[picture.key]) if picture.glyph else stored
        entries.append([stored, scaled(stored, factor), scaled(shown, factor)])
    width = margin + max(sum(len(image[0]) + margin for image in entry) for entry in entries)
    height = margin + sum(max(len(image) for image in entry) + margin for entry in entries)
    sheet = [[background] * width for _ in range(height)]
    top = margin
    for entry in entries:
        left = margin
        for image in entry:
            for y, row in enumerate(image):
                sheet[top + y][left:left + len(row)] = row
            left += len(image[0]) + margin
        top += max(len(image) for image in entry) + margin
    return sheet


PICTURES = [
    Picture("SpeedButton1.bmp", "New: blank sheet with yellow rays", "olive", """
        .......Y........
        ..Y....Y....Y...
        ...Y...Y...Y....
        ................
        ....KKKKKK......
        ....KWWWWKK.....
        ....KWWWWKWK....
        YY..KWWWWKKKK.YY
        ....KWWWWWWWK...
        ....KWWWWWWWK...
        ....KWWWWWWWK...
        ....KWWWWWWWK...
        ...YKWWWWWWWKY..
        ..Y.KKKKKKKKK.Y.
        .Y.....Y.......Y
        .......Y........
    """),
    Picture("SpeedButton2.bmp", "Open: open yellow folder", "purple", """
        ................
        ................
        ................
        .KKKK...........
        KYYYYK..........
        KYYYYYKKKKKKK...
        KYOOOOOOOOOOYK..
        KYOOOOOOOOOOYK..
        KYOKKKKKKKKKKKKK
        KYKWWWWWWWWWWWK.
        KYKYYYYYYYYYYK..
        KKYYYYYYYYYYYK..
        KKYYYYYYYYYYK...
        KKKKKKKKKKKKK...
        ................
        ................
    """),
    Picture("SpeedButton3.bmp", "Save: sheet, red arrow, black floppy", "olive", """
        KKKKKK..........
        KWWWWKK...RRR...
        KWKKWKWK..RRR...
        KWWWWKKK..RRR...
        KWKKKKWK..RRR...
        KWWWWWWKRRRRRRR.
        KWKKKKWK.RRRRR..
        KWWWWWWK..RRR...
        KKKKKKKKKKKRKKKK
        .....KKBBBBBBBKK
        .....KKBWWWWWBKK
        .....KKBBBBBBBKK
        .....KKKKKKKKKKK
        .....KKKSSSSSKKK
        .....KKKSSKSSKKK
        ......KKKKKKKKKK
    """),
    Picture("SpeedButton4.bmp", "Print: printer with sheet and red light", "olive", """
        ....KKKKKKK.....
        ....KWWWWWK.....
        ....KWKKKWK.....
        ....KWWWWWK.....
        ....KWKKKWK.....
        ....KWWWWWK.....
        ..KKKKKKKKKKK...
        .KSSSSSSSSSSSK..
        KSSSSSSSSSSSSSK.
        KKKKKKKKKKKKKKKK
        KSSSSSSSSSSSSSDK
        KSSSSSSSSSSRRSDK
        KSSSSSSSSSSSSSDK
        KDDDDDDDDDDDDDDK
        .KKKKKKKKKKKKKK.
        ................
    """),
    Picture("SpeedButton5.bmp", "Undo: red circle with diagonal bar", "olive", """
        ................
        .....RRRRRR.....
        ...RRRRRRRRRR...
        ..RRR......RRR..
        ..RRRR......RR..
        .RR.RRR......RR.
        .RR..RRR.....RR.
        .RR...RRR....RR.
        .RR....RRR...RR.
        .RR.....RRR..RR.
        .RR......RRR.RR.
        ..RR......RRRR..
        ..RRR......RRR..
        ...RRRRRRRRRR...
        .....RRRRRR.....
        ................
    """),
    Picture("SpeedButton6.bmp", "Copy: sheet, red arrow, clipboard", "olive", """
        KKKKKK....RRR...
        KWWWWKK...RRR...
        KWKKWKWK..RRR...
        KWWWWKKKRRRRRRR.
        KWKKKKWK.RRRRR..
        KWWWWWWK..RRR...
        KWKKKKWK...R....
        KKKKKKKK.KKKKK..
        ......KKKKSSSKKK
        ......KYYKKKKKYK
        ......KYWWWWWWYK
        ......KYWKKKKWYK
        ......KYWWWWWWYK
        ......KYWKKKWWYK
        ......KYYYYYYYYK
        ......KKKKKKKKKK
    """),
    Picture("SpeedButton7.bmp", "Paste: yellow clipboard, red arrow, sheet", "olive", """
        ....KKKKK.......
        .KKKKSSSKKKK....
        KYYKSSSSSKYYK...
        KYYKKKKKKKYYK...
        KYYYYYYYYYYYK...
        KYYYYYYYYYYYK...
        KYYYYRRRYYYYK...
        KYYYYRRRYYYYK...
        KYYYYRRRYKKKKKK.
        KYYRRRRRRRKWWWKK
        KYYYRRRRRKKWKKWK
        KYYYYRRRYKWWWWWK
        KKKKKKRKKKWKKKWK
        .........KWWWWWK
        .........KWKKKWK
        .........KKKKKKK
    """),
    Picture("SpeedButton8.bmp", "Cut: scissors with blue handles, sheet", "olive", """
        .K.....K.KKKKKK.
        .K.....K.KWWWWKK
        .KK...KK.KWKKWKK
        ..K...K..KWWWWWK
        ..KK.KK..KWKKKWK
        ...K.K...KWWWWWK
        ...KKK...KWKKKWK
        ....D....KWWWWWK
        ...K.K...KWKKKWK
        ..BBKBB..KWWWWWK
        .BB.B.BB.KWKKKWK
        BB..B..BBKWWWWWK
        BB..B..BBKKKKKKK
        .BBB.BBB........
        ................
        ................
    """),
    Picture("SpeedButton9.bmp", "Change font: black capital A", "olive", """
        ................
        .......K........
        ......KKK.......
        ......KKK.......
        .....K.KKK......
        .....K.KKK......
        ....K...KKK.....
        ....K...KKK.....
        ...KKKKKKKKK....
        ...K.....KKK....
        ..K.......KKK...
        ..K.......KKK...
        .KKK.....KKKKK..
        ................
        ................
        ................
    """),
    Picture("SpeedButton10.bmp", "Find: pointing hand at a dotted line", "olive", """
        .............KK.
        .............KK.
        ................
        .............KK.
        .............KK.
        ....KKKKKKK.....
        KKKKYYYYYYYK.RR.
        KCCKYYYYYYYK.RR.
        KCCKYYYKKKK.....
        KCCKYYYYYYK..KK.
        KCCKYYYKKKK..KK.
        KCCKYYYYYK......
        KCCKYYYKKK......
        KCCKYYYYK....KK.
        KKKKKKKKK....KK.
        ................
    """),
    Picture("BitBtn1.bmp", "Si: open door", "olive", """
        ................
        ..KKKKKKKKKKKK..
        ..KKKKKKKKKKKK..
        ..KKCYYYYYYYKK..
        ..KKMCYYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMMYYYYYKK..
        ..KKMMYYYYYYKK..
        ..KKMYYYYYYYKK..
        ................
    """),
    Picture("BitBtn2.bmp", "No: closed door", "olive", """
        ................
        ..KKKKKKKKKKKK..
        ..KKKKKKKKKKKK..
        ..KKMMMMMMMMKK..
        ..KKMCCCCCCMKK..
        ..KKMCCCCCCMKK..
        ..KKMCCCCCCMKK..
        ..KKMMMMMMMMKK..
        ..KKMMMMMMMMKK..
        ..KKMMMMMMYMKK..
        ..KKMMMMMMMMKK..
        ..KKMMMMMMMMKK..
        ..KKMMMMMMMMKK..
        ..KKMMMMMMMMKK..
        ..KKMMMMMMMMKK..
        ................
    """),
    Picture("MAINICON.bmp", "Application icon", "black", """
        ................................
        ................................
        ................................
        ................................
        ................................
        ..BBBBBBBB..BB....BB...BBBBBBB..
        ..BBBBBBBB..BBB...BB..BBBBBBBB..
        ........BB..BBBB..BB..BB........
        .......BB...BBBB..BB..BB........
        ......BB....BB.BB.BB..BBBBBBB...
        .....BB.....BB.BB.BB...BBBBBBB..
        ....BB......BB..BBBB........BB..
        ...BB.......BB..BBBB........BB..
        ..BBBBBBBB..BB...BBB..BBBBBBBB..
        ..BBBBBBBB..BB....BB..BBBBBBB...
        ................................
        ................................
        ................................
        ................................
        ...BBBB....BB...BB..B...........
        ..BB..BB..BB...BB...............
        ..BB..BB.BBBB.BBBB.BB..BBB..BBB.
        ..BB..BB..BB...BB..BB.BB...BB.BB
        ..BB..BB..BB...BB..BB.BB...BBBBB
        ..BB..BB..BB...BB..BB.BB...BB...
        ...BBBB...BB...BB..BB..BBB..BBB.
        ................................
        ................................
        ................................
        ................................
        ................................
        ................................
    """, glyph=False),
]


def main():
    repo = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=repo / "resources",
                        help="folder for the bitmaps and icons (default: resources/)")
    parser.add_argument("--preview", type=pathlib.Path,
                        help="also write a contact sheet of every picture to this PNG")
    parser.add_argument("--scale", type=int, default=4,
                        help="enlargement used in the contact sheet")
    arguments = parser.parse_args()

    problems = [problem for picture in PICTURES for problem in picture.check()]
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    arguments.out.mkdir(parents=True, exist_ok=True)
    for picture in PICTURES:
        (arguments.out / picture.file_name).write_bytes(bmp_bytes(bitmap(picture)))

    icon = next(picture for picture in PICTURES if not picture.glyph)
    icon_rgb = to_rgb(bitmap(icon))
    (arguments.out / "zns-word.png").write_bytes(png_bytes(icon_rgb))
    (arguments.out / "zns-word-128.png").write_bytes(png_bytes(scaled(icon_rgb, 4)))
    # The desktop's icon theme: whole multiples of the drawing stay sharp, the
    # sizes between are averaged from it.
    theme = arguments.out / "icons" / "hicolor"
    for size in ICON_SIZES:
        folder = theme / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        rows = (scaled(icon_rgb, size // len(icon_rgb)) if size % len(icon_rgb) == 0
                else resampled(icon_rgb, size))
        (folder / "zns-word.png").write_bytes(png_bytes(rows))
    folder = theme / "scalable" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "zns-word.svg").write_text(svg_text(icon_rgb))

    if arguments.preview:
        arguments.preview.write_bytes(png_bytes(contact_sheet(PICTURES, arguments.scale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
