#!/usr/bin/env python3
"""The keys that type a text, for xdotool key.

  keys.py composed TEXT   each character that has a compose sequence in X's
                          UTF-8 compose table as that sequence (a dead key's
                          when there is one, else one starting with Compose,
                          Multi_key); every other character as its own key
  keys.py plain TEXT      every character as its own key
  keys.py bind TEXT KEYMAP
                          xmodmap's expressions that bind the characters of
                          TEXT that the layout has on no key and level (the
                          layout as `xkbcomp -xkb` writes it, in KEYMAP) to
                          the keypad's keys and F1 to F10, which the texts do
                          not need, so that the layout has them

Keys are named as X names keysyms: a character by its code (U00E4), which
xdotool binds to a spare key when the layout has none for it.
"""
import re
import sys

COMPOSE = "/usr/share/X11/locale/en_US.UTF-8/Compose"
# Keysyms of the sequences used: the dead keys, Compose, and the ASCII
# ones a keyboard has, named as X names them.
ASCII_NAMES = {
    "space": " ", "exclam": "!", "quotedbl": '"', "numbersign": "#", "dollar": "$",
    "percent": "%", "ampersand": "&", "apostrophe": "'", "parenleft": "(",
    "parenright": ")", "asterisk": "*", "plus": "+", "comma": ",", "minus": "-",
    "period": ".", "slash": "/", "colon": ":", "semicolon": ";", "less": "<",
    "equal": "=", "greater": ">", "question": "?", "at": "@", "bracketleft": "[",
    "backslash": "\\", "bracketright": "]", "asciicircum": "^", "underscore": "_",
    "grave": "`", "braceleft": "{", "bar": "|", "braceright": "}", "asciitilde": "~",
}


def usable(keysym):
    return (keysym == "Multi_key" or keysym.startswith("dead_") or keysym in ASCII_NAMES
            or re.fullmatch(r"[A-Za-z0-9]", keysym) is not None)


def sequences():
    best = {}
    line_re = re.compile(r'^((?:<\w+>\s*)+):\s*"((?:[^"\\]|\\.)+)"')
    with open(COMPOSE, encoding="utf-8") as f:
        for line in f:
            m = line_re.match(line)
            if not m:
                continue
            keys = re.findall(r"<(\w+)>", m.group(1))
            text = m.group(2)
            if len(text) != 1 or not all(usable(k) for k in keys):
                continue
            # A dead key's sequence first, then the shortest.
            rank = (0 if keys[0].startswith("dead_") else 1, len(keys))
            if text not in best or rank < best[text][0]:
                best[text] = (rank, keys)
    return {text: keys for text, (rank, keys) in best.items()}


def key_of(ch):
    return "U%04X" % ord(ch)


KEYSYMDEF = "/usr/include/X11/keysymdef.h"


def keysym_chars():
    """Keysym names and the characters X says they are."""
    names = {}
    define = re.compile(r"#define XK_(\w+)\s+0x[0-9a-fA-F]+\s*/\*[ (]*U\+([0-9A-Fa-f]+)")
    with open(KEYSYMDEF, encoding="utf-8") as f:
        for line in f:
            m = define.match(line)
            if m:
                names[m.group(1)] = chr(int(m.group(2), 16))
    return names


def bind(text, keymap):
    named = keysym_chars()
    have = set()
    # Keys of every PC keyboard (X.org's evdev keycodes), which the platform
    # knows: a key it does not know types nothing there. The keypad's
    # thirteen, F1 to F10.
    spare = list(range(79, 92)) + list(range(67, 77))
    with open(keymap, encoding="utf-8") as f:
        for group in re.findall(r"\[([^\]]*)\]", f.read()):
            for sym in (s.strip() for s in group.split(",")):
                if sym in named:
                    have.add(named[sym])
                elif re.fullmatch(r"U[0-9A-Fa-f]{4,6}", sym):
                    have.add(chr(int(sym[1:], 16)))
                elif len(sym) == 1:
                    have.add(sym)
    missing = sorted({ch for ch in text if ord(ch) >= 0x80 and ch not in have})
    if len(missing) > len(spare):
        sys.exit("keys.py: more characters to bind than spare keys")
    for code, ch in zip(spare, missing):
        print("keycode %d = %s" % (code, key_of(ch)))


def main():
    mode, text = sys.argv[1], sys.argv[2]
    if mode == "bind":
        bind(text, sys.argv[3])
        return
    table = sequences() if mode == "composed" else {}
    out = []
    for ch in text:
        if ord(ch) >= 0x80 and ch in table:
            for k in table[ch]:
                named = k == "Multi_key" or k.startswith("dead_")
                out.append(k if named else key_of(ASCII_NAMES.get(k, k)))
        else:
            out.append(key_of(ch))
    print(" ".join(out))


if __name__ == "__main__":
    main()
