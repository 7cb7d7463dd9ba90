#!/usr/bin/env python3
"""Draws Portulon's pictures as 16-colour XPM files (and the scalable SVG icon).

Run from anywhere; writes next to this script:
  clear.xpm           16x16  the "Clear History" button's glyph (an eraser)
  clear-disabled.xpm  16x16  the same glyph greyed, for the disabled button
  portulon.xpm        32x32  the application icon (two network ports joined by a cable)
  portulon.svg               the same icon, scalable, for the desktop entry
The output is committed; rerun only after changing a drawing here.
"""
import math
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
NONE = "."


class Canvas:
    """A grid of palette keys; "." is transparent."""

    def __init__(self, width, height, fill=NONE):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else NONE

    def set(self, x, y, key):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = key

    def rect(self, x0, y0, x1, y1, key):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, key)

    def frame(self, x0, y0, x1, y1, key):
        for x in range(x0, x1 + 1):
            self.set(x, y0, key)
            self.set(x, y1, key)
        for y in range(y0, y1 + 1):
            self.set(x0, y, key)
            self.set(x1, y, key)


def write_xpm(path, name, canvas, palette):
    keys = sorted({k for row in canvas.px for k in row})
    assert len(keys) <= 16, f"{name}: {len(keys)} colours"
    lines = [
        "/* XPM */",
        f"static const char *{name}[] = {{",
        f'"{canvas.w} {canvas.h} {len(keys)} 1",',
    ]
    lines += [f'"{k} c {"None" if k == NONE else palette[k]}",' for k in keys]
    rows = ["".join(row) for row in canvas.px]
    lines += [f'"{r}",' for r in rows[:-1]] + [f'"{rows[-1]}"', "};"]
    path.write_text("\n".join(lines) + "\n")


# ---------------------------------------------------------------- the eraser

ERASER_PALETTE = {
    "k": "#000000",  # outline
    "p": "#FF8080",  # rubber
    "P": "#C04040",  # rubber, shaded side
    "b": "#3050C0",  # sleeve
    "B": "#203080",  # sleeve, shaded side
    "w": "#FFFFFF",  # highlight
    "g": "#808080",  # rubbed-out trace
}


def draw_eraser():
    c = Canvas(16, 16)
    # A block lying along the diagonal: axis from lower left to upper right.
    ax, ay = 1.5, 12.5
    ux, uy = math.cos(math.radians(-40)), math.sin(math.radians(-40))
    vx, vy = -uy, ux
    length, half = 13.0, 3.2
    for y in range(16):
        for x in range(16):
            dx, dy = x + 0.5 - ax, y + 0.5 - ay
            u = dx * ux + dy * uy
            v = dx * vx + dy * vy
            if 0 <= u <= length and -half <= v <= half:
                shaded = v > half * 0.25
                if u < length * 0.5:
                    c.set(x, y, "P" if shaded else "p")
                else:
                    c.set(x, y, "B" if shaded else "b")
    inside = [[c.get(x, y) != NONE for x in range(16)] for y in range(16)]
    for y in range(16):
        for x in range(16):
            if inside[y][x] and any(
                c.get(x + dx, y + dy) == NONE for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            ):
                c.set(x, y, "k")
    # A highlight just inside the upper edge of the rubber.
    for y in range(16):
        for x in range(16):
            if c.get(x, y) == "p" and c.get(x, y - 1) == "k" and c.get(x - 1, y) != NONE:
                c.set(x, y, "w")
    for x in range(2, 10, 2):
        c.set(x, 15, "g")
    return c


def greyed(glyph):
    """The disabled look: the shape in dark grey, with a white copy one pixel down and right."""
    c = Canvas(glyph.w, glyph.h)
    for y in range(glyph.h):
        for x in range(glyph.w):
            if glyph.get(x, y) != NONE:
                c.set(x + 1, y + 1, "w")
    for y in range(glyph.h):
        for x in range(glyph.w):
            key = glyph.get(x, y)
            if key != NONE:
                c.set(x, y, "g" if key in ("k", "B", "P", "g") else "G")
    return c


GREY_PALETTE = {"g": "#808080", "G": "#C0C0C0", "w": "#FFFFFF"}

# ---------------------------------------------------------------- the icon

ICON_PALETTE = {
    "d": "#0A246A",  # ground, border
    "b": "#1E50B4",  # ground
    "l": "#3C78DC",  # ground, lit upper half
    "k": "#000000",  # socket opening
    "w": "#FFFFFF",  # socket face
    "s": "#A0A0A0",  # socket side
    "y": "#FFD200",  # cable
    "o": "#C08000",  # cable, shaded
    "c": "#E0C060",  # contacts
}


def draw_socket(c, x0, y0):
    """A 10x10 network port: a white face with a keyed black opening and gold contacts."""
    c.rect(x0, y0, x0 + 9, y0 + 9, "w")
    c.rect(x0 + 1, y0 + 9, x0 + 9, y0 + 9, "s")
    c.rect(x0 + 9, y0 + 1, x0 + 9, y0 + 9, "s")
    c.rect(x0 + 2, y0 + 2, x0 + 7, y0 + 6, "k")
    c.rect(x0 + 4, y0 + 7, x0 + 5, y0 + 7, "k")
    for x in range(x0 + 3, x0 + 7):
        c.set(x, y0 + 2, "c")


def draw_icon():
    c = Canvas(32, 32)
    c.rect(1, 1, 30, 30, "b")
    c.rect(1, 1, 30, 14, "l")
    c.frame(1, 1, 30, 30, "d")
    for x, y in ((1, 1), (30, 1), (1, 30), (30, 30)):
        c.set(x, y, NONE)
    draw_socket(c, 4, 4)
    draw_socket(c, 18, 18)
    # The cable: down out of the first port and across into the side of the second.
    c.rect(7, 14, 8, 23, "y")
    c.rect(9, 14, 9, 21, "o")
    c.rect(7, 22, 17, 23, "y")
    c.rect(9, 21, 17, 21, "o")
    c.rect(7, 24, 17, 24, "o")
    return c


SVG = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Portulon</title>
  <rect x="8" y="8" width="240" height="240" rx="28" fill="#1E50B4"/>
  <path d="M 8 128 V 36 A 28 28 0 0 1 36 8 H 220 A 28 28 0 0 1 248 36 V 128 Z" fill="#3C78DC"/>
  <rect x="8" y="8" width="240" height="240" rx="28" fill="none" stroke="#0A246A" stroke-width="8"/>
  <path d="M 76 110 V 186 Q 76 204 94 204 H 150" fill="none" stroke="#C08000" stroke-width="20"/>
  <path d="M 72 110 V 184 Q 72 198 86 198 H 150" fill="none" stroke="#FFD200" stroke-width="16"/>
  <g id="port">
    <rect x="30" y="30" width="84" height="84" rx="6" fill="#A0A0A0"/>
    <rect x="30" y="30" width="78" height="78" rx="6" fill="#FFFFFF"/>
    <path d="M 46 46 H 92 V 84 H 78 V 94 H 60 V 84 H 46 Z" fill="#000000"/>
    <rect x="54" y="48" width="30" height="8" fill="#E0C060"/>
  </g>
  <use href="#port" x="112" y="112"/>
</svg>
"""


def main():
    eraser = draw_eraser()
    write_xpm(HERE / "clear.xpm", "clear_xpm", eraser, ERASER_PALETTE)
    write_xpm(HERE / "clear-disabled.xpm", "clear_disabled_xpm", greyed(eraser), GREY_PALETTE)
    write_xpm(HERE / "portulon.xpm", "portulon_xpm", draw_icon(), ICON_PALETTE)
    (HERE / "portulon.svg").write_text(SVG)


if __name__ == "__main__":
    main()
