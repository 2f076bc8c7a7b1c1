#!/usr/bin/env bash
# Builds the three builds and runs every test suite: the native build and
# its tests, the Windows build and its tests under Wine on an X server of
# their own, the end-to-end scenarios of both, the web build (built by its
# suite, tests/web/run.sh) in headless Chromium, and the reliability checks. A
# suite that is missing counts as failed. Ends with "N passed, M failed"
# (suites) and exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test || exit 1
jobs=$(nproc)
passed=0
failed=0
failures=()
step() { echo; echo "=== $*"; }

# verdict NAME STATUS: counts one suite.
verdict() {
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$1")
  fi
}
# suite NAME COMMAND...: runs one suite and counts it.
suite() {
  local name=$1 began=$SECONDS status
  shift
  step "$name"
  "$@"
  status=$?
  echo "--- $name: $((SECONDS - began)) s"
  verdict "$name" $status
}
# script_suite NAME SCRIPT [ARGS...]: a suite that is a script of the tree;
# its absence fails the suite by name instead of leaving it out.
script_suite() {
  local name=$1 script=$2
  shift 2
  if [ ! -f "$script" ]; then
    step "$name"
    echo "$name: $script is missing"
    verdict "$name" 1
    return
  fi
  suite "$name" bash "$script" "$@"
}
finish() {
  echo
  [ ${#failures[@]} -eq 0 ] || echo "failed: $(printf '%s; ' "${failures[@]}" | sed 's/; $//')"
  echo "all suites: $SECONDS s with $jobs jobs"
  echo "$passed passed, $failed failed"
  if [ "$failed" -eq 0 ]; then echo "All tests passed."; else echo "Some tests FAILED."; fi
  exit $((failed > 0))
}

build() {  # build PRESET (the native and windows presets build the tests)
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$jobs"
}
suite "native build" build native
suite "windows build" build windows
[ "$failed" -eq 0 ] || finish

# The reliability checks' own builds (sanitizers, fuzzers) go on at the
# lowest priority meanwhile: the suites before them mostly wait for the
# program, and the cores would otherwise stay idle. Their suite finds them
# built (a build that failed here is built again there, and reported).
# They run in a session of their own: where the kernel schedules each
# session as one group (autogroup), nice alone would leave them as large a
# share of the cores as a browser's or a wineserver's session.
setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 bash scripts/reliability.sh --build' \
  >/dev/null 2>&1 &
reliability_build=$!
# A run that ends early ends them too (their session is their own).
end_background() { kill -- -"$reliability_build" 2>/dev/null; }
trap end_background EXIT

# ctest fails when it finds no tests: a test list that went missing is a
# failure, not an empty success.
suite "native tests" ctest --preset native -j"$jobs" --timeout 300 --no-tests=error

source scripts/xvfb.sh
source scripts/wine.sh
start_xvfb 1024x768x24
# Under a window manager, as on a desktop (and without one Wine spends two
# seconds on every dialog that closes).
start_openbox || echo "openbox did not start on $DISPLAY"
trap 'kill "$WM_PID" "$XVFB_PID" 2>/dev/null; end_background' EXIT
wine_env
windows_tests() {
  wine_prefix_ready && ctest --preset windows --timeout 900 --no-tests=error
}
suite "windows tests under Wine" windows_tests
# The end-to-end runs copy this prefix: its server ends first.
wineserver -w

script_suite "end-to-end scenarios" tests/e2e/run.sh
script_suite "text typed, composed and pasted on both builds" tests/text/run.sh
script_suite "native build on Wayland compositors" tests/wayland/run.sh
script_suite "text composed with IBus, natively" tests/ime/run.sh
script_suite "text composed with Fcitx on KWin's Wayland, natively" tests/ime/wayland.sh
script_suite "web build in headless Chromium" tests/web/run.sh
wait "$reliability_build"
script_suite "reliability: sanitizers, fuzzing, memcheck" scripts/reliability.sh
finish
