#!/usr/bin/env python3
"""Prints the tables of ./bench.sh: each benchmark figure beside its
references from the same run, with the ratio and the goal, for every build
given (label=file.json); the other figures of the builds side by side; and,
with --latency FILE, the latency, CPU and memory measurements of
bench/latency.sh against their goals. Missed goals are marked MISSED. The
goals are those of the native build (the stand-in); the Windows build's
figures under Wine are shown beside them. With --wayland FILE, the program
on a Wayland compositor (bench/wayland.sh) beside the X server alone."""
import argparse
import json
import statistics

# figure, reference, goal for figure / reference (None: shown only)
PAIRS = [
    ("BM_PrintText", "BM_Reference_SdlKeyedBlits", 0.55),
    ("BM_PrintText", "BM_PrintText_FloorRowCopy", 2.1),
    ("BM_ReloadBitmapSurface", "BM_Reference_SdlScaledBlit", 0.10),
    ("BM_ReloadBitmapSurface", "BM_Reference_FrameCopy", 4.5),
]


def load(path):
    runs = {}
    with open(path) as f:
        benchmarks = json.load(f)["benchmarks"]
    # Repeated runs give their median; single runs their one figure.
    medians = any(b.get("aggregate_name") == "median" for b in benchmarks)
    for b in benchmarks:
        if medians:
            if b.get("aggregate_name") != "median":
                continue
            name = b["run_name"]
        else:
            if b.get("run_type", "iteration") != "iteration":
                continue
            name = b["name"]
        scale = {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
        runs[name] = b["real_time"] * scale
    return runs


def mark(ok):
    return "" if ok else "MISSED"


def benchmark_tables(builds):
    print(f"{'build':7} {'figure':24} {'us':>9}   {'reference':28} {'us':>9} {'ratio':>6} {'goal':>7}")
    for label, runs in builds:
        for figure, ref, goal in PAIRS:
            if figure not in runs or ref not in runs:
                continue
            a, b = runs[figure], runs[ref]
            ratio = a / b
            # The goals are the stand-in's; other builds run on the real
            # platform's implementation (Wine's), shown beside it.
            ours = label == "native"
            print(f"{label:7} {figure:24} {a:9.1f}   {ref:28} {b:9.1f} {ratio:6.2f} "
                  f"{('<= ' + str(goal)) if ours else '':>7} {mark(ratio <= goal or not ours)}")
    paired = {name for pair in PAIRS for name in pair[:2]}
    names = sorted({n for _, runs in builds for n in runs} - paired)
    if names:
        print()
        print(f"{'figure':28} " + " ".join(f"{label + ' us':>12}" for label, _ in builds))
        for name in names:
            cells = [f"{runs[name]:12.3f}" if name in runs else f"{'-':>12}" for _, runs in builds]
            print(f"{name:28} " + " ".join(cells))


def percentile(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def read_lines(path):
    lines = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("{"):
                entry = json.loads(line)
                lines[(entry["label"], entry.get("probe", ""))] = entry
    return lines


def wayland_table(path, x11_path):
    """The program on weston (bench/wayland.sh), through SDL's Wayland driver
    and through XWayland, beside the X server without a compositor
    (bench/latency.sh, when given): figures only, no goals."""
    lines = read_lines(path)
    x11 = read_lines(x11_path) if x11_path else {}
    columns = [("Xvfb, openbox", x11, "present", "program-dummy"),
               ("weston, Wayland driver", lines, "present-wayland", "program-wayland"),
               ("weston, XWayland", lines, "present-xwayland", "program-xwayland")]
    print()
    print(f"{'native, 1920x1080, read off the screen (weston: its output)':56} "
          + " ".join(f"{name:>24}" for name, *_ in columns))

    def row(what, cell):
        cells = []
        for _, source, present, program in columns:
            try:
                cells.append(cell(source, present, program))
            except (KeyError, ValueError, TypeError, statistics.StatisticsError):
                cells.append("-")
        print(f"{what:56} " + " ".join(f"{c:>24}" for c in cells))

    def spread(values):
        return f"median {statistics.median(values):.0f} max {max(values):.0f} ms"

    def present(source, label, _):
        entry = source[(label, "present")]
        ms, missed = entry["ms"], entry["missed"]
        lost = f" ({missed} lost)" if missed else ""
        return f"p50 {percentile(ms, 50):.1f} p95 {percentile(ms, 95):.1f} ms{lost}"

    def program(key):
        return lambda source, _, label: spread(source[(label, "")][key])

    def memory(source, _, label):
        kb = source[(label, "")]["vm_hwm_kb"]
        if kb <= 0:
            raise ValueError
        return f"{kb / 1024:.1f} MB"

    def cpu(source, _, label):
        percent = source[(label, "")]["idle_cpu_percent"]
        if percent < 0:
            raise ValueError
        return f"{percent:.2f} % of a core"

    runs = max((len(lines.get((label, ""), {}).get("start_to_dialog_ms", []))
                for label in ("program-wayland", "program-xwayland")), default=0)
    row(f"process start until the dialog shows ({runs} runs)", program("start_to_dialog_ms"))
    row("dialog gone until the flip shows", program("close_to_flip_ms"))
    row("Escape on the dialog until the flip shows", program("key_to_flip_ms"))
    row("blit onto the primary surface until on the screen", present)
    row("peak resident memory of a run (VmHWM)", memory)
    row("CPU with the last picture on screen, over 10 s", cpu)
    for label in ("program-wayland", "program-xwayland"):
        run = lines.get((label, ""))
        if run and (run["failures"] or any(code != 0 for code in run["exit_codes"])):
            print(f"  {label}: {run['failures']} runs failed, exit codes {run['exit_codes']} MISSED")


def latency_table(path):
    lines = read_lines(path)
    print()
    print(f"{'measurement (native, Xvfb 1920x1080)':66} {'figure':42} {'goal':>14}")

    def row(what, figure, goal, ok):
        print(f"{what:66} {figure:42} {goal:>14} {mark(ok)}")

    def samples(label, probe):
        entry = lines.get((label, probe))
        return (entry["ms"], entry["missed"]) if entry else (None, 0)

    ms, missed = samples("present", "present")
    if ms is not None:
        p95 = percentile(ms, 95)
        row("blit onto the primary surface until on screen",
            f"p50 {percentile(ms, 50):.1f} p95 {p95:.1f} ms" + (f" ({missed} lost)" if missed else ""),
            "p95 <= 16.7 ms", p95 <= 1000 / 60 and not missed)
    ms, missed = samples("present-window", "present-window")
    if ms is not None:
        p95 = percentile(ms, 95)
        row("the same in a window, 900x500 enlarged 2x to 1800x1000",
            f"p50 {percentile(ms, 50):.1f} p95 {p95:.1f} ms" + (f" ({missed} lost)" if missed else ""),
            "p95 <= 16.7 ms", p95 <= 1000 / 60 and not missed)
    for label, what in (("sound-dummy", "SDL dummy driver"), ("sound-pipewire", "PipeWire, SDL pipewire"),
                        ("sound-pipewire-pulse", "PipeWire, SDL pulseaudio"),
                        ("sound-pulse", "PulseAudio null sink")):
        ms, missed = samples(label, "sound")
        if ms is None:
            continue
        p95 = percentile(ms, 95)
        row(f"PlaySoundA async until first sample out, {what}",
            f"p50 {percentile(ms, 50):.1f} p95 {p95:.1f} max {max(ms):.0f} ms"
            + (f" ({missed} lost)" if missed else ""), "p95 <= 10 ms", p95 <= 10 and not missed)
        first, _ = samples(label, "first_sound")
        if first:
            row(f"  the first sound, which opens the device", f"{first[0]:.1f} ms", "<= 10 ms",
                first[0] <= 10)
    # Through a sound server: until the sound's onset at the server's output.
    servers = (("pipewire", "PipeWire, SDL pipewire driver", True),
               ("pipewire-pulse", "PipeWire, SDL pulseaudio driver", True),
               ("pulse", "PulseAudio null sink, SDL pulseaudio", False))
    for name, what, goals in servers:
        out = lines.get((f"output-{name}", "output"))
        if not out:
            continue
        peer = lines.get((f"peer-{name}", "output"), {})
        ms, missed = out["ms"], out["missed"]
        p95 = percentile(ms, 95)
        peer_p95 = percentile(peer.get("ms", []), 95)
        lost = f" ({missed} late or lost)" if missed else ""
        row(f"PlaySoundA until onset at the output, {what}",
            f"p50 {percentile(ms, 50):.1f} p95 {p95:.1f} max {max(ms, default=0):.0f} ms{lost}",
            "p95 <= 10 ms" if goals else "", not goals or (p95 <= 10 and not missed))
        first = out.get("first_ms")
        row("  the first sound, which opens the device",
            "not heard" if first is None else f"{first:.1f} ms", "<= 15 ms" if goals else "",
            not goals or (first is not None and first <= 15))
        if peer:
            pm, pmissed = peer["ms"], peer["missed"]
            pfirst = peer.get("first_ms")
            row("  bare SDL2 program, the same way",
                f"p50 {percentile(pm, 50):.1f} p95 {peer_p95:.1f} first "
                + ("-" if pfirst is None else f"{pfirst:.0f}") + " ms"
                + (f" ({pmissed} late or lost)" if pmissed else ""),
                "ours no later" if goals else "",
                not goals or (p95 <= peer_p95 and first is not None
                              and (pfirst is None or first <= pfirst)))
        if "quantum_ms" in out:
            row("  the server's quantum while it played", f"{out['quantum_ms']:.1f} ms", "", True)
        sync = lines.get((f"sync-{name}", "sync"))
        if sync:
            offsets = [o for o in sync["offsets_ms"] if o is not None]
            unpaired = len(sync["offsets_ms"]) - len(offsets)
            if offsets:
                size = percentile([abs(o) for o in offsets], 95)
                worst = max(offsets, key=abs)
                row(f"glyph on screen until its click's onset, {what}",
                    f"p50 {percentile(offsets, 50):+.1f} |p95| {size:.1f} worst {worst:+.0f} ms"
                    + (f" ({unpaired} unpaired)" if unpaired > 1 else ""),
                    "|p95| <= 10 ms" if goals else "", not goals or size <= 10)

    ms, _ = samples("sleep", "sleep")
    if ms is not None:
        p99 = percentile(ms, 99)
        row("Sleep(n) overshoot", f"p50 {percentile(ms, 50):.2f} p99 {p99:.2f} ms", "p99 <= 2 ms",
            p99 <= 2)
    for label, what in (("program-dummy", "SDL dummy audio"), ("program-pipewire", "PipeWire"),
                        ("program-pipewire-pulse", "PipeWire (pulse)"),
                        ("program-pulse", "PulseAudio")):
        run = lines.get((label, ""))
        if not run:
            continue
        dialog, flip = run["start_to_dialog_ms"], run["close_to_flip_ms"]
        if label == "program-dummy":
            if dialog:
                row(f"process start until the dialog shows ({len(dialog)} runs)",
                    f"median {statistics.median(dialog):.0f} max {max(dialog):.0f} ms", "<= 150 ms",
                    max(dialog) <= 150)
            if flip:
                row(f"dialog closed until the flip shows ({len(flip)} runs)",
                    f"median {statistics.median(flip):.0f} max {max(flip):.0f} ms", "<= 1030 ms",
                    statistics.median(flip) <= 1030)
            if run["vm_hwm_kb"] > 0:
                mb = run["vm_hwm_kb"] / 1024
                row("peak resident memory of a run (VmHWM)", f"{mb:.1f} MB", "<= 40 MB", mb <= 40)
        if run["idle_cpu_percent"] >= 0:
            cpu = run["idle_cpu_percent"]
            row(f"CPU with the last picture on screen, {what}",
                f"{cpu:.2f} % of a core over {run['idle_seconds']} s", "<= 1 %", cpu <= 1)
            threads = run.get("idle_cpu_by_thread", {})
            if threads:
                row("  by thread", ", ".join(f"{name} {p:.2f}" for name, p in sorted(threads.items())),
                    "", True)
        if run["failures"] or any(code != 0 for code in run["exit_codes"]):
            row(f"  runs that failed or did not end with code 0 ({what})",
                f"{run['failures']} failed, exit codes {run['exit_codes']}", "none", False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="*", help="label=benchmark.json")
    parser.add_argument("--latency", help="the output of bench/latency.sh")
    parser.add_argument("--wayland", help="the output of bench/wayland.sh")
    args = parser.parse_args()
    builds = [(label, load(path)) for label, path in (b.split("=", 1) for b in args.builds)]
    if builds:
        benchmark_tables(builds)
    if args.latency:
        latency_table(args.latency)
    if args.wayland:
        wayland_table(args.wayland, args.latency)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
