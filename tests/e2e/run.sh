#!/usr/bin/env bash
# Runs every end-to-end scenario for both builds (build/native and
# build/windows), each on an X server of its own, several at once, then the
# checks that set the two builds side by side. Prints one line per scenario
# and "N passed, M failed" last; exits non-zero when any failed.
# E2E_JOBS sets how many run at once; E2E_ONLY="build/scenario ..." picks some.
# E2E_STRESS_RUNS="NATIVE WINDOWS" sets how many stress runs of each kind
# (Escape, Alt+F4 at a random moment) each build gets (10 and 4; ./stress.sh
# runs many more), E2E_STRESS_SEED the seed of their moments.
set -u
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
source "$E2E_DIR/lib.sh"
ART_ROOT=${E2E_ARTIFACTS:-$REPO/build/e2e-artifacts}
export E2E_ARTIFACTS=$ART_ROOT E2E_NATIVE_DIR E2E_WINDOWS_DIR E2E_WINE_TEMPLATE
mkdir -p "$ART_ROOT"
# Most of a scenario's time is spent waiting for the program, so three run
# at once for each core (on 2 cores, 6 kept them busy where 4 left a third
# idle); from four to twelve.
cores=$(nproc)
jobs=$((cores * 3))
jobs=${E2E_JOBS:-$((jobs < 4 ? 4 : (jobs > 12 ? 12 : jobs)))}
started=$(now_ms)

make_wine_template

source "$E2E_DIR/scenarios.sh"
read -r stress_native stress_windows <<<"${E2E_STRESS_RUNS:-10 4}"
stress_seed=${E2E_STRESS_SEED:-$((RANDOM * 32768 + RANDOM))}
runs=()
add_runs() {
  local scenario build
  for scenario in "$@"; do
    for build in native windows; do
      scenarios_for $build | grep -qx "$scenario" && runs+=("$build/$scenario")
    done
  done
}
if [ -n "${E2E_ONLY:-}" ]; then
  read -r -a runs <<<"$E2E_ONLY"
else
  add_runs "${LONG_SCENARIOS[@]}"
  echo "stress runs: $stress_native native, $stress_windows Windows of each kind, seed $stress_seed" \
    "(again: E2E_STRESS_SEED=$stress_seed)"
  while read -r build scenario; do runs+=("$build/$scenario"); done < <(
    stress_runs "$stress_seed" native "$stress_native"
    stress_runs "$stress_seed" windows "$stress_windows"
  )
  add_runs "${SHORT_SCENARIOS[@]}"
  rm -rf "$ART_ROOT/native" "$ART_ROOT/windows" "$ART_ROOT/cross"
fi

# The packages are built before the runs start, so that nothing is relinked
# under a running program.
if [[ " ${runs[*]} " == *" native/package "* ]]; then
  make_package "$ART_ROOT/package-build.log" || echo "the package did not build: $ART_ROOT/package-build.log"
fi
if [[ " ${runs[*]} " == *" windows/package "* ]]; then
  make_package "$ART_ROOT/zip-build.log" "$E2E_WINDOWS_DIR" ||
    echo "the zip did not build: $ART_ROOT/zip-build.log"
fi

printf '%s\n' "${runs[@]}" | grep -vx cross | tr / ' ' |
  xargs -P "$jobs" -L 1 "$E2E_DIR/scenario.sh" >"$ART_ROOT/runs.log" 2>&1

# Wine itself at times crashes or stalls a run under full load (a run that
# passes on its own). A failed Windows run is run once more, alone: its
# result is the second run's, and the first run's artifacts and verdict are
# kept beside it (SCENARIO.first-run) and named in its result line. Why each
# first run failed (failure_cause) goes to reruns.tsv and into the summary,
# so that every run of the suite says how often and why. A native run is
# never run again.
windows_runs=0
retried=()
for run in "${runs[@]}"; do
  [[ $run == windows/* ]] || continue
  windows_runs=$((windows_runs + 1))
  result=$ART_ROOT/$run/result
  if [ ! -f "$result" ] || [[ $(cat "$result") != PASS* ]]; then
    first=$ART_ROOT/$run.first-run
    rm -rf "$first"
    [ -d "$ART_ROOT/$run" ] && mv "$ART_ROOT/$run" "$first"
    retried+=("$run")
  fi
done
: >"$ART_ROOT/reruns.tsv"
if [ ${#retried[@]} -gt 0 ]; then
  echo "running again, one at a time: ${retried[*]}"
  for run in "${retried[@]}"; do
    "$E2E_DIR/scenario.sh" ${run%%/*} "${run#*/}" >>"$ART_ROOT/runs.log" 2>&1
    first=$ART_ROOT/$run.first-run
    verdict="no result"
    [ -f "$first/result" ] && verdict=$(cat "$first/result")
    again="FAIL (no result)"
    if [ -f "$ART_ROOT/$run/result" ]; then
      again=$(cat "$ART_ROOT/$run/result")
      printf '%s (first run: %s; its artifacts: %s)\n' "$again" \
        "$verdict" "$first" >"$ART_ROOT/$run/result.tmp"
      mv "$ART_ROOT/$run/result.tmp" "$ART_ROOT/$run/result"
    fi
    printf '%s\t%s\t%s\n' "$run" "$(failure_cause "$first")" "${again%% *}" >>"$ART_ROOT/reruns.tsv"
  done
fi

# Side by side: the same keystrokes on both builds.
cross=()
if [ -z "${E2E_ONLY:-}" ] || [[ " $E2E_ONLY " == *" cross "* ]]; then
  "$E2E_DIR/cross.sh" >>"$ART_ROOT/runs.log" 2>&1
  for result in "$ART_ROOT"/cross/*/result; do
    [ -f "$result" ] && cross+=("cross/$(basename "$(dirname "$result")")")
  done
fi

passed=0
failed=0
for run in "${runs[@]}" "${cross[@]}"; do
  [ "$run" = cross ] && continue
  if [ -f "$ART_ROOT/$run/result" ]; then
    line=$(cat "$ART_ROOT/$run/result")
  else
    line="FAIL $run (no result)"
  fi
  echo "$line"
  case $line in PASS*) passed=$((passed + 1)) ;; *) failed=$((failed + 1)) ;; esac
done
# How many Windows runs were run again and why, by kind of failure
# (failure_cause in lib.sh), then each with its first run's cause.
echo "Windows runs run again: ${#retried[@]} of $windows_runs$(
  [ ${#retried[@]} -gt 0 ] && cut -f2 "$ART_ROOT/reruns.tsv" | cut -d: -f1 | sort | uniq -c |
    awk '{n = $1; $1 = ""; printf "%s%d %s", (NR > 1 ? ", " : " ("), n, substr($0, 2)} END {if (NR) print ")"}')"
while IFS=$'\t' read -r run cause again; do
  echo "  $run: $cause; run again: $again"
done <"$ART_ROOT/reruns.tsv"
echo "end-to-end: $(( ($(now_ms) - started) / 1000 ))s with $jobs at once; artifacts in $ART_ROOT"
[ -z "${E2E_ONLY:-}" ] && echo "stress seed $stress_seed"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
