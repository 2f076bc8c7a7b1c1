#!/usr/bin/env bash
# The native test programs again and again, each run in an order of its own
# (--gtest_shuffle with a seed drawn for it), several at once, while as many
# busy processes as there are cores keep every core loaded. Every run must
# pass; one that hangs is stopped by its tests' deadline (a test that has not
# ended within QUORBEL_TEST_DEADLINE_S, 120 s, ends the program with a
# message) or, as a last resort, after TESTS_STRESS_RUN_S seconds.
#
#   scripts/stress-tests.sh            50 runs of each program, 8 at once
#   TESTS_STRESS_RUNS=10 TESTS_STRESS_JOBS=4 TESTS_STRESS_LOAD=0 scripts/stress-tests.sh
#   TESTS_STRESS_SEED=1234 ...         the same orders as a run that printed seed 1234
#
# Each run's output goes to build/tests-stress/PROGRAM-N.log; a failed run is
# repeated with: cd build/native/tests/DIR && PROGRAM --gtest_shuffle --gtest_random_seed=S
set -u
cd "$(dirname "$0")/.."
REPO=$PWD
runs=${TESTS_STRESS_RUNS:-50}
jobs=${TESTS_STRESS_JOBS:-8}
load=${TESTS_STRESS_LOAD:-$(nproc)}
run_limit=${TESTS_STRESS_RUN_S:-600}
seed=${TESTS_STRESS_SEED:-$((RANDOM * 32768 + RANDOM))}
build=$REPO/build/native
out=$REPO/build/tests-stress
programs=(standin_tests unit_tests platform_tests)

cmake --preset native -DQUORBEL_TESTS=ON >/dev/null &&
  cmake --build --preset native -j"$(($(nproc) < 8 ? $(nproc) : 8))" --target "${programs[@]}" >/dev/null || exit 1
rm -rf "$out"
mkdir -p "$out"

# The load: busy processes of this script's own, ended by their ids.
source scripts/busy-load.sh
start_load "$load"

# The list of runs: PROGRAM N SEED, the seeds drawn from the printed one.
RANDOM=$seed
for program in "${programs[@]}"; do
  for ((n = 1; n <= runs; n++)); do
    echo "$program $n $((RANDOM * 32768 + RANDOM))"
  done
done >"$out/runs.txt"

# one_run PROGRAM N SEED: in a folder of its own, as ctest runs it.
one_run() {
  local program=$1 n=$2 s=$3 dir bin start rc
  bin=$(find "$build/tests" -name "$program" -type f -executable | head -1)
  dir=$out/work/$program-$n
  mkdir -p "$dir"
  start=$(date +%s%N)
  (cd "$dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    timeout -k 5 "$run_limit" "$bin" --gtest_shuffle --gtest_random_seed="$s" --gtest_color=no) \
    >"$out/$program-$n.log" 2>&1
  rc=$?
  echo "$program $n $s $rc $((($(date +%s%N) - start) / 1000000))" >>"$out/results.txt"
  [ "$rc" -eq 0 ] && rm -rf "$dir"
  return 0
}
export -f one_run
export build out run_limit

echo "seed $seed: $runs runs of each of ${programs[*]}, $jobs at once, $load busy processes on $(nproc) cores"
started=$(date +%s)
xargs -P "$jobs" -L 1 bash -c 'one_run "$@"' _ <"$out/runs.txt"
stop_load

failed=0
for program in "${programs[@]}"; do
  total=$(grep -c "^$program " "$out/results.txt")
  passed=$(awk -v p="$program" '$1 == p && $4 == 0' "$out/results.txt" | wc -l)
  slowest=$(awk -v p="$program" '$1 == p && $5 > m { m = $5 } END { print m / 1000 }' "$out/results.txt")
  echo "$program: $passed of $total shuffled runs passed (slowest ${slowest} s)"
  awk -v p="$program" '$1 == p && $4 != 0 { print "  FAILED: run " $2 ", seed " $3 ", exit code " $4 }' \
    "$out/results.txt"
  failed=$((failed + runs - passed))
done
echo "tests stress: $(($(date +%s) - started)) s, seed $seed; logs in $out"
[ "$failed" -eq 0 ]
