#!/usr/bin/env python3
"""The bytes each build gave for each string, as a Markdown table.
Usage: table.py strings.tsv bytes.tsv [more bytes.tsv...]"""
import sys


def main():
    strings = [l.rstrip("\n").split("\t") for l in open(sys.argv[1], encoding="utf-8")
               if l.strip() and not l.startswith("#")]
    got = {}
    builds = []
    for path in sys.argv[2:]:
        for line in open(path, encoding="utf-8"):
            name, way, who, hexed = line.rstrip("\n").split("\t")
            got[(name, way, who)] = hexed
            if who not in builds:
                builds.append(who)
    print("| string | way | " + " | ".join(builds) + " |")
    print("|---|---|" + "---|" * len(builds))
    for name, _layout, text in strings:
        for way in sorted({w for (n, w, _) in got if n == name}):
            cells = []
            for who in builds:
                hexed = got.get((name, way, who), "")
                shown = "" if hexed in ("", "-") else bytes.fromhex(hexed).decode("cp1252", "replace")
                cells.append(f"`{hexed}` {shown}")
            print(f"| {name}: {text} | {way} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
