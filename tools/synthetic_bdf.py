#!/usr/bin/env python3
"""A BDF font of N glyphs 8 x 13, codes 0x20 on, each with its own ink, for the tests
and benchmarks that need a large font.

Usage: synthetic_bdf.py N OUT [FONT_NAME]
"""

import sys


def main():
    n, out = int(sys.argv[1]), sys.argv[2]
    name = sys.argv[3] if len(sys.argv) > 3 else 'synthetic'
    lines = ["STARTFONT 2.1", "FONT " + name, "SIZE 13 75 75", "FONTBOUNDINGBOX 8 13 0 -2",
             "STARTPROPERTIES 2", "FONT_ASCENT 11", "FONT_DESCENT 2", "ENDPROPERTIES",
             "CHARS %d" % n]
    for i in range(n):
        lines += ["STARTCHAR g%d" % i, "ENCODING %d" % (0x20 + i), "SWIDTH 500 0", "DWIDTH 8 0",
                  "BBX 8 13 0 -2", "BITMAP"]
        lines += ["%02X" % ((i * 37 + r * 11) & 0xFF) for r in range(13)]
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


main()
