#!/usr/bin/env python3
"""Writes app/quorbel.ico: one 32 x 32 image with 16 colours (4 bits per
pixel), a typewriter key with a capital Q on it; and the same picture as
app/quorbel.png for desktops that want a PNG icon."""
import math
import struct
import sys
import zlib

# The 16 colours of the standard VGA palette, as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GRAY, LIGHT_GRAY, WHITE = 0, 8, 7, 15

SIZE = 32


def pixel(x, y):
    """Colour index and transparency of pixel (x, y), y from the top."""
    cx = cy = 15.5
    d = math.hypot(x - cx, y - cy)
    if d > 15.5:
        return 0, True
    if d > 14.0:
        return BLACK, False  # the key's rim
    if d > 12.5:
        return DARK_GRAY, False
    # A capital Q: a ring and a tail to the lower right.
    ring = math.hypot((x - 15.5) / 0.85, y - 14.5)
    if 5.0 <= ring <= 7.6:
        return BLACK, False
    if 18 <= x <= 23 and 18 <= y <= 24 and abs((x - 18) - (y - 18)) <= 1.2:
        return BLACK, False
    return WHITE if d < 11.5 else LIGHT_GRAY, False


def main(path):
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


def write_png(path):
    rows = b""
    for y in range(SIZE):
        rows += b"\x00"
        for x in range(SIZE):
            index, transparent = pixel(x, y)
            r, g, b = PALETTE[index]
            rows += bytes((r, g, b, 0 if transparent else 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "app/quorbel.ico")
    write_png(sys.argv[2] if len(sys.argv) > 2 else "app/quorbel.png")
