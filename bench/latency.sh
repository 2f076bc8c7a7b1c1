#!/usr/bin/env bash
# Latency, CPU and memory of the native build on an X server of its own
# (1920 x 1080, 24 bits, with openbox as on a desktop). Writes one JSON
# object per measurement into OUT (bench/tools/table.py prints them).
# Usage: bench/latency.sh BUILD_DIR OUT
#   BUILD_DIR holds quorbel and bench/quorbel_{latency_probes,program_run}.
# LATENCY_RUNS sets how many runs of the program are timed (5);
# LATENCY_PARTS="probes program" which parts are measured (both).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
runs=${LATENCY_RUNS:-5}
parts=" ${LATENCY_PARTS:-probes program} "
probes=$build/bench/quorbel_latency_probes
run_program=$build/bench/quorbel_program_run

source "$repo/scripts/xvfb.sh"
source "$repo/scripts/sound-server.sh"
start_xvfb 1920x1080x24
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
work=$(mktemp -d)
cleanup() {
  kill "$wm_pid" 2>/dev/null || true
  stop_sound_server
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# The program's folder: its assets, as a person would have them.
cp "$repo"/assets/BaseFont.bmp "$repo"/assets/BaseFont.txt "$repo"/assets/TWSND.wav \
  "$repo"/assets/TWENTERSND.wav "$work/"

# A sound server of our own whose null sink plays in real time; SDL's dummy
# driver besides.
start_sound_server pulse

label() {  # label NAME: adds "label": NAME to each JSON line read
  sed "s/^{/{\"label\": \"$1\", /"
}

: >"$out"
if [[ $parts == *" probes "* ]]; then
  (cd "$work" && SDL_AUDIODRIVER=dummy "$probes" present) | grep '^{' | label present >>"$out"
  (cd "$work" && SDL_AUDIODRIVER=dummy "$probes" sleep) | grep '^{' | label sleep >>"$out"
  (cd "$work" && SDL_AUDIODRIVER=dummy "$probes" sound) | grep '^{' | label sound-dummy >>"$out"
  (cd "$work" && SDL_AUDIODRIVER=pulseaudio "$probes" sound) | grep '^{' | label sound-pulse >>"$out"
fi
[[ $parts == *" program "* ]] || exit 0
SDL_AUDIODRIVER=dummy "$run_program" --program "$build/quorbel" --dir "$work" --runs "$runs" \
  --idle-seconds 10 | label program-dummy >>"$out" || true
SDL_AUDIODRIVER=pulseaudio \
  "$run_program" --program "$build/quorbel" --dir "$work" --runs 1 --idle-seconds 10 |
  label program-pulse >>"$out" || true
