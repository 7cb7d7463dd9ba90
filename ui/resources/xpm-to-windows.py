#!/usr/bin/env python3
"""Turns the pictures' XPM files (drawn by make-pictures.py) into the Windows resource formats.

  xpm-to-windows.py bmp IN.xpm OUT.bmp   16-colour bitmap; transparent pixels in magenta,
                                         the colour the speed button leaves out when it draws
  xpm-to-windows.py ico IN.xpm OUT.ico   16-colour icon with its transparency mask, and the
                                         same picture smoothly scaled to the sizes the window
                                         asks for at 150% and 200% (and the small ones), as
                                         32-bit images with alpha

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


# The icon's sizes besides its own: small (16, 24 and 32 at 100%, 150% and 200%) and large
# (48 and 64 at 150% and 200%).
SCALED_ICON_SIZES = (16, 24, 48, 64)


def scaled(width, height, pixels, size):
    """The picture at size x size, each pixel from the source's nearest four weighted by
    distance, on premultiplied colours; rows of (r, g, b, a), top row first."""
    def premultiplied(x, y):
        p = pixels[min(max(y, 0), height - 1)][min(max(x, 0), width - 1)]
        return (0.0, 0.0, 0.0, 0.0) if p is None else (float(p[0]), float(p[1]), float(p[2]), 255.0)

    rows = []
    for y in range(size):
        sy = (y + 0.5) * height / size - 0.5
        y0 = int(sy // 1)
        fy = sy - y0
        row = []
        for x in range(size):
            sx = (x + 0.5) * width / size - 0.5
            x0 = int(sx // 1)
            fx = sx - x0
            corners = [premultiplied(x0, y0), premultiplied(x0 + 1, y0), premultiplied(x0, y0 + 1), premultiplied(x0 + 1, y0 + 1)]
            weights = [(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy]
            r, g, b, a = (sum(c[i] * w for c, w in zip(corners, weights)) for i in range(4))
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                # Straight (not premultiplied) colour, as icons store it.
                row.append(tuple(min(255, round(v * 255 / a)) for v in (r, g, b)) + (min(255, round(a)),))
        rows.append(row)
    return rows


def dib32(size, rows):
    """A 32-bit icon image: header, bottom-up BGRA rows, and an AND mask of the clear pixels."""
    mask_bytes = ((size + 31) // 32) * 4
    xor, mask = b"", b""
    for row in reversed(rows):
        xor += b"".join(struct.pack("<BBBB", b, g, r, a) for r, g, b, a in row)
        bits = bytearray(mask_bytes)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def write_ico(src, dst):
    width, height, pixels = read_xpm(src)
    images = [(width, 16, 4, dib(width, height, pixels, (0, 0, 0), True))]
    for size in SCALED_ICON_SIZES:
        if size != width:
            images.append((size, 0, 32, dib32(size, scaled(width, height, pixels, size))))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, bits, body in images:
        directory += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(body), offset)
        offset += len(body)
    pathlib.Path(dst).write_bytes(directory + b"".join(body for _, _, _, body in images))


if __name__ == "__main__":
    kind, src, dst = sys.argv[1:4]
    {"bmp": write_bmp, "ico": write_ico}[kind](src, dst)
