#!/usr/bin/env bash
# Latency, CPU and memory of the native build on an X server of its own
# (1920 x 1080, 24 bits, with openbox as on a desktop). Writes one JSON
# object per measurement into OUT (bench/tools/table.py prints them).
# Usage: bench/latency.sh BUILD_DIR OUT
#   BUILD_DIR holds quorbel and bench/quorbel_{latency_probes,program_run,
#   sdl_peer,pipewire_capture,monitor_capture}.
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
peer=$build/bench/quorbel_sdl_peer
pw_capture=$build/bench/quorbel_pipewire_capture
pulse_capture=$build/bench/quorbel_monitor_capture

source "$repo/scripts/xvfb.sh"
source "$repo/scripts/sound-server.sh"
start_xvfb 1920x1080x24
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
work=$(mktemp -d)
capture_pid=
cleanup() {
  [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null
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

label() {  # label NAME: adds "label": NAME to each JSON line read
  sed "s/^{/{\"label\": \"$1\", /"
}

# capture_start TOOL PREFIX: records the sound server's output into PREFIX
# (bench/latency/*_capture.cpp) until capture_stop.
capture_start() {
  "$1" "$2" >"$2.meta" 2>"$2.log" &
  capture_pid=$!
  for _ in $(seq 100); do
    grep -q '^ready' "$2.log" 2>/dev/null && return 0
    kill -0 "$capture_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "latency.sh: the recording of the sound server did not start: $(cat "$2.log")" >&2
  return 1
}
capture_stop() {
  kill -INT "$capture_pid" 2>/dev/null || true
  wait "$capture_pid" 2>/dev/null || true
  capture_pid=
}
sync_py() { /usr/bin/python3 "$repo/bench/tools/sound_sync.py" "$@"; }

# through_server NAME CAPTURE DRIVER: with a sound server running, SDL's
# DRIVER; CAPTURE records the server's output. The stand-in's probe and the
# bare SDL2 program, each request until its sound's onset at the server's
# output; the program's run, each glyph on the screen against its click, the
# idle CPU.
through_server() {
  local name=$1 capture=$2 driver=$3 rec=$work/rec-$1
  if [[ $parts == *" probes "* ]]; then
    capture_start "$capture" "$rec-probe.f32"
    (cd "$work" && SDL_AUDIODRIVER=$driver "$probes" sound) | grep '^{' >"$rec-probe.json"
    capture_stop
    label "sound-$name" <"$rec-probe.json" | grep -v '"requests"' >>"$out"
    sync_py requests --capture "$rec-probe.f32" --requests "$rec-probe.json" | label "output-$name" >>"$out"
    capture_start "$capture" "$rec-peer.f32"
    (cd "$work" && SDL_AUDIODRIVER=$driver "$peer" TWSND.wav) | grep '^{' >"$rec-peer.json"
    capture_stop
    sync_py requests --capture "$rec-peer.f32" --requests "$rec-peer.json" | label "peer-$name" >>"$out"
  fi
  if [[ $parts == *" program "* ]]; then
    capture_start "$capture" "$rec-banner.f32"
    SDL_AUDIODRIVER=$driver "$run_program" --program "$build/quorbel" --dir "$work" --runs 1 \
      --idle-seconds 10 --damage-out "$rec-banner.damage" | label "program-$name" >>"$out" || true
    capture_stop
    [ -s "$rec-banner.damage" ] &&
      sync_py banner --capture "$rec-banner.f32" --damage "$rec-banner.damage" | label "sync-$name" >>"$out"
  fi
  rm -f "$rec"-*.f32
}

: >"$out"
if [[ $parts == *" probes "* ]]; then
  (cd "$work" && SDL_AUDIODRIVER=dummy "$probes" present) | grep '^{' | label present >>"$out"
  # Exclusive mode in a window of 900 x 500 made 1800 x 1000: each frame
  # enlarged 2 x on its way (the presenting rule's whole factor).
  (cd "$work" && SDL_AUDIODRIVER=dummy "$probes" present-window --window=900x500) | grep '^{' |
    label present-window >>"$out"
  (cd "$work" && SDL_AUDIODRIVER=dummy "$probes" sleep) | grep '^{' | label sleep >>"$out"
  (cd "$work" && SDL_AUDIODRIVER=dummy "$probes" sound) | grep '^{' | grep -v '"requests"' |
    label sound-dummy >>"$out"
fi
if [[ $parts == *" program "* ]]; then
  SDL_AUDIODRIVER=dummy "$run_program" --program "$build/quorbel" --dir "$work" --runs "$runs" \
    --idle-seconds 10 | label program-dummy >>"$out" || true
fi

# Sound servers of our own, whose sinks play in real time: PipeWire, as on a
# Debian 12 desktop, through SDL's pipewire driver and through its
# pulseaudio driver (pipewire-pulse); then PulseAudio's own daemon.
start_sound_server pipewire
through_server pipewire "$pw_capture" pipewire
through_server pipewire-pulse "$pw_capture" pulseaudio
stop_sound_server
start_sound_server pulse
through_server pulse "$pulse_capture" pulseaudio
stop_sound_server
