#!/usr/bin/env python3
"""Finds the sounds in a recording of the sound server's output (made by
bench/latency/pipewire_capture.cpp or monitor_capture.cpp) and times them
against what asked for them, for bench/latency.sh. Prints one JSON line.

  requests  --requests FILE: the requests' times printed by the latency
            probe or the bare SDL2 program; reports each request until its
            sound's onset at the server's output ("ms", sorted; the first
            request, which opened the device, apart as "first_ms").
  banner    --damage FILE: the screen's changes after the flip printed by
            quorbel_program_run; reports, for each glyph of the banner in
            order, its click's onset less the moment the glyph was on the
            screen ("offsets_ms").

Each onset is found as tests/e2e/audio.py finds the program's sounds: where
the recording is most like the start of the key strike's (or the carriage
return's) wave, by normalised cross-correlation. The onset's time is that
of its frame at the server's output: exactly the graph cycle's time plus the
frames before it in the cycle for PipeWire; for PulseAudio, from the
server's word for the latency each time samples arrived (the median of those
around it).
"""
import argparse
import json
import os
import sys

import numpy as np

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import audio  # noqa: E402
import picture  # noqa: E402


def load_capture(path):
    """The samples, their rate, a function from frame to monotonic ns, and
    the server's buffers while it recorded (each one's time in ns and size
    in frames; PipeWire only)."""
    with open(path + ".meta") as f:
        meta = json.load(f)
    samples = np.fromfile(path, dtype="<f4").astype(np.float64)
    rate = meta["rate"]
    points = np.loadtxt(path + ".points", ndmin=2)
    frames, ns = points[:, 0], points[:, 1]
    if meta.get("anchors") == "cycles":
        def at(frame):
            i = max(0, int(np.searchsorted(frames, frame, side="right")) - 1)
            return ns[i] + (frame - frames[i]) * 1e9 / rate
        sizes = np.stack((ns[:-1], np.diff(frames)), axis=1)
    else:
        # The server's word varies from one arrival to the next, jumps (by
        # over a second while PulseAudio's null sink holds a new stream's
        # second buffer back) and drifts: each frame's time is the median of
        # the estimates of the half second around it.
        offsets = ns - frames * 1e9 / rate

        def at(frame):
            near = np.abs(frames - frame) <= rate / 2
            if not near.any():
                near = np.argsort(np.abs(frames - frame))[:20]
            return float(np.median(offsets[near])) + frame * 1e9 / rate
        sizes = np.array([])
    return samples, rate, at, sizes


def onsets(samples, rate):
    key, key_rate = audio.read_wave(os.path.join(REPO, "assets", "TWSND.wav"))
    cr, cr_rate = audio.read_wave(os.path.join(REPO, "assets", "TWENTERSND.wav"))
    kt = audio.resample(key, key_rate, rate)[:int(audio.TEMPLATE_S * rate)]
    ct = audio.resample(cr, cr_rate, rate)[:int(audio.TEMPLATE_S * rate)]
    return audio.find_sounds(samples, rate, kt, ct)


def read_json_lines(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.startswith("{")]


def requests_report(args, samples, rate, at, sizes):
    requests = next(e["ns"] for e in read_json_lines(args.requests) if e.get("probe") == "requests")
    heard = [at(e["t"] * rate) for e in onsets(samples, rate)]
    # Each request's sound is the first onset after it and before the next
    # request (the probes leave more time between requests than any sound
    # takes to come out; a sound later than that is counted as missed).
    latencies, j = [], 0
    for i, r in enumerate(requests):
        end = requests[i + 1] if i + 1 < len(requests) else float("inf")
        while j < len(heard) and heard[j] < r:
            j += 1
        latencies.append((heard[j] - r) / 1e6 if j < len(heard) and heard[j] < end else None)
    first, rest = latencies[0], [ms for ms in latencies[1:] if ms is not None]
    report = {"probe": "output", "ms": sorted(round(ms, 3) for ms in rest),
              "missed": sum(ms is None for ms in latencies[1:]),
              "first_ms": None if first is None else round(first, 3)}
    if len(sizes):
        # The quantum while the sounds played: the buffers from the first
        # request to the last.
        during = sizes[(sizes[:, 0] >= requests[0]) & (sizes[:, 0] <= requests[-1]), 1]
        if len(during):
            report["quantum_ms"] = round(float(np.median(during)) * 1000 / rate, 3)
    return report


def banner_glyphs():
    """For each glyph of the banner, in order: the glyph and the index (in
    the banner's sounds) of the sound the program asks for right after it
    is drawn (None for the last one). The typewriter plays a glyph's key
    strike, pauses, then draws it: what sounds as a glyph appears is the
    next key's strike, or the carriage return."""
    glyphs, sound = [], 0
    for c in picture.BANNER:
        if c == 0x20 or c == 0x0A:
            sound += 1
        elif 0x21 <= c <= 0x7F:
            sound += 1
            glyphs.append([chr(c), sound])
    total = sound
    return [(g, s if s < total else None) for g, s in glyphs]


def banner_report(args, samples, rate, at, sizes):
    with open(args.damage) as f:
        damage = json.load(f)
    # The flip's own change is reported as the flip is seen; the banner's
    # first glyph comes 80 ms and more after it. One picture sent may be
    # reported as several rectangles: a change is the first of those that
    # follow each other within 4 ms (glyphs are 80 ms and more apart).
    shown, last = [], None
    for t in damage["damage_ns"]:
        if t > damage["flip_ns"] + 20e6 and (last is None or t - last > 4e6):
            shown.append(t)
        last = t
    events = onsets(samples, rate)
    heard = [at(e["t"] * rate) for e in events]
    got = "".join(e["sound"] for e in events)
    glyphs = banner_glyphs()
    report = {"probe": "sync", "glyphs": "".join(g for g, _ in glyphs),
              "screen_changes": len(shown), "sounds": got}
    offsets = []
    if got == audio.expected_sequence() and len(shown) == len(glyphs):
        report["paired"] = "in order"
        for (_, sound), t in zip(glyphs, shown):
            offsets.append(None if sound is None else round((heard[sound] - t) / 1e6, 3))
    else:
        # Something was missed: each glyph with the onset nearest to it,
        # within half the shortest pause between key strikes.
        report["paired"] = "nearest"
        for t in shown:
            near = min(heard, key=lambda h: abs(h - t), default=None)
            offsets.append(None if near is None or abs(near - t) > 40e6 else round((near - t) / 1e6, 3))
    report["offsets_ms"] = offsets
    return report


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["requests", "banner"])
    parser.add_argument("--capture", required=True, help="the recording (its .meta and .points beside it)")
    parser.add_argument("--requests")
    parser.add_argument("--damage")
    args = parser.parse_args()
    samples, rate, at, sizes = load_capture(args.capture)
    report = (requests_report if args.mode == "requests" else banner_report)(args, samples, rate, at, sizes)
    print(json.dumps(report))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
