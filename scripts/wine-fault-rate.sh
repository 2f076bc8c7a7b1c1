#!/usr/bin/env bash
# How often a Windows end-to-end run fails under Wine and is run again, and
# why: tests/e2e/run.sh run ROUNDS times as ./test.sh runs it (every scenario
# and its slice of stress runs, several at once), each round's reruns.tsv
# tallied by kind of failure (failure_cause in tests/e2e/lib.sh). Prints the
# count of Windows runs, of those run again and of the reruns that passed,
# then each first run's cause. Exits non-zero when a rerun failed too.
#
#   scripts/wine-fault-rate.sh 4                  4 rounds of the whole suite
#   WINE_RATE_WINDOWS_ONLY=1 WINE_RATE_LOAD=30 scripts/wine-fault-rate.sh 2
#                                                 Windows runs only, 30 busy processes
#   E2E_JOBS=6 taskset -c 0,1 scripts/wine-fault-rate.sh 1
#
# Each round's artifacts stay in build/wine-fault-rate/ROUND/ (the first runs
# of the runs run again as SCENARIO.first-run).
set -u
cd "$(dirname "$0")/.."
REPO=$PWD
rounds=${1:-4}
load=${WINE_RATE_LOAD:-0}
out=$REPO/build/wine-fault-rate
source tests/e2e/lib.sh
export E2E_NATIVE_DIR E2E_WINDOWS_DIR E2E_WINE_TEMPLATE
if [ ! -f "$E2E_WINDOWS_DIR/Quorbel.exe" ]; then
  cmake --preset windows >/dev/null && cmake --build --preset windows --target quorbel -j8 || exit 1
fi
if [ -z "${WINE_RATE_WINDOWS_ONLY:-}" ] && [ ! -x "$E2E_NATIVE_DIR/quorbel" ]; then
  cmake --preset native >/dev/null && cmake --build --preset native --target quorbel -j8 || exit 1
fi
make_wine_template
rm -rf "$out"
mkdir -p "$out"

# Windows runs only: every Windows scenario and the suite's Windows stress
# runs, as E2E_ONLY.
only=()
if [ -n "${WINE_RATE_WINDOWS_ONLY:-}" ]; then
  source tests/e2e/scenarios.sh
  while read -r s; do only+=("windows/$s"); done < <(scenarios_for windows)
fi

source scripts/busy-load.sh
[ "$load" -gt 0 ] && start_load "$load"
echo "$rounds rounds of tests/e2e/run.sh${only[*]:+ (Windows runs only)}, ${E2E_JOBS:-its own number of} runs at once," \
  "$load busy processes, $(nproc) cores"
started=$(date +%s)
for ((round = 1; round <= rounds; round++)); do
  seed=$((RANDOM * 32768 + RANDOM))
  extra=()
  if [ ${#only[@]} -gt 0 ]; then
    while read -r build run; do extra+=("$build/$run"); done < <(stress_runs "$seed" windows 4)
  fi
  # A deadline of its own: a round of the whole suite takes minutes.
  E2E_ARTIFACTS=$out/$round E2E_STRESS_SEED=$seed E2E_ONLY="${only[*]:+${only[*]} ${extra[*]}}" \
    timeout 1800 tests/e2e/run.sh >"$out/$round.log" 2>&1
  echo "round $round: $(grep -m1 '^Windows runs run again' "$out/$round.log" || echo 'no summary')"
done
stop_load

total=0
again=0
passed_again=0
for ((round = 1; round <= rounds; round++)); do
  n=$(sed -n 's/^Windows runs run again: [0-9]* of \([0-9]*\).*/\1/p' "$out/$round.log")
  total=$((total + ${n:-0}))
  while IFS=$'\t' read -r run cause verdict; do
    again=$((again + 1))
    [ "$verdict" = PASS ] && passed_again=$((passed_again + 1))
    printf '%s\t%s\t%s\t%s\n' "$round" "$run" "$cause" "$verdict"
  done <"$out/$round/reruns.tsv"
done >"$out/reruns.tsv"
echo "Windows runs: $total in $(($(date +%s) - started)) s; run again: $again" \
  "($(awk -v a="$again" -v t="$total" 'BEGIN {printf "%.1f%%", t ? 100 * a / t : 0}'));" \
  "passed when run again: $passed_again"
cut -f3 "$out/reruns.tsv" | cut -d: -f1 | sort | uniq -c | sed 's/^/  /'
while IFS=$'\t' read -r round run cause verdict; do
  echo "  round $round, $run: $cause; run again: $verdict"
done <"$out/reruns.tsv"
[ "$again" -eq "$passed_again" ]
