#!/usr/bin/python3
"""Compares the text area of a text preview snapshot (from `fontblock-tool play`) with
a picture of the same codes from `fontblock-tool render`.

    preview_compare.py PREVIEW.png RENDER.png SCALE

The preview draws its text with the first glyph's top left at (2, 30), inside a box
from (0, 28) to (319, 31 + H0) whose height follows glyph 0 of the font. Every pixel of
the text area (columns 2..317, rows 30 .. 29 + H0) must equal the render's pixel at
((x - 2) * SCALE, (y - 30) * SCALE), or the background where the render's picture
ends; each render pixel must be a SCALE x SCALE block of one colour. Exit status 0 when
they agree, 1 with the first difference otherwise.
"""
import sys

import fontcheck


def read_png(path):
    """The picture as (width, height, rows of (r, g, b) tuples); 8-bit RGB or RGBA, or a
    palette."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        width, height, rgb = fontcheck.read_png(data)
    except fontcheck.PngError as e:
        sys.exit(f"{path}: {e}")
    return width, height, [[tuple(rgb[3 * (y * width + x):3 * (y * width + x) + 3])
                            for x in range(width)] for y in range(height)]


def main():
    preview_path, render_path, scale = sys.argv[1], sys.argv[2], int(sys.argv[3])
    pw, ph, preview = read_png(preview_path)
    rw, rh, render = read_png(render_path)
    if (pw, ph) != (320, 200):
        sys.exit(f"{preview_path}: {pw} x {ph}, not the 320 x 200 screen")
    if rw % scale or rh % scale:
        sys.exit(f"{render_path}: {rw} x {rh} is not a multiple of the scale {scale}")
    ink = preview[28][0]  # the box's top left corner
    bottom = 28
    while bottom + 1 < ph and preview[bottom + 1][0] == ink:
        bottom += 1
    h0 = bottom - 31
    background = preview[29][1]  # inside the box, above the text
    width, height = rw // scale, rh // scale
    if height != h0 or width > 316:
        sys.exit(f"render is {width} x {height} font pixels; the preview's text area "
                 f"is 316 x {h0}")
    set_pixels = 0
    for y in range(30, 30 + h0):
        for x in range(2, 318):
            rx, ry = x - 2, y - 30
            if rx < width:
                block = {render[ry * scale + j][rx * scale + i]
                         for j in range(scale) for i in range(scale)}
                if len(block) != 1:
                    sys.exit(f"render pixel ({rx}, {ry}) is not one colour at scale {scale}")
                want = block.pop()
            else:
                want = background
            if preview[y][x] != want:
                sys.exit(f"preview ({x}, {y}) is {preview[y][x]}, render gives {want}")
            set_pixels += want != background
    if set_pixels == 0:
        sys.exit("no set pixel in the text area: nothing was compared")
    print(f"{preview_path}: {set_pixels} set pixels agree")


main()
