#!/usr/bin/env python3
"""Checks the code maps and the decompositions against Python's own: every named map,
code by code, against Python's codec of that character set (bytes([b]).decode), and
the decomposition of every character of the BMP against unicodedata's NFD.

Usage: codemap_check.py CODEMAP_DUMP CP437_HEADER

Code page 437's codes 0x01-0x1F and 0x7F are expected to be the VGA's graphic
characters, read from the built-in character set's table (CP437_HEADER), where
Python's codec gives the C0 controls.
"""
import re
import subprocess
import sys
import unicodedata

# Our name of each map and Python's codec for it.
CODECS = {'cp437': 'cp437', 'cp850': 'cp850', 'cp852': 'cp852', 'cp866': 'cp866',
          'cp1250': 'cp1250', 'cp1251': 'cp1251', 'cp1252': 'cp1252',
          'koi8-r': 'koi8_r', 'koi8-u': 'koi8_u'}
CODECS.update({'iso8859-%d' % n: 'iso8859_%d' % n for n in range(1, 17) if n != 12})

HANGUL = range(0xAC00, 0xD7A4)


def expected_byte_map(codec):
    out = {}
    for b in range(256):
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        assert len(text) == 1, (codec, b)
        out[b] = ord(text)
    return out


def vga_graphics(header):
    with open(header, encoding='utf-8') as f:
        values = re.findall(r'0x([0-9A-F]{4}),', f.read())
    assert len(values) == 256, header
    return {b: int(values[b], 16) for b in list(range(1, 0x20)) + [0x7F]}


def read_dump(lines):
    maps, nones, reach, decompositions = {}, {}, {}, {}
    for line in lines:
        kind, *rest = line.split()
        if kind == 'map':
            name, code, point, back = rest
            maps.setdefault(name, {})[int(code, 16)] = (int(point, 16), int(back, 16))
        elif kind == 'none':
            nones.setdefault(rest[0], set()).add(int(rest[1], 16))
        elif kind == 'reach':
            reach[rest[0]] = int(rest[1])
        elif kind == 'decomposition':
            decompositions[int(rest[0], 16)] = [int(p, 16) for p in rest[1:]]
    return maps, nones, reach, decompositions


def check_map(name, expected, got, nones, reach, last):
    faults = []
    lowest = {}
    for code in sorted(expected, reverse=True):
        lowest[expected[code]] = code
    for code in range(last + 1):
        want = expected.get(code)
        have = got.get(code)
        if want is None:
            if code not in nones:
                faults.append('%s 0x%02X: expected no character, got %r' % (name, code, have))
            continue
        if have is None or have[0] != want:
            faults.append('%s 0x%02X: expected U+%04X, got %r' % (name, code, want, have))
            continue
        if have[1] != lowest[want]:
            faults.append('%s U+%04X: fromUnicode gave 0x%X, expected 0x%X'
                          % (name, want, have[1], lowest[want]))
    if reach != len(set(expected.values())):
        faults.append('%s: fromUnicode gives a code for %d points, expected %d'
                      % (name, reach, len(set(expected.values()))))
    return faults


def check_decompositions(got):
    faults = []
    for p in range(0x10000):
        c = chr(p)
        # A character Python's Unicode version does not know yet has nothing to compare.
        if unicodedata.category(c) in ('Cn', 'Cs'):
            if p in got:
                faults.append('U+%04X: decomposed, but unassigned here' % p)
            continue
        nfd = unicodedata.normalize('NFD', c)
        want = [] if nfd == c or p in HANGUL else [ord(x) for x in nfd]
        if got.get(p, []) != want:
            faults.append('U+%04X: expected %s, got %s' % (p, want, got.get(p)))
    return faults


def main():
    dump, header = sys.argv[1], sys.argv[2]
    lines = subprocess.run([dump], check=True, capture_output=True, text=True).stdout.splitlines()
    maps, nones, reach, decompositions = read_dump(lines)
    faults = []
    if sorted(maps) != sorted(list(CODECS) + ['unicode']):
        faults.append('maps: got %s' % sorted(maps))
    for name, codec in CODECS.items():
        expected = expected_byte_map(codec)
        if name == 'cp437':
            expected.update(vga_graphics(header))
        faults += check_map(name, expected, maps.get(name, {}), nones.get(name, set()),
                            reach.get(name), 0xFF)
    identity = {p: p for p in range(0x10000) if not 0xD800 <= p <= 0xDFFF}
    faults += check_map('unicode', identity, maps.get('unicode', {}), nones.get('unicode', set()),
                        reach.get('unicode'), 0xFFFF)
    faults += check_decompositions(decompositions)
    for f in faults[:40]:
        print(f)
    print('codemap_check: %d maps and the BMP\'s decompositions (%d characters have one) checked, %d faults'
          % (len(maps), len(decompositions), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
