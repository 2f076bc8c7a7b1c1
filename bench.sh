#!/usr/bin/env bash
# Builds and runs the benchmarks and prints the tables: each figure beside
# its references from the same run, with the ratio and the goal; the native
# build (Google Benchmark, SDL2 references) and the Windows build under Wine
# (the same benchmark sources on bench/chrono_runner); then the latency, CPU
# and memory of the native program on an X server (bench/latency.sh) and on
# a Wayland compositor, weston, through SDL's Wayland driver and through
# XWayland (bench/wayland.sh); last the web build in headless Chromium
# (bench/web.mjs, bench/web-bench.mjs).
# BENCH_MIN_TIME sets each benchmark's minimum time in seconds (0.5);
# BENCH_REPETITIONS how many times each native one runs, interleaved at
# random with the others, its median being its figure (5);
# BENCH_SKIP="wine latency wayland web" leaves parts out. The builds are the presets
# bench, bench-windows and bench-web (build/bench, build/bench-windows,
# build/bench-web). Results go to build/bench-results.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
out=build/bench-results
mkdir -p "$out"
min_time=${BENCH_MIN_TIME:-0.5}
repetitions=${BENCH_REPETITIONS:-5}
skip=" ${BENCH_SKIP:-} "
jobs=$(nproc)
native=build/bench
windows=build/bench-windows

echo "Building the benchmarks (native and Windows)..." >&2
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs" --target quorbel quorbel_bench quorbel_blit_check \
  quorbel_latency_probes quorbel_program_run quorbel_sdl_peer quorbel_pipewire_capture \
  quorbel_monitor_capture >/dev/null
if [[ $skip != *" wine "* ]]; then
  cmake --preset bench-windows >/dev/null
  cmake --build --preset bench-windows -j"$jobs" --target quorbel_bench >/dev/null
fi

# The figures are of blits that give SDL2's pixels: checked first.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$native"/bench/quorbel_blit_check >&2

echo "Native benchmarks..." >&2
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$native"/bench/quorbel_bench \
  --benchmark_min_time="$min_time" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$out/native.json" --benchmark_out_format=json \
  >/dev/null 2>&1
builds=(native="$out/native.json")

if [[ $skip != *" wine "* ]]; then
  echo "Windows benchmarks under Wine..." >&2
  (
    source scripts/xvfb.sh
    start_xvfb 1920x1080x24
    repo=$PWD
    cd "$windows/bench"
    "$repo/cmake/wine-run.sh" ./quorbel_bench.exe --benchmark_min_time="$min_time" \
      --benchmark_out="$repo/$out/wine.json" >/dev/null 2>&1
  )
  builds+=(wine="$out/wine.json")
fi

latency=()
if [[ $skip != *" latency "* ]]; then
  echo "Latency, CPU and memory of the native program on Xvfb (about two minutes)..." >&2
  bench/latency.sh "$native" "$out/latency.jsonl"
  latency=(--latency "$out/latency.jsonl")
fi

if [[ $skip != *" wayland "* ]]; then
  echo "The native program on weston, Wayland and XWayland (about three minutes)..." >&2
  bench/wayland.sh "$native" "$out/wayland.jsonl"
  latency+=(--wayland "$out/wayland.jsonl")
fi

python3 bench/tools/table.py "${builds[@]}" "${latency[@]}" | tee "$out/table.txt"
if [[ $skip != *" latency "* ]]; then
  # Each glyph against its click, over the banner (docs/media/ keeps a copy).
  /usr/bin/python3 bench/tools/plot_sync.py "$out/latency.jsonl" "$out/glyph-click.png" &&
    echo "plot: $out/glyph-click.png" >&2
fi

# The web build in headless Chromium: the page's own figures, and PrintText and
# the backdrop in the browser against the native figures of this same run.
if [[ $skip != *" web "* ]]; then
  echo "The web build in Chromium (about two minutes)..." >&2
  [ -d tests/web/node_modules/playwright-core ] ||
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) >&2
  cmake --preset web >/dev/null && cmake --build --preset web -j"$jobs" >/dev/null
  web_bench=build/bench-web
  cmake --preset bench-web >/dev/null
  cmake --build --preset bench-web -j"$jobs" --target quorbel_bench >/dev/null
  {
    echo
    node bench/web.mjs build/web "$out/web.json" 5 2>/dev/null
    node bench/web-bench.mjs "$web_bench/bench-site" "$out/web-bench.json" \
      'BM_PrintText$|BM_ReloadBitmapSurface$' "$min_time" >/dev/null 2>&1
    python3 - "$out/native.json" "$out/web-bench.json" <<'PY'
import json, sys
native = {b["name"].removesuffix("_median"): b["real_time"]
          for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].endswith("_median")}
web = json.load(open(sys.argv[2]))
goals = {"BM_PrintText": 2.0}
for name in ("BM_PrintText", "BM_ReloadBitmapSurface"):
    if name in native and name in web:
        ratio = web[name] / native[name]
        goal = f"  (goal <= {goals[name]:.1f}x)" if name in goals else ""
        print(f"  {name:24} web {web[name]:9.1f} us, native {native[name]:9.1f} us: {ratio:4.2f}x{goal}")
    else:
        print(f"  {name:24} missing from a build's figures")
PY
  } | tee -a "$out/table.txt"
fi
