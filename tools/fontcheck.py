"""Readers the peer and end-to-end checks share, written apart from the tool's C++
readers so that the tool is checked against the formats and not against itself.
Imported as plain `fontcheck`: the checkers beside it find it because Python puts a
script's own directory first on its path; the page test's runner (tests/web/
web_page_test.sh) puts tools/ on PYTHONPATH, as any checker elsewhere would need."""
import struct
import sys
import zlib


def read_bdf(path, unique=False):
    """(font height, {code: glyph}, codes in file order) of a BDF file. A glyph is a dict
    of name, code (ENCODING, or for -1 the number after it), width (DWIDTH), bbx and
    pixels: the set (x, y) in a cell FONT_ASCENT + FONT_DESCENT rows tall, placed by the
    glyph's BBX offsets. A later glyph of a code replaces an earlier one, unless `unique`,
    where a code twice ends the program."""
    props, glyphs, order, glyph, rows = {}, {}, [], None, None
    with open(path, encoding="latin-1") as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if rows is not None and w[0] != "ENDCHAR":
                rows.append(w[0])
                continue
            if w[0] in ("FONT_ASCENT", "FONT_DESCENT"):
                props[w[0]] = int(w[1])
            elif w[0] == "STARTCHAR":
                glyph = {"name": " ".join(w[1:])}
            elif w[0] == "ENCODING":
                glyph["code"] = int(w[2]) if int(w[1]) == -1 and len(w) > 2 else int(w[1])
            elif w[0] == "DWIDTH":
                glyph["width"] = int(w[1])
            elif w[0] == "BBX":
                glyph["bbx"] = [int(v) for v in w[1:5]]
            elif w[0] == "BITMAP":
                rows = []
            elif w[0] == "ENDCHAR":
                glyph["pixels"] = bitmap_pixels(glyph["bbx"], rows, props.get("FONT_ASCENT", 0))
                if unique and glyph["code"] in glyphs:
                    sys.exit(f"{path}: code {glyph['code']} twice")
                glyphs[glyph["code"]] = glyph
                order.append(glyph["code"])
                glyph, rows = None, None
    return props.get("FONT_ASCENT", 0) + props.get("FONT_DESCENT", 0), glyphs, order


def bitmap_pixels(bbx, rows, ascent):
    """The set pixels of a BITMAP's hex rows in a cell whose baseline is `ascent` rows
    down, by the glyph's BBX width, height and offsets."""
    bw, bh, bx, by = bbx
    top = ascent - (by + bh)
    pixels = set()
    for r, hexrow in enumerate(rows[:bh]):
        bits = int(hexrow, 16) if hexrow else 0
        nbits = 4 * len(hexrow)
        for c in range(bw):
            if c < nbits and bits >> (nbits - 1 - c) & 1:
                pixels.add((bx + c, top + r))
    return pixels


class PngError(Exception):
    pass


def read_png(data):
    """(width, height, pixels as r, g, b bytes row by row) of a PNG file's bytes without
    interlace: 8-bit RGB or RGBA, or a palette of 1, 2, 4 or 8 bits; PngError for
    anything else."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError("not a PNG file")
    pos, idat, header, palette = 8, b"", None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    indexed = colour == 3 and depth in (1, 2, 4, 8) and palette
    if not indexed and (depth != 8 or colour not in (2, 6)) or interlace:
        raise PngError("only 8-bit RGB or RGBA, or a palette, without interlace is read here")
    channels = 1 if indexed else 3 if colour == 2 else 4
    stride = (width * channels * depth + 7) // 8
    raw = zlib.decompress(idat)
    prior = bytearray(stride)
    rgb = bytearray()
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prior[i]
            c = prior[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        prior = line
        if indexed:
            per_byte = 8 // depth
            for x in range(width):
                shift = 8 - depth * (x % per_byte + 1)
                index = line[x // per_byte] >> shift & ((1 << depth) - 1)
                rgb += palette[3 * index:3 * index + 3]
        elif channels == 3:
            rgb += line
        else:
            for x in range(width):
                rgb += line[x * 4:x * 4 + 3]
    return width, height, bytes(rgb)
