#!/usr/bin/env bash
# Runs probe.exe (the program's way of ending without its code) again and
# again under Wine, each run on an X server and in a Wine prefix of its own
# as the end-to-end runs are, and counts the runs in whose output Wine
# reports a fault: the program's own process, or another of its session
# (explorer, services...), whose end is waited for (15 s at most) before the
# session is cleared away. Prints the counts and each fault's first line.
#
#   tools/wine-exit-probe/run.sh RUNS JOBS [bare] [ddraw] [stop|flag] [silence]
#   WINEDEBUG=+pid,+seh,+process tools/wine-exit-probe/run.sh ...   also names
#                                       the process a fault was in
#
# Each run ends at a random moment of the thread's sounds (0.3 to 3 s after
# its window shows). Artifacts: build/wine-exit-probe/N/ (PROBE_OUT sets another folder).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
runs=${1:-100}
jobs=${2:-8}
shift 2
mode="$*"
E2E_BUILD=windows
source "$HERE/../../tests/e2e/lib.sh"
out=${PROBE_OUT:-$REPO/build/wine-exit-probe}
rm -rf "$out"
mkdir -p "$out"
i686-w64-mingw32-g++-posix -O2 -static -mwindows -o "$out/probe.exe" "$HERE/probe.cpp" \
  -lwinmm -lddraw -ldxguid || exit 1
make_wine_template

one() {  # one N
  ART=$out/$1
  mkdir -p "$ART"
  cp "$REPO/assets/TWSND.wav" "$ART/" 2>/dev/null || cp "$E2E_WINDOWS_DIR/TWSND.wav" "$ART/"
  e2e_setup
  local ms=$((300 + RANDOM % 2700))
  (cd "$ART" && exec timeout 30 wine "$out/probe.exe" "$ms $mode") >"$ART/program.out" 2>"$ART/program.err"
  echo "$?" >"$ART/rc"
  timeout 15 wineserver -w 2>/dev/null
  e2e_teardown
  trap - EXIT
}
export -f one
export out mode
seq 1 "$runs" | xargs -P "$jobs" -I{} timeout 120 bash -c "E2E_BUILD=windows; source '$REPO/tests/e2e/lib.sh'; one {}" \
  >"$out/runs.log" 2>&1

faults=0
codes=0
for dir in "$out"/*/; do
  [ -f "$dir/rc" ] || continue
  [ "$(cat "$dir/rc")" = 0 ] || codes=$((codes + 1))
  if line=$(grep -m1 -E '^wine: (Unhandled|Call from|Assertion)|Unhandled exception|^wine client error' "$dir/program.err"); then
    faults=$((faults + 1))
    echo "  $(basename "$dir"): exit code $(cat "$dir/rc"): $line"
    # Under WINEDEBUG=+pid,+seh,+process: the process it was in.
    seh=$(grep -a -m1 'seh:dispatch_exception code=c0000005' "$dir/program.err")
    if [ -n "$seh" ]; then
      pid=${seh%%:*}
      exe=$(grep -a -m1 "NtCreateUserProcess .* pid $pid " "$dir/program.err" | sed -n 's/.*\\\([A-Za-z0-9_.-]*\.exe\)".*/\1/p')
      echo "    in process $pid (${exe:-the program}): $(cut -c1-160 <<<"$seh")"
    fi
  fi
done
echo "probe ($mode): $runs runs, $jobs at once: $faults with a fault reported, $codes with an exit code other than 0"
