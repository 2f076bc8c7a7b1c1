#!/usr/bin/env bash
# The reliability checks, each bounded in time:
#  1. the unit and conformance tests (the Escape-race tests among them) built
#     with AddressSanitizer and UBSan, and with ThreadSanitizer;
#  2. every fuzzer for a short while from its committed seeds (./fuzz.sh runs
#     them for as long as asked);
#  3. valgrind memcheck over the native unit and conformance tests.
# Prints a summary and exits non-zero when anything fails. The logs stay in
# build/reliability/.
#
# Usage: scripts/reliability.sh [seconds-per-fuzzer]   (default 15)
#        scripts/reliability.sh --build   only builds what the checks run, so
#                                         that ./test.sh can build it at low
#                                         priority while other suites wait
#                                         for the program; logs in
#                                         build/reliability-build/
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
# The tests, and the program that tests/layers looks into.
test_targets=(unit_tests platform_tests standin_tests standin_blit_check quorbel)
if [ "${1:-}" = --build ]; then
  logs=$root/build/reliability-build
  mkdir -p "$logs"
  status=0
  for preset in asan tsan fuzz; do
    # Configured as the checks below configure them, so that they find it built.
    configure=(-DQUORBEL_TESTS=ON)
    targets=("${test_targets[@]}")
    [ "$preset" = fuzz ] && configure=() && targets=(fuzzers)
    { cmake --preset "$preset" "${configure[@]}" &&
      cmake --build --preset "$preset" --target "${targets[@]}" -j"$jobs"; } >"$logs/$preset.log" 2>&1 ||
      status=1
  done
  exit $status
fi
source fuzz/flags.sh
fuzz_seconds=${1:-15}
logs=$root/build/reliability
rm -rf "$logs"
mkdir -p "$logs"

# Headless, whatever the caller's display.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

summary=()
failed=0
started=$(date +%s)
step() { echo; echo "=== reliability: $*"; }
# record STATUS START TEXT: a line of the summary.
record() {
  local verdict=passed
  [ "$1" -eq 0 ] || { verdict=FAILED; failed=1; }
  summary+=("$(printf '  %-6s %4ss  %s' "$verdict" $(($(date +%s) - $2)) "$3")")
}

# job TAG COMMAND...: a command line for run_all, with its output in
# $logs/TAG.log and its exit code in $logs/TAG.status.
job() {
  local tag=$1 command
  shift
  printf -v command '%q ' "$@"
  printf '%s>%q 2>&1; s=$?; echo $s >%q; exit $s' "$command" "$logs/$tag.log" "$logs/$tag.status"
}
# run_all COMMAND-LINE...: runs them, as many at a time as there are cores.
run_all() { printf '%s\0' "$@" | xargs -0 -P "$jobs" -I{} bash -c '{}'; }
# run_together COMMAND-LINE...: runs them all at once.
run_together() { printf '%s\0' "$@" | xargs -0 -P "$#" -I{} bash -c '{}'; }
status_of() { cat "$logs/$1.status" 2>/dev/null || echo 1; }

# --- 1. sanitizers -----------------------------------------------------------
for preset in asan tsan; do
  step "$preset: build and run the unit and conformance tests"
  start=$(date +%s)
  count=""
  if cmake --preset "$preset" -DQUORBEL_TESTS=ON >"$logs/$preset-configure.log" 2>&1 &&
    cmake --build --preset "$preset" --target "${test_targets[@]}" -j"$jobs" \
      >"$logs/$preset-build.log" 2>&1; then
    # The assets' check runs no code of ours.
    ctest --preset "$preset" -j"$jobs" --timeout 300 -E '^assets_reproducible$' \
      >"$logs/$preset-tests.log" 2>&1
    status=$?
    grep -aE "tests passed|\((Failed|Timeout|SEGFAULT|Subprocess aborted)\)" \
      "$logs/$preset-tests.log" | head -n 40
    count=$(grep -aoE "tests failed out of [0-9]+|[0-9]+ tests passed" "$logs/$preset-tests.log" |
      grep -oE "[0-9]+$" | tail -n 1)
  else
    tail -n 30 "$logs/$preset-build.log"
    status=1
  fi
  record $status "$start" "$preset: ${count:-?} unit and conformance tests"
done

# --- 2. fuzzing ----------------------------------------------------------------
step "fuzz: each fuzzer for ${fuzz_seconds}s from its seeds"
start=$(date +%s)
if cmake --preset fuzz >"$logs/fuzz-configure.log" 2>&1 &&
  cmake --build --preset fuzz --target fuzzers -j"$jobs" >"$logs/fuzz-build.log" 2>&1; then
  commands=()
  fuzzers=()
  for binary in "$root"/build/fuzz/fuzz/fuzz_*; do
    [ -x "$binary" ] || continue
    name=${binary##*/fuzz_}
    fuzzers+=("$name")
    # New inputs go to a scratch corpus: the committed seeds stay as they are.
    scratch=$root/build/fuzz/scratch/$name
    rm -rf "$scratch"
    mkdir -p "$scratch"
    cp "fuzz/corpus/$name"/* "$scratch"/
    commands+=("$(job "fuzz-$name" timeout $((fuzz_seconds + 120)) "$binary" \
      -max_total_time="$fuzz_seconds" "${FUZZ_FLAGS[@]}" -artifact_prefix="$logs/fuzz-$name-" \
      "$scratch")")
  done
  # All at once: each fuzzer's time is its own deadline, so on fewer cores
  # than fuzzers each makes fewer runs in it rather than the step taking
  # longer.
  run_together "${commands[@]}"
  status=0
  for name in "${fuzzers[@]}"; do
    log=$logs/fuzz-$name.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ "$(status_of "fuzz-$name")" -ne 0 ] || [ -z "$runs" ]; then
      echo "fuzz $name: FAILED after ${runs:-?} runs"
      grep -aE "ERROR|SUMMARY|Test unit written" "$log" | head -n 5
      status=1
    else
      echo "fuzz $name: $runs runs, nothing found"
    fi
  done
  record $status "$start" "fuzz: ${#fuzzers[@]} fuzzers, ${fuzz_seconds}s each"
else
  tail -n 30 "$logs/fuzz-build.log"
  record 1 "$start" "fuzz: build"
fi

# --- 3. valgrind memcheck ------------------------------------------------------
step "memcheck: the native unit and conformance tests"
start=$(date +%s)
if cmake --preset native -DQUORBEL_TESTS=ON >"$logs/native-configure.log" 2>&1 &&
  cmake --build --preset native --target unit_tests platform_tests standin_tests standin_blit_check -j"$jobs" \
    >"$logs/native-build.log" 2>&1; then
  # The allocation-counting unit test replaces operator new: valgrind leaves
  # the program's own allocation functions alone. Valgrind runs one thread at
  # a time; unless it hands the turn round fairly, a thread that takes and
  # gives back a lock in a loop (the release waiting for the display thread)
  # can keep the thread it waits for from running for a minute or more.
  memcheck=(timeout 900 valgrind -q --fair-sched=yes --error-exitcode=99 --leak-check=full
    --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=30
    --soname-synonyms=somalloc=nouserintercepts "--suppressions=$root/scripts/valgrind.supp")
  # Each test program as one process, as a user's process runs.
  tests=$root/build/native/tests
  commands=()
  tags=()
  for binary in unit/unit_tests platform/platform_tests standin/standin_tests \
    standin/standin_blit_check; do
    tags+=("memcheck-${binary##*/}")
    commands+=("$(job "${tags[-1]}" "${memcheck[@]}" "$tests/$binary")")
  done
  run_all "${commands[@]}"
  status=0
  for tag in "${tags[@]}"; do
    if [ "$(status_of "$tag")" -ne 0 ]; then
      echo "memcheck: $tag FAILED (exit $(status_of "$tag"); 99: memory errors):"
      grep -aE "^==[0-9]+== [A-Z]|^\[  FAILED|did not end within its deadline" "$logs/$tag.log" | head -n 10
      status=1
    fi
  done
  record $status "$start" "memcheck: ${#tags[@]} runs of the native tests"
else
  tail -n 30 "$logs/native-build.log"
  record 1 "$start" "memcheck: build"
fi

# --- summary ---------------------------------------------------------------------
echo
echo "=== reliability summary ($(($(date +%s) - started))s in all; logs in build/reliability/)"
printf '%s\n' "${summary[@]}"
exit $failed
