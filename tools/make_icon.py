#!/usr/bin/env python3
"""The program's icon, a typewriter key with a capital Q on it, from one
description of its shapes:

- app/quorbel.ico, the Windows program's icon: one 32 x 32 image with 16
  colours (4 bits per pixel), each pixel the shape under its centre;
- packaging/icons/quorbel.svg, the same shapes as a drawing, for desktops;
- packaging/icons/quorbel-N.png, that drawing rendered at N x N pixels for
  the sizes of the hicolor icon theme (192 and 512 also for the web
  build's manifest), by rsvg-convert (librsvg2-bin).

Usage: make_icon.py [OUTDIR]  (all files into OUTDIR instead)"""
import math
import os
import struct
import subprocess
import sys

# The 16 colours of the standard VGA palette, as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GRAY, LIGHT_GRAY, WHITE = 0, 8, 7, 15

SIZE = 32
PNG_SIZES = (16, 32, 48, 64, 128, 192, 256, 512)

# The shapes, in a 32 x 32 square (0, 0 its top left corner): the key's
# discs from the outside in, each over the one before, with their colours;
# the Q's ring between two ellipses; the Q's tail as a polygon.
CENTRE = (16.0, 16.0)
DISCS = [(15.5, BLACK), (14.0, DARK_GRAY), (12.5, LIGHT_GRAY), (11.5, WHITE)]
RING_CENTRE = (16.0, 15.0)
RING_SQUEEZE = 0.85  # the ring's width over its height
RING_RADII = (5.0, 7.6)
# Pixels (18..23, 18..24) whose columns and rows differ by 1.2 at most.
TAIL = [(18.0, 18.0), (19.5, 18.0), (24.0, 22.5), (24.0, 25.0), (23.5, 25.0), (18.0, 19.5)]


def in_tail(x, y):
    """Whether pixel (x, y) is the tail's: the band along the polygon."""
    return 18 <= x <= 23 and 18 <= y <= 24 and abs((x - 18) - (y - 18)) <= 1.2


def pixel(x, y):
    """Colour index and transparency of pixel (x, y), y from the top: the
    shape under the pixel's centre."""
    px, py = x + 0.5, y + 0.5
    d = math.hypot(px - CENTRE[0], py - CENTRE[1])
    if d > DISCS[0][0]:
        return 0, True
    if d > DISCS[2][0]:  # the rim and the dark ring, under no letter
        return (BLACK if d > DISCS[1][0] else DARK_GRAY), False
    ring = math.hypot((px - RING_CENTRE[0]) / RING_SQUEEZE, py - RING_CENTRE[1])
    if RING_RADII[0] <= ring <= RING_RADII[1] or in_tail(x, y):
        return BLACK, False
    return (WHITE if d < DISCS[3][0] else LIGHT_GRAY), False


def write_ico(path):
    colour_rows = []
    mask_rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = bytearray()
        mask = 0
        for x in range(0, SIZE, 2):
            a, ta = pixel(x, y)
            b, tb = pixel(x + 1, y)
            row.append(a << 4 | b)
        for x in range(SIZE):
            if pixel(x, y)[1]:
                mask |= 1 << (31 - x)
        colour_rows.append(bytes(row))
        mask_rows.append(struct.pack(">I", mask))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 512 + 128, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + b"".join(colour_rows) + b"".join(mask_rows)
    assert len(image) == 744, len(image)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


def colour(index):
    r, g, b = PALETTE[index]
    return "#%02x%02x%02x" % (r, g, b)


def write_svg(path):
    cx, cy = CENTRE
    shapes = [f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{colour(c)}"/>' for r, c in DISCS]
    rx, ry = RING_CENTRE
    ellipses = []
    for radius in RING_RADII:
        w, h = radius * RING_SQUEEZE, radius
        ellipses.append(f"M {rx - w:g},{ry:g} a {w:g},{h:g} 0 1,0 {2 * w:g},0 a {w:g},{h:g} 0 1,0 {-2 * w:g},0 Z")
    shapes.append(f'<path fill="{colour(BLACK)}" fill-rule="evenodd" d="{" ".join(ellipses)}"/>')
    points = " ".join(f"{x:g},{y:g}" for x, y in TAIL)
    shapes.append(f'<polygon fill="{colour(BLACK)}" points="{points}"/>')
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">\n'
                '  <title>Quorbel</title>\n' + "".join(f"  {shape}\n" for shape in shapes) + "</svg>\n")


def write_pngs(svg, directory):
    for size in PNG_SIZES:
        subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size), "--format", "png",
                        "--output", os.path.join(directory, f"quorbel-{size}.png"), svg], check=True)


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    app_dir = icons_dir = sys.argv[1] if len(sys.argv) > 1 else None
    if app_dir is None:
        app_dir, icons_dir = os.path.join(root, "app"), os.path.join(root, "packaging", "icons")
    os.makedirs(icons_dir, exist_ok=True)
    write_ico(os.path.join(app_dir, "quorbel.ico"))
    svg = os.path.join(icons_dir, "quorbel.svg")
    write_svg(svg)
    write_pngs(svg, icons_dir)
