#!/usr/bin/env python3
"""Writes the codec on-screen display fonts "CG1612.BIN" and "CG2412.BIN" that the
program loads from its own folder, drawn from the VGA console font the program itself
draws text with (Debian's console-setup-linux, the same files, found by the same code
points).

Layout of both files: 128 characters, each 64 records of 9 bytes (73,728 bytes). A
record is one pixel row of the character; its 9 bytes hold 36 pixels of 2 bits, the
leftmost in the top bits of the first byte, each pixel the entry of the display's
attribute that draws it (0 the background, 3 the text). The glyph takes the first 12
pixels of a row, the 8 pixels of the console glyph from the third on, and the first 16
rows ("CG1612.BIN", every standard but 1080 lines) or 24 rows ("CG2412.BIN", the 16 rows
of the console glyph drawn over 24); the other pixels are background.

Character codes as the display driver sends them: 0 is the blank, 0x20 the underscore,
0x21 to 0x7F the characters of code page 437 (ASCII and the house at 0x7F), 1 to 0x1F
its symbols.

Usage: make_osd_fonts.py OUTPUT_FOLDER. Without the console fonts the glyphs are left
blank (with a warning), so the program still finds its two files."""
import gzip
import os
import struct
import sys

FONT_FILES = ["/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
              "/usr/share/consolefonts/Uni2-VGA16.psf.gz"]
CHARS, RECORDS, RECORD_BYTES = 128, 64, 9
PIXELS_PER_RECORD = RECORD_BYTES * 4
CELL_WIDTH, GLYPH_LEFT = 12, 2
TEXT = 3
# File name -> rows of the character cell.
FONTS = {"CG1612.BIN": 16, "CG2412.BIN": 24}
SOURCE_ROWS = 16

# Code page 437's symbols at 1 to 0x1F, and its house at 0x7F.
CP437_SYMBOLS = ("\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
                 "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")
# Characters that the console fonts draw under another code point.
LOOK_ALIKE = {"\u25ba": "\u25b6", "\u25c4": "\u25c0"}


def parse_psf(data):
    """The 8 x 16 glyphs of a PSF file by character: {char: 16 row bytes}; {} for a file
    of another kind or size."""
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count, height, width, offset, has_table = (512 if mode & 1 else 256), size, 8, 4, mode & 6
        psf1 = True
    elif len(data) >= 32 and struct.unpack_from("<I", data, 0)[0] == 0x864AB572:
        offset, flags, count, size, height, width = struct.unpack_from("<IIIIII", data, 8)
        has_table, psf1 = flags & 1, False
    else:
        return {}
    if width != 8 or height != SOURCE_ROWS or size != height or not has_table:
        return {}
    glyphs = [data[offset + g * size: offset + (g + 1) * size] for g in range(count)]
    table, at, glyph, in_sequence = {}, offset + count * size, 0, False
    while glyph < count and at < len(data):
        if psf1:
            value = struct.unpack_from("<H", data, at)[0] if at + 1 < len(data) else 0xFFFF
            at += 2
            if value == 0xFFFF:
                glyph, in_sequence = glyph + 1, False
            elif value == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                table.setdefault(chr(value), glyphs[glyph])
        else:
            byte = data[at]
            if byte == 0xFF:
                at, glyph, in_sequence = at + 1, glyph + 1, False
            elif byte == 0xFE:
                at, in_sequence = at + 1, True
            else:
                length = 1 if byte < 0x80 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
                char = data[at:at + length].decode("utf-8", "replace")
                at += length
                if not in_sequence:
                    table.setdefault(char, glyphs[glyph])
    return table


def load_glyphs(files):
    """Each character from the first file that has it."""
    found = {}
    for path in files:
        try:
            with gzip.open(path, "rb") as f:
                data = f.read()
        except OSError:
            continue
        for char, rows in parse_psf(data).items():
            found.setdefault(char, rows)
    return found


def char_of(code):
    """The character an OSD code draws, None for the blank."""
    if code == 0:
        return None
    if code == 0x20:
        return "_"
    if code < 0x20:
        return CP437_SYMBOLS[code - 1]
    if code == 0x7F:
        return "\u2302"
    return chr(code)


def character(rows, cell_rows):
    """The 64 records of one character from its 16 console rows (None: blank)."""
    out = bytearray(RECORDS * RECORD_BYTES)
    if rows is None:
        return out
    for r in range(cell_rows):
        source = rows[r * SOURCE_ROWS // cell_rows]
        for x in range(8):
            if source & (0x80 >> x):
                pixel = GLYPH_LEFT + x
                out[r * RECORD_BYTES + pixel // 4] |= TEXT << (6 - 2 * (pixel % 4))
    return out


def font(glyphs, cell_rows):
    data = bytearray()
    for code in range(CHARS):
        char = char_of(code)
        rows = None if char is None else glyphs.get(char, glyphs.get(LOOK_ALIKE.get(char, ""), None))
        data += character(rows, cell_rows)
    return bytes(data)


def main():
    if len(sys.argv) != 2:
        print("usage: make_osd_fonts.py OUTPUT_FOLDER", file=sys.stderr)
        return 2
    folder = sys.argv[1]
    glyphs = load_glyphs(FONT_FILES)
    if not glyphs:
        print("make_osd_fonts: no console font found (" + ", ".join(FONT_FILES) +
              "): the display fonts are blank", file=sys.stderr)
    os.makedirs(folder, exist_ok=True)
    for name, cell_rows in FONTS.items():
        data = font(glyphs, cell_rows)
        assert len(data) == CHARS * RECORDS * RECORD_BYTES
        path = os.path.join(folder, name)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
