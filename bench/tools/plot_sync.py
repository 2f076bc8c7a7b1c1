#!/usr/bin/env python3
"""Plots, from bench/latency.sh's output, each glyph of the banner on the
screen against its click's onset at the sound server's output, one line for
each way to the server, over the banner's glyphs.

  plot_sync.py LATENCY.jsonl OUT.png
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

NAMES = {"pipewire": "PipeWire, SDL pipewire driver",
         "pipewire-pulse": "PipeWire, SDL pulseaudio driver (pipewire-pulse)",
         "pulse": "PulseAudio null sink, SDL pulseaudio driver"}


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    runs = []
    with open(sys.argv[1]) as f:
        for line in f:
            entry = json.loads(line) if line.startswith("{") else {}
            if entry.get("probe") == "sync":
                runs.append(entry)
    if not runs:
        print("no glyph against click measured", file=sys.stderr)
        return 1
    fig, ax = plt.subplots(figsize=(11, 5), dpi=100)
    for run in runs:
        name = run["label"].removeprefix("sync-")
        points = [(i, o) for i, o in enumerate(run["offsets_ms"]) if o is not None]
        ax.plot([i for i, _ in points], [o for _, o in points], marker="o", markersize=3,
                linewidth=1, label=NAMES.get(name, name))
    glyphs = runs[0]["glyphs"]
    ax.set_xticks(range(len(glyphs)))
    ax.set_xticklabels(list(glyphs), fontsize=7, family="monospace")
    ax.axhspan(-10, 10, color="green", alpha=0.08, label="goal: |offset| <= 10 ms")
    ax.axhline(0, color="black", linewidth=0.6)
    ax.set_xlabel("glyph of the banner, in the order typed")
    ax.set_ylabel("click onset at the server's output\nless glyph on the screen (ms)")
    ax.set_title("Each glyph and its click")
    ax.legend(fontsize=8, loc="upper center", bbox_to_anchor=(0.5, -0.2), ncol=2)
    ax.grid(axis="y", alpha=0.3)
    fig.tight_layout()
    fig.savefig(sys.argv[2])
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
