#!/usr/bin/env python3
"""Writes the pictures that tour.html shows: a few small PNG files and an SVG drawing.

Run it from anywhere; the pictures are written beside this script."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


# A soft band that fades from sky blue to white, to be repeated across a heading.
def band(x, y):
    return mix((190, 215, 240, 255), (255, 255, 255, 255), y / 31)


# A tile of small dots on cream paper, repeated over a page.
def dots(x, y):
    d = math.hypot((x % 12) - 5.5, (y % 12) - 5.5)
    return (236, 226, 200, 255) if d < 1.6 else (253, 250, 240, 255)


# A diamond bullet for a list.
def diamond(x, y):
    inside = abs(x - 5.5) + abs(y - 5.5) <= 5.5
    return (200, 80, 40, 255) if inside else (0, 0, 0, 0)


# A small grid for the cells of a table.
def grid(x, y):
    return (215, 230, 215, 255) if x % 8 == 0 or y % 8 == 0 else (240, 248, 240, 255)


LOGO = """<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <circle cx="48" cy="48" r="44" fill="#2b5fa8"/>
  <circle cx="48" cy="48" r="34" fill="#ffffff"/>
  <path d="M28 30 H68 V40 H53 V70 H43 V40 H28 Z" fill="#c85028"/>
</svg>
"""

# A faint seal that lies behind the text of the first page.
SEAL = """<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240" viewBox="0 0 240 240">
  <g fill="none" stroke="#d7e3f4" stroke-width="6">
    <circle cx="120" cy="120" r="110"/>
    <circle cx="120" cy="120" r="84"/>
  </g>
  <path d="M120 50 L140 100 L194 100 L150 132 L166 186 L120 154 L74 186 L90 132 L46 100 L100 100 Z" fill="#e9f0fa"/>
</svg>
"""

if __name__ == "__main__":
    write_png("band.png", 1, 32, band)
    write_png("dots.png", 12, 12, dots)
    write_png("diamond.png", 12, 12, diamond)
    write_png("grid.png", 16, 16, grid)
    for name, text in (("logo.svg", LOGO), ("seal.svg", SEAL)):
        with open(os.path.join(HERE, name), "w") as f:
            f.write(text)
