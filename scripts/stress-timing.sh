#!/usr/bin/env bash
# End-to-end scenarios whose checks depend on timing, run again and again on
# an overloaded machine: twice as many busy processes as cores, and several
# runs at once, each on an X server of its own. Prints each scenario's count
# of passed runs and exits non-zero when any run failed.
#
#   scripts/stress-timing.sh                   50 runs of each of the default scenarios
#   TIMING_RUNS=10 TIMING_JOBS=4 TIMING_LOAD=0 scripts/stress-timing.sh native/sound_pipewire
#
# Artifacts go to build/timing-stress/RUN/BUILD/SCENARIO/.
set -u
cd "$(dirname "$0")/.."
REPO=$PWD
runs=${TIMING_RUNS:-50}
jobs=${TIMING_JOBS:-6}
load=${TIMING_LOAD:-$((2 * $(nproc)))}
out=$REPO/build/timing-stress
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] ||
  scenarios=(native/sound_pipewire native/escape_during_return native/close_while_typing
    windows/close_while_typing)

source tests/e2e/lib.sh
export E2E_NATIVE_DIR E2E_WINDOWS_DIR E2E_WINE_TEMPLATE
if [[ " ${scenarios[*]} " == *" native/"* ]] && [ ! -x "$E2E_NATIVE_DIR/quorbel" ]; then
  cmake --preset native >/dev/null && cmake --build --preset native --target quorbel -j8 || exit 1
fi
if [[ " ${scenarios[*]} " == *" windows/"* ]]; then
  if [ ! -f "$E2E_WINDOWS_DIR/Quorbel.exe" ]; then
    cmake --preset windows >/dev/null && cmake --build --preset windows --target quorbel -j8 || exit 1
  fi
  make_wine_template
fi
rm -rf "$out"
mkdir -p "$out"

source scripts/busy-load.sh
start_load "$load"

for scenario in "${scenarios[@]}"; do
  for ((n = 1; n <= runs; n++)); do echo "$n ${scenario%%/*} ${scenario#*/}"; done
done >"$out/runs.txt"
echo "$runs runs of each of ${scenarios[*]}, $jobs at once, $load busy processes on $(nproc) cores"
started=$(date +%s)
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 bash -c 'E2E_ARTIFACTS='"$out"'/$1 tests/e2e/scenario.sh "$2" "$3"' _ \
  <"$out/runs.txt" >"$out/runs.log" 2>&1
stop_load

failed=0
for scenario in "${scenarios[@]}"; do
  passed=0
  for ((n = 1; n <= runs; n++)); do
    if grep -q '^PASS' "$out/$n/$scenario/result" 2>/dev/null; then
      passed=$((passed + 1))
    else
      echo "  FAILED: $out/$n/$scenario: $(grep -h 'FAIL' "$out/$n/$scenario/steps.log" 2>/dev/null |
        head -2 | tr '\n' ' ')"
    fi
  done
  echo "$scenario: $passed of $runs runs passed"
  failed=$((failed + runs - passed))
done
echo "timing stress: $(($(date +%s) - started)) s; artifacts in $out"
[ "$failed" -eq 0 ]
