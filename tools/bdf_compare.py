#!/usr/bin/env python3
"""Checks a BDF file against one font of `fontblock-tool info --json`, for the
interchange test. Written apart from the tool's own BDF reader, so that the tool is
checked against the format and not against itself.

Usage: bdf_compare.py FILE.bdf INFO.json FONT [--ordered] [--count N]

The two must hold the same codes (ENCODING), and for each code the same width (DWIDTH)
and the same set pixels, placed in a cell FONT_ASCENT + FONT_DESCENT rows tall by the
glyph's BBX offsets; each JSON glyph's height (from its heightCode) must be the BDF's
font height. --ordered also requires the JSON glyphs in ascending code order, --count
the BDF to hold exactly N glyphs. Exits 1 with the first differences listed.
"""
import json
import sys

from fontcheck import read_bdf

HEIGHTS = {6: 8, 169: 13, 170: 13, 197: 6}


def json_pixels(g):
    h = HEIGHTS.get(g["heightCode"], 0)
    return {(x, y) for y in range(h) for x in range(g["width"]) if g["rows"][y] >> x & 1}


def main():
    args = sys.argv[1:]
    ordered = "--ordered" in args
    count = None
    if "--count" in args:
        count = int(args[args.index("--count") + 1])
    path, info, font = args[0], args[1], int(args[2])
    height, bdf, _ = read_bdf(path, unique=True)
    with open(info) as f:
        store = json.load(f)["fonts"][font]["glyphs"]
    problems = []
    if count is not None and len(bdf) != count:
        problems.append(f"{len(bdf)} glyphs in the BDF, expected {count}")
    codes = [g["code"] for g in store]
    if ordered and codes != sorted(codes):
        problems.append("the store's glyphs are not in code order")
    if sorted(codes) != sorted(bdf):
        missing = sorted(set(bdf) - set(codes))[:8]
        extra = sorted(set(codes) - set(bdf))[:8]
        problems.append(f"codes differ: only in the BDF {missing}, only in the store {extra}")
    for g in store:
        b = bdf.get(g["code"])
        if b is None:
            continue
        if HEIGHTS.get(g["heightCode"], 0) != height:
            problems.append(f"code {g['code']}: height code {g['heightCode']} for a {height}-row font")
        if b["width"] != g["width"]:
            problems.append(f"code {g['code']}: width {g['width']} in the store, {b['width']} in the BDF")
        if b["pixels"] != json_pixels(g):
            problems.append(f"code {g['code']}: pixels differ")
    if problems:
        print(f"{path} vs font {font} of {info}:", *problems[:10], sep="\n  ")
        sys.exit(1)
    print(f"{path}: {len(bdf)} glyphs match font {font}")


main()
