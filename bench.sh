#!/usr/bin/env bash
# Builds and runs the benchmarks and prints one table: each figure beside
# its references from the same run, with the ratio. Then the latency and
# memory measurements of the native program on Xvfb, when present.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
out=build/bench-results
mkdir -p "$out"
cmake -S . -B build/bench -DQUORBEL_TESTS=OFF -DQUORBEL_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target quorbel_bench -j"$(nproc)" >/dev/null
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/bench/bench/quorbel_bench \
  --benchmark_min_time=0.5 --benchmark_format=json --benchmark_out="$out/native.json" \
  --benchmark_out_format=json >/dev/null 2>&1
python3 bench/tools/table.py native="$out/native.json"
if [ -x bench/latency.sh ]; then
  bench/latency.sh
fi
