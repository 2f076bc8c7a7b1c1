"""The picture the program should show, worked out from its assets alone.

Everything here follows the program's drawing rules as a reader of its design
would apply them by hand: the glyph metrics file is scanned record by record,
the glyph sheet is stretched over the screen as the backdrop, and texts are
laid out glyph by glyph with the sheet's white left transparent. Nothing of
the program's own code is used.
"""

import os
import re

import numpy as np
from PIL import Image

WHITE = (255, 255, 255)
GAP = 4  # between two glyphs on a line
SPACE_WIDTH = 18  # extra advance of a blank
BANNER = b"THIS IS AN TYPEWRITER Program\n\nEnJoy it!\n\nQyx\nBuild:20.12.98"
BANNER_ORIGIN = (1, 400)
USER_TEXT_ORIGIN = (10, 10)
MODE_LINE_FORMAT = "Current Display Mode: %d x %d %dbps "

_WHITESPACE = b" \t\n\v\f\r"


class _Scanner:
    """Reads a byte string the way the C library's "%c %i %i %i %i\\n" does."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def at_end(self):
        return self.pos >= len(self.data)

    def skip_space(self):
        while self.pos < len(self.data) and self.data[self.pos] in _WHITESPACE:
            self.pos += 1

    def char(self):
        if self.at_end():
            return None
        c = self.data[self.pos]
        self.pos += 1
        return c

    def integer(self):
        # %i: optional sign, then 0x and hexadecimal digits, 0 and octal digits, or decimal.
        self.skip_space()
        m = _INTEGER.match(self.data, self.pos)
        if not m:
            return None
        self.pos = m.end()
        sign, digits = m.group(1), m.group(2)
        if digits[:2].lower() == b"0x":
            value = int(digits[2:], 16)
        elif digits.startswith(b"0"):
            value = int(digits, 8)
        else:
            value = int(digits)
        return -value if sign == b"-" else value


_INTEGER = re.compile(rb"([+-]?)(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)")


def text_mode(data):
    """The bytes of a file as the platform's C library reads it in text mode:
    CR LF is one line feed, and the first Ctrl-Z ends the file."""
    return data.split(b"\x1a", 1)[0].replace(b"\r\n", b"\n")


def read_glyph_metrics(path, lenient=False):
    """Glyph table: 256 (left, top, right, bottom), (0, 0, 0, 0) without a record.

    Strict, a malformed record is an error. Lenient, as the program reads a
    broken file: a missing file gives an empty table, and a record that does
    not read completely (or has a number beyond 32 bits) is not stored, the
    next one beginning at the byte where that one's reading stopped.
    """
    table = [(0, 0, 0, 0)] * 256
    # Anything but a regular file (a FIFO, say) is no file to the program.
    if lenient and not os.path.isfile(path):
        return table
    with open(path, "rb") as f:
        scanner = _Scanner(text_mode(f.read()))
    while not scanner.at_end():
        c = scanner.char()
        values = []
        for _ in range(4):
            v = scanner.integer()
            if v is None:
                break
            values.append(v)
        complete = c is not None and len(values) == 4
        if complete:
            # Only a complete read goes on with the white space after it.
            scanner.skip_space()
        if not complete:
            if not lenient:
                raise ValueError("%s: malformed record near byte %d" % (path, scanner.pos))
            continue
        if lenient and not all(-2**31 <= v < 2**31 for v in values):
            continue
        table[c] = tuple(values)
    return table


def width(rect):
    return rect[2] - rect[0]


def height(rect):
    return rect[3] - rect[1]


def layout(text, x, y, table):
    """Where each drawn glyph of `text` (bytes) goes: a list of (index, byte, dx, dy, rect)."""
    placed = []
    advance = 0
    line = 0
    previous = 0
    for i, c in enumerate(text.upper()):
        if c == 0x20:
            advance += SPACE_WIDTH + width(table[previous])
        elif c == 0x0A:
            advance = 0
            line += height(table[ord("A")]) + GAP
        elif 0x21 <= c <= 0x7F:
            advance += width(table[previous]) + GAP
            placed.append((i, c, x + advance, y + line, table[c]))
        previous = c
    return placed


def mode_line(width_px, height_px, bits):
    return (MODE_LINE_FORMAT % (width_px, height_px, bits)).encode("ascii")


class Assets:
    def __init__(self, folder, lenient_metrics=False):
        self.folder = folder
        try:
            metrics = _find(folder, "BaseFont.txt")
        except FileNotFoundError:
            if not lenient_metrics:
                raise
            metrics = os.path.join(folder, "BaseFont.txt")
        self.table = read_glyph_metrics(metrics, lenient=lenient_metrics)
        self.sheet = np.asarray(Image.open(_find(folder, "BaseFont.bmp")).convert("RGB"))


def _find(folder, name):
    # The program matches file names without regard to case where no exact one exists.
    exact = os.path.join(folder, name)
    if os.path.exists(exact):
        return exact
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    raise FileNotFoundError(exact)


def stretch_nearest(sheet, w, h, centred):
    """The sheet stretched to w x h by repeating pixels.

    `centred` picks the source pixel under each target pixel's centre;
    otherwise the one under its top-left corner.
    """
    sh, sw = sheet.shape[:2]
    if centred:
        xs = ((np.arange(w) * 2 + 1) * sw) // (2 * w)
        ys = ((np.arange(h) * 2 + 1) * sh) // (2 * h)
    else:
        xs = (np.arange(w) * sw) // w
        ys = (np.arange(h) * sh) // h
    return sheet[ys][:, xs]


class Picture:
    """A screen as the program paints it: pixels plus which of them glyphs drew."""

    def __init__(self, backdrop):
        self.pixels = backdrop.copy()
        self.glyph = np.zeros(backdrop.shape[:2], dtype=bool)
        # Which glyph, by its place in `glyphs`, drew each pixel last; -1 for none.
        self.owner = np.full(backdrop.shape[:2], -1, dtype=np.int32)
        self.glyphs = []

    def blit_text(self, assets, text, x, y, tag):
        h, w = self.pixels.shape[:2]
        sh, sw = assets.sheet.shape[:2]
        for index, c, dx, dy, (l, t, r, b) in layout(text, x, y, assets.table):
            gw, gh = r - l, b - t
            # A blit whose rectangles do not fit wholly draws nothing.
            if gw <= 0 or gh <= 0 or l < 0 or t < 0 or r > sw or b > sh:
                continue
            if dx < 0 or dy < 0 or dx + gw > w or dy + gh > h:
                continue
            src = assets.sheet[t:b, l:r]
            opaque = np.any(src != WHITE, axis=2)
            region = self.pixels[dy:dy + gh, dx:dx + gw]
            region[opaque] = src[opaque]
            self.glyph[dy:dy + gh, dx:dx + gw] |= opaque
            self.owner[dy:dy + gh, dx:dx + gw][opaque] = len(self.glyphs)
            self.glyphs.append({"tag": tag, "index": index, "char": chr(c), "x": dx, "y": dy,
                                "w": gw, "h": gh, "opaque": opaque})


def final_picture(assets, w, h, bits, user_text, centred=True, banner=BANNER):
    """The last picture: backdrop, user's text, mode line, then the banner
    (or as much of it as `banner` holds)."""
    pic = Picture(stretch_nearest(assets.sheet, w, h, centred))
    pic.blit_text(assets, user_text, *USER_TEXT_ORIGIN, tag="user")
    line = mode_line(w, h, bits)
    pic.blit_text(assets, line, 1, h - 50, tag="mode")
    # The picture as the flip shows it, before any of the banner.
    pic.bare = pic.pixels.copy()
    pic.blit_text(assets, banner, *BANNER_ORIGIN, tag="banner")
    return pic
