#!/usr/bin/env python3
"""Text composed with IBus in the native build's text dialog (text_probe).

Run inside a session bus of its own (run.sh: dbus-run-session), on an X
server with a window manager. Starts ibus-daemon (its configuration in
memory) with panel.py as its panel and m17n's latn-post engine (a letter,
then its mark: e ' gives é), starts the probe as a desktop would with IBus
(SDL_IM_MODULE, XMODIFIERS and GTK_IM_MODULE naming it), and presses the
keys of STEPS one by one as a person would (xdotool, real key presses).
After each key it waits until IBus shows the composition the step names,
and until the box's caret has moved when the box's text grew. Where a step
says so, the cursor location IBus was given (where its candidate window
goes) must be the caret the box draws, found in a screenshot. At the end
ibus-daemon ends, AFTER_IBUS is typed as plain keys, and the box's bytes
(typed.hex) must be the composed text and those keys in code page 1252.

Usage: ime.py PROBE ARTIFACTS
Exits non-zero on the first fault, after saying what it saw.
"""
import json
import os
import subprocess
import sys
import time

from PIL import Image

ENGINE = "m17n:t:latn-post"
# key (xdotool's name), the composition shown after it (None: none), the
# box's text after it as the box shows it (upper case), and whether the
# location IBus has must then be the caret's.
STEPS = [
    ("G", "G", "", False),
    ("r", "r", "G", True),
    ("u", "u", "GR", False),
    ("quotedbl", "ü", "GR", True),
    ("s", "s", "GRÜ", False),
    ("slash", "ß", "GRÜ", True),
    ("e", "e", "GRÜß", False),
    # The space ends the composition and is typed after the letter.
    ("space", None, "GRÜßE ", False),
    ("Return", None, "GRÜßE \r\n", False),
    ("c", "c", "GRÜßE \r\n", True),
    ("comma", "ç", "GRÜßE \r\n", False),
    ("a", "a", "GRÜßE \r\nÇ", True),
    ("space", None, "GRÜßE \r\nÇA ", False),
    ("v", None, "GRÜßE \r\nÇA V", False),
    ("a", "a", "GRÜßE \r\nÇA V", False),
    ("grave", "à", "GRÜßE \r\nÇA V", True),
    ("period", None, "GRÜßE \r\nÇA VÀ.", False),
]
# Typed after ibus-daemon has ended.
AFTER_IBUS = "ok"
DIALOG = "Type any Text"
WAIT_S = 20  # each wait's own deadline


class Fault(Exception):
    pass


def now():
    return time.monotonic()


def wait_for(what, test, seconds=WAIT_S):
    deadline = now() + seconds
    while True:
        got = test()
        if got:
            return got
        if now() > deadline:
            raise Fault(f"{what}: not within {seconds} s")
        time.sleep(0.02)


def run(*args, timeout=20):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout)


class PanelLog:
    def __init__(self, path):
        self.path = path

    def entries(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def state(self):
        """The composition shown (None: none) and the last cursor location."""
        preedit, cursor = None, None
        for e in self.entries():
            if "preedit" in e:
                preedit = e["preedit"] if e["visible"] and e["preedit"] else None
            if "cursor" in e:
                cursor = tuple(e["cursor"])
        return preedit, cursor


def dark(pixel):
    return sum(pixel[:3]) < 3 * 80


def caret_columns(shot, box):
    """Columns in box (x0, y0, x1, y1) that hold a caret: a run of dark
    pixels one pixel wide and as high as a line (taller than a capital's
    stem), with light pixels above, below and beside it. Returns (x, top,
    height) for each."""
    px = shot.load()
    x0, y0, x1, y1 = box
    found = []
    for x in range(max(x0, 1), min(x1, shot.width - 1)):
        y = y0
        while y < y1:
            if not dark(px[x, y]):
                y += 1
                continue
            top = y
            while y < y1 and dark(px[x, y]):
                y += 1
            height = y - top
            if height < 10 or height > 40 or top == 0 or y >= shot.height:
                continue
            lone = not any(dark(px[x - 1, r]) or dark(px[x + 1, r]) for r in range(top, y))
            if lone and not dark(px[x, top - 1]) and not dark(px[x, y]):
                found.append((x, top, height))
    return found


def window_box(window):
    out = run("xdotool", "getwindowgeometry", "--shell", window).stdout
    g = dict(line.split("=", 1) for line in out.split() if "=" in line)
    x, y, w, h = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    return x, y, x + w, y + h


def screenshot(path):
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, timeout=30, check=True)
    subprocess.run(["convert", "xwd:-", path], input=xwd.stdout, timeout=30, check=True)
    return Image.open(path).convert("RGB")


def main():
    probe, art = sys.argv[1], sys.argv[2]
    os.makedirs(art, exist_ok=True)
    steps_log = open(os.path.join(art, "steps.log"), "w", encoding="utf-8")
    began = now()

    def note(text):
        steps_log.write(f"{now() - began:7.2f} {text}\n")
        steps_log.flush()

    started = []

    def start(args, name, **kw):
        out = open(os.path.join(art, name + ".out"), "w")
        p = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, **kw)
        started.append(p)
        return p

    env = dict(os.environ, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    panel_path = os.path.join(art, "panel.log")
    if os.path.exists(panel_path):
        os.remove(panel_path)
    panel = PanelLog(panel_path)
    status = 1
    try:
        daemon = start(["ibus-daemon", "--panel=disable", "--config=/usr/libexec/ibus-memconf",
               "--replace", "--verbose"], "ibus-daemon", env=env)
        def address_known():
            out = run("ibus", "address").stdout.strip()
            return out if out.startswith("unix") else None
        address = wait_for("ibus-daemon's address", address_known)
        note(f"ibus-daemon at {address}")
        here = os.path.dirname(os.path.abspath(__file__))
        start([sys.executable, os.path.join(here, "panel.py"), panel_path], "panel", env=env)
        wait_for("the panel", lambda: any("ready" in e for e in panel.entries()))

        # The engine is known once ibus-daemon has read its components.
        def engine_set():
            run("ibus", "engine", ENGINE)
            return run("ibus", "engine").stdout.strip() == ENGINE
        wait_for(f"the engine {ENGINE}", engine_set)
        note(f"engine {ENGINE}")

        workdir = os.path.join(art, "probe")
        os.makedirs(workdir, exist_ok=True)
        typed = os.path.join(workdir, "typed.hex")
        if os.path.exists(typed):
            os.remove(typed)
        # As a desktop with IBus sets it up. IBus's clients find the daemon's
        # address in the file it writes under XDG_CONFIG_HOME; SDL 2.26 would
        # take IBUS_ADDRESS for that file's name, and find no IBus.
        probe_env = dict(env, SDL_IM_MODULE="ibus", XMODIFIERS="@im=ibus", GTK_IM_MODULE="ibus",
                         SDL_AUDIODRIVER="dummy")
        probe_env.pop("IBUS_ADDRESS", None)
        program = start([probe], "program", env=probe_env, cwd=workdir)
        dialog = wait_for("the dialog", lambda: run(
            "xdotool", "search", "--onlyvisible", "--name", DIALOG).stdout.split()[:1])[0]
        run("xdotool", "windowactivate", "--sync", dialog)
        # SDL's input context has the focus once IBus has told the panel.
        wait_for("the input context's focus", lambda: any("focus" in e for e in panel.entries()))
        note(f"dialog {dialog} active")

        shown = ""
        for i, (key, preedit, text, check) in enumerate(STEPS):
            _, before = panel.state()
            run("xdotool", "key", key)
            want_move = len(text) > len(shown)

            def settled():
                p, cursor = panel.state()
                return p == preedit and (not want_move or (cursor and cursor != before))
            try:
                wait_for(f"step {i} ({key})", settled)
            except Fault:
                raise Fault(f"after {key}: IBus shows {panel.state()[0]!r}, expected {preedit!r}"
                            f"; cursor {panel.state()[1]} (before {before})")
            shown = text
            note(f"{key}: composing {preedit!r}, cursor {panel.state()[1]}")
            if check:
                _, cursor = panel.state()
                shot = screenshot(os.path.join(art, f"step{i:02d}.png"))
                carets = caret_columns(shot, window_box(dialog))
                x, y, w, h = cursor
                note(f"  carets drawn {carets}; IBus has {cursor}")
                if carets != [(x, y, h)] or w != 1:
                    raise Fault(f"after {key}: IBus places its window at {cursor} (x, y, w, h), "
                                f"the box's caret is drawn at {carets} (x, top, height)")

        # IBus going away while the dialog is up: keys type as without it.
        daemon.terminate()
        daemon.wait(10)
        note("ibus-daemon ended")
        run("xdotool", "type", "--delay", "40", AFTER_IBUS)
        run("xdotool", "key", "Escape")
        wait_for("the probe's end", lambda: program.poll() is not None)
        got = open(typed).read().strip() if os.path.exists(typed) else "-"
        text = STEPS[-1][2] + AFTER_IBUS.upper()
        expected = text.encode("cp1252").hex()
        note(f"bytes {got}, expected {expected}")
        if got != expected:
            raise Fault(f"the box holds {got}, expected {expected} ({text!r} in 1252)")
        print(f"ime: passed ({len(STEPS)} keys composed through IBus, the caret followed "
              f"at {sum(s[3] for s in STEPS)} points, bytes {got})")
        status = 0
    except (Fault, subprocess.TimeoutExpired) as e:
        note(f"FAILED: {e}")
        try:
            screenshot(os.path.join(art, "failed.png"))
        except (subprocess.SubprocessError, OSError):
            pass
        print(f"ime: FAILED: {e} (see {art})")
    finally:
        for p in reversed(started):
            if p.poll() is None:
                p.terminate()
        for p in reversed(started):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    return status


if __name__ == "__main__":
    sys.exit(main())
