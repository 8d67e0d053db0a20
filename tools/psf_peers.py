#!/usr/bin/env python3
"""The PSF peer test's own reading of the files, written apart from the tool's C++
reader so that the tool is checked against the format and not against itself.

Usage:
  psf_peers.py fonts DIR            console fonts of DIR the font block can hold, one a line:
                                    path, glyph count, codes it should import, 1 if over
                                    800, 1 if it has a Unicode table
  psf_peers.py compare FONT.psf[.gz] EXPORT.bdf unicode|index
                                    each code of the font against the tool's BDF export of
                                    its import: prints "exact damaged left-out", exits 1 on a
                                    damaged glyph or a code that should not be there
  psf_peers.py table TABLE.txt EXPORT.bdf
                                    psfxtable's table lists the export's codes, one a glyph
                                    in the export's order
"""
import gzip
import struct
import sys

from fontcheck import read_bdf

MAX_GLYPHS = 800


def read_psf(path):
    """(width, height, glyph pixel sets, per-glyph single code points or None)."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count, width, height, start = (512 if mode & 1 else 256), 8, size, 4
        bitmaps = [data[start + i * size:start + (i + 1) * size] for i in range(count)]
        table = None
        if mode & 6:
            table, at = [], start + count * size
            for _ in range(count):
                codes, sequence = [], False
                while True:
                    (u,) = struct.unpack_from("<H", data, at)
                    at += 2
                    if u == 0xFFFF:
                        break
                    sequence = sequence or u == 0xFFFE
                    if not sequence:
                        codes.append(u)
                table.append(codes)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, start, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        bitmaps = [data[start + i * size:start + (i + 1) * size] for i in range(count)]
        table = None
        if flags & 1:
            table, at = [], start + count * size
            for _ in range(count):
                end = data.index(b"\xff", at)
                singles = data[at:end].split(b"\xfe")[0].decode("utf-8", "surrogatepass")
                table.append([ord(c) for c in singles])
                at = end + 1
    else:
        raise SystemExit(f"{path}: not a PSF file")
    row_bytes = (width + 7) // 8
    glyphs = []
    for bitmap in bitmaps:
        pixels = set()
        for y in range(height):
            row = bitmap[y * row_bytes:(y + 1) * row_bytes]
            for x in range(width):
                if row[x // 8] & (0x80 >> (x % 8)):
                    pixels.add((x, y))
        glyphs.append(pixels)
    return width, height, glyphs, table


def expected_codes(glyphs, table, mode):
    """{code: glyph index} as the import should give it, and the codes left out."""
    codes, left_out = {}, 0
    if mode == "index":
        codes = {i: i for i in range(len(glyphs))}
    else:
        for index, cps in enumerate(table):
            for cp in cps:
                if cp > 0xFFFF:
                    left_out += 1
                else:
                    codes.setdefault(cp, index)
    kept = sorted(codes)[:MAX_GLYPHS]
    left_out += len(codes) - len(kept)
    return {c: codes[c] for c in kept}, left_out


def fonts(directory):
    import glob
    import os
    for path in sorted(glob.glob(os.path.join(directory, "*.psf*"))):
        width, height, glyphs, table = read_psf(path)
        if height not in (6, 8, 13) or width > 13:
            continue
        mode = "unicode" if table else "index"
        codes, left_out = expected_codes(glyphs, table, mode)
        print(path, len(glyphs), len(codes), 1 if left_out else 0, 1 if table else 0)


def compare(psf_path, bdf_path, mode):
    width, height, glyphs, table = read_psf(psf_path)
    expected, left_out = expected_codes(glyphs, table, mode)
    bdf_height, imported, _ = read_bdf(bdf_path)
    problems = []
    if bdf_height != height:
        problems.append(f"font height {bdf_height}, the PSF's {height}")
    strays = sorted(set(imported) - set(expected))
    if strays:
        problems.append(f"codes the PSF does not give: {strays[:8]}")
    exact = damaged = 0
    for code, index in expected.items():
        if code not in imported:
            left_out += 1
            problems.append(f"code {code:#06x} (glyph {index}) missing")
        elif (imported[code]["width"], imported[code]["pixels"]) == (width, glyphs[index]):
            exact += 1
        else:
            damaged += 1
            problems.append(f"code {code:#06x} (glyph {index}) differs")
    print(exact, damaged, left_out)
    if problems:
        print("; ".join(problems[:10]), file=sys.stderr)
        sys.exit(1)


def table(table_path, bdf_path):
    _, _, order = read_bdf(bdf_path)
    listed = []
    with open(table_path) as f:
        for line in f:
            w = line.split()
            if not w or w[0].startswith("#"):
                continue
            listed.append([int(u[2:], 16) for u in w[1:]])
    want = [[code] for code in order]
    if listed != want:
        diffs = [i for i in range(max(len(listed), len(want)))
                 if i >= len(listed) or i >= len(want) or listed[i] != want[i]]
        sys.exit(f"psfxtable lists {len(listed)} glyphs, the export has {len(want)}; "
                 f"first difference at glyph {diffs[0]}")
    print(len(listed))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "fonts":
        fonts(sys.argv[2])
    elif command == "compare":
        compare(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == "table":
        table(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
