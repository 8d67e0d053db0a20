#!/usr/bin/env python3
"""The code-map test's own checks, judged by Python's codecs and its own reading of the
font files (fontcheck.py's BDF reader, psf_peers.py's PSF reader), apart from the tool's.

Usage:
  map_check.py taken FONT.psf[.gz] CODEC EXPORT.bdf CODE...
                    each CODE (a target code) of the tool's BDF export of font N after
                    `import --map` has the pixels of the PSF glyph of the character CODEC
                    gives the code
  map_check.py absent FONT.psf[.gz] CODEC CODE
                    exits 1 unless the PSF font has no glyph for CODE's character
  map_check.py exported CODEC RAW.bdf MAPPED.bdf
                    the export with --map of the same font as RAW (the codes as they are):
                    each glyph of a code below 256 is written as the character CODEC gives
                    it (ENCODING and uniXXXX name), every other keeps its code; prints the
                    codes kept
  map_check.py psftable CODEC RAW.bdf MAPPED.psf
                    the same for a PSF export's Unicode table
  map_check.py cyrillic OUT.bdf
                    writes a BDF font of U+0410..U+044F and U+0100, each glyph's pixels
                    the bits of its code point
  map_check.py recoded CODEC EXPORT.bdf
                    each glyph of the tool's export of that font after `import --map
                    CODEC` sits at the code CODEC encodes its character (read from its
                    pixels) as
"""
import sys

from fontcheck import read_bdf
from psf_peers import read_psf


def char_of(code, codec):
    return bytes([code]).decode(codec)


def psf_glyph(path, point):
    _, _, glyphs, table = read_psf(path)
    for index, points in enumerate(table):
        if point in points:
            return glyphs[index]
    return None


def taken(psf, codec, export, codes):
    _, glyphs, _ = read_bdf(export)
    for code in codes:
        want = psf_glyph(psf, ord(char_of(code, codec)))
        if want is None:
            sys.exit(f"{psf} has no glyph for code {code:#x}")
        got = glyphs[code]["pixels"]
        if got != want:
            sys.exit(f"code {code:#x}: pixels {sorted(got)} differ from the PSF's {sorted(want)}")


def absent(psf, codec, code):
    if psf_glyph(psf, ord(char_of(code, codec))) is not None:
        sys.exit(f"{psf} has a glyph for code {code:#x}")


def exported(codec, raw, mapped):
    _, raw_glyphs, raw_order = read_bdf(raw)
    _, mapped_glyphs, mapped_order = read_bdf(mapped)
    if len(raw_order) != len(mapped_order):
        sys.exit("the exports hold different numbers of glyphs")
    kept = []
    for code, point in zip(raw_order, mapped_order):
        want = ord(char_of(code, codec)) if code < 256 else code
        if code >= 256:
            kept.append(code)
        glyph = mapped_glyphs[point]
        if point != want or glyph["name"] != f"uni{want:04X}":
            sys.exit(f"code {code:#x} written as {point} ({glyph['name']}), expected {want}")
        if glyph["pixels"] != raw_glyphs[code]["pixels"]:
            sys.exit(f"code {code:#x}: the pixels differ")
    print(" ".join(f"0x{c:04X}" for c in kept))


def psftable(codec, raw, mapped):
    _, _, raw_order = read_bdf(raw)
    _, _, _, table = read_psf(mapped)
    if [len(points) for points in table] != [1] * len(raw_order):
        sys.exit(f"the Unicode table does not give one character per glyph: {table}")
    for code, points in zip(raw_order, table):
        want = ord(char_of(code, codec)) if code < 256 else code
        if points[0] != want:
            sys.exit(f"code {code:#x} listed as {points[0]:#x}, expected {want:#x}")


def cyrillic(out):
    points = list(range(0x410, 0x450)) + [0x100]
    lines = ["STARTFONT 2.1", "STARTPROPERTIES 2", "FONT_ASCENT 13", "FONT_DESCENT 0",
             "ENDPROPERTIES", f"CHARS {len(points)}"]
    for point in points:
        rows = [f"{(point >> (8 * r)) & 0xFF:02X}" for r in range(2)]
        lines += [f"STARTCHAR uni{point:04X}", f"ENCODING {point}", "DWIDTH 8 0",
                  "BBX 8 2 0 11", "BITMAP", *rows, "ENDCHAR"]
    open(out, "w").write("\n".join(lines + ["ENDFONT", ""]))


def recoded(codec, export):
    _, glyphs, order = read_bdf(export)
    if len(order) != 0x40:
        sys.exit(f"{len(order)} glyphs, expected the 64 letters")
    for code in order:
        pixels = glyphs[code]["pixels"]
        point = sum(1 << (8 * y + 7 - x) for x, y in pixels)
        want = chr(point).encode(codec)
        if bytes([code]) != want:
            sys.exit(f"U+{point:04X} at code {code:#x}, expected {want.hex()}")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "taken":
        taken(args[0], args[1], args[2], [int(c, 0) for c in args[3:]])
    elif command == "absent":
        absent(args[0], args[1], int(args[2], 0))
    elif command == "exported":
        exported(*args)
    elif command == "psftable":
        psftable(*args)
    elif command == "cyrillic":
        cyrillic(*args)
    elif command == "recoded":
        recoded(*args)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
