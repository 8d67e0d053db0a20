#!/usr/bin/python3
"""Checks a font imported from a TrueType or OpenType file (or from a peer's BDF of one)
against FreeType's own renders, for the SFNT peer test.

Usage: sfnt_compare.py FONT PX TOP EXPORTED.bdf REPORT [--hinting mono|normal] [--face N]

Each code of the face's Unicode character map up to the 800 lowest of 0xFFFF is
rendered at PX pixels per em (FT_LOAD_RENDER and FT_LOAD_TARGET_MONO, or with
`--hinting normal` FT_LOAD_MONOCHROME, FreeType's normal hinting rendered one bit a
pixel, as otf2bdf renders). Its pixels are placed by bitmap_left and bitmap_top on the
baseline of the size's rounded ascender, the cell starting TOP rows below the top of
that ascender. What the import's REPORT (its `fit:` lines) says it changed is applied:
ink moved right, a width made another. The export of the import (EXPORTED.bdf, written
by `fontblock-tool export --format bdf`) must then hold exactly those codes, each with
that width and those pixels inside its cell. Prints "glyphs N, changed by fit C" and
exits 1 listing the first differences.
"""
import argparse
import re
import sys

import freetype

from fontcheck import read_bdf


def fit_changes(report_path):
    """{code: (width made, ink moved right)} from the import's report."""
    changes = {}
    pattern = re.compile(r'^fit: glyph ".*" \(code 0x([0-9A-F]+)\): width \d+ made (\d+)'
                         r'(?: to hold its ink(?:, its ink moved (\d+) right)?)?')
    with open(report_path) as report:
        for line in report:
            m = pattern.match(line)
            if m:
                changes[int(m.group(1), 16)] = (int(m.group(2)), int(m.group(3) or 0))
    return changes


def codes_of(face):
    """The 800 lowest codes up to 0xFFFF of the face's Unicode character map."""
    codes = []
    code, index = face.get_first_char()
    while index != 0 and code <= 0xFFFF and len(codes) < 800:
        codes.append(code)
        code, index = face.get_next_char(code, 0)
    return codes


def rendered(face, code, flags, top):
    """The advance and the set pixels of the glyph of `code`, in cell coordinates."""
    face.load_char(code, flags)
    g = face.glyph
    b = g.bitmap
    baseline = (face.size.ascender + 32) // 64 - top
    pixels = set()
    for y in range(b.rows):
        for x in range(b.width):
            if b.buffer[y * b.pitch + x // 8] >> (7 - x % 8) & 1:
                pixels.add((g.bitmap_left + x, baseline - g.bitmap_top + y))
    return (g.advance.x + 32) // 64, pixels


def main():
    parser = argparse.ArgumentParser()
    for name in ("font", "px", "top", "bdf", "report"):
        parser.add_argument(name)
    parser.add_argument("--hinting", choices=("mono", "normal"), default="mono")
    parser.add_argument("--face", type=int, default=0)
    args = parser.parse_args()
    face = freetype.Face(args.font, args.face)
    face.set_pixel_sizes(0, int(args.px))
    face.select_charmap(freetype.FT_ENCODING_UNICODE)
    flags = freetype.FT_LOAD_RENDER | (freetype.FT_LOAD_TARGET_MONO if args.hinting == "mono"
                                       else freetype.FT_LOAD_MONOCHROME)
    height, glyphs, _ = read_bdf(args.bdf)
    changes = fit_changes(args.report)
    codes = codes_of(face)
    problems = []
    if sorted(glyphs) != codes:
        problems.append(f"codes differ: FreeType {len(codes)} from {codes[:1]}, import "
                        f"{len(glyphs)}: only FreeType {sorted(set(codes) - set(glyphs))[:5]}, "
                        f"only import {sorted(set(glyphs) - set(codes))[:5]}")
    for code in codes:
        g = glyphs.get(code)
        if g is None:
            continue
        advance, pixels = rendered(face, code, flags, int(args.top))
        width, moved = changes.get(code, (advance, 0))
        inside = {(x + moved, y) for x, y in pixels
                  if 0 <= x + moved < g["width"] and 0 <= y < height}
        if g["width"] != width:
            problems.append(f"code {code:#06x}: width {g['width']}, FreeType {advance} "
                            f"(made {width})")
        elif inside != g["pixels"]:
            problems.append(f"code {code:#06x}: pixels differ: only FreeType "
                            f"{sorted(inside - g['pixels'])[:4]}, only import "
                            f"{sorted(g['pixels'] - inside)[:4]}")
    if problems:
        print(f"{args.font} at {args.px} px ({args.hinting} hinting):", *problems[:10], sep="\n  ")
        sys.exit(1)
    print(f"glyphs {len(codes)}, changed by fit {len(changes)}")


if __name__ == "__main__":
    main()
