"""Gives the glyph metrics file a record for every byte from 0x80 to 0xFF.

  fixture_font.py BaseFont.txt

Each such byte gets a rectangle of the sheet as wide as 3 + (byte % 53)
pixels and as high as the glyph of "A": the program does not draw these
bytes, but each spaces the next glyph by its own width, so the picture
tells which byte the program was given (a, ä, Ä and ß all apart).
"""
import sys


def main():
    path = sys.argv[1]
    data = open(path, "rb").read()
    if not data.endswith(b"\n"):
        data += b"\n"
    # The rectangle of "A" gives the rows; the columns start where it does.
    for line in data.split(b"\n"):
        if line.startswith(b"A "):
            left, top, right, bottom = (int(v) for v in line.split()[1:5])
            break
    else:
        sys.exit("fixture_font.py: no record for A")
    records = b"".join(b"%c %d %d %d %d\n" % (byte, left, top, left + 3 + byte % 53, bottom)
                       for byte in range(0x80, 0x100))
    open(path, "wb").write(data + records)


if __name__ == "__main__":
    main()
