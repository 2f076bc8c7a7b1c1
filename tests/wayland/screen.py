"""Where the program's dialog is on a compositor's output, found in the
screen of the X server the compositor is nested in: a Wayland window is
no X window that xdotool could find.

    screen.py dialog --seconds S [--pid P]   prints "x y w h" of its client area
    screen.py gone --seconds S [--pid P]     until no dialog shows
    screen.py dialog|gone ... --within X Y W H
                                             looks at that part of the screen
                                             alone (one output of two)
    screen.py black --seconds S [--pid P] --keep PNG
                                             until the screen is black (but
                                             for the pointer's corner); the
                                             look kept
    screen.py crisp --shot PNG --rect X Y W H --factor N
                                             every N x N block of the
                                             rectangle (from its top left) is
                                             of one colour: the dialog
                                             enlarged at a whole output scale

The client area is the largest rectangle ringed by the dialog's face
colour (COLOR_3DFACE, which the dialog's background is filled with): its
top and bottom rows and its left and right columns are that colour, edge
to edge. Frames, title bars and backgrounds of the compositors tried are
not.
"""
import argparse
import os
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import check  # noqa: E402  (its screen reader)

FACE = (245, 245, 245)
# A client area narrower or lower than this is no dialog of the program's.
MIN_W, MIN_H = 150, 80


def look():
    """The screen now (RGB), or None; never waits past a few seconds for
    the X server, so that every wait keeps its deadline."""
    try:
        dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, timeout=5).stdout
    except subprocess.TimeoutExpired:
        return None
    return check.read_xwd(dump) if dump else None


def face_mask(shot):
    # weston's XWayland was seen to give colours one level off.
    return np.all(np.abs(shot.astype(np.int16) - np.array(FACE)) <= 2, axis=2)


def runs(line, least):
    """(start, end) of each run of True at least `least` long."""
    padded = np.concatenate(([False], line, [False]))
    edges = np.flatnonzero(padded[1:] != padded[:-1])
    return [(a, b) for a, b in zip(edges[::2], edges[1::2]) if b - a >= least]


def find_dialog(shot):
    mask = face_mask(shot)
    best = None
    for y in np.flatnonzero(mask.sum(axis=1) >= MIN_W):
        for x0, x1 in runs(mask[y], MIN_W):
            # The top row of the area: the row above is not the face colour.
            if y > 0 and mask[y - 1, x0:x1].all():
                continue
            # Down the left column as far as it stays the face colour.
            col = mask[y:, x0]
            h = int(np.argmin(col)) if not col.all() else len(col)
            if h < MIN_H:
                continue
            y1 = y + h
            if not (mask[y:y1, x1 - 1].all() and mask[y1 - 1, x0:x1].all()):
                continue
            area = (x1 - x0) * h
            if best is None or area > best[4]:
                best = (int(x0), int(y), int(x1 - x0), int(h), area)
    return best[:4] if best else None


def black(shot, corner):
    """Black but for the bottom right corner (the pointer). A quick look:
    on a loaded machine the second before the flip is short."""
    x, y = corner
    view = shot.copy()
    view[y:, x:] = 0
    return not view.any()


def blocks_not_crisp(shot, rect, factor):
    """How many factor x factor blocks of the rectangle hold more than one
    colour, and how many blocks it has."""
    x, y, w, h = rect
    w, h = w // factor, h // factor
    area = shot[y:y + h * factor, x:x + w * factor].reshape(h, factor, w, factor, 3)
    uniform = np.all(area == area[:, :1, :, :1], axis=(1, 3, 4))
    return int((~uniform).sum()), w * h


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["dialog", "gone", "black", "crisp"])
    p.add_argument("--seconds", type=float, default=30)
    p.add_argument("--pid", type=int)
    p.add_argument("--corner", type=int, nargs=2, default=(1000, 744),
                   help="where the pointer's corner, left out, begins")
    p.add_argument("--keep", help="the last look, as a PNG")
    p.add_argument("--shot", help="crisp: the look to check")
    p.add_argument("--rect", type=int, nargs=4, help="crisp: where in it")
    p.add_argument("--factor", type=int, default=2, help="crisp: the blocks' size")
    p.add_argument("--within", type=int, nargs=4, metavar=("X", "Y", "W", "H"),
                   help="dialog, gone: only a dialog in that part of the screen counts")
    args = p.parse_args()
    if args.what == "crisp":
        shot = np.asarray(check.Image.open(args.shot).convert("RGB"))
        bad, of = blocks_not_crisp(shot, args.rect, args.factor)
        print("%d of %d blocks of %d x %d hold more than one colour" % (bad, of, args.factor, args.factor))
        return 0 if bad == 0 and of > 0 else 1
    if args.what == "black":
        deadline = time.monotonic() + args.seconds
        while True:
            shot = look()
            if shot is not None and black(shot, args.corner):
                if args.keep:
                    check.Image.fromarray(shot).save(args.keep)
                return 0
            if time.monotonic() > deadline or (args.pid and not os.path.exists("/proc/%d" % args.pid)):
                if args.keep and shot is not None:
                    check.Image.fromarray(shot).save(args.keep)
                return 1
            time.sleep(0.02)
    deadline = time.monotonic() + args.seconds
    seen = None
    while True:
        shot = look()
        found = None
        if shot is not None and args.within:
            x, y, w, h = args.within
            found = find_dialog(shot[y:y + h, x:x + w])
            if found:
                found = (found[0] + x, found[1] + y, found[2], found[3])
        elif shot is not None:
            found = find_dialog(shot)
        if args.what == "dialog" and found:
            # The same place twice in a row: it has been drawn, not moving in.
            if found == seen:
                print(*found)
                return 0
            seen = found
        elif args.what == "gone" and shot is not None and not found:
            return 0
        if time.monotonic() > deadline or (args.pid and not os.path.exists("/proc/%d" % args.pid)):
            return 1
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(main())
