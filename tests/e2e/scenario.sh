#!/usr/bin/env bash
# Runs one scenario for one build on an X server of its own.
# Usage: tests/e2e/scenario.sh native|windows SCENARIO[@ARGUMENT]
# Its screenshots and logs go to build/e2e-artifacts/BUILD/SCENARIO/; the last
# line printed is "PASS BUILD SCENARIO SECONDS" or "FAIL ...". A scenario
# that takes an argument (the stress runs' moments) is named NAME@ARGUMENT.
set -u
E2E_BUILD=$1
SCENARIO=$2
NAME=${SCENARIO%%@*}
ARGUMENT=()
[[ $SCENARIO == *@* ]] && ARGUMENT=("${SCENARIO#*@}")
source "$(dirname "$0")/lib.sh"
ART=${E2E_ARTIFACTS:-$REPO/build/e2e-artifacts}/$E2E_BUILD/$SCENARIO
rm -rf "$ART"
mkdir -p "$ART"
source "$E2E_DIR/scenarios.sh"

started=$(now_ms)
if ! declare -F "scenario_$NAME" >/dev/null; then
  fail "no scenario named $SCENARIO"
elif { [ "$E2E_BUILD" = native ] && [ ! -x "$E2E_NATIVE_DIR/quorbel" ]; } ||
  { [ "$E2E_BUILD" = windows ] && [ ! -f "$E2E_WINDOWS_DIR/Quorbel.exe" ]; }; then
  fail "the $E2E_BUILD program is not built"
else
  # Every step has its own time limit; this one catches the rest.
  (
    trap 'exit 1' TERM
    "scenario_$NAME" "${ARGUMENT[@]}"
    exit "$FAILURES"
  ) &
  runner=$!
  # Its sleep goes with it, so that nothing holds the output open after.
  (
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    sleep 120 &
    nap=$!
    wait "$nap" && {
      log "FAIL: the scenario's own deadline (120 s) passed: stopped"
      kill -TERM "$runner" 2>/dev/null
    }
  ) &
  watchdog=$!
  wait "$runner"
  rc=$?
  kill "$watchdog" 2>/dev/null
  [ $rc -eq 0 ] || FAILURES=$((FAILURES + (rc > 0 ? rc : 1)))
fi
seconds=$(( ($(now_ms) - started) / 1000 ))
if [ "$FAILURES" -eq 0 ]; then verdict=PASS; else verdict=FAIL; fi
known=""
[ -f "$ART/known-faults" ] && known=" (known faults: $(wc -l <"$ART/known-faults"), see known-faults)"
echo "$verdict $E2E_BUILD $SCENARIO ${seconds}s$known" | tee "$ART/result"
[ "$FAILURES" -eq 0 ]
