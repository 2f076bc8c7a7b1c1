#!/usr/bin/env bash
# Runs every end-to-end scenario for both builds (build/native and
# build/windows), each on an X server of its own, several at once, then the
# checks that set the two builds side by side. Prints one line per scenario
# and "N passed, M failed" last; exits non-zero when any failed.
# E2E_JOBS sets how many run at once; E2E_ONLY="build/scenario ..." picks some.
set -u
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
source "$E2E_DIR/lib.sh"
ART_ROOT=${E2E_ARTIFACTS:-$REPO/build/e2e-artifacts}
export E2E_ARTIFACTS=$ART_ROOT E2E_NATIVE_DIR E2E_WINDOWS_DIR E2E_WINE_TEMPLATE
mkdir -p "$ART_ROOT"
jobs=${E2E_JOBS:-4}
started=$(now_ms)

# The Wine prefix that every Windows run copies, made once.
if [ ! -f "$E2E_WINE_TEMPLATE/system.reg" ]; then
  echo "making the Wine prefix $E2E_WINE_TEMPLATE"
  (
    source "$REPO/scripts/xvfb.sh"
    start_xvfb 1024x768x24
    export WINEPREFIX=$E2E_WINE_TEMPLATE WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    timeout 120 wineboot -i >/dev/null 2>&1
    timeout 60 wineserver -w
  )
fi

source "$E2E_DIR/scenarios.sh"
runs=()
for scenario in "${SCENARIOS[@]}"; do
  for build in native windows; do
    scenarios_for $build | grep -qx "$scenario" && runs+=("$build/$scenario")
  done
done
if [ -n "${E2E_ONLY:-}" ]; then
  read -r -a runs <<<"$E2E_ONLY"
else
  rm -rf "$ART_ROOT/native" "$ART_ROOT/windows" "$ART_ROOT/cross"
fi

printf '%s\n' "${runs[@]}" | grep -vx cross | tr / ' ' |
  xargs -P "$jobs" -L 1 "$E2E_DIR/scenario.sh" >"$ART_ROOT/runs.log" 2>&1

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
echo "end-to-end: $(( ($(now_ms) - started) / 1000 ))s; artifacts in $ART_ROOT"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
