"""Checks `glyph ... compose all --json` against Python's own Unicode data and a placement
of its own: every code of the map whose character decomposes is reported, composed or
left out; each composed glyph names the base and marks unicodedata's NFD gives, and its
pixels are the base's with each mark's ink placed as the README says.

    compose_check.py BEFORE.json AFTER.json COMPOSE.json CODEC FONT

BEFORE and AFTER are `info --json` of the target and of the file written, COMPOSE the
line `compose --json` printed, CODEC Python's name of the map (cp437), FONT the font.
"""
import json
import sys
import unicodedata

HEIGHTS = {6: 8, 169: 13, 170: 13, 197: 6}


def glyphs(path, font):
    with open(path, encoding="utf-8") as f:
        return {g["code"]: g for g in json.load(f)["fonts"][font]["glyphs"]}


def ink(g):
    """The box (left, right, top, bottom) of the glyph's set pixels, or None."""
    cells = [(x, y) for y in range(HEIGHTS[g["heightCode"]]) for x in range(g["width"])
             if g["rows"][y] >> x & 1]
    if not cells:
        return None
    xs, ys = [c[0] for c in cells], [c[1] for c in cells]
    return min(xs), max(xs), min(ys), max(ys)


def place(base, marks):
    """The base's rows with each (mark glyph, below) added, or None where one finds no room."""
    rows = list(base["rows"])
    width, height = base["width"], HEIGHTS[base["heightCode"]]
    letter = sofar = ink(base)
    for mark, below in marks:
        left, right, top, bottom = ink(mark)
        if right - left + 1 > width:
            return None
        dx = (letter[0] + letter[1] - left - right) // 2  # floors: an odd half goes left
        dx = max(-left, min(dx, width - 1 - right))
        count = bottom - top + 1
        at = None
        for gap in (1, 0):
            start = sofar[3] + 1 + gap if below else sofar[2] - gap - count
            if start >= 0 and start + count <= height:
                at = start
                break
        if at is None:
            return None
        dy = at - top
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                if mark["rows"][y] >> x & 1:
                    rows[y + dy] |= 1 << (x + dx)
        sofar = (min(sofar[0], left + dx), max(sofar[1], right + dx), min(sofar[2], at),
                 max(sofar[3], at + count - 1))
    return rows


def main():
    before_path, after_path, compose_path, codec, font = sys.argv[1:6]
    before, after = glyphs(before_path, int(font)), glyphs(after_path, int(font))
    with open(compose_path, encoding="utf-8") as f:
        result = json.loads(f.readline())
    problems = []

    def character(code):
        return bytes([code]).decode(codec) if code < 256 else None

    # Every code whose character NFD changes is reported once, and no other.
    expected = {code for code in range(256)
                if unicodedata.normalize("NFD", character(code)) != character(code)}
    reported = [int(c["code"], 16) for c in result["composed"] + result["leftOut"]]
    if sorted(reported) != sorted(expected) or len(set(reported)) != len(reported):
        problems.append(f"reported {sorted(reported)}, expected {sorted(expected)}")

    for c in result["composed"]:
        code = int(c["code"], 16)
        ch = character(code)
        nfd = unicodedata.normalize("NFD", ch)
        named = chr(int(c["base"][2:], 16)) + "".join(chr(int(m["mark"][2:], 16))
                                                      for m in c["marks"])
        if chr(int(c["character"][2:], 16)) != ch or named != nfd:
            problems.append(f"{c['code']}: {named!r} reported, NFD of {ch!r} is {nfd!r}")
            continue
        if character(int(c["baseCode"], 16)) != nfd[0]:
            problems.append(f"{c['code']}: base code {c['baseCode']} is not {nfd[0]!r}")
        for m in c["marks"]:
            if character(int(m["code"], 16)) != chr(int(m["spacing"][2:], 16)):
                problems.append(f"{c['code']}: mark code {m['code']} is not {m['spacing']}")
        # The cedilla and the ogonek hang below; Unicode's combining class says so (202).
        marks = [(before[int(m["code"], 16)],
                  unicodedata.combining(chr(int(m["mark"][2:], 16))) == 202)
                 for m in c["marks"]]
        base = before[int(c["baseCode"], 16)]
        got = after.get(code)
        want = place(base, marks)
        if got is None or want is None or got["rows"] != want or \
                (got["width"], got["heightCode"]) != (base["width"], base["heightCode"]):
            problems.append(f"{c['code']}: the glyph is not {nfd!r} as placed here")
        if c["replaced"] != (code in before):
            problems.append(f"{c['code']}: replaced is {c['replaced']}")

    codes = [g for g in after]
    if codes != sorted(codes):
        problems.append("the glyphs are not in code order")
    for p in problems:
        print(p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
