#!/usr/bin/env python3
"""Text composed with Fcitx 5 on a Wayland compositor (KWin, sway) in the
native build's text dialog (text_probe) on SDL's Wayland driver: SDL
speaks text-input-v3 to the compositor, which hands the keys to Fcitx
(input-method-v1 on KWin, v2 on sway) and Fcitx's committed text back to
the program.

Run by wayland.sh, with the compositor and Fcitx up, DISPLAY the X server
the compositor is nested in. Starts the probe with WAYLAND_DEBUG=client (its
Wayland messages are the witness of what it told the compositor and what it
was given), waits until
Fcitx has the probe's input context, active, then presses the keys of STEPS
one by one on the outer X server, as a person would. After each key it
waits until the screen settles on what the step says:

- the rectangle the probe last sent (set_cursor_rectangle, in its
  surface's coordinates) moved if the box's text grew, and stayed
  otherwise;
- with nothing composed, the box's caret (the only lone column of dark
  pixels a line high in the dialog) is that rectangle, and no window of
  Fcitx's shows;
- MODE window (Fcitx shows the composition itself): the caret is that
  rectangle and Fcitx's window (its border a colour of its own) shows with
  its top left corner at the caret's bottom left, where KWin puts a window
  for a rectangle;
- MODE inline (Fcitx leaves the composition to the program, as it does by
  default): no window of Fcitx's; the box draws the composition from the
  rectangle on, underlined, and its caret after it;
- a mark that changes the composition in place (u then ") shows another
  picture of it.

Then, while the probe is stopped (SIGSTOP), a letter typed as a key and a
composed one are typed, to come in one pump when it goes on. At the end
Escape closes the dialog; the box's bytes (typed.hex) must be the
text in code page 1252, and each composed letter must have come as
text-input-v3's commit_string.

MODE gone: KWin is ended while the dialog is up; the probe must say so and
end with 1 within 10 s.

Usage: wayland.py PROBE ARTIFACTS XDG_RUNTIME_DIR WAYLAND_DISPLAY SESSION_PID window|inline|gone COMPOSITOR
(SESSION_PID: the dbus-run-session Fcitx runs under, KWin's or its own)
Exits non-zero on the first fault, after saying what it saw.
"""
import os
import re
import signal
import subprocess
import sys
import time

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "wayland"))
import ime  # noqa: E402  (its waits and its caret finder)
import screen  # noqa: E402  (the dialog on a compositor's output)

Fault, wait_for, now, run = ime.Fault, ime.wait_for, ime.now, ime.run

# Keys of the German layout the outer X server and KWin share (xdotool's
# names), whether a composition is under way after the key, and the box's
# text after it as the box shows it (upper case). latn-post: a letter,
# then its mark (" ü, / ß, , ç, ' á); a key that is no mark ends the
# composition and comes after the letter.
STEPS = [
    ("G", True, ""),
    ("r", True, "G"),
    ("u", True, "GR"),
    ("quotedbl", True, "GR"),
    ("s", True, "GRÜ"),
    ("slash", True, "GRÜ"),
    ("e", True, "GRÜß"),
    ("space", False, "GRÜßE "),
    ("Return", False, "GRÜßE \r\n"),
    ("c", True, "GRÜßE \r\n"),
    ("comma", True, "GRÜßE \r\n"),
    ("a", True, "GRÜßE \r\nÇ"),
    ("space", False, "GRÜßE \r\nÇA "),
    ("v", False, "GRÜßE \r\nÇA V"),
    ("a", True, "GRÜßE \r\nÇA V"),
    ("apostrophe", True, "GRÜßE \r\nÇA V"),
    ("period", False, "GRÜßE \r\nÇA VÁ."),
]
COMPOSED = ["ü", "ß", "ç", "á", "é"]
# Typed while the program is stopped, and what they type.
BEHIND = ["space", "v", "e", "apostrophe", "period"]
BEHIND_TEXT = " VÉ."
# The border of Fcitx's window (wayland.sh's theme).
BORDER = (255, 0, 255)
RECT = re.compile(r"zwp_text_input_v3@\d+\.set_cursor_rectangle\((-?\d+), (-?\d+), (-?\d+), (-?\d+)\)")
COMMIT = re.compile(r'zwp_text_input_v3@\d+\.commit_string\("(.*)"\)')


def session_bus(session_pid):
    """The session bus KWin and Fcitx share: in the environment of the
    process that dbus-run-session started."""
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            with open(f"/proc/{p}/stat") as f:
                parent = f.read().rsplit(")", 1)[1].split()[1]
            if parent != str(session_pid):
                continue
            with open(f"/proc/{p}/environ", "rb") as f:
                for var in f.read().split(b"\0"):
                    if var.startswith(b"DBUS_SESSION_BUS_ADDRESS="):
                        return var.split(b"=", 1)[1].decode()
        except (OSError, IndexError):
            continue
    return None


def panel_of(shot):
    """Fcitx's window on the screen: (x, y, w, h) of its border, or None."""
    mask = np.all(shot == np.array(BORDER), axis=2)
    if not mask.any():
        return None
    ys, xs = np.nonzero(mask)
    return int(xs.min()), int(ys.min()), int(xs.max() - xs.min() + 1), int(ys.max() - ys.min() + 1)


def last_rect(log):
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            found = RECT.findall(f.read())
    except FileNotFoundError:
        return None
    return tuple(int(v) for v in found[-1]) if found else None


def main():
    probe, art, runtime, socket, session_pid, mode, compositor = sys.argv[1:8]
    mode_name = f"{compositor}/{mode}"
    steps_log = open(os.path.join(art, "steps.log"), "w", encoding="utf-8")
    began = now()

    def note(text):
        steps_log.write(f"{now() - began:7.2f} {text}\n")
        steps_log.flush()

    workdir = os.path.join(art, "probe")
    os.makedirs(workdir, exist_ok=True)
    typed = os.path.join(workdir, "typed.hex")
    wayland_log = os.path.join(art, "program.wayland")
    program = None
    status = 1
    try:
        bus = wait_for("KWin's session bus", lambda: session_bus(session_pid))
        remote_env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus)
        # The program as a Wayland client alone: no X display, SDL's Wayland
        # driver; SDL_IM_MODULE as a desktop with Fcitx sets it.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket, SDL_VIDEODRIVER="wayland",
                   SDL_AUDIODRIVER="dummy", SDL_IM_MODULE="fcitx", WAYLAND_DEBUG="client")
        with open(os.path.join(art, "program.out"), "w") as out, open(wayland_log, "w") as err:
            program = subprocess.Popen([probe], stdout=out, stderr=err, env=env, cwd=workdir)
        note(f"probe started (pid {program.pid})")

        def dialog():
            shot = screen.look()
            return screen.find_dialog(shot) if shot is not None else None
        x0, y0, w, h = wait_for("the dialog", dialog)
        box = (x0, y0, x0 + w, y0 + h)
        note(f"dialog's client area at {x0} {y0}, {w} x {h}")

        # Fcitx has the probe's input context, with the focus, active (2).
        def active():
            out = subprocess.run(["fcitx5-remote"], capture_output=True, text=True, timeout=10,
                                 env=remote_env).stdout.strip()
            return out == "2"
        wait_for("Fcitx's input context for the probe, active", active)
        note("Fcitx has the probe's input context, active")

        def look():
            """The screen: (shot, carets, Fcitx's window, the rectangle last sent)."""
            shot = screen.look()
            if shot is None:
                return None, None, None, None
            panel = panel_of(shot)
            view = shot.copy()
            if panel:  # Fcitx's window has a cursor of its own
                px, py, pw, ph = panel
                view[py:py + ph, px:px + pw] = 255
            carets = ime.caret_columns(Image.fromarray(view), box)
            return shot, carets, panel, last_rect(wayland_log)

        def dark_at(shot, x, y):
            return ime.dark(tuple(int(v) for v in shot[y, x]))

        def underline(shot, x, row):
            """The length of the run of dark pixels from (x, row) rightwards."""
            n = 0
            while x + n < shot.shape[1] and dark_at(shot, x + n, row):
                n += 1
            return n

        if mode == "gone":
            # The compositor ends while the dialog waits for keys: the
            # program says so and ends, instead of waiting on a connection
            # that has hung up.
            os.killpg(int(session_pid), signal.SIGTERM)
            note("KWin ended")
            try:
                wait_for("the probe's end after KWin's", lambda: program.poll() is not None, seconds=10)
            except Fault:
                raise Fault("the probe still runs 10 s after KWin ended")
            with open(wayland_log, encoding="utf-8", errors="replace") as f:
                said = [line for line in f if "compositor closed the connection" in line]
            note(f"the probe ended with code {program.returncode}: {said}")
            if program.returncode != 1 or not said:
                raise Fault(f"the probe ended with code {program.returncode}, saying {said}")
            print(f"ime-wayland: {mode_name}: passed (the probe said the compositor had gone, and ended with 1)")
            return 0

        shot, carets, _, rect = look()
        if len(carets) != 1 or rect is None:
            raise Fault(f"the empty box: caret columns {carets}, rectangle sent {rect}")
        anchor = carets[0]  # where the caret, and a composition, begin
        shown = ""
        before = None  # the composition's picture after the step before
        for i, (key, composing, text) in enumerate(STEPS):
            run("xdotool", "key", key)
            grew = len(text) > len(shown)
            seen = {}

            def settled():
                shot, carets, panel, rect = look()
                seen.update(carets=carets, panel=panel, rect=rect, shot=shot, why="")
                if shot is None or rect is None or rect[2] != 1:
                    return False
                ax, ay, ah = x0 + rect[0], y0 + rect[1], rect[3]
                seen["anchor"] = (ax, ay, ah)
                if ((ax, ay) != anchor[:2]) != grew:
                    seen["why"] = "the rectangle sent moved" if not grew else "the rectangle sent stayed"
                    return False
                if mode == "inline" and composing:
                    # The box draws it: underlined from the rectangle on,
                    # the caret after it; Fcitx shows no window of its own.
                    row = ay + ah - 1
                    n = underline(shot, ax, row)
                    if panel is not None or n < 3 or dark_at(shot, ax - 1, row):
                        seen["why"] = f"an underline of {n} from the rectangle sent"
                        return False
                    if not all(dark_at(shot, ax + n - 1, y) for y in range(ay, ay + ah)):
                        seen["why"] = "no caret after the composition"
                        return False
                    seen["composition"] = shot[ay:ay + ah, ax:ax + n]
                else:
                    if carets != [(ax, ay, ah)]:
                        seen["why"] = "the caret drawn is not the rectangle sent"
                        return False
                    if not composing:
                        seen["why"] = "a window of Fcitx's"
                        return panel is None
                    if panel is None or panel[:2] != (ax, ay + ah):
                        seen["why"] = "Fcitx's window not at the caret"
                        return False
                    px, py, pw, ph = panel
                    seen["composition"] = shot[py:py + ph, px:px + pw]
                # A mark that changes the composition in place (u then "):
                # another picture of it.
                seen["why"] = "the composition's picture unchanged"
                return grew or before is None or not np.array_equal(seen["composition"], before)
            try:
                wait_for(f"step {i} ({key})", settled)
            except Fault:
                if seen.get("shot") is not None:
                    Image.fromarray(seen["shot"]).save(os.path.join(art, f"step{i:02d}-failed.png"))
                raise Fault(f"after {key} ({mode}): {seen.get('why')}; the caret drawn at "
                            f"{seen.get('carets')} (x, top, height), the rectangle sent "
                            f"{seen.get('rect')} (in the surface at {x0} {y0}), before at {anchor}; "
                            f"Fcitx's window at {seen.get('panel')}; composing: {composing}")
            anchor = seen["anchor"]
            before = seen.get("composition") if composing else None
            shown = text
            Image.fromarray(seen["shot"]).save(os.path.join(art, f"step{i:02d}.png"))
            note(f"{key}: rectangle sent {seen['rect']}, caret drawn {seen['carets']}, "
                 f"Fcitx's window {seen['panel']}")

        # A program that falls behind: while it is stopped, a letter typed as
        # a key and a composed one, committed by the key after it, wait in
        # its connection and come in one pump, in the order sent.
        program.send_signal(signal.SIGSTOP)
        run("xdotool", "key", "--delay", "60", *BEHIND)
        time.sleep(0.5)
        program.send_signal(signal.SIGCONT)
        note(f"typed {BEHIND} while the probe was stopped")
        run("xdotool", "key", "Escape")
        wait_for("the probe's end", lambda: program.poll() is not None)
        got = open(typed).read().strip() if os.path.exists(typed) else "-"
        text = STEPS[-1][2] + BEHIND_TEXT
        expected = text.encode("cp1252").hex()
        note(f"bytes {got}, expected {expected}")
        if got != expected:
            raise Fault(f"the box holds {got}, expected {expected} ({text!r} in 1252)")
        with open(wayland_log, encoding="utf-8", errors="replace") as f:
            commits = COMMIT.findall(f.read())
        note(f"committed through text-input-v3: {commits}")
        if not all(c in commits for c in COMPOSED):
            raise Fault(f"text-input-v3 committed {commits}: not each of {COMPOSED}")
        where = "its window" if mode == "window" else "the box's drawing of it"
        print(f"ime-wayland: {mode_name}: passed ({len(STEPS)} keys composed through Fcitx on {compositor}, "
              f"{where} at the caret {sum(s[1] for s in STEPS)} times, bytes {got})")
        status = 0
    except (Fault, subprocess.TimeoutExpired) as e:
        note(f"FAILED: {e}")
        shot = screen.look()
        if shot is not None:
            Image.fromarray(shot).save(os.path.join(art, "failed.png"))
        print(f"ime-wayland: {mode_name}: FAILED: {e} (see {art})")
    finally:
        if program and program.poll() is None:
            program.terminate()
            try:
                program.wait(5)
            except subprocess.TimeoutExpired:
                program.kill()
    return status


if __name__ == "__main__":
    sys.exit(main())
