#!/usr/bin/env python3
"""Turns the pictures' XPM files (drawn by make-pictures.py) into the Windows resource formats.

  xpm-to-windows.py bmp IN.xpm OUT.bmp   16-colour bitmap; transparent pixels in magenta,
                                         the colour the speed button leaves out when it draws
  xpm-to-windows.py ico IN.xpm OUT.ico   16-colour icon with its transparency mask

Run by the Windows build, so the XPMs stay the one source of the pictures.
"""
import pathlib
import re
import struct
import sys

TRANSPARENT = (255, 0, 255)


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', pathlib.Path(path).read_text())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1 : 1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        colours[key] = None if value.lower() == "none" else tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + ncolours : 1 + ncolours + height]
    pixels = [[colours[row[x * cpp : (x + 1) * cpp]] for x in range(width)] for row in rows]
    return width, height, pixels


def palette_of(pixels, transparent_as):
    palette = []
    for row in pixels:
        for p in row:
            c = transparent_as if p is None else p
            if c not in palette:
                palette.append(c)
    assert len(palette) <= 16, f"{len(palette)} colours"
    return palette + [(0, 0, 0)] * (16 - len(palette))


def dib(width, height, pixels, transparent_as, with_mask):
    """A 4-bit DIB (header, palette, bottom-up rows), plus an AND mask for an icon."""
    palette = palette_of(pixels, transparent_as)
    row_bytes = ((width * 4 + 31) // 32) * 4
    mask_bytes = ((width + 31) // 32) * 4
    xor, mask = b"", b""
    for row in reversed(pixels):
        line = bytearray(row_bytes)
        bits = bytearray(mask_bytes)
        for x, p in enumerate(row):
            index = palette.index(transparent_as if p is None else p)
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += bytes(line)
        mask += bytes(bits)
    shown_height = height * 2 if with_mask else height
    header = struct.pack("<IiiHHIIiiII", 40, width, shown_height, 1, 4, 0, len(xor) + (len(mask) if with_mask else 0), 0, 0, 16, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colours + xor + (mask if with_mask else b"")


def write_bmp(src, dst):
    width, height, pixels = read_xpm(src)
    body = dib(width, height, pixels, TRANSPARENT, False)
    offset = 14 + 40 + 16 * 4
    pathlib.Path(dst).write_bytes(struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body)


def write_ico(src, dst):
    width, height, pixels = read_xpm(src)
    body = dib(width, height, pixels, (0, 0, 0), True)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(body), 6 + 16)
    pathlib.Path(dst).write_bytes(directory + body)


if __name__ == "__main__":
    kind, src, dst = sys.argv[1:4]
    {"bmp": write_bmp, "ico": write_ico}[kind](src, dst)
