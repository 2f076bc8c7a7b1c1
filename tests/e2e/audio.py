#!/usr/bin/env python3
"""Finds the program's sounds in a captured output and checks their order.

Each sound in the capture is found by normalised cross-correlation with the
two wave files: wherever a stretch of the capture has the shape of the key
strike or of the carriage return (whatever its loudness), one of them began
there. The sequence found must be the banner's: a key strike for each glyph
and each blank, a carriage return for each line feed.

The capture is raw samples (SDL's disk driver) or a wave file. Its sample
format is not taken on trust: each plausible reading of the bytes is tried
and the one in which the sounds are found best is kept.
"""

import argparse
import json
import os
import sys
import wave

import numpy as np

import picture

# A stretch this much like a sound counts as the sound.
LIKENESS = 0.6
# Sounds follow each other no faster than a key strike lasts.
MIN_GAP_S = 0.05
# Enough of the carriage return to tell it from a key strike.
TEMPLATE_S = 0.2
FORMATS = [(kind, channels, rate) for rate in (44100, 48000, 22050) for kind in ("s16", "f32")
           for channels in (1, 2)]


def read_wave(path):
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        data = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError("%s: %d-byte samples" % (path, width))
    x = np.frombuffer(data, dtype="<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, channels).mean(axis=1), rate


def decode(data, kind, channels):
    dtype = "<i2" if kind == "s16" else "<f4"
    n = len(data) // np.dtype(dtype).itemsize // channels * channels
    with np.errstate(invalid="ignore", over="ignore"):
        x = np.frombuffer(data[:n * np.dtype(dtype).itemsize], dtype=dtype).astype(np.float64)
    if kind == "s16":
        x /= 32768.0
    x = np.nan_to_num(x, nan=0.0, posinf=0.0, neginf=0.0)
    return x.reshape(-1, channels).mean(axis=1)


def resample(x, rate_from, rate_to):
    if rate_from == rate_to:
        return x
    n = int(round(len(x) * rate_to / rate_from))
    return np.interp(np.arange(n) * rate_from / rate_to, np.arange(len(x)), x)


def likeness(signal, template):
    """Normalised cross-correlation of the template at each start in the signal."""
    t = template - template.mean()
    n, m = len(signal), len(t)
    if n < m:
        return np.zeros(0)
    size = 1 << int(np.ceil(np.log2(n + m)))
    corr = np.fft.irfft(np.fft.rfft(signal, size) * np.conj(np.fft.rfft(t, size)), size)[:n - m + 1]
    c = np.concatenate(([0.0], np.cumsum(signal)))
    c2 = np.concatenate(([0.0], np.cumsum(signal * signal)))
    s = c[m:] - c[:-m]
    s2 = c2[m:] - c2[:-m]
    energy = np.maximum(s2 - s * s / m, 0.0)
    norm = np.sqrt(energy) * np.linalg.norm(t)
    out = np.zeros_like(corr)
    loud = norm > 1e-9 * max(1.0, m)
    out[loud] = corr[loud] / norm[loud]
    return out


def peaks(score, threshold, min_gap):
    """Starts where the score tops the threshold, the best of each cluster."""
    found = []
    candidates = np.flatnonzero(score > threshold)
    if candidates.size == 0:
        return found
    # Split into clusters of nearby candidates and keep each cluster's best.
    breaks = np.flatnonzero(np.diff(candidates) > min_gap)
    for group in np.split(candidates, breaks + 1):
        found.append(int(group[np.argmax(score[group])]))
    return found


def find_sounds(signal, rate, key, cr):
    # Silence after the end, so that a sound near it is weighed in full.
    signal = np.concatenate((signal, np.zeros(max(len(key), len(cr)))))
    k = likeness(signal, key)
    c = likeness(signal, cr)
    n = min(len(k), len(c))
    k, c = k[:n], c[:n]
    best = np.maximum(k, c)
    events = []
    for start in peaks(best, LIKENESS, int(MIN_GAP_S * rate)):
        events.append({"t": round(start / rate, 4), "sound": "K" if k[start] >= c[start] else "C",
                       "likeness": round(float(best[start]), 3)})
    return events


def expected_sequence(without=""):
    """The banner's sounds in order, leaving out the kinds in `without` (a
    sound whose file cannot be played is not heard)."""
    seq = ""
    for c in picture.BANNER:
        if c == 0x0A:
            seq += "C"
        elif 0x20 <= c <= 0x7F:
            seq += "K"
    return "".join(s for s in seq if s not in without)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--capture", required=True)
    p.add_argument("--format", default="auto",
                   help="auto, wav, or KIND:CHANNELS:RATE with KIND s16 or f32")
    p.add_argument("--key", required=True)
    p.add_argument("--carriage-return", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--without", default="", choices=["", "K", "C"],
                   help="expect no key strikes (K) or no carriage returns (C)")
    p.add_argument("--strikes-may-miss", type=int, default=0, metavar="N",
                   help="accept up to N key strikes missing before the last carriage return")
    p.add_argument("--first-may-miss", action="store_true",
                   help="accept the first key strike missing (replaced by the second before "
                   "the device that it opened had started)")
    args = p.parse_args()

    key, key_rate = read_wave(args.key)
    cr, cr_rate = read_wave(args.carriage_return)
    with open(args.capture, "rb") as f:
        data = f.read()

    if args.format == "wav" or data[:4] == b"RIFF":
        # A capture made of several wave files one after another (one for
        # each time the device was opened): their samples, headers left out.
        chunks, rate = [], None
        pos = 0
        while pos + 44 <= len(data) and data[pos:pos + 4] == b"RIFF":
            ch = int.from_bytes(data[pos + 22:pos + 24], "little")
            rate = int.from_bytes(data[pos + 24:pos + 28], "little")
            bits = int.from_bytes(data[pos + 34:pos + 36], "little")
            fmt_tag = int.from_bytes(data[pos + 20:pos + 22], "little")
            nxt = data.find(b"RIFF", pos + 44)
            end = nxt if nxt > 0 else len(data)
            chunks.append(decode(data[pos + 44:end], "f32" if fmt_tag == 3 or bits == 32 else "s16", ch))
            pos = end
        readings = [("wav", rate, np.concatenate(chunks))]
    elif args.format == "auto":
        readings = [("%s:%d:%d" % f, f[2], decode(data, f[0], f[1])) for f in FORMATS]
    else:
        kind, channels, rate = args.format.split(":")
        readings = [(args.format, int(rate), decode(data, kind, int(channels)))]

    results = []
    for name, rate, signal in readings:
        kt = resample(key, key_rate, rate)[:int(TEMPLATE_S * rate)]
        ct = resample(cr, cr_rate, rate)[:int(TEMPLATE_S * rate)]
        events = find_sounds(signal, rate, kt, ct)
        score = sum(e["likeness"] for e in events)
        results.append((score, name, rate, len(signal), events))
    score, name, rate, frames, events = max(results, key=lambda r: r[0])

    got = "".join(e["sound"] for e in events)
    want = expected_sequence(args.without)
    gaps = [round(b["t"] - a["t"], 3) for a, b in zip(events, events[1:])
            if a["sound"] == "K" and b["sound"] == "K"]
    report = {
        "format": name,
        "seconds": round(frames / rate, 2),
        "key_strikes": got.count("K"),
        "carriage_returns": got.count("C"),
        "sequence": got,
        "expected": want,
        "min_likeness": min((e["likeness"] for e in events), default=None),
        "key_to_key_gap_s": {"min": min(gaps, default=None), "max": max(gaps, default=None)},
        "events": events,
    }
    with open(os.path.join(args.out, "audio.json"), "w") as f:
        json.dump(report, f, indent=1)
    short = {k: v for k, v in report.items() if k != "events"}
    print(json.dumps(short))
    if args.first_may_miss and want.startswith("K") and got == want[1:]:
        return 0
    return 0 if got == want or missing_strikes(got, want, args.strikes_may_miss) else 1


def missing_strikes(got, want, most):
    """Whether `got` is `want` with at most `most` key strikes left out, all
    of them before the last carriage return (so that the end is all there)."""
    if most <= 0 or "C" not in want:
        return False
    cut = want.rindex("C")
    tail = want[cut:]
    if not got.endswith(tail):
        return False
    head, wanted_head = got[:len(got) - len(tail)], want[:cut]
    if head.count("C") != wanted_head.count("C") or len(wanted_head) - len(head) > most:
        return False
    # `head` must be `wanted_head` with some K left out: a subsequence.
    rest = iter(wanted_head)
    return all(c in rest for c in head)


if __name__ == "__main__":
    sys.exit(main())
