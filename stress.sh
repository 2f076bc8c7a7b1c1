#!/usr/bin/env bash
# Ends the program at random moments of its sequence, from the dialog's close
# to a few seconds after the banner, again and again: by Escape and by closing
# its window (Alt+F4, as the close box does), and natively by Escape after
# Alt+Enter to a window and back at random moments and by Escape in a window
# (--window), each run on an X server of its own, several at once; and the
# web build in headless Chromium by Escape, the close box, leaving full
# screen, a reload and Escape after Alt+Enter twice (tests/web/stress.mjs).
# Every run must end by itself with code 0 within a second (the web page
# saying so, its workers gone). Prints the counts, and exits non-zero when
# any run failed.
#
#   ./stress.sh                      100 native and 20 Windows runs of each kind, 100 web runs
#   ./stress.sh --long               1000 native and 100 Windows of each kind, 300 web runs
#   STRESS_SEED=1234 ./stress.sh     the same moments as a run that printed seed 1234
#   STRESS_NATIVE=10 STRESS_WINDOWS=0 STRESS_WEB=0 STRESS_JOBS=4 STRESS_MINUTES=30 ./stress.sh
#   ./stress.sh --tests              the native test programs instead, shuffled,
#                                    under load (scripts/stress-tests.sh)
#
# The runs' logs and screenshots go to build/stress-artifacts/BUILD/RUN/; one
# run again: tests/e2e/scenario.sh native stress_close@07-5120.
set -u
cd "$(dirname "$0")"
[ "${1:-}" = --tests ] && exec scripts/stress-tests.sh
if [ "${1:-}" = --long ]; then
  : "${STRESS_NATIVE:=1000}" "${STRESS_WINDOWS:=100}" "${STRESS_WEB:=300}" "${STRESS_MINUTES:=600}"
fi
source tests/e2e/lib.sh
source tests/e2e/scenarios.sh

native_runs=${STRESS_NATIVE:-100}
windows_runs=${STRESS_WINDOWS:-20}
web_runs=${STRESS_WEB:-100}
web_jobs=${STRESS_WEB_JOBS:-4}
seed=${STRESS_SEED:-$((RANDOM * 32768 + RANDOM))}
jobs=${STRESS_JOBS:-$(nproc)}
[ "$jobs" -lt 4 ] && jobs=4
minutes=${STRESS_MINUTES:-60}
export E2E_ARTIFACTS=$REPO/build/stress-artifacts E2E_NATIVE_DIR E2E_WINDOWS_DIR E2E_WINE_TEMPLATE

# The programs, built with the presets when they are not there yet.
if [ "$native_runs" -gt 0 ] && [ ! -x "$E2E_NATIVE_DIR/quorbel" ]; then
  cmake --preset native >/dev/null && cmake --build --preset native --target quorbel -j"$(nproc)" || exit 1
fi
if [ "$windows_runs" -gt 0 ] && [ ! -f "$E2E_WINDOWS_DIR/Quorbel.exe" ]; then
  cmake --preset windows >/dev/null && cmake --build --preset windows --target quorbel -j"$(nproc)" || exit 1
fi
[ "$windows_runs" -gt 0 ] && make_wine_template
if [ "$web_runs" -gt 0 ]; then
  [ -d tests/web/node_modules/playwright-core ] ||
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) || exit 1
  cmake --preset web >/dev/null && cmake --build --preset web -j"$(nproc)" >/dev/null || exit 1
fi

rm -rf "$E2E_ARTIFACTS"
mkdir -p "$E2E_ARTIFACTS"
echo "seed $seed: $native_runs native and $windows_runs Windows runs of each kind," \
  "$jobs at once ($(((jobs + 1) / 2)) for Windows), $web_runs web runs ($web_jobs at once)"
started=$(now_ms)
{
  stress_runs "$seed" native "$native_runs"
  stress_runs "$seed" windows "$windows_runs"
} >"$E2E_ARTIFACTS/runs.txt"
# Bounded in time: what has not run by then counts as failed. The Windows
# runs go half as many at once: Wine's start of DirectDraw is heavy, and a
# machine overloaded by it cannot end a run within the bound.
deadline=$(($(date +%s) + minutes * 60))
wine_jobs=$(((jobs + 1) / 2))
for build in native windows; do
  left=$((deadline - $(date +%s)))
  [ "$left" -gt 0 ] || break
  [ "$build" = native ] && n=$jobs || n=$wine_jobs
  grep "^$build " "$E2E_ARTIFACTS/runs.txt" |
    timeout --foreground "$left" xargs -P "$n" -L 1 tests/e2e/scenario.sh >>"$E2E_ARTIFACTS/runs.log" 2>&1
done

web_status=0
left=$((deadline - $(date +%s)))
if [ "$web_runs" -gt 0 ]; then
  if [ "$left" -gt 0 ]; then
    timeout --foreground "$left" node tests/web/stress.mjs build/web "$E2E_ARTIFACTS/web" "$web_runs" \
      "$seed" "$web_jobs" >"$E2E_ARTIFACTS/web.log" 2>"$E2E_ARTIFACTS/web.stderr"
    web_status=$?
  else
    echo "web: no time left" >"$E2E_ARTIFACTS/web.log"
    web_status=1
  fi
fi

failed=0
for build in native windows; do
  for kind in escape close switch window; do
    total=0 passed=0 slowest=0
    failures=()
    while read -r b run; do
      [ "$b" = "$build" ] && [[ $run == stress_$kind@* ]] || continue
      total=$((total + 1))
      dir=$E2E_ARTIFACTS/$build/$run
      if grep -q '^PASS' "$dir/result" 2>/dev/null; then
        passed=$((passed + 1))
        ms=$(cat "$dir/exit-ms" 2>/dev/null || echo 0)
        [ "$ms" -gt "$slowest" ] && slowest=$ms
      else
        failures+=("$build/$run")
      fi
    done <"$E2E_ARTIFACTS/runs.txt"
    [ "$total" -eq 0 ] && continue
    what=Escape
    [ "$kind" = close ] && what="the window closed (Alt+F4)"
    [ "$kind" = switch ] && what="Escape after Alt+Enter twice at random moments"
    [ "$kind" = window ] && what="Escape in a window (--window)"
    echo "$build, $what: $passed of $total runs ended with code 0 within ${EXIT_BOUND_MS} ms (slowest ${slowest} ms)"
    for f in "${failures[@]}"; do
      echo "  FAILED: $f ($(grep -h 'FAIL:' "$E2E_ARTIFACTS/$f/steps.log" 2>/dev/null | head -2 | tr '\n' ' '))"
    done
    failed=$((failed + total - passed))
  done
done
if [ "$web_runs" -gt 0 ]; then
  cat "$E2E_ARTIFACTS/web.log"
  [ "$web_status" -eq 0 ] || failed=$((failed + 1))
fi
echo "stress: $(( ($(now_ms) - started) / 1000 ))s, seed $seed; artifacts in $E2E_ARTIFACTS"
[ "$failed" -eq 0 ]
