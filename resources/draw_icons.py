#!/usr/bin/env python3
"""Draws Hemu's icons pixel by pixel and writes them as PNG and ICO files.

The images are small enough to be drawn by rules rather than painted, which
keeps them reviewable as text and lets anyone change a colour in one place.
Only the standard library is used, so the script runs on a bare machine.

    python3 resources/draw_icons.py [output-folder]

Writes hemu-16.png, hemu-32.png, hemu-48.png, hemu.svg, hemu.ico (32 and 16),
chooser-16.png and chooser.ico (16).

The 16-pixel icon has a design of its own; the 48-pixel one and the SVG
draw the 32-pixel design on a finer grid, so the big sizes cannot drift
apart.
"""

import os
import struct
import sys
import zlib

CLEAR = (0, 0, 0, 0)

# The strip's own default colours, so the icon looks like the program's face.
BLUE = (0, 0, 255, 255)
LIGHT = (128, 128, 255, 255)
DARK = (0, 0, 128, 255)
OUTLINE = (0, 0, 64, 255)
YELLOW = (255, 255, 0, 255)
YELLOW_TAIL = (160, 160, 0, 255)
GREEN = (0, 224, 0, 255)
GREEN_TAIL = (0, 128, 0, 255)
WHITE = (255, 255, 255, 255)
GRIP_FACE = (192, 192, 192, 255)
GRIP_LIGHT = (255, 255, 255, 255)
GRIP_DARK = (96, 96, 96, 255)
CABLE = (255, 255, 0, 255)
CABLE_DARK = (128, 128, 0, 255)
STAND = (96, 96, 128, 255)


class Canvas:
    """Pixels, drawn in design units: a design cell is scale pixels wide."""

    def __init__(self, width, height, scale=1.0):
        self.scale = scale
        self.width = round(width * scale)
        self.height = round(height * scale)
        self.pixels = [[CLEAR] * self.width for _ in range(self.height)]

    def put(self, x, y, colour):
        self.fill(x, y, x, y, colour)

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included.
        A cell covers the pixels from its scaled left edge up to the next one's."""
        s = self.scale
        for y in range(max(round(y0 * s), 0), min(round((y1 + 1) * s), self.height)):
            for x in range(max(round(x0 * s), 0), min(round((x1 + 1) * s), self.width)):
                self.pixels[y][x] = colour

    def bevel(self, x0, y0, x1, y1, light, dark, width=1):
        """Raised edge: light on top and left, dark on bottom and right."""
        for i in range(width):
            self.fill(x0 + i, y0 + i, x1 - i, y0 + i, light)
            self.fill(x0 + i, y0 + i, x0 + i, y1 - i, light)
            self.fill(x0 + i, y1 - i, x1 - i, y1 - i, dark)
            self.fill(x1 - i, y0 + i, x1 - i, y1 - i, dark)

    def frame(self, x0, y0, x1, y1, colour):
        self.bevel(x0, y0, x1, y1, colour, colour)


class Vector:
    """The same drawing calls as Canvas, kept as SVG rectangles on a grid of
    width x height units."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rects = []

    def put(self, x, y, colour):
        self.fill(x, y, x, y, colour)

    def fill(self, x0, y0, x1, y1, colour):
        if x1 >= x0 and y1 >= y0:
            self.rects.append((x0, y0, x1 - x0 + 1, y1 - y0 + 1, colour))

    bevel = Canvas.bevel
    frame = Canvas.frame


def draw_strip_monitor(size, c=None):
    """The program icon: a miniature strip with a yellow and a green gauge.
    Sizes from 32 up draw the 32-cell design on c (a 32-unit Canvas or Vector)."""
    if size >= 32:
        c = c or Canvas(32, 32, size / 32)
        top, bottom = 5, 26
        c.frame(0, top, 31, bottom, OUTLINE)
        c.fill(1, top + 1, 30, bottom - 1, BLUE)
        c.bevel(1, top + 1, 30, bottom - 1, LIGHT, DARK, width=2)
        # Two gauges, each a bar with a darker tail and an average marker.
        c.fill(4, 9, 19, 14, YELLOW)
        c.fill(20, 9, 22, 14, YELLOW_TAIL)
        c.fill(16, 8, 16, 15, WHITE)
        c.fill(4, 17, 12, 22, GREEN)
        c.fill(13, 17, 16, 22, GREEN_TAIL)
        c.fill(14, 16, 14, 23, WHITE)
        # The grip at the right-hand end.
        c.fill(25, 8, 28, 23, GRIP_FACE)
        c.bevel(25, 8, 28, 23, GRIP_LIGHT, GRIP_DARK)
    else:
        c = Canvas(16, 16)
        top, bottom = 2, 13
        c.frame(0, top, 15, bottom, OUTLINE)
        c.fill(1, top + 1, 14, bottom - 1, BLUE)
        c.bevel(1, top + 1, 14, bottom - 1, LIGHT, DARK)
        c.fill(3, 4, 8, 6, YELLOW)
        c.fill(9, 4, 9, 6, YELLOW_TAIL)
        c.fill(7, 4, 7, 6, WHITE)
        c.fill(3, 9, 5, 11, GREEN)
        c.fill(6, 9, 7, 11, GREEN_TAIL)
        c.fill(6, 9, 6, 11, WHITE)
        c.fill(11, 4, 13, 11, GRIP_FACE)
        c.bevel(11, 4, 13, 11, GRIP_LIGHT, GRIP_DARK)
    return c


def draw_computer(c, x0, y0, bar):
    """A 7 x 8 computer: a bevelled blue screen with one gauge, on a stand."""
    c.frame(x0, y0, x0 + 6, y0 + 5, OUTLINE)
    c.fill(x0 + 1, y0 + 1, x0 + 5, y0 + 4, BLUE)
    c.bevel(x0 + 1, y0 + 1, x0 + 5, y0 + 4, LIGHT, DARK)
    c.fill(x0 + 2, y0 + 2, x0 + 3, y0 + 3, bar)
    c.fill(x0 + 3, y0 + 6, x0 + 3, y0 + 6, STAND)
    c.fill(x0 + 1, y0 + 7, x0 + 5, y0 + 7, STAND)


def draw_chooser():
    """The interface chooser: two computers joined by a network cable."""
    c = Canvas(16, 16)
    draw_computer(c, 0, 0, YELLOW)
    draw_computer(c, 9, 8, GREEN)
    # The cable leaves the left computer's stand, runs down and across to the
    # right computer's screen; a dark under-side keeps it visible on white.
    for y in range(8, 12):
        c.put(3, y, CABLE)
        c.put(4, y, CABLE_DARK)
    for x in range(3, 9):
        c.put(x, 11, CABLE)
        c.put(x, 12, CABLE_DARK)
    c.put(4, 11, CABLE)
    return c


def png_bytes(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in canvas.pixels:
        raw.append(0)  # filter type "none"
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def svg_bytes(vector):
    """Crisp edges: the icon is pixel art and should stay so when scaled."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
             'shape-rendering="crispEdges">' % (vector.width, vector.height, vector.width, vector.height)]
    for x, y, w, h, (r, g, b, a) in vector.rects:
        opacity = "" if a == 255 else ' fill-opacity="%.3f"' % (a / 255)
        lines.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="#%02x%02x%02x"%s/>' %
                     (x, y, w, h, r, g, b, opacity))
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("ascii")


def dib_bytes(canvas):
    """An icon image as the DIB that ICO files and windres expect: 32-bit BGRA
    rows bottom-up, then the 1-bit AND mask (set where transparent)."""
    w, h = canvas.width, canvas.height
    colour = bytearray()
    for row in reversed(canvas.pixels):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(canvas.pixels):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def ico_bytes(canvases):
    images = [dib_bytes(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, data in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.width % 256, c.height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    big, small, chooser = draw_strip_monitor(32), draw_strip_monitor(16), draw_chooser()
    files = {
        "hemu-32.png": png_bytes(big),
        "hemu-16.png": png_bytes(small),
        "hemu-48.png": png_bytes(draw_strip_monitor(48)),
        "hemu.svg": svg_bytes(draw_strip_monitor(32, Vector(32, 32))),
        "hemu.ico": ico_bytes([big, small]),
        "chooser-16.png": png_bytes(chooser),
        "chooser.ico": ico_bytes([chooser]),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
