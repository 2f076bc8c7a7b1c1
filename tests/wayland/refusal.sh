# Sourced by compositor.sh: a compositor that will not show the program.
#
#   refused    kwin, whose window rule refuses full screen to the windows of
#              one class (refusal_kwin_rules, written where kwin reads its
#              settings): the program must say so and end
#   no_output  a second sway, in the same outer Xvfb, with not a single
#              output: the program must say so and end at once
#   unplugged  a second kwin with two outputs, the one the program is on
#              taken away while the banner is typed: the picture must
#              carry on on the other
#
# Both on each driver: SDL's Wayland driver and the compositor's XWayland.
# How each is provoked, and what was seen: README.md beside this.

# The class the refusing rule matches: SDL gives it to the Wayland window as
# its app_id (SDL_VIDEO_WAYLAND_WMCLASS), to the X window as its WM_CLASS
# (SDL_VIDEO_X11_WMCLASS). No other scenario's program has it.
REFUSED_CLASS=quorbel-refused

# kwin's window rules (kwinrulesrc): full screen forced off ("Force", 2)
# for the windows of that class, whatever they ask.
refusal_kwin_rules() {
  printf '%s\n' '[General]' count=1 rules=refused '' '[refused]' 'Description=full screen refused' \
    "wmclass=$REFUSED_CLASS" wmclassmatch=1 fullscreen=false fullscreenrule=2
}

# ends_with CODE WHAT MS: the program's end within MS, with CODE.
ends_with() {
  local pressed
  pressed=$(now_ms)
  if app_exit "$3"; then
    log "ended $(($(now_ms) - pressed)) ms after $2, code $RC"
    [ "$RC" = "$1" ] || fail "$2: exit code $RC, not $1"
  else
    fail "$2: still running $3 ms after: killed"
  fi
}

# said TEXT: the program's standard error says it.
said() {
  grep -qF "$1" "$RUN/program.err" || fail "it did not say \"$1\" (it said: $(brief "$RUN/program.err" 200))"
}

# Full screen asked for and refused: the backend waits 5 s for the
# compositor's answer (its flags on Wayland, the window's _NET_WM_STATE on
# X), then says so and closes the window; the program ends as on its close,
# and the process with 1 (the program's 0 would say all went well).
# Meanwhile it shows its picture in the window it has (its first size,
# 320 x 240, kept by kwin's rule).
scenario_refused() {
  app "$NATIVE/quorbel" SDL_VIDEO_WAYLAND_WMCLASS=$REFUSED_CLASS SDL_VIDEO_X11_WMCLASS=$REFUSED_CLASS
  dialog || return
  key Escape
  dialog_gone
  sleep 1
  shot refused
  # 5 s from the request (just after the dialog's close), and the slack of a
  # loaded machine.
  ends_with 1 "the full screen refused" 9000
  if [ "$DRIVER" = wayland ]; then
    said "the Wayland compositor did not make the window full screen"
  else
    said "the window manager did not make the window full screen"
  fi
}

# No output at all: sway started with none (its x11 backend makes
# WLR_X11_OUTPUTS windows, here 0), as when its only monitor is unplugged.
# SDL's start fails on either driver (its Wayland video finds no wl_output;
# the XWayland's RandR lists none), and the program says so and ends with 1
# at once.
scenario_no_output() {
  local saved=("$WL_SOCKET" "$WL_RUNTIME" "$WL_X11" "${SWAY_IPC:-}") first=${#COMPOSITOR_PIDS[@]}
  if OUTPUTS=0 start_sway "$RUN/compositor"; then
    log "sway without an output: WAYLAND_DISPLAY=$WL_SOCKET XWayland=$WL_X11"
    app "$NATIVE/quorbel"
    ends_with 1 "its start without an output" 5000
    if [ "$DRIVER" = wayland ]; then
      said "the Wayland compositor at $WL_SOCKET has no output (no monitor) to show the program on"
    else
      said "the X server at $WL_X11 has no output (no monitor) to show the program on"
    fi
  else
    fail "sway without an output did not start ($(tail -3 "$RUN/compositor/log" 2>/dev/null | tr '\n' ' '))"
  fi
  # That sway ended, the suite's own back.
  local pid
  for pid in "${COMPOSITOR_PIDS[@]:first}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  COMPOSITOR_PIDS=("${COMPOSITOR_PIDS[@]:0:first}")
  read -r WL_SOCKET WL_RUNTIME WL_X11 SWAY_IPC <<<"${saved[*]}"
}

# The output the program shows its full screen on unplugged while the
# banner is typed: a second kwin, in the same outer Xvfb, with two outputs
# (its x11 backend's --output-count 2, two windows over each other at the
# outer screen's corner). kwin removes an output whose window is asked to
# close (WM_DELETE_WINDOW, as a window manager's close box asks), and moves
# its windows to the one left. The picture must carry on there, full screen,
# the banner going on, nothing said, and Escape end the program with 0.
scenario_unplugged() {
  local saved=("$WL_SOCKET" "$WL_RUNTIME" "$WL_X11" "$WL_XAUTHORITY") first=${#COMPOSITOR_PIDS[@]}
  local before outputs=() w mine= started
  before=$(output_windows)
  # Its two outputs of the outer screen's size, over each other at its
  # corner (not the two outputs' scenario's side by side).
  local other=("${OTHER_OUTPUT[@]}") own=("${MY_OUTPUT[@]}")
  OTHER_OUTPUT=(0 0 "$SCREEN_W" "$SCREEN_H") MY_OUTPUT=(0 0 "$SCREEN_W" "$SCREEN_H")
  OUTPUTS=2 start_kwin "$RUN/compositor"
  started=$?
  OTHER_OUTPUT=("${other[@]}") MY_OUTPUT=("${own[@]}")
  if [ "$started" -eq 0 ] && wait_for 30 two_new_outputs; then
    log "kwin with two outputs (windows ${outputs[*]}): WAYLAND_DISPLAY=$WL_SOCKET XWayland=$WL_X11"
    app "$NATIVE/quorbel"
    # The dialog is on one of the two: each brought to the top in turn.
    for w in "${outputs[@]}"; do
      DISPLAY=$OUTER xdotool windowraise "$w"
      screen_py dialog --seconds 5 --pid "$APP" >/dev/null && { mine=$w; break; }
    done
    if [ -z "$mine" ]; then
      fail "the dialog showed on neither output"
      shot no-dialog
    else
      log "the dialog is on the output of window $mine"
      park_pointer
      key Escape
      dialog_gone
      check_py watch --assets "$RUN/run" --until 3 --seconds 30 --pid "$APP" >"$RUN/watch-3.json" 2>&1 ||
        fail "the banner never showed ($(brief "$RUN/watch-3.json"))"
      shot before-unplug
      DISPLAY=$OUTER timeout 10 "$PY" -c '
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1], 0))
w.send_event(protocol.event.ClientMessage(window=w, client_type=d.intern_atom("WM_PROTOCOLS"),
    data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
d.sync()' "$mine" 2>>"$RUN/unplug.log"
      wait_for 10 output_gone || fail "kwin kept the output of window $mine"
      log "unplugged the output of window $mine"
      # The banner goes on, on the output left, full screen.
      check_py watch --assets "$RUN/run" --until 10 --seconds 30 --pid "$APP" >"$RUN/watch-10.json" 2>&1 ||
        fail "the banner did not carry on on the output left ($(brief "$RUN/watch-10.json"))"
      shot after-unplug
      park_pointer
      key Escape
      ends_with 0 "Escape on the output left" 2000
      [ -s "$RUN/program.err" ] && fail "it said: $(brief "$RUN/program.err" 200)"
    fi
  else
    fail "kwin with two outputs did not start ($(tail -3 "$RUN/compositor/log" 2>/dev/null | tr '\n' ' '))"
  fi
  # That kwin ended, the suite's own back.
  local pid
  [ -n "${APP:-}" ] && kill -9 "$APP" 2>/dev/null
  for pid in "${COMPOSITOR_PIDS[@]:first}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  COMPOSITOR_PIDS=("${COMPOSITOR_PIDS[@]:0:first}")
  WL_SOCKET=${saved[0]} WL_RUNTIME=${saved[1]} WL_X11=${saved[2]} WL_XAUTHORITY=${saved[3]}
}

# The windows on the outer screen, sorted: a nested compositor's outputs.
output_windows() {
  xwininfo -display "$OUTER" -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | sort
}
# (scenario_unplugged's) the two windows of the new kwin's outputs, those
# not there $before, into outputs; the window $mine gone.
two_new_outputs() {
  mapfile -t outputs < <(comm -13 <(echo "$before") <(output_windows))
  [ ${#outputs[@]} -eq 2 ]
}
output_gone() { ! output_windows | grep -qx "$mine"; }
