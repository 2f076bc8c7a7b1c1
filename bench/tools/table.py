#!/usr/bin/env python3
"""Prints one table from Google Benchmark JSON files: each figure beside its
references from the same run, with the ratio and the goal."""
import json
import sys

# figure, reference, goal for figure / reference (None: shown only)
PAIRS = [
    ("BM_PrintText", "BM_Reference_SdlKeyedBlits", 0.55),
    ("BM_PrintText", "BM_PrintText_FloorRowCopy", 2.1),
    ("BM_ReloadBitmapSurface", "BM_Reference_SdlScaledBlit", 0.10),
    ("BM_ReloadBitmapSurface", "BM_Reference_FrameCopy", 4.5),
]


def load(paths):
    runs = {}
    for label, path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type", "iteration") != "iteration":
                    continue
                runs[(label, b["name"])] = b["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
    return runs


def main():
    paths = [tuple(a.split("=", 1)) for a in sys.argv[1:]]  # label=file
    runs = load(paths)
    labels = [label for label, _ in paths]
    print(f"{'build':8} {'figure':28} {'us':>10}   {'reference':28} {'us':>10} {'ratio':>7} {'goal':>6}")
    missed = 0
    for label in labels:
        for figure, ref, goal in PAIRS:
            if (label, figure) not in runs or (label, ref) not in runs:
                continue
            a, b = runs[(label, figure)], runs[(label, ref)]
            ratio = a / b
            ok = goal is None or ratio <= goal
            missed += not ok
            print(f"{label:8} {figure:28} {a:10.1f}   {ref:28} {b:10.1f} {ratio:7.2f} "
                  f"{('<=' + str(goal)) if goal else '':>6} {'' if ok else 'MISSED'}")
        for (l, name), t in sorted(runs.items()):
            if l == label and not any(name in (f, r) for f, r, _ in PAIRS):
                print(f"{label:8} {name:28} {t:10.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
