#!/usr/bin/env bash
# Runs a command RUNS times, one after another, with BUSY busy processes of
# its own (scripts/busy-load.sh) from before the first run to the end of the
# last; prints each run's lines and how many runs ended with 0. Exits 0 when
# all did.
# Usage: tests/web/under-load.sh BUSY RUNS COMMAND...
#   e.g. a scenario 20 times in one browser, beside twice as many busy
#   processes as cores:
#   tests/web/under-load.sh $((2 * $(nproc))) 1 node tests/web/engines.mjs webkit build/web \
#     build/web-artifacts/webkit $(printf 'escape_during_pause %.0s' {1..20})
set -u
[ $# -ge 3 ] || { echo "usage: $0 BUSY RUNS COMMAND..." >&2; exit 2; }
busy_count=$1 runs=$2
shift 2
REPO=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/busy-load.sh
. "$REPO/scripts/busy-load.sh"
start_load "$busy_count"
passed=0
for ((run = 1; run <= runs; run++)); do
  # Each run bounded (RUN_SECONDS, 1800): a hung one counts as failed.
  out=$(timeout "${RUN_SECONDS:-1800}" "$@" 2>&1)
  code=$?
  ((code == 0)) && passed=$((passed + 1))
  echo "run $run of $runs (exit $code, load average $(cut -d' ' -f1 /proc/loadavg)):"
  printf '  %s\n' "$out"
done
echo "$passed of $runs runs passed with $busy_count busy processes"
((passed == runs))
