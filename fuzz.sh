#!/usr/bin/env bash
# Runs every fuzzer for as long as asked (seconds each, default 60), from the
# committed seed corpus. Usage: ./fuzz.sh [seconds] [fuzzer-name...]
set -euo pipefail
cd "$(dirname "$0")"
source fuzz/flags.sh
seconds=${1:-60}
shift || true
scripts/install-deps.sh test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j"$(nproc)" >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in build/fuzz/fuzz/fuzz_*; do names+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi
status=0
for name in "${names[@]}"; do
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  echo "=== fuzz $name for ${seconds}s"
  build/fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" "${FUZZ_FLAGS[@]}" \
    "$work" fuzz/corpus/"$name" 2>&1 | tail -n 4 || status=1
done
exit $status
