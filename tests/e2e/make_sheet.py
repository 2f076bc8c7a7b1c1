"""Glyph sheets in the forms the platform loads, written over a BaseFont.bmp.

  make_sheet.py rle8|rle4 BMP   the sheet run-length compressed: its colours
                                reduced to 256 (16), pure white kept
  make_sheet.py tall BMP        a sheet 1 pixel wide and 65535 high, of one colour
  make_sheet.py huge1bit BMP    a 1-bit sheet of 32768 x 32768 pixels (128 MB)
"""
import struct
import sys

from PIL import Image


def bmp(width, height, bits, compression, table, pixels):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels),
                       2835, 2835, len(table), 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + len(info) + len(colours)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + colours + pixels


def indexed(path, count):
    """The sheet's rows (bottom-up) of colour indices, and its table."""
    sheet = Image.open(path).convert("RGB")
    reduced = sheet.quantize(colors=count, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = reduced.getpalette()[:3 * count]
    table = [tuple(palette[3 * i:3 * i + 3]) for i in range(len(palette) // 3)]
    table += [(0, 0, 0)] * (count - len(table))
    # The entry nearest white becomes white, so that the sheet keeps a
    # transparent colour.
    nearest = min(range(count), key=lambda i: sum(255 - v for v in table[i]))
    table[nearest] = (255, 255, 255)
    w, h = reduced.size
    data = reduced.tobytes()
    rows = [data[y * w:(y + 1) * w] for y in reversed(range(h))]
    return w, h, table, rows


def runs(row):
    i = 0
    while i < len(row):
        j = i
        while j < len(row) and j - i < 255 and row[j] == row[i]:
            j += 1
        yield j - i, row[i]
        i = j


def rle(path, bits):
    w, h, table, rows = indexed(path, 256 if bits == 8 else 16)
    out = bytearray()
    for row in rows:
        for count, index in runs(row):
            out += bytes((count, index if bits == 8 else index << 4 | index))
        out += b"\x00\x00"
    out[-2:] = b"\x00\x01"  # the last line end is the end of the bitmap
    return bmp(w, h, bits, 1 if bits == 8 else 2, table, bytes(out))


def main():
    form, path = sys.argv[1], sys.argv[2]
    if form in ("rle8", "rle4"):
        data = rle(path, 8 if form == "rle8" else 4)
    elif form == "tall":
        data = bmp(1, 65535, 24, 0, [], bytes((160, 90, 40, 0)) * 65535)
    elif form == "huge1bit":
        # Glyph-sheet white with a black stripe every 8 columns.
        row = b"\x7f" * (32768 // 8)
        data = bmp(32768, 32768, 1, 0, [(0, 0, 0), (255, 255, 255)], row * 32768)
    else:
        sys.exit("unknown form " + form)
    with open(path, "wb") as f:
        f.write(data)


main()
