#!/usr/bin/python3
"""Checks one face of a Windows FON file, as FreeType renders it, against the BDF file
`fontblock-tool export` wrote of the font it was imported into, for the FNT peer test.

Usage: fnt_compare.py FONT.fon FACE EXPORTED.bdf [--strict]
       fnt_compare.py --jobs FILE  (a check a line: FONT.fon FACE EXPORTED.bdf strict|fit)
       fnt_compare.py --list FONT.fon...  (file, face, height and character count a line)

Every character of the face (its bitmap strike, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)
is placed in a cell as tall as the exported font, the face's ascent at the cell's top,
by bitmap_left and bitmap_top; its code is the Unicode code point of its Windows-1252
byte for the ANSI character set (0), else the byte. Each must be in the BDF with the
same pixels inside its cell; it is exact when also its advance is the BDF's width and
none of its pixels lies outside the cell, else damaged (what --fit changes). A face
taller than the cell may have lost rows at the top as well as the bottom: the same
number for every glyph, found by trying each. --strict requires every character exact
and no row lost. Prints "FONT.fon FACE exact E damaged D" for each face and exits 1
listing the first differences.
"""
import ctypes
import sys

import freetype

from fontcheck import read_bdf


class WinFntHeader(ctypes.Structure):
    """FT_WinFNT_HeaderRec up to the character set, with room for the rest."""
    _fields_ = [("version", ctypes.c_ushort), ("file_size", ctypes.c_ulong),
                ("copyright", ctypes.c_ubyte * 60)] + \
        [(n, ctypes.c_ushort) for n in ("file_type", "nominal_point_size", "vertical_resolution",
                                        "horizontal_resolution", "ascent", "internal_leading",
                                        "external_leading")] + \
        [("italic", ctypes.c_ubyte), ("underline", ctypes.c_ubyte), ("strike_out", ctypes.c_ubyte),
         ("weight", ctypes.c_ushort), ("charset", ctypes.c_ubyte),
         ("pixel_width", ctypes.c_ushort), ("pixel_height", ctypes.c_ushort),
         ("pitch_and_family", ctypes.c_ubyte), ("avg_width", ctypes.c_ushort),
         ("max_width", ctypes.c_ushort), ("first_char", ctypes.c_ubyte),
         ("last_char", ctypes.c_ubyte), ("rest", ctypes.c_ubyte * 256)]


def header_of(face):
    header = WinFntHeader()
    error = freetype.raw.FT_Get_WinFNT_Header(face._FT_Face, ctypes.byref(header))
    if error:
        sys.exit(f"FreeType gives no Windows FNT header (error {error})")
    return header


def list_faces(paths):
    """One line a face: file, face number, height in pixels, character count."""
    for path in paths:
        for i in range(freetype.Face(path).num_faces):
            h = header_of(freetype.Face(path, i))
            print(path, i, h.pixel_height, h.last_char - h.first_char + 1)


def code_of(byte, charset):
    if charset != 0:
        return byte
    try:
        return ord(bytes([byte]).decode("cp1252"))
    except UnicodeDecodeError:
        return byte  # the five bytes Windows-1252 leaves undefined keep their value


def rendered(face, byte):
    """The advance and pixels FreeType gives the character; for a character FreeType does
    not load (it refuses those of width 0), none and no pixels."""
    try:
        face.load_char(byte, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
    except freetype.FT_Exception:
        return None, set()
    g = face.glyph
    b = g.bitmap
    rows, width, pitch, buffer = b.rows, b.width, b.pitch, b.buffer
    top = face.size.ascender // 64 - g.bitmap_top
    pixels = set()
    for y in range(rows):
        for x in range(width):
            if buffer[y * pitch + x // 8] >> (7 - x % 8) & 1:
                pixels.add((g.bitmap_left + x, top + y))
    return g.advance.x // 64, pixels


def characters(face):
    """Each character's byte, advance and pixels, in the face's order."""
    out = []
    byte, _ = face.get_first_char()
    seen = set()
    while byte not in seen and (byte != 0 or not seen):
        seen.add(byte)
        out.append((byte, *rendered(face, byte)))
        byte, _ = face.get_next_char(byte, 0)
    return out


def judge(chars, charset, height, glyphs, cut, strict, first_only=False):
    """Problems, exact and damaged counts with FreeType's rows from `cut` on in the cell
    (with `first_only`, up to the first problem)."""
    problems, exact, damaged = [], 0, 0
    for byte, advance, drawn in chars:
        if first_only and problems:
            break
        pixels = {(x, y - cut) for x, y in drawn}
        code = code_of(byte, charset)
        g = glyphs.get(code)
        if g is None:
            problems.append(f"byte {byte} (code {code}) is not in the import")
            continue
        inside = {(x, y) for x, y in pixels if 0 <= x < g["width"] and 0 <= y < height}
        if inside != g["pixels"]:
            problems.append(f"byte {byte} (code {code}): pixels differ: FreeType "
                            f"{sorted(inside - g['pixels'])[:4]}, import "
                            f"{sorted(g['pixels'] - inside)[:4]}")
        elif g["width"] == advance and inside == pixels:
            exact += 1
        else:
            damaged += 1
            if strict:
                problems.append(f"byte {byte} (code {code}): advance {advance}, width "
                                f"{g['width']}; {len(pixels - inside)} pixels outside")
    return problems, exact, damaged


def check(path, index, bdf_path, strict):
    """Prints the face's counts, or its first differences and returns False."""
    face = freetype.Face(path, index)
    face.set_charmap(face.charmaps[0])
    face.select_size(0)
    header = header_of(face)
    height, glyphs, _ = read_bdf(bdf_path)
    chars = characters(face)
    # A face cut to a lower height loses the same rows in every glyph: the first number
    # of rows cut from the top that makes every glyph agree inside its cell is taken.
    cuts = range(0, max(0, header.pixel_height - height) + 1) if not strict else [0]
    for cut in cuts:
        if judge(chars, header.charset, height, glyphs, cut, strict, first_only=True)[0]:
            continue
        _, exact, damaged = judge(chars, header.charset, height, glyphs, cut, strict)
        print(f"{path} {index} exact {exact} damaged {damaged}")
        return True
    problems, _, _ = judge(chars, header.charset, height, glyphs, 0, strict)
    print(f"{path} face {index}:", *problems[:10], sep="\n  ")
    return False


def main():
    if sys.argv[1] == "--list":
        return list_faces(sys.argv[2:])
    if sys.argv[1] == "--jobs":
        ok = True
        with open(sys.argv[2]) as jobs:
            for line in jobs:
                path, index, bdf_path, mode = line.split()
                ok = check(path, int(index), bdf_path, mode == "strict") and ok
        sys.exit(0 if ok else 1)
    if not check(sys.argv[1], int(sys.argv[2]), sys.argv[3], "--strict" in sys.argv[4:]):
        sys.exit(1)


main()
