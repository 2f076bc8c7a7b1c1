#!/usr/bin/env bash
# One compositor: an Xvfb of its own with a German keyboard, the
# compositor nested in it, and every scenario on each driver (SDL's
# Wayland driver, and the compositor's XWayland).
# Usage: compositor.sh weston|sway|mutter|kwin[@SCALE][+2] ARTIFACTS
# (sway@2: sway with its output at scale 2; weston+2: weston with two
# outputs; compositors.sh).
# Writes ARTIFACTS/results: "PASS|FAIL DRIVER SCENARIO SECONDS [why]".
set -u
name=$1
OUTPUTS=1
[ "${name%+2}" != "$name" ] && OUTPUTS=2 && name=${name%+2}
# The output's scale: 1 unless the name says.
SCALE=1
[ "${name%@*}" != "$name" ] && SCALE=${name#*@} && name=${name%@*}
COMPOSITOR=$name
# With two outputs, side by side: the other one (SDL's first display) and
# the one the program is shown on, each X Y W H on the outer screen.
OTHER_OUTPUT=(0 0 800 600)
MY_OUTPUT=(800 0 1024 768)
# mutter's and kwin's nested outputs are all of one size (mutter+2, kwin+2).
[ "$COMPOSITOR" = mutter ] || [ "$COMPOSITOR" = kwin ] && MY_OUTPUT=(800 0 800 600)
ART=$2
HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
NATIVE=${WAYLAND_NATIVE_DIR:-$REPO/build/native}
E2E=$REPO/tests/e2e
PY=/usr/bin/python3
WL_USER=quorbel-wayland
mkdir -p "$ART"
: >"$ART/results"
source "$REPO/scripts/xvfb.sh"
source "$HERE/compositors.sh"
source "$HERE/refusal.sh"
# The outer screen's size, the compositor's output (compositors.sh).
read -r SCREEN_W SCREEN_H < <(screen_size "$COMPOSITOR")
# At a scale the checks look at the program's picture in logical pixels:
# the screen reduced by the scale (check.py --reduce), where the pointer's
# corner is 24 x 24 logical pixels.
if [ "$SCALE" = 1 ]; then
  SCALED=()
else
  SCALED=(--reduce "$SCALE")
fi

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
log() { echo "[$(date +%H:%M:%S.%3N)] $COMPOSITOR/${DRIVER:-}/${SCENARIO:-}: $*" >>"$ART/steps.log"; }

PIDS=()
cleanup() {
  [ -n "${APP:-}" ] && kill -9 "$APP" 2>/dev/null
  stop_compositor
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# The outer X server: the compositor's window, its keyboard and pointer.
# -ac: a compositor run as another user connects to it too.
xvfb_in_range 200 200 "${SCREEN_W}x${SCREEN_H}x24" -ac || {
  echo "FAIL - start 0 no X server would start" >>"$ART/results"
  exit 1
}
OUTER=$DISPLAY
# A German keyboard: xdotool picks each character's key from this map, and
# the compositors take their keymap from it or from their own settings
# (compositors.sh), the same layout.
setxkbmap -display "$OUTER" -layout de -option ''
log "Xvfb $OUTER (pid $XVFB_PID)"
if ! start_compositor "$COMPOSITOR" "$ART/compositor"; then
  echo "FAIL - start 0 the compositor did not start: $(tail -3 "$ART/compositor/log" 2>/dev/null | tr '\n' ' ')" >>"$ART/results"
  exit 1
fi
# Once more: a compositor's x11 backend may set the server's keyboard map.
setxkbmap -display "$OUTER" -layout de -option ''
xmodmap -display "$OUTER" -pke | grep -q udiaeresis || log "the outer X server's keyboard is not German"
log "compositor up: WAYLAND_DISPLAY=$WL_SOCKET XDG_RUNTIME_DIR=$WL_RUNTIME XWayland=$WL_X11"

# The screen as the outer server shows it, and keys and clicks sent to it.
shot() { xwd -display "$OUTER" -root -silent | convert xwd:- "$RUN/$1.png"; }
key() { DISPLAY=$OUTER timeout 30 xdotool key --delay 60 "$@" 2>>"$RUN/xdotool.log"; }
type_text() { DISPLAY=$OUTER timeout 30 xdotool type --delay 60 "$1" 2>>"$RUN/xdotool.log"; }
# Each look has a deadline of its own; these bound the process too.
screen_py() { DISPLAY=$OUTER PYTHONDONTWRITEBYTECODE=1 timeout 90 "$PY" "$HERE/screen.py" "$@"; }
check_py() { DISPLAY=$OUTER PYTHONDONTWRITEBYTECODE=1 timeout 90 "$PY" "$E2E/check.py" "$@"; }

# app PROGRAM [VAR=value...]: the program from a folder of the run's own,
# on this run's driver, with the arguments APP_ARGS.
APP_ARGS=()
app() {
  local program=$1
  shift
  mkdir -p "$RUN/run"
  cp "$NATIVE"/BaseFont.bmp "$NATIVE"/BaseFont.txt "$NATIVE"/TWSND.wav "$NATIVE"/TWENTERSND.wav "$RUN/run/"
  local env=(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$WL_RUNTIME" SDL_AUDIODRIVER=dummy)
  if [ "$DRIVER" = wayland ]; then
    env+=(SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$WL_SOCKET")
  else
    env+=(SDL_VIDEODRIVER=x11 DISPLAY="$WL_X11")
    [ -n "$WL_XAUTHORITY" ] && env+=(XAUTHORITY="$WL_XAUTHORITY")
  fi
  (cd "$RUN/run" && exec "${env[@]}" "$@" "$program" "${APP_ARGS[@]}") >"$RUN/program.out" 2>"$RUN/program.err" &
  APP=$!
  log "started $program (pid $APP)"
}

# app_exit MS: the program's end within MS; sets RC.
app_exit() {
  local deadline=$(($(now_ms) + $1))
  while kill -0 "$APP" 2>/dev/null; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      kill -9 "$APP" 2>/dev/null
      wait "$APP" 2>/dev/null
      RC=killed
      APP=
      return 1
    fi
    sleep 0.02
  done
  wait "$APP"
  RC=$?
  APP=
  return 0
}

FAILED=()
# brief FILE: the start of what a check printed, on one line.
brief() { head -c "${2:-300}" "$1" 2>/dev/null | tr '\n' ' '; }
fail() { FAILED+=("$*"); log "FAIL: $*"; }

# dialog: waits for the dialog; DLG_X DLG_Y DLG_W DLG_H its client area.
# WITHIN=(--within X Y W H): only a dialog there counts (one output of two).
WITHIN=()
dialog() {
  local found tries=0
  found=$(screen_py dialog --seconds 30 --pid "$APP" "${WITHIN[@]}") || { fail "the dialog never showed"; shot no-dialog; return 1; }
  read -r DLG_X DLG_Y DLG_W DLG_H <<<"$found"
  # Its own size (279 x 143 here, as on X11), not a tile's; at an output
  # scale its own size in logical pixels, so many times more on the screen
  # (not shrunk). A look while the compositor is still drawing it may see
  # part of it: a few more looks.
  local bounds
  read -r -a bounds < <("$PY" -c 'import sys; s = float(sys.argv[1]); print(*(int(v * s) for v in (250, 310, 120, 170)))' "$SCALE")
  own_size() { [ "$DLG_W" -ge "${bounds[0]}" ] && [ "$DLG_W" -le "${bounds[1]}" ] && [ "$DLG_H" -ge "${bounds[2]}" ] && [ "$DLG_H" -le "${bounds[3]}" ]; }
  while ! own_size && [ $((tries += 1)) -le 5 ]; do
    sleep 0.3
    found=$(screen_py dialog --seconds 5 --pid "$APP" "${WITHIN[@]}") && read -r DLG_X DLG_Y DLG_W DLG_H <<<"$found"
  done
  log "dialog at $found"
  own_size || fail "the dialog is $DLG_W x $DLG_H, not its own size"
  sleep 0.3
}

# point X Y: the pointer there. weston followed a jump of the X pointer
# only part of the way: from the corner, in steps.
point() {
  local x0=0 y0=0 i steps=12
  DISPLAY=$OUTER xdotool mousemove --sync 0 0 2>>"$RUN/xdotool.log"
  for i in $(seq 1 $steps); do
    DISPLAY=$OUTER xdotool mousemove $((x0 + ($1 - x0) * i / steps)) $((y0 + ($2 - y0) * i / steps)) \
      2>>"$RUN/xdotool.log"
    sleep 0.02
  done
  # mutter was seen to pass a motion on to the window under the pointer
  # only with a later one: a small move there and back, after a pause.
  sleep 0.1
  DISPLAY=$OUTER xdotool mousemove_relative 1 0 sleep 0.1 mousemove_relative -- -1 0 2>>"$RUN/xdotool.log"
  sleep 0.1
}
# drag_to X0 Y0 X1 Y1: the pointer from one point to the other in steps,
# a button held.
drag_to() {
  local i steps=10
  for i in $(seq 1 $steps); do
    DISPLAY=$OUTER xdotool mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps)) \
      2>>"$RUN/xdotool.log"
    sleep 0.03
  done
  DISPLAY=$OUTER xdotool mousemove_relative 1 0 sleep 0.1 mousemove_relative -- -1 0 2>>"$RUN/xdotool.log"
  sleep 0.1
}
# Out of the way: the compositors draw the pointer into their output (an X
# server's cursor is not in its screenshots): in the bottom right corner,
# and the 24 x 24 pixels there (what a cursor theme draws round its
# hotspot) are left out of the picture checks. The keyboard
# follows the pointer into the compositor's window (mutter).
POINTER_RECT=($((SCREEN_W - 24)) $((SCREEN_H - 24)) 24 24)
read -r LOGICAL_W LOGICAL_H < <("$PY" -c 'import sys; print(*(round(int(v) / float(sys.argv[1])) for v in sys.argv[2:]))' "$SCALE" "$SCREEN_W" "$SCREEN_H")
PICTURE_POINTER_RECT=($((LOGICAL_W - 24)) $((LOGICAL_H - 24)) 24 24)
park_pointer() { point $((SCREEN_W - 1)) $((SCREEN_H - 1)); }
dialog_gone() { screen_py gone --seconds 10 --pid "$APP" "${WITHIN[@]}" || fail "the dialog did not close"; }

ends_with_0() {  # ends_with_0 WHAT MS
  local pressed
  pressed=$(now_ms)
  if app_exit "$2"; then
    log "ended $(($(now_ms) - pressed)) ms after $1, code $RC"
    [ "$RC" = 0 ] || fail "$1: exit code $RC"
  else
    fail "$1: still running $2 ms after: killed"
  fi
}

# --- the scenarios ----------------------------------------------------------

# German text typed key by key, with a dead key: the dialog's bytes (the
# program's code page, 1252) are those the X11 driver gives (tests/text):
# ü ß € typed as keys of the German layout (€ with AltGr), then ^ e and ´ e
# through the layout's dead keys. The box is upper case: Ü ß € Ê É. The keys
# AltGr, ^ and ´ by their keycodes (108, 49, 21), the keys a person presses:
# xdotool would take the first key of the map that has the character on
# any level (^ is also AltGr+ä).
TEXT_KEYS=(udiaeresis ssharp 108+26 49 26 21 26)
TEXT_BYTES=dcdf80cac9
scenario_text() {
  app "$NATIVE/tests/text/text_probe"
  dialog || return
  key "${TEXT_KEYS[@]}"
  sleep 0.3
  key Escape
  ends_with_0 "Escape in the text dialog" 5000
  local got
  got=$(tr -d '\r\n' <"$RUN/run/typed.hex" 2>/dev/null)
  [ "$got" = "$TEXT_BYTES" ] || fail "typed bytes $got, expected $TEXT_BYTES"
}

# The whole demonstration: text typed into the box, OK, the picture and the
# banner with its sounds, the last picture pixel-exact, Escape.
scenario_final() {
  app "$NATIVE/quorbel" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RUN/audio.raw"
  dialog || return
  key Tab
  type_text "hello wayland"
  printf 'HELLO WAYLAND' >"$RUN/expected-text"
  key shift+Tab Return
  dialog_gone
  # (At a scale: in logical pixels, each a crisp block at scale 2.)
  if check_py "${SCALED[@]}" poll --seconds 40 --pause 0.2 --pid "$APP" --keep "$RUN/banner.png" \
    --keep-missed "$RUN/banner-not-seen.png" progress --expect all --assets "$RUN/run" >"$RUN/poll.json" 2>&1; then
    sleep 0.5
    shot final
    check_py "${SCALED[@]}" final --assets "$RUN/run" --text "$RUN/expected-text" --shot "$RUN/final.png" \
      --ignore-rect "${PICTURE_POINTER_RECT[@]}" --out "$RUN" >"$RUN/final.json" 2>&1 || fail "the last picture is not the one expected ($(brief "$RUN/final.json" 300))"
  else
    fail "the whole banner never showed ($(brief "$RUN/poll.json" 200))"
  fi
  key Escape
  ends_with_0 "Escape after the banner" 2000
  # With four compositors and their programs at once on a loaded machine a
  # key strike can be replaced by the next before the device has played it,
  # as PlaySoundA replaces a sound: five of the 55 may be missing (three
  # were, at a load average of thirteen times the cores), never a carriage return or the
  # order.
  heard_in_order 5
}

# heard_in_order MAY_MISS [quietly]: the banner's sounds in the capture, in
# order, at most MAY_MISS key strikes missing; quietly: no failure noted.
heard_in_order() {
  PYTHONDONTWRITEBYTECODE=1 timeout 60 "$PY" "$E2E/audio.py" --capture "$RUN/audio.raw" --format auto \
    --key "$NATIVE/TWSND.wav" --carriage-return "$NATIVE/TWENTERSND.wav" --out "$RUN" \
    --strikes-may-miss "$1" >"$RUN/audio.json" 2>&1 && return
  [ -n "${2:-}" ] && return 1
  fail "the banner's sounds were not heard in order ($(brief "$RUN/audio.json" 300))"
}

# Escape on the dialog, then Escape while the black screen waits for the flip.
scenario_pause() {
  app "$NATIVE/quorbel"
  dialog || return
  key Escape
  dialog_gone
  screen_py black --seconds 10 --pid "$APP" --corner "${POINTER_RECT[0]}" "${POINTER_RECT[1]}" \
    --keep "$RUN/black.png" || fail "the screen never went black before the flip"
  key Escape
  ends_with_0 "Escape in the pause" 2000
  check_py flipped --assets "$RUN/run" --shot "$RUN/black.png" >/dev/null 2>&1 &&
    fail "the picture had flipped before Escape"
}

# Escape on the dialog and, once it has gone, at once again, while the
# program takes the screen (the compositor's answer to its full-screen
# request still coming).
scenario_early() {
  app "$NATIVE/quorbel"
  dialog || return
  key Escape
  dialog_gone
  key Escape
  ends_with_0 "Escape right after the dialog" 2000
}

# The dialog dragged by its title bar, then its close box (on sway, which
# draws none, its kill command), then Escape while the banner is typed.
scenario_close_box() {
  app "$NATIVE/quorbel"
  dialog || return
  local found_before="$DLG_X $DLG_Y"
  local at from to moved
  shot dialog
  # Moved first, by its title bar, as a person drags it.
  from=$(title_at "$DLG_X" "$DLG_Y" "$DLG_W" "$DLG_H") || { fail "no title bar known here"; return; }
  to="$(( ${from% *} + (DLG_X < 500 ? 120 : -120) )) $(( ${from#* } + (DLG_Y < 380 ? 90 : -90) ))"
  # shellcheck disable=SC2086
  point $from
  DISPLAY=$OUTER xdotool mousedown 1 2>>"$RUN/xdotool.log"
  # shellcheck disable=SC2086
  drag_to $from $to
  DISPLAY=$OUTER xdotool mouseup 1 2>>"$RUN/xdotool.log"
  moved=$(screen_py dialog --seconds 10 --pid "$APP") || { fail "the dialog was lost in the move"; return; }
  read -r DLG_X DLG_Y DLG_W DLG_H <<<"$moved"
  log "dragged from $from to $to: the dialog at $moved"
  shot moved
  [ "$DLG_X $DLG_Y" != "$(awk '{print $1, $2}' <<<"$found_before")" ] || fail "the dialog did not move"
  at=$(close_box_at "$DLG_X" "$DLG_Y" "$DLG_W" "$DLG_H") || { fail "no close box known here"; return; }
  if [ "$at" = compositor ]; then
    close_by_compositor
  else
    # shellcheck disable=SC2086
    point $at
    shot pointed
    DISPLAY=$OUTER xdotool sleep 0.2 mousedown 1 sleep 0.1 mouseup 1 2>>"$RUN/xdotool.log"
    park_pointer
  fi
  dialog_gone
  check_py watch --assets "$RUN/run" --until 8 --seconds 30 --pid "$APP" >"$RUN/watch.json" 2>&1 ||
    fail "the banner never showed ($(brief "$RUN/watch.json"))"
  key Escape
  ends_with_0 "Escape while the banner is typed" 2000
}

# Alt+F4 while the banner is typed.
scenario_alt_f4() {
  app "$NATIVE/quorbel"
  dialog || return
  key Escape
  dialog_gone
  check_py watch --assets "$RUN/run" --until 8 --seconds 30 --pid "$APP" >"$RUN/watch.json" 2>&1 ||
    fail "the banner never showed ($(brief "$RUN/watch.json"))"
  key alt+F4
  ends_with_0 "Alt+F4 while the banner is typed" 2000
}

# At an output scale (2, 1.5; compositors.sh): the dialog its own size in
# logical pixels (so many times more on the screen, not shrunk), each of
# its pixels a crisp block at a whole scale, its OK button where it shows
# and closing it when clicked; after the flip the picture
# over the whole output, as the program drew it in logical pixels (its
# mode line the output's logical size, what SDL told it), each pixel a
# crisp block at a whole scale, resampled once at 1.5 (check.py --reduce);
# Escape.
# SDL_RENDER_SCALE_QUALITY=linear, as some users set it for games, must not
# blur the picture.
scenario_cover() {
  app "$NATIVE/quorbel" SDL_RENDER_SCALE_QUALITY=linear
  dialog || return
  shot dialog
  if [ "$SCALE" = "${SCALE%.*}" ] && [ "$SCALE" -gt 1 ]; then
    screen_py crisp --shot "$RUN/dialog.png" --rect "$DLG_X" "$DLG_Y" "$DLG_W" "$DLG_H" --factor "$SCALE" \
      >"$RUN/dialog-crisp.txt" 2>&1 || fail "the dialog is not in crisp blocks: $(brief "$RUN/dialog-crisp.txt")"
  fi
  # OK clicked: its middle is at 231, 21 of the client area in the
  # program's pixels (its resource's dialog units), so many times further
  # on the screen; a press elsewhere does not close the dialog.
  local ok
  read -r -a ok < <("$PY" -c 'import sys; s, x, y = float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]); print(round(x + 231 * s), round(y + 21 * s))' "$SCALE" "$DLG_X" "$DLG_Y")
  point "${ok[@]}"
  DISPLAY=$OUTER xdotool sleep 0.2 mousedown 1 sleep 0.1 mouseup 1 2>>"$RUN/xdotool.log"
  dialog_gone
  # The pointer out of the corners, which are looked at in the output's
  # own pixels: in the middle of the backdrop, left out of the checks.
  point $((SCREEN_W / 2)) $((SCREEN_H / 2))
  local middle=($((LOGICAL_W / 2 - 4)) $((LOGICAL_H / 2 - 4)) 32 32)
  printf 'TYPIST@EXAMPLE.COM' >"$RUN/expected-text"
  if check_py "${SCALED[@]}" poll --seconds 30 --pause 0.2 --pid "$APP" --keep "$RUN/picture.png" \
    --keep-missed "$RUN/picture-not-seen.png" intact --assets "$RUN/run" --text "$RUN/expected-text" \
    --min-typed 3 --ignore-rect "${middle[@]}" >"$RUN/intact.json" 2>&1; then
    # Up to the output's edges: no strip (at the output's own pixels).
    check_py corners --assets "$RUN/run" --shot "$RUN/picture.png" >"$RUN/corners.json" 2>&1 ||
      fail "the picture does not reach the output's corners ($(brief "$RUN/corners.json"))"
  else
    fail "the picture never showed as drawn (${SCALED[*]}: $(brief "$RUN/intact.json" 300))"
  fi
  key Escape
  ends_with_0 "Escape while the banner is typed" 2000
}

# --- two outputs (weston+2) --------------------------------------------------

# A second client's window on the other output, then the program on its
# own (each compositor puts a new window where the pointer is): its full
# screen takes that output, in that output's mode (1024 x 768, not the
# first display's 800 x 600), and the other output stays as it was; after
# Escape both are as they were before the program started.
scenario_two_outputs() {
  local mine=("${MY_OUTPUT[@]}") other=("${OTHER_OUTPUT[@]}") main_run=$RUN second second_dlg
  # Where X windows are put where they ask (compositors.sh), the program's
  # go on the first output: that one is the program's.
  if places_as_asked; then
    mine=("${OTHER_OUTPUT[@]}")
    other=("${MY_OUTPUT[@]}")
  fi
  # The dialog alone (tests/text/text_probe), on the same driver: a window
  # whose picture changes by itself in nothing.
  point $((other[0] + other[2] / 2)) $((other[1] + other[3] / 2))
  RUN=$main_run/second
  mkdir -p "$RUN"
  app "$NATIVE/tests/text/text_probe"
  second=$APP
  if places_as_asked; then
    # Moved onto the other output, as a person drags it there.
    env DISPLAY="$WL_X11" ${WL_XAUTHORITY:+XAUTHORITY="$WL_XAUTHORITY"} timeout 20 xdotool search --sync \
      --name '^Type any Text$' windowmove $((other[0] + 100)) $((other[1] + 100)) >>"$RUN/xdotool.log" 2>&1
  fi
  WITHIN=(--within "${other[@]}")
  if ! dialog; then
    RUN=$main_run
    return
  fi
  RUN=$main_run
  second_dlg=("$DLG_X" "$DLG_Y" "$DLG_W" "$DLG_H")
  APP=
  park_pointer
  sleep 0.5
  shot before
  WITHIN=(--within "${mine[@]}")
  app "$NATIVE/quorbel"
  printf 'TYPIST@EXAMPLE.COM' >"$RUN/expected-text"
  if dialog; then
    key Escape
    dialog_gone
    # The picture on this output alone, covering it (its panel too), in its
    # mode: the mode line and every pixel but the banner's yet to come as
    # the last picture has them; the parked pointer left out.
    check_py --region "${mine[@]}" poll --seconds 30 --pause 0.1 --pid "$APP" --keep "$RUN/during.png" \
      --keep-missed "$RUN/during-not-seen.png" intact --assets "$RUN/run" --text "$RUN/expected-text" \
      --min-typed 3 --ignore-rect $((mine[2] - 24)) $((mine[3] - 24)) 24 24 >"$RUN/during.json" 2>&1 ||
      fail "the output the program was on does not show its picture in that output's mode ($(brief "$RUN/during.json" 300))"
    # (kept as the region's: the whole look again for the other output)
    shot during-whole
    check_py same "$RUN/before.png" "$RUN/during-whole.png" --rect "${other[@]}" --frame "${second_dlg[@]}" \
      >"$RUN/during-other.json" 2>&1 || fail "the other output changed in full screen ($(brief "$RUN/during-other.json"))"
    key Escape
    ends_with_0 "Escape in full screen" 2000
    # Both outputs as they were: looked at until the compositor has drawn
    # them again, 5 s at most.
    local deadline=$(($(now_ms) + 5000)) same=
    while [ -z "$same" ] && [ "$(now_ms)" -lt "$deadline" ]; do
      sleep 0.3
      shot after
      check_py same "$RUN/before.png" "$RUN/after.png" --rect 0 0 "$SCREEN_W" "$SCREEN_H" \
        --frame "${second_dlg[@]}" >"$RUN/after.json" 2>&1 && same=1
    done
    [ -n "$same" ] || fail "the outputs are not as they were after Escape ($(brief "$RUN/after.json"))"
  fi
  kill -9 "$second" 2>/dev/null
  wait "$second" 2>/dev/null
}

# --- the window mode (sway, SDL's Wayland driver) -------------------------
# The checks look at the program's picture where sway shows it (its tree:
# swaymsg -t get_tree), reduced by the whole factor it is enlarged by.

sway_do() { swaymsg -s "$SWAY_IPC" "$@" >>"$RUN/swaymsg.log" 2>&1; }

# main_window: the program's main window in sway's tree, into
# WIN_X WIN_Y WIN_W WIN_H (its inside on the output) and WIN_FULL (1 when
# full screen); fails while there is none.
main_window() {
  local found
  WIN_X= WIN_Y= WIN_W= WIN_H= WIN_FULL=
  found=$(swaymsg -s "$SWAY_IPC" -r -t get_tree 2>>"$RUN/swaymsg.log" | "$PY" -c '
import json, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
for n in walk(json.load(sys.stdin)):
    if n.get("pid") == int(sys.argv[1]) and n.get("name") == "Quorbel":
        r = n["rect"]  # its inside: it has no border (compositors.sh)
        print(r["x"], r["y"], r["width"], r["height"], n.get("fullscreen_mode", 0))
        break
' "$APP") || return 1
  [ -n "$found" ] || return 1
  read -r WIN_X WIN_Y WIN_W WIN_H WIN_FULL <<<"$found"
}

# window_is W H FULL [where_mapped]: until the main window's inside is W x H,
# full screen (1) or not (0), within 10 s; a window then brought onto the
# output, unless left where_mapped.
window_is() {
  local deadline=$(($(now_ms) + 10000))
  until main_window && [ "$WIN_W $WIN_H $WIN_FULL" = "$1 $2 $3" ]; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "the window never became $1 x $2 (full screen $3): it is ${WIN_W:-?} x ${WIN_H:-?} (${WIN_FULL:-?})"
      swaymsg -s "$SWAY_IPC" -r -t get_tree >"$RUN/tree.json" 2>&1
      return 1
    fi
    sleep 0.1
  done
  log "the window is $WIN_W x $WIN_H at $WIN_X $WIN_Y (full screen $WIN_FULL)"
  [ "$3" = 1 ] || [ -n "${4:-}" ] && return
  # sway places a floating window when it maps it, and one that grows
  # afterwards (the program's size comes after its first picture) keeps its
  # top left corner, partly off the output: it is centred, as a person
  # would drag it back.
  sway_do "[pid=$APP title=\"^Quorbel\$\"] move position center"
  until main_window && [ "$WIN_X" -ge 0 ] && [ "$WIN_Y" -ge 0 ] &&
    [ $((WIN_X + WIN_W)) -le "$SCREEN_W" ] && [ $((WIN_Y + WIN_H)) -le "$SCREEN_H" ]; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "the window, $WIN_W x $WIN_H at $WIN_X $WIN_Y, never came onto the output"
      return 1
    fi
    sleep 0.1
  done
  log "centred: the window is $WIN_W x $WIN_H at $WIN_X $WIN_Y"
}

# resize_window W H: its inside made W x H, as a person would drag its frame
# (floating, sway's tiles would size it themselves), its top left near the
# output's.
resize_window() {
  sway_do "[pid=$APP title=\"^Quorbel\$\"] resize set $1 px $2 px, move position 40 40"
  window_is "$1" "$2" 0
}

# view FACTOR W H: the checks look at a W x H mode enlarged FACTOR times,
# centred in the window (or on the output when full screen).
view() {
  main_window || return 1
  VIEW=(--region $((WIN_X + (WIN_W - $2 * $1) / 2)) $((WIN_Y + (WIN_H - $3 * $1) / 2))
    $(($2 * $1)) $(($3 * $1)) --reduce "$1")
  log "checks look at ${VIEW[*]}"
}

# window_app ARGS...: the program with its sounds captured, Escape on the
# dialog (its text the default), the pause to the flip waited out.
window_app() {
  APP_ARGS=("$@")
  app "$NATIVE/quorbel" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RUN/audio.raw"
  APP_ARGS=()
  printf 'TYPIST@EXAMPLE.COM' >"$RUN/expected-text"
}

# typing_until N: until N glyphs of the banner show where VIEW looks.
typing_until() {
  check_py "${VIEW[@]}" watch --assets "$RUN/run" --until "$1" --seconds 30 --pid "$APP" \
    >"$RUN/watch-$1.json" 2>&1 || { fail "the banner never reached $1 glyphs ($(brief "$RUN/watch-$1.json"))"; return 1; }
}

# finish_exact: the whole banner typed (every key strike heard in order: a
# small mode shows only part of it), the last picture exact where VIEW
# looks, Escape ending with 0.
finish_exact() {
  local deadline=$(($(now_ms) + 40000))
  until [ -s "$RUN/audio.raw" ] && heard_in_order 0 quietly; do
    if [ "$(now_ms)" -ge "$deadline" ] || ! kill -0 "$APP" 2>/dev/null; then
      heard_in_order 0
      break
    fi
    sleep 1
  done
  if check_py "${VIEW[@]}" poll --seconds 40 --pause 0.2 --pid "$APP" --keep "$RUN/banner.png" \
    --keep-missed "$RUN/banner-not-seen.png" progress --expect all --assets "$RUN/run" >"$RUN/poll.json" 2>&1; then
    sleep 0.5
    shot final
    # The parked pointer is in the picture when it fills the output.
    local ignore=()
    [ "${VIEW[3]}" = "$SCREEN_W" ] && ignore=(--ignore-rect "${POINTER_RECT[@]}")
    check_py "${VIEW[@]}" final --assets "$RUN/run" --text "$RUN/expected-text" --shot "$RUN/final.png" \
      "${ignore[@]}" --out "$RUN" >"$RUN/final.json" 2>&1 || fail "the last picture is not the one expected (${VIEW[*]}: $(brief "$RUN/final.json" 300))"
  else
    fail "the whole banner never showed (${VIEW[*]}: $(brief "$RUN/poll.json" 200))"
  fi
  key Escape
  ends_with_0 "Escape after the banner" 2000
}

# --window: the largest 4:3 size within 80 % of the output, not full
# screen, the picture at 1x in it.
scenario_window_default() {
  window_app --window
  dialog || return
  key Escape
  dialog_gone
  window_is 1120 840 0 || return
  view 1 1120 840
  finish_exact
}

# --window=640x480, resized to 1280 x 960 while the banner types: typing
# goes on, each pixel a crisp 2 x 2 block.
scenario_window_resize_banner() {
  window_app --window=640x480
  dialog || return
  key Escape
  dialog_gone
  window_is 640 480 0 || return
  view 1 640 480
  typing_until 5 || return
  resize_window 1280 960 || return
  view 2 640 480
  finish_exact
}

# Alt+Enter in the pause before the flip: from the window to full screen,
# the window's mode centred on the output.
scenario_alt_enter_pause() {
  window_app --window
  dialog || return
  key Escape
  dialog_gone
  # At once, while the pause lasts: the window where sway put it, a quick
  # look (xwd alone), the keys, and only then the look checked: black.
  window_is 1120 840 0 where_mapped || return
  xwd -display "$OUTER" -root -silent >"$RUN/pause-window.xwd"
  key alt+Return
  convert "xwd:$RUN/pause-window.xwd" "$RUN/pause-window.png"
  # The part of the window on the output, the parked pointer left out.
  local w=$((SCREEN_W - 24 - WIN_X)) h=$((SCREEN_H - 24 - WIN_Y))
  [ "$w" -gt "$WIN_W" ] && w=$WIN_W
  [ "$h" -gt "$WIN_H" ] && h=$WIN_H
  check_py --region "$WIN_X" "$WIN_Y" "$w" "$h" blank --colour 0 0 0 --shot "$RUN/pause-window.png" \
    >"$RUN/pause-black.json" 2>&1 || fail "the window was not black before Alt+Enter: the flip had come ($(brief "$RUN/pause-black.json"))"
  window_is "$SCREEN_W" "$SCREEN_H" 1 || return
  view 1 1120 840
  finish_exact
}

# Alt+Enter while the banner types: to a window (the output's mode fitted
# in it), and back to full screen.
scenario_alt_enter_banner() {
  window_app
  dialog || return
  key Escape
  dialog_gone
  window_is "$SCREEN_W" "$SCREEN_H" 1 || return
  view 1 "$SCREEN_W" "$SCREEN_H"
  typing_until 5 || return
  key alt+Return
  window_is 1120 840 0 || return
  sleep 0.5
  shot banner-window
  # 1400 x 1050 in 1120 x 840: fitted, the aspect kept, no black strip.
  check_py --region "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" corners --assets "$RUN/run" \
    --shot "$RUN/banner-window.png" >"$RUN/corners.json" 2>&1 ||
    fail "the fitted picture does not reach the window's corners ($(brief "$RUN/corners.json"))"
  key alt+Return
  window_is "$SCREEN_W" "$SCREEN_H" 1 || return
  view 1 "$SCREEN_W" "$SCREEN_H"
  finish_exact
}

read -r -a SCENARIOS <<<"${WAYLAND_SCENARIOS:-text final pause early close_box alt_f4 window_default window_resize_banner alt_enter_pause alt_enter_banner refused no_output unplugged}"
# At a scale, the scenarios of the scale (run.sh).
[ "$SCALE" != 1 ] && read -r -a SCENARIOS <<<"${WAYLAND_SCALE_SCENARIOS:-final cover}"
for DRIVER in wayland x11; do
  for SCENARIO in "${SCENARIOS[@]}"; do
    RUN=$ART/$DRIVER/$SCENARIO
    mkdir -p "$RUN"
    FAILED=()
    began=$(now_ms)
    if skip=$(not_here "$DRIVER" "$SCENARIO"); then
      echo "SKIP $DRIVER $SCENARIO 0 $skip" >>"$ART/results"
      continue
    fi
    park_pointer
    "scenario_$SCENARIO"
    if [ -n "${APP:-}" ]; then
      kill -9 "$APP" 2>/dev/null
      wait "$APP" 2>/dev/null
      APP=
    fi
    seconds=$((($(now_ms) - began) / 1000))
    if [ ${#FAILED[@]} -eq 0 ]; then
      echo "PASS $DRIVER $SCENARIO ${seconds}s" >>"$ART/results"
    else
      echo "FAIL $DRIVER $SCENARIO ${seconds}s $(printf '%s; ' "${FAILED[@]}")" >>"$ART/results"
    fi
  done
done
