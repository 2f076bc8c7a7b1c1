#!/usr/bin/env bash
# The native program's latency and memory on a Wayland compositor, beside
# X11: weston (Debian's, its x11 backend, pixman) nested in an X server of
# its own at 1920 x 1080, whose screen is weston's one output; the program on
# SDL's Wayland driver, then through weston's XWayland. Every figure is read
# off that screen: what it shows is the compositor's frame, once weston has
# composited it and handed it to its output. Writes one JSON object per
# measurement into OUT (bench/tools/table.py prints them), labelled
# present-wayland, program-wayland, present-xwayland, program-xwayland.
# Usage: bench/wayland.sh BUILD_DIR OUT
#   BUILD_DIR holds quorbel and bench/quorbel_{latency_probes,program_run}.
# LATENCY_RUNS sets how many runs of the program are timed (5).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
runs=${LATENCY_RUNS:-5}
probes=$build/bench/quorbel_latency_probes
run_program=$build/bench/quorbel_program_run

source "$repo/scripts/xvfb.sh"
# (the Wayland suite's range for the X servers compositors are nested in)
xvfb_in_range 200 200 1920x1080x24 -ac
outer=$DISPLAY
work=$(mktemp -d)
weston_pid=
cleanup() {
  [ -n "$weston_pid" ] && kill -TERM -- "-$weston_pid" 2>/dev/null
  kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
# A black desktop, as an empty X screen is: the flip is seen by the
# backdrop's light colours (bench/latency/program_run.cpp); a closed window
# goes at once, not fading out.
cat >"$work/weston.ini" <<'INI'
[core]
xwayland=true
idle-time=0
[shell]
background-image=
background-color=0xff000000
close-animation=none
INI
XDG_RUNTIME_DIR=$work/runtime setsid weston --backend=x11-backend.so --use-pixman --width=1920 \
  --height=1080 --socket=wayland-bench --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
weston_pid=$!
xwayland=
for _ in $(seq 1 600); do
  xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1)
  [ -n "$xwayland" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$xwayland" ]; then
  echo "wayland.sh: weston did not start: $(tail -3 "$work/weston.log")" >&2
  exit 1
fi
# weston starts its XWayland for the first X client, and its X window
# manager takes most of a second over the first window it frames (700 to
# 1000 ms more for the program's first run): both before the runs.
DISPLAY=$xwayland xlogo >/dev/null 2>&1 &
logo=$!
sleep 3
kill "$logo" 2>/dev/null || true
wait "$logo" 2>/dev/null || true
sleep 1
# The pointer (weston draws it into its frame) in the bottom right corner,
# in steps: weston follows a jump of the X pointer only part of the way.
for i in $(seq 1 10); do
  xdotool mousemove $((1919 * i / 10)) $((1079 * i / 10))
  sleep 0.02
done

mkdir "$work/run"
cp "$repo"/assets/BaseFont.bmp "$repo"/assets/BaseFont.txt "$repo"/assets/TWSND.wav \
  "$repo"/assets/TWENTERSND.wav "$work/run/"
label() {  # label NAME: adds "label": NAME to each JSON line read
  sed "s/^{/{\"label\": \"$1\", /"
}

# on LABEL VAR=value...: the probe and the program's runs with SDL's video
# driver set so, looked at on weston's output.
on() {
  local name=$1
  shift
  local env=(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy "$@")
  (cd "$work/run" && "${env[@]}" "$probes" "present --screen=$outer") | grep '^{' |
    label "present-$name" >>"$out"
  # On weston's XWayland the first window made right after the probe's
  # full screen has ended took a second more to show (one made 3 s later,
  # or after one of the program's runs, did not).
  sleep 3
  "${env[@]}" "$run_program" --program "$build/quorbel" --dir "$work/run" --runs "$runs" \
    --idle-seconds 10 --screen "$outer" | label "program-$name" >>"$out" || true
}

on wayland SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wayland-bench
on xwayland SDL_VIDEODRIVER=x11 DISPLAY="$xwayland"
