#!/usr/bin/env python3
"""Writes small font files whose counts and sizes claim far more than they hold, for
bench/font_readers.sh to import and measure:

  psf-codes.psf    one glyph of 8 x 4096 pixels listed under 20,000 codes (64 KB)
  psf-glyphs.psf   2,000,000 glyphs of 1 x 1 pixel, codes by index (2 MB)
  psf-repeats.psf  one glyph of 8 x 1 listed under 200,000 distinct codes
  bdf-tall.bdf.gz  glyphs 8 x 32767 of blank rows, 256 MiB once decompressed
  pcf-big.pcf.gz   one glyph of 32 x 65534 under all 65,536 codes, its bitmaps table
                   padded to 256 MiB
  fon-faces.fon    an NE file whose resource table lists one FNT font 65,535 times

  hostile_fonts.py DIR
"""
import gzip
import os
import struct
import sys


def psf2(count, width, height, glyphs, table=None):
    row = (width + 7) // 8
    flags = 1 if table is not None else 0
    head = b"\x72\xb5\x4a\x86" + struct.pack("<7I", 0, 32, flags, count, row * height, height,
                                             width)
    return head + glyphs + (table or b"")


def utf8(code):
    return chr(code).encode("utf-8", "surrogatepass")


def psf_codes():
    codes = b"".join(utf8(0x800 + k) for k in range(20000))
    return psf2(1, 8, 4096, b"\0" * 4096, codes + b"\xff")


def psf_glyphs():
    return psf2(2000000, 1, 1, b"\0" * 2000000)


def psf_repeats():
    codes = b"".join(utf8(0x800 + k) for k in range(0xD800 - 0x800))
    codes += b"".join(utf8(0x10000 + k) for k in range(200000 - (0xD800 - 0x800)))
    return psf2(1, 8, 1, b"\0", codes + b"\xff")


def write_gzip(path, parts):
    with gzip.open(path, "wb", compresslevel=9) as f:
        for part in parts:
            f.write(part)


def bdf_tall(path, mib):
    rows = 32767
    glyph = b"BBX 8 %d 0 0\nBITMAP\n" % rows + b"00\n" * rows + b"ENDCHAR\n"
    count = ((mib << 20) - 4096) // (len(glyph) + 64)
    head = (b"STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 13 0 0\n"
            b"STARTPROPERTIES 2\nFONT_ASCENT 13\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS %d\n" % count)

    def parts():
        yield head
        for k in range(count):
            yield b"STARTCHAR g%d\nENCODING %d\nDWIDTH 8 0\n" % (k, k) + glyph
        yield b"ENDFONT\n"
    write_gzip(path, parts())


def pcf_big(path, mib):
    # Tables: metrics, bitmaps, encodings; each begins with its format word (0: LSB first).
    metrics = struct.pack("<Ii", 0, 1) + struct.pack("<6h", 0, 32, 32, 32767, 32767, 0)
    data = (mib << 20) - (1 << 18)
    bitmaps_head = struct.pack("<II", 0, 1) + struct.pack("<I", 0) + struct.pack("<4I", *[data] * 4)
    encodings = struct.pack("<I5H", 0, 0, 255, 0, 255, 0xFFFF) + b"\0\0" * 65536
    toc_bytes = 8 + 16 * 3
    offsets = [toc_bytes, toc_bytes + len(metrics),
               toc_bytes + len(metrics) + len(bitmaps_head) + data]
    toc = b"\1fcp" + struct.pack("<I", 3)
    toc += struct.pack("<4I", 1 << 2, 0, len(metrics), offsets[0])
    toc += struct.pack("<4I", 1 << 3, 0, len(bitmaps_head) + data, offsets[1])
    toc += struct.pack("<4I", 1 << 5, 0, len(encodings), offsets[2])

    def parts():
        yield toc + metrics + bitmaps_head
        for _ in range(data >> 20):
            yield bytes(1 << 20)
        yield bytes(data & 0xFFFFF)
        yield encodings
    write_gzip(path, parts())


def fnt_font():
    head = bytearray(118)
    struct.pack_into("<HI", head, 0, 0x200, 130)
    struct.pack_into("<H", head, 74, 8)  # ascent
    struct.pack_into("<H", head, 88, 8)  # pixHeight
    head[95], head[96] = 0x41, 0x41  # first and last character
    return bytes(head) + struct.pack("<HH", 8, 122) + b"\xff" * 8


def fon_faces(count=65535):
    ne = 0x40
    table = ne + 0x40
    entries = 12 * count
    font_at = (table + 2 + 8 + entries + 2 + 15) // 16 * 16
    out = bytearray(font_at)
    out[0:2] = b"MZ"
    struct.pack_into("<I", out, 0x3C, ne)
    out[ne:ne + 2] = b"NE"
    struct.pack_into("<H", out, ne + 0x24, table - ne)
    struct.pack_into("<HHHI", out, table, 4, 0x8008, count, 0)
    font = fnt_font()
    units = (len(font) + 15) // 16
    for i in range(count):
        struct.pack_into("<6H", out, table + 10 + 12 * i, font_at // 16, units, 0, i, 0, 0)
    return bytes(out) + font + b"\0" * (16 * units - len(font))


def pe_languages(count=60000):
    """A PE file of `count` fonts, all named in one languages directory of `count`
    entries, the first the data entry of one FNT font."""
    font = fnt_font()
    names = 24
    languages = names + 16 + 8 * count
    entry = languages + 16 + 8 * count
    rsrc = bytearray(entry + 16)
    struct.pack_into("<H", rsrc, 14, 1)
    struct.pack_into("<II", rsrc, 16, 8, 0x80000000 | names)
    struct.pack_into("<HH", rsrc, names + 12, count - 0xFFFF if count > 0xFFFF else 0,
                     min(count, 0xFFFF))
    struct.pack_into("<HH", rsrc, languages + 12, count - 0xFFFF if count > 0xFFFF else 0,
                     min(count, 0xFFFF))
    for i in range(count):
        struct.pack_into("<II", rsrc, names + 16 + 8 * i, i + 1, 0x80000000 | languages)
        struct.pack_into("<II", rsrc, languages + 16 + 8 * i, 0x409, entry)
    struct.pack_into("<II", rsrc, entry, 0x1000 + len(rsrc), len(font))
    rsrc += font
    head = bytearray(0x200)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, 0x40)
    head[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<H", head, 0x46, 1)
    struct.pack_into("<H", head, 0x54, 224)
    struct.pack_into("<H", head, 0x58, 0x10B)
    struct.pack_into("<I", head, 0x58 + 92, 16)
    struct.pack_into("<II", head, 0x58 + 96 + 16, 0x1000, len(rsrc))
    section = 0x58 + 224
    head[section:section + 5] = b".rsrc"
    struct.pack_into("<IIII", head, section + 8, len(rsrc), 0x1000, len(rsrc), 0x200)
    return bytes(head + rsrc)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in [("psf-codes.psf", psf_codes), ("psf-glyphs.psf", psf_glyphs),
                       ("psf-repeats.psf", psf_repeats), ("fon-faces.fon", fon_faces),
                       ("pe-languages.fon", pe_languages)]:
        with open(os.path.join(out, name), "wb") as f:
            f.write(make())
    for mib in (256, 15):
        bdf_tall(os.path.join(out, "bdf-tall-%d.bdf.gz" % mib), mib)
        pcf_big(os.path.join(out, "pcf-big-%d.pcf.gz" % mib), mib)


if __name__ == "__main__":
    main()
