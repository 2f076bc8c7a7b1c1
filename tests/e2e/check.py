#!/usr/bin/env python3
"""Checks of what a run showed, against the picture expected from the assets.

Subcommands (each prints what it measured and exits 1 when the check fails):
  final      the last picture, whole: glyph pixels exact, the backdrop within tolerance
  text       only the user's text at the top left: its glyph pixels exact, no stray ink
  flipped    whether the picture has been flipped onto the screen yet (exit 0 if so)
  progress   how many of the banner's glyphs are on the screen, in typing order
  corners    the backdrop reaches all four corners of the screen
  intact     the picture as far as the banner has been typed: whole glyphs only,
             each banner glyph there exactly or not at all
  blank      the screen holds one colour only (nothing drawn)
  same       two screenshots agree in a rectangle (a window's frame, which shows
             whether the window has the keyboard, may be left out)
  cross      two builds' last pictures side by side
  watch      looks at the X screen itself again and again until N glyphs of the
             banner are there (one process, so that each look is quick on a
             loaded machine too)
  poll       looks at the X screen again and again until another check passes
             on it (poll SECONDS WHAT.png CHECK CHECK-ARGS...), then keeps that
             look as WHAT.png

Before the subcommand, --region X Y W H and --reduce N say where on the
screen the program's picture is (a window's inside) and by what factor it is
enlarged there: each check then looks at that picture, its blocks one pixel
again (a block not of one colour never passes); at a fractional factor each
program pixel is read at the middle of what it covers.
"""
import contextlib
import io

import argparse
import json
import os
import subprocess
import sys
import time

import numpy as np
from PIL import Image

import picture

# A backdrop pixel counts as explained when it equals, within this, one of the
# sheet's pixels next to the one the reference picks: two platforms may round
# a stretch's source position differently by one pixel.
NEIGHBOUR_TOLERANCE = 8
# Ink: a pixel this far from the reference is another picture, not rounding.
INK_DIFFERENCE = 48


# What a check builds from the assets, kept while one process looks again
# and again (poll).
_made = {}


def made(key, make):
    if key not in _made:
        _made[key] = make()
    return _made[key]


def assets_of(args):
    lenient = getattr(args, "lenient_metrics", False)
    return made(("assets", args.assets, lenient),
                lambda: picture.Assets(args.assets, lenient_metrics=lenient))


def final_picture(assets, w, h, bits, text):
    return made(("final", id(assets), w, h, bits, text),
                lambda: picture.final_picture(assets, w, h, bits, text))


# The part of the screen that shows the program's picture (--region: a
# window's inside, or where full screen centres a smaller mode), and the
# whole factor it is enlarged by there (--reduce).
_view = {"region": None, "reduce": 1}
# A block of the enlarged picture that is not of one colour (a blurred
# enlargement) becomes this colour, which no picture of the program holds
# exactly where a glyph or the sheet is: such a block never passes a check.
NOT_CRISP = (255, 0, 255)


def view(pixels):
    """The program's picture in a look at the screen: cropped to the region,
    and each crisp block of the enlargement one pixel again."""
    region, factor = _view["region"], _view["reduce"]
    if region is not None:
        x, y, w, h = region
        pixels = pixels[y:y + h, x:x + w]
    if factor != int(factor):
        # A fractional enlargement (an output at scale 1.5) has no blocks:
        # each program pixel is read at the middle of the part of the screen
        # it covers, which a nearest-neighbour enlargement, whichever way it
        # rounds, gives that pixel's own colour. A blurred one, or a second
        # resampling, mixes neighbours there.
        h, w = round(pixels.shape[0] / factor), round(pixels.shape[1] / factor)
        ys = np.minimum(((np.arange(h) + 0.5) * factor).astype(int), pixels.shape[0] - 1)
        xs = np.minimum(((np.arange(w) + 0.5) * factor).astype(int), pixels.shape[1] - 1)
        return np.ascontiguousarray(pixels[ys][:, xs])
    factor = int(factor)
    if factor > 1:
        h, w = pixels.shape[0] // factor, pixels.shape[1] // factor
        blocks = pixels[:h * factor, :w * factor].reshape(h, factor, w, factor, 3)
        first = blocks[:, :1, :, :1]
        crisp = np.all(blocks == first, axis=(1, 3, 4))
        pixels = np.ascontiguousarray(first[:, 0, :, 0])
        pixels[~crisp] = NOT_CRISP
    return pixels


def load(shot):
    """A screenshot's pixels (RGB): from a file, or a look poll has taken."""
    if isinstance(shot, np.ndarray):
        return shot
    return view(np.asarray(Image.open(shot).convert("RGB")))


def read_text(path):
    with open(path, "rb") as f:
        return f.read()


def save_mask(mask, path, base=None):
    """A picture of where checks failed: red over a dimmed screenshot."""
    if base is None:
        img = np.zeros(mask.shape + (3,), dtype=np.uint8)
    else:
        img = (base // 3).astype(np.uint8)
    img[mask] = (255, 0, 0)
    Image.fromarray(img).save(path)


def explained_by_neighbours(shot, sheet, w, h):
    """Per pixel: does the screen show one of the sheet pixels around the
    reference's source pixel (within NEIGHBOUR_TOLERANCE)?"""
    sh, sw = sheet.shape[:2]
    xs = ((np.arange(w) * 2 + 1) * sw) // (2 * w)
    ys = ((np.arange(h) * 2 + 1) * sh) // (2 * h)
    ok = np.zeros((h, w), dtype=bool)
    s = shot.astype(np.int16)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            cand = sheet[np.clip(ys + dy, 0, sh - 1)][:, np.clip(xs + dx, 0, sw - 1)]
            ok |= np.abs(s - cand.astype(np.int16)).max(axis=2) <= NEIGHBOUR_TOLERANCE
    return ok


def compare(shot, pic, assets, valid):
    """Glyph and backdrop differences of a screenshot against a reference, in
    the pixels marked valid."""
    h, w = shot.shape[:2]
    differs = np.any(shot != pic.pixels, axis=2) & valid
    glyph_bad = differs & pic.glyph
    backdrop = valid & ~pic.glyph
    unexplained = backdrop & ~explained_by_neighbours(shot, assets.sheet, w, h)
    return {
        "glyph_pixels": int((pic.glyph & valid).sum()),
        "glyph_pixels_differing": int(glyph_bad.sum()),
        "backdrop_pixels": int(backdrop.sum()),
        "backdrop_share_differing": float((differs & backdrop).sum() / max(1, backdrop.sum())),
        "backdrop_pixels_unexplained": int(unexplained.sum()),
    }, glyph_bad, unexplained


def valid_mask(shape, ignore_top, rect=None):
    valid = np.ones(shape[:2], dtype=bool)
    valid[:ignore_top] = False
    if rect:
        x, y, w, h = rect
        valid[y:y + h, x:x + w] = False
    return valid


def cmd_final(args):
    assets = assets_of(args)
    shot = load(args.shot)
    h, w = shot.shape[:2]
    pic = final_picture(assets, w, h, args.bits, read_text(args.text))
    Image.fromarray(pic.pixels).save(os.path.join(args.out, "expected.png"))
    valid = valid_mask(shot.shape, args.ignore_top, args.ignore_rect)
    result, glyph_bad, unexplained = compare(shot, pic, assets, valid)
    result["ignored_top_rows"] = args.ignore_top
    save_mask(glyph_bad | unexplained, os.path.join(args.out, "differences.png"), shot)
    with open(os.path.join(args.out, "final.json"), "w") as f:
        json.dump(result, f, indent=1)
    print(json.dumps(result))
    ok = result["glyph_pixels_differing"] == 0 and result["backdrop_pixels_unexplained"] == 0
    return 0 if ok else 1


def text_region(pic, tag, h, w, margin=8):
    ys, xs = [], []
    for g in pic.glyphs:
        if g["tag"] == tag:
            ys += [g["y"], g["y"] + g["h"]]
            xs += [g["x"], g["x"] + g["w"]]
    region = np.zeros((h, w), dtype=bool)
    if ys:
        region[max(0, min(ys) - margin):max(ys) + margin, max(0, min(xs) - margin):max(xs) + margin] = True
    return region


def cmd_text(args):
    """The user's text as the flip shows it. Its glyph pixels must be exact, and
    nowhere in the top-left area may the screen hold ink the text does not."""
    assets = assets_of(args)
    shot = load(args.shot)
    h, w = shot.shape[:2]
    text = read_text(args.text)
    pic = final_picture(assets, w, h, args.bits, text)
    valid = valid_mask(shot.shape, args.ignore_top)
    # Above the banner and left of the sheet's specimen card in the backdrop.
    area = np.zeros((h, w), dtype=bool)
    area[:picture.BANNER_ORIGIN[1] - 10, :w // 2] = True
    area |= text_region(pic, "user", h, w)
    area &= valid & ~text_region(pic, "banner", h, w)
    user = np.zeros((h, w), dtype=bool)
    for i, g in enumerate(pic.glyphs):
        if g["tag"] == "user":
            user |= pic.owner == i
    diff = np.abs(shot.astype(np.int16) - pic.pixels.astype(np.int16)).max(axis=2)
    glyph_bad = user & valid & (diff > 0)
    stray = area & ~user & (diff > INK_DIFFERENCE)
    stray &= ~explained_by_neighbours(shot, assets.sheet, w, h)
    result = {"text": text.decode("latin-1"), "glyph_pixels": int((user & valid).sum()),
              "glyph_pixels_differing": int(glyph_bad.sum()), "stray_ink_pixels": int(stray.sum()),
              "ignored_top_rows": args.ignore_top}
    if args.out:
        save_mask(glyph_bad | stray, os.path.join(args.out, "text-differences.png"), shot)
    print(json.dumps(result))
    return 0 if result["glyph_pixels"] > 0 and not glyph_bad.any() and not stray.any() else 1


def backdrop_share(shot, assets):
    h, w = shot.shape[:2]
    backdrop = made(("backdrop", id(assets), w, h),
                    lambda: picture.stretch_nearest(assets.sheet, w, h, centred=True))
    return float(np.all(shot == backdrop, axis=2).mean())


def cmd_flipped(args):
    share = backdrop_share(load(args.shot), assets_of(args))
    print(json.dumps({"share_of_backdrop_pixels": share}))
    # The text and banner cover only a few per cent of the screen.
    return 0 if share > 0.5 else 1


def banner_picture(assets, shape):
    pic = picture.Picture(np.zeros(shape, dtype=np.uint8))
    pic.blit_text(assets, picture.BANNER, *picture.BANNER_ORIGIN, tag="banner")
    return pic


def banner_progress(shot, assets):
    """Per glyph of the banner, in typing order: is it on the screen?"""
    h, w = shot.shape[:2]
    pic = made(("banner", id(assets), shot.shape), lambda: banner_picture(assets, shot.shape))
    present = []
    for g in pic.glyphs:
        x, y, gw, gh = g["x"], g["y"], g["w"], g["h"]
        mask = g["opaque"]
        got = shot[y:y + gh, x:x + gw][mask]
        want = pic.pixels[y:y + gh, x:x + gw][mask]
        present.append(bool(np.all(got == want)))
    return present


def cmd_progress(args):
    present = banner_progress(load(args.shot), assets_of(args))
    typed = sum(present)
    in_order = present == sorted(present, reverse=True)
    print(json.dumps({"typed": typed, "of": len(present), "in_order": in_order}))
    if args.expect == "partial":
        return 0 if in_order and 0 < typed < len(present) else 1
    if args.expect == "all":
        return 0 if typed == len(present) else 1
    return 0 if in_order else 1


def cmd_corners(args):
    assets = assets_of(args)
    shot = load(args.shot)
    h, w = shot.shape[:2]
    backdrop = picture.stretch_nearest(assets.sheet, w, h, centred=True)
    ok = explained_by_neighbours(shot, assets.sheet, w, h)
    n = args.size
    top = args.ignore_top
    corners = {"top_left": (top, 0), "top_right": (top, w - n), "bottom_left": (h - n, 0),
               "bottom_right": (h - n, w - n)}
    result = {}
    for name, (y, x) in corners.items():
        result[name] = float(ok[y:y + n, x:x + n].mean())
    result["exact_share"] = float(np.all(shot == backdrop, axis=2).mean())
    print(json.dumps(result))
    return 0 if all(result[name] == 1.0 for name in corners) else 1


class Explained:
    """explained_by_neighbours of a screenshot, worked out once and only when
    asked for (it costs as much as the rest of a check)."""

    def __init__(self, shot, sheet):
        self.shot, self.sheet, self.mask = shot, sheet, None

    def __call__(self):
        if self.mask is None:
            h, w = self.shot.shape[:2]
            self.mask = explained_by_neighbours(self.shot, self.sheet, w, h)
        return self.mask


def banner_states(shot, pic, bare, explained, valid):
    """Per glyph of the banner, in typing order: "present" (its pixels exact),
    "absent" (the picture without it, `bare`, shows there) or "damaged"."""
    states = []
    pixels = np.zeros(shot.shape[:2], dtype=bool)
    for i, g in enumerate(pic.glyphs):
        if g["tag"] != "banner":
            continue
        mine = (pic.owner == i) & valid
        pixels |= mine
        if np.all(shot[mine] == pic.pixels[mine]):
            states.append("present")
        elif np.all(shot[mine] == bare[mine]) or np.all(explained()[mine]):
            states.append("absent")
        else:
            states.append("damaged")
    return states, pixels


def cmd_intact(args):
    """The picture comes back whole: backdrop, user's text and mode line as in
    the last picture, and of the banner whole glyphs only, typed in order.
    Glyphs missing before the last one typed are "lost" (drawn while the
    picture was away and not kept); --lost-allowed accepts them."""
    assets = assets_of(args)
    shot = load(args.shot)
    h, w = shot.shape[:2]
    text = read_text(args.text)
    pic = final_picture(assets, w, h, args.bits, text)
    bare = pic.bare
    valid = valid_mask(shot.shape, args.ignore_top, args.ignore_rect)
    explained = Explained(shot, assets.sheet)
    states, banner = banner_states(shot, pic, bare, explained, valid)
    rest = valid & ~banner
    differs = np.any(shot != pic.pixels, axis=2)
    glyph_bad = rest & pic.glyph & differs
    unexplained = rest & ~pic.glyph & differs
    if unexplained.any():
        unexplained &= ~explained()
    typed = max((i + 1 for i, s in enumerate(states) if s == "present"), default=0)
    lost = [i for i in range(typed) if states[i] != "present"]
    damaged = [i for i, s in enumerate(states) if s == "damaged"]
    want = len(states) if args.all else args.min_typed
    result = {"typed": typed, "of": len(states), "lost": lost, "damaged": damaged,
              "other_glyph_pixels_differing": int(glyph_bad.sum()),
              "backdrop_pixels_unexplained": int(unexplained.sum()),
              "ignored_top_rows": args.ignore_top}
    if args.out:
        save_mask(glyph_bad | unexplained, os.path.join(args.out, "intact-differences.png"), shot)
    print(json.dumps(result))
    if args.banner_only:
        # Only that typing has gone on: the banner's glyphs drawn exactly, in
        # order, as far as wanted, whatever is around them.
        return 0 if typed >= want and (args.lost_allowed or not lost) else 1
    ok = (not damaged and not glyph_bad.any() and not unexplained.any() and typed >= want
          and (args.lost_allowed or not lost))
    return 0 if ok else 1


def cmd_blank(args):
    shot = load(args.shot)
    pixels = shot[valid_mask(shot.shape, args.ignore_top, args.ignore_rect)]
    colours, counts = np.unique(pixels.reshape(-1, 3), axis=0, return_counts=True)
    top = colours[np.argmax(counts)]
    result = {"colours": int(len(colours)), "main_colour": [int(c) for c in top],
              "share_of_main_colour": float(counts.max() / counts.sum()),
              "ignored_top_rows": args.ignore_top}
    print(json.dumps(result))
    ok = len(colours) == 1 and (args.colour is None or list(top) == args.colour)
    return 0 if ok else 1


# How far a window's frame reaches round its inside (--frame): a title bar
# above, borders and their shadow at the sides and below (mutter's X frames
# the widest seen: 55 pixels above, 24 round the rest).
FRAME_TOP, FRAME_SIDE = 64, 32


def cmd_same(args):
    a, b = load(args.a), load(args.b)
    differs = np.any(a != b, axis=2)
    if args.frame:
        # A window's frame shows whether it has the keyboard: left out; its
        # inside is compared.
        fx, fy, fw, fh = args.frame
        inside = differs[fy:fy + fh, fx:fx + fw].copy()
        differs[max(fy - FRAME_TOP, 0):fy + fh + FRAME_SIDE, max(fx - FRAME_SIDE, 0):fx + fw + FRAME_SIDE] = False
        differs[fy:fy + fh, fx:fx + fw] = inside
    x, y, w, h = args.rect
    where = differs[y:y + h, x:x + w]
    differing = int(where.sum())
    result = {"pixels_differing": differing, "rect": args.rect}
    if differing:
        ys, xs = np.nonzero(where)
        result["differing_within"] = [int(xs.min()) + x, int(ys.min()) + y,
                                      int(xs.max() - xs.min()) + 1, int(ys.max() - ys.min()) + 1]
    print(json.dumps(result))
    if args.expect == "differ":
        return 0 if differing > 0 else 1
    return 0 if differing == 0 else 1


def cmd_cross(args):
    """Native against Windows for the same text: every glyph pixel identical,
    the backdrop's differences measured. With --only, just that text's glyphs."""
    assets = assets_of(args)
    a, b = load(args.native), load(args.windows)
    h, w = a.shape[:2]
    pic = final_picture(assets, w, h, args.bits, read_text(args.text))
    valid = valid_mask(a.shape, args.ignore_top)
    glyph = pic.glyph
    if args.only:
        glyph = np.zeros_like(glyph)
        for i, g in enumerate(pic.glyphs):
            if g["tag"] == args.only:
                glyph |= pic.owner == i
    differs = np.any(a != b, axis=2) & valid
    result = {
        "glyph_pixels": int((glyph & valid).sum()),
        "glyph_pixels_differing": int((differs & glyph).sum()),
        "ignored_top_rows": args.ignore_top,
    }
    if not args.only:
        backdrop = valid & ~glyph
        result["backdrop_share_differing"] = float((differs & backdrop).sum() / max(1, backdrop.sum()))
        result["whole_screen_share_differing"] = float(np.any(a != b, axis=2).mean())
    save_mask(differs & (glyph if args.only else valid), os.path.join(args.out, "native-vs-windows.png"), a)
    with open(os.path.join(args.out, "cross.json"), "w") as f:
        json.dump(result, f, indent=1)
    print(json.dumps(result))
    return 0 if result["glyph_pixels"] > 0 and result["glyph_pixels_differing"] == 0 else 1


def read_xwd(data):
    """The pixels (RGB) of an X window dump of a TrueColor screen."""
    header = np.frombuffer(data[:100], dtype=">u4")
    header_size, width, height = int(header[0]), int(header[4]), int(header[5])
    byte_order, bits_per_pixel, bytes_per_line = int(header[7]), int(header[11]), int(header[12])
    masks = [int(m) for m in header[13 + 1:13 + 4]]
    colours = int(header[19])
    start = header_size + colours * 12
    if bits_per_pixel not in (24, 32):
        raise ValueError("xwd: %d bits a pixel" % bits_per_pixel)
    size = bits_per_pixel // 8
    rows = np.frombuffer(data[start:start + height * bytes_per_line], dtype=np.uint8)
    cells = rows.reshape(height, bytes_per_line)[:, :width * size].reshape(height, width, size)
    if size == 4 and byte_order == 0 and masks == [0xFF0000, 0xFF00, 0xFF]:
        # An X server's usual 24-bit TrueColor: bytes B, G, R and one unused.
        return np.ascontiguousarray(cells[..., 2::-1])
    order = range(size) if byte_order == 0 else range(size - 1, -1, -1)
    pixels = np.zeros((height, width), dtype=np.uint32)
    for shift, byte in enumerate(order):
        pixels |= cells[..., byte].astype(np.uint32) << (8 * shift)
    out = np.empty((height, width, 3), dtype=np.uint8)
    for i, mask in enumerate(masks):
        shift = (mask & -mask).bit_length() - 1
        out[..., i] = (pixels & mask) >> shift
    return out


def look():
    """The X screen now (RGB), and the dump as xwd made it."""
    dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    return (view(read_xwd(dump)) if dump else None), dump


def cmd_poll(args, parser):
    """Another check again and again on the X screen, until it passes."""
    looking = ("final", "text", "flipped", "progress", "corners", "intact", "blank")
    if not args.check or args.check[0] not in looking:
        raise SystemExit("poll: the check is one of " + ", ".join(looking))
    check = parser.parse_args(args.check + ["--shot", "-"])
    deadline = time.monotonic() + args.seconds
    shot, said, status = None, "", 1
    while True:
        now, _ = look()
        if now is not None:
            shot = now
            check.shot = shot
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = globals()["cmd_" + check.cmd](check)
            said = out.getvalue()
            if status == 0:
                break
        if time.monotonic() > deadline or (args.pid and not os.path.exists("/proc/%d" % args.pid)):
            break
        time.sleep(args.pause)
    if shot is not None:
        kept = args.keep if status == 0 else args.keep_missed
        if kept:
            Image.fromarray(shot).save(kept)
    sys.stdout.write(said or json.dumps({"looks": "the screen could not be read"}) + "\n")
    return status


def cmd_watch(args):
    assets = assets_of(args)
    deadline = time.monotonic() + args.seconds
    glyphs = None
    typed, shot, present, kept = 0, None, [], b""
    while True:
        now, dump = look()
        if now is not None:
            kept = dump
            shot = now
            if glyphs is None:
                pic = picture.Picture(np.zeros_like(shot))
                pic.blit_text(assets, picture.BANNER, *picture.BANNER_ORIGIN, tag="banner")
                glyphs = [(g["y"], g["x"], g["h"], g["w"], g["opaque"],
                           pic.pixels[g["y"]:g["y"] + g["h"], g["x"]:g["x"] + g["w"]][g["opaque"]])
                          for g in pic.glyphs]
            present = [bool(np.all(shot[y:y + h, x:x + w][mask] == want))
                       for y, x, h, w, mask, want in glyphs]
            typed = sum(present)
            want = len(glyphs) if args.until == "all" else int(args.until)
            if typed >= want:
                break
        if time.monotonic() > deadline or (args.pid and not os.path.exists("/proc/%d" % args.pid)):
            break
        time.sleep(args.pause)
    if kept and args.save_xwd:
        with open(args.save_xwd, "wb") as f:
            f.write(kept)
    of = len(glyphs) if glyphs else 0
    print(json.dumps({"typed": typed, "of": of, "in_order": glyphs is not None and present == sorted(present, reverse=True)}))
    want = of if args.until == "all" else int(args.until)
    return 0 if glyphs and typed >= want else 1


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--region", type=int, nargs=4, metavar=("X", "Y", "W", "H"),
                   help="where on the screen the program's picture is")
    p.add_argument("--reduce", type=float, default=1,
                   help="the factor the picture is enlarged by there (whole, or 1.5)")
    sub = p.add_subparsers(dest="cmd", required=True)

    def common(s, text=True):
        s.add_argument("--assets", required=True)
        s.add_argument("--bits", type=int, default=32)
        if text:
            s.add_argument("--text", required=True, help="file holding the expected buffer")
        s.add_argument("--ignore-top", type=int, default=0,
                       help="rows at the top that the platform paints over")
        s.add_argument("--ignore-rect", type=int, nargs=4, metavar=("X", "Y", "W", "H"),
                       help="a rectangle left out: where a compositor draws the pointer")
        s.add_argument("--lenient-metrics", action="store_true",
                       help="read a missing or broken BaseFont.txt as the program does")

    s = sub.add_parser("final")
    common(s)
    s.add_argument("--shot", required=True)
    s.add_argument("--out", required=True)
    s = sub.add_parser("text")
    common(s)
    s.add_argument("--shot", required=True)
    s.add_argument("--out")
    for name in ("flipped", "progress", "corners"):
        s = sub.add_parser(name)
        common(s, text=False)
        s.add_argument("--shot", required=True)
    sub.choices["progress"].add_argument("--expect", choices=["partial", "all", "any"], default="any")
    sub.choices["corners"].add_argument("--size", type=int, default=8)
    s = sub.add_parser("intact")
    common(s)
    s.add_argument("--shot", required=True)
    s.add_argument("--out")
    s.add_argument("--min-typed", type=int, default=0)
    s.add_argument("--all", action="store_true", help="the whole banner must be there")
    s.add_argument("--lost-allowed", action="store_true")
    s.add_argument("--banner-only", action="store_true")
    s = sub.add_parser("blank")
    s.add_argument("--shot", required=True)
    s.add_argument("--ignore-top", type=int, default=0)
    s.add_argument("--ignore-rect", type=int, nargs=4, metavar=("X", "Y", "W", "H"),
                   help="left out too: where a compositor draws the pointer")
    s.add_argument("--colour", type=int, nargs=3, metavar=("R", "G", "B"))
    s = sub.add_parser("same")
    s.add_argument("a")
    s.add_argument("b")
    s.add_argument("--rect", type=int, nargs=4, required=True, metavar=("X", "Y", "W", "H"))
    s.add_argument("--frame", type=int, nargs=4, metavar=("X", "Y", "W", "H"),
                   help="a window's inside: its frame round it is left out")
    s.add_argument("--expect", choices=["same", "differ"], default="same")
    s = sub.add_parser("cross")
    common(s)
    s.add_argument("--native", required=True)
    s.add_argument("--windows", required=True)
    s.add_argument("--out", required=True)
    s.add_argument("--only", choices=["user", "mode", "banner"])
    s = sub.add_parser("watch")
    common(s, text=False)
    s.add_argument("--until", required=True, help="glyphs of the banner typed, or all")
    s.add_argument("--seconds", type=float, default=20)
    s.add_argument("--pause", type=float, default=0.02, help="seconds between two looks")
    s.add_argument("--pid", type=int, help="stop looking when this process has ended")
    s.add_argument("--save-xwd", help="the last look, as xwd made it (quick to write)")
    s = sub.add_parser("poll")
    s.add_argument("--seconds", type=float, required=True)
    s.add_argument("--pause", type=float, default=0.2, help="seconds between two looks")
    s.add_argument("--pid", type=int, help="stop looking when this process has ended")
    s.add_argument("--keep", help="where the look the check passed on goes (PNG)")
    s.add_argument("--keep-missed", help="where the last look goes when it never passed")
    s.add_argument("check", nargs=argparse.REMAINDER, help="the check and its arguments")
    args = p.parse_args()
    _view["region"], _view["reduce"] = args.region, args.reduce
    if args.cmd == "poll":
        return cmd_poll(args, p)
    return globals()["cmd_" + args.cmd](args)


if __name__ == "__main__":
    sys.exit(main())
