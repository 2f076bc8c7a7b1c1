# Sourced by compositor.sh: how each compositor is started nested in the
# outer Xvfb ($OUTER), and what differs between them.
#
#   start_compositor NAME DIR   starts it (logs and settings in DIR); sets
#                               WL_SOCKET, WL_RUNTIME (its XDG_RUNTIME_DIR),
#                               WL_X11 (its XWayland's display),
#                               WL_XAUTHORITY (empty where none is needed)
#   stop_compositor             ends what start_compositor started
#   close_box_at X Y W H        where the close box of a dialog whose client
#                               area is that is on this compositor and driver
#   not_here DRIVER SCENARIO    prints why the scenario cannot be run here,
#                               or fails
#   screen_size NAME            the outer screen's size, the output's in
#                               its own pixels (with two outputs, both's): W H
#   places_as_asked             whether a window of this driver is put
#                               where the program asks (else where the
#                               pointer is)
#
# SCALE is the output's scale and OUTPUTS how many there are (1 each unless
# the sourcing script sets them).

SCALE=${SCALE:-1}
OUTPUTS=${OUTPUTS:-1}
COMPOSITOR_PIDS=()
WL_XAUTHORITY=

# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The XWayland display a compositor's log names.
x11_from_log() {  # x11_from_log LOG PATTERN (sed, one group: the number)
  local n
  n=$(sed -n "s/$2/\1/p" "$1" | head -1)
  [ -n "$n" ] && WL_X11=":$n"
}

# The display of the XWayland that a process under PID started (its
# command line names it), into WL_X11.
x11_under() {
  local p a line
  for p in /proc/[0-9]*; do
    [ "$(cat "$p/comm" 2>/dev/null)" = Xwayland ] || continue
    a=${p#/proc/}
    while [ -n "$a" ] && [ "$a" -gt 1 ]; do
      a=$(awk '{print $4}' "/proc/$a/stat" 2>/dev/null)
      if [ "$a" = "$1" ]; then
        line=$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)
        WL_X11=$(grep -o ' :[0-9]*' <<<" $line" | head -1 | tr -d ' ')
        [ -n "$WL_X11" ] && return 0
      fi
    done
  done
  return 1
}

runtime_dir() {  # runtime_dir DIR [OWNER]
  WL_RUNTIME=$1/runtime
  mkdir -p "$WL_RUNTIME"
  [ -n "${2:-}" ] && chown "$2" "$WL_RUNTIME" "$1"
  chmod 700 "$WL_RUNTIME"
}

start_weston() {
  local dir=$1 size=(--width=1024 --height=768)
  runtime_dir "$dir"
  WL_SOCKET=wayland-weston
  # Its panel stays (at the top): the full screen must cover it.
  cat >"$dir/weston.ini" <<'INI'
[core]
xwayland=true
idle-time=0
[keyboard]
keymap_layout=de
[shell]
panel-position=top
INI
  if [ "$OUTPUTS" = 2 ]; then
    # Two outputs of two sizes (OTHER_OUTPUT and MY_OUTPUT, compositor.sh):
    # the other one first, SDL's first display. Nothing on them changes
    # by itself: no clock, no fading of a closed window.
    size=(--output-count=2)
    printf '%s\n' clock-format=none close-animation=none \
      '[output]' name=screen0 "mode=${OTHER_OUTPUT[2]}x${OTHER_OUTPUT[3]}" \
      '[output]' name=screen1 "mode=${MY_OUTPUT[2]}x${MY_OUTPUT[3]}" >>"$dir/weston.ini"
  fi
  # --width and --height are the output's logical size; --scale whole.
  XDG_RUNTIME_DIR=$WL_RUNTIME DISPLAY=$OUTER setsid weston --backend=x11-backend.so --use-pixman \
    "${size[@]}" --scale="$SCALE" --socket="$WL_SOCKET" --config="$dir/weston.ini" >"$dir/log" 2>&1 &
  COMPOSITOR_PIDS+=($!)
  wait_for 60 x11_from_log "$dir/log" '.*xserver listening on display :\([0-9]*\).*' || return 1
  [ "$OUTPUTS" = 2 ] || return 0
  beside_first
}

# beside_first: the x11 backends make each output a window of its own at
# the outer screen's corner; the second one (the window of its size, the
# top one where both are of one size: made last) goes beside the first,
# where the compositor lays it out.
beside_first() {
  local second size="${MY_OUTPUT[2]}x${MY_OUTPUT[3]}+0+0"
  wait_for 30 eval 'second=$(xwininfo -display "$OUTER" -root -children 2>/dev/null | awk -v s=" $size " "index(\$0, s) {print \$1}" | head -1); [ -n "$second" ]' ||
    return 1
  DISPLAY=$OUTER xdotool windowmove "$second" "${MY_OUTPUT[0]}" "${MY_OUTPUT[1]}"
}

# sway runs as a user of the suite's own, and its XWayland lets in that user
# alone: the user lets root (the program) in too.
start_sway() {
  local dir=$1 outputs="output * mode ${SCREEN_W}x${SCREEN_H}" status='status_command while date +%T; do sleep 1; done'
  runtime_dir "$dir" "$WL_USER"
  if [ "$OUTPUTS" = 2 ]; then
    # Two outputs of two sizes (OTHER_OUTPUT and MY_OUTPUT, compositor.sh),
    # the other one first; a bar without a clock, which would change by
    # itself.
    outputs="output X11-1 mode ${OTHER_OUTPUT[2]}x${OTHER_OUTPUT[3]} position ${OTHER_OUTPUT[0]} ${OTHER_OUTPUT[1]}
output X11-2 mode ${MY_OUTPUT[2]}x${MY_OUTPUT[3]} position ${MY_OUTPUT[0]} ${MY_OUTPUT[1]}"
    status=
  fi
  # Its bar stays (swaybar, at the top): the full screen must cover it.
  cat >"$dir/config" <<CONF
xwayland enable
input * xkb_layout de
output * bg #304050 solid_color
$outputs
output * scale $SCALE
# The program's window floats at its own size when it leaves full screen
# (Alt+Enter, --window): sway would tile it, as it does every window whose
# size is not fixed. Without a border its tree's rect is its inside.
for_window [title="^Quorbel\$"] floating enable, border none
bar {
  position top
  $status
}
exec sh -c 'xhost +si:localuser:root >$dir/xhost.log 2>&1; echo "\$WAYLAND_DISPLAY \$DISPLAY \$SWAYSOCK" >$dir/env'
CONF
  chmod 644 "$dir/config"
  chmod 777 "$dir"
  rm -f "$dir/env"  # (a folder used before holds the last run's)
  setsid runuser -u "$WL_USER" -- env -i HOME="/var/lib/$WL_USER" PATH=/usr/bin:/bin \
    XDG_RUNTIME_DIR="$WL_RUNTIME" DISPLAY="$OUTER" WLR_BACKENDS=x11 WLR_RENDERER=pixman \
    WLR_X11_OUTPUTS=$OUTPUTS sway -c "$dir/config" >"$dir/log" 2>&1 &
  COMPOSITOR_PIDS+=($!)
  wait_for 60 test -s "$dir/env" || return 1
  read -r WL_SOCKET WL_X11 SWAY_IPC <"$dir/env"
  [ -n "$WL_X11" ] || return 1
  [ "$OUTPUTS" = 2 ] || return 0
  beside_first
}

start_mutter() {
  local dir=$1 mode=${SCREEN_W}x${SCREEN_H}
  runtime_dir "$dir"
  WL_SOCKET=wayland-mutter
  # Its window's size in the output's own pixels, and the output's
  # (whole) scale; its nested outputs are all of one size, side by side in
  # its one window.
  [ "$OUTPUTS" = 2 ] && mode=${OTHER_OUTPUT[2]}x${OTHER_OUTPUT[3]}
  XDG_RUNTIME_DIR=$WL_RUNTIME DISPLAY=$OUTER MUTTER_DEBUG_DUMMY_MODE_SPECS=$mode \
    MUTTER_DEBUG_DUMMY_MONITOR_SCALES=$SCALE MUTTER_DEBUG_NUM_DUMMY_MONITORS=$OUTPUTS \
    HOME="$dir" XDG_CONFIG_HOME="$dir/config" \
    setsid dbus-run-session -- mutter --nested --wayland --wayland-display="$WL_SOCKET" >"$dir/log" 2>&1 &
  COMPOSITOR_PIDS+=($!)
  wait_for 60 x11_from_log "$dir/log" '.*Using public X11 display :\([0-9]*\).*' || return 1
  WL_XAUTHORITY=$(ls "$WL_RUNTIME"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  wait_for 60 test -S "$WL_RUNTIME/$WL_SOCKET" || return 1
  # mutter shows X windows unscaled at a whole scale (its X screen is in
  # the output's own pixels): on a desktop GNOME's settings daemon tells X
  # clients the scale by Xft.dpi (96 for each), as done here.
  [ "$SCALE" = 1 ] && return
  echo "Xft.dpi: $((96 * SCALE))" | DISPLAY=$WL_X11 XAUTHORITY=$WL_XAUTHORITY timeout 10 xrdb -merge
}

start_kwin() {
  local dir=$1 size=(--width 1024 --height 768)
  # Its outputs are all of one size, each a window of its own.
  [ "$OUTPUTS" = 2 ] && size=(--width "${OTHER_OUTPUT[2]}" --height "${OTHER_OUTPUT[3]}" --output-count 2)
  runtime_dir "$dir"
  WL_SOCKET=wayland-kwin
  # The installed binary carries a file capability that this kind of
  # machine refuses to run; a copy runs without it.
  cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
  mkdir -p "$dir/config"
  printf '[Layout]\nLayoutList=de\nUse=true\n' >"$dir/config/kxkbrc"
  # Full screen refused to the windows of one class (refusal.sh).
  if declare -F refusal_kwin_rules >/dev/null; then refusal_kwin_rules >"$dir/config/kwinrulesrc"; fi
  XDG_RUNTIME_DIR=$WL_RUNTIME DISPLAY=$OUTER HOME="$dir" XDG_CONFIG_HOME="$dir/config" \
    setsid dbus-run-session -- "$dir/kwin_wayland" --x11-display "$OUTER" --xwayland \
    --socket "$WL_SOCKET" "${size[@]}" --scale "$SCALE" >"$dir/log" 2>&1 &
  COMPOSITOR_PIDS+=($!)
  wait_for 60 test -S "$WL_RUNTIME/$WL_SOCKET" || return 1
  # kwin does not log its XWayland's display.
  wait_for 60 x11_under "${COMPOSITOR_PIDS[-1]}" || return 1
  [ "$OUTPUTS" = 2 ] || return 0
  beside_first
}

start_compositor() {
  mkdir -p "$2"
  "start_$1" "$2" || return 1
  # Its first frame on the outer screen.
  sleep 1
}

stop_compositor() {
  local pid
  # Each was started in a session of its own: its process group holds it,
  # its XWayland and its helpers (a session bus, a panel).
  for pid in "${COMPOSITOR_PIDS[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  COMPOSITOR_PIDS=()
}

close_box_at() {
  local x=$1 y=$2 w=$3
  case $COMPOSITOR/$DRIVER in
    # libdecor's cairo plugin: a title bar of 24 pixels, its close button
    # the right-most, 32 wide.
    weston/wayland | mutter/wayland) echo $((x + w - 16)) $((y - 12)) ;;
    # mutter's frames of X windows: a title bar of 37 pixels, a close
    # button at its right end.
    mutter/x11) echo $((x + w - 19)) $((y - 19)) ;;
    # weston's frames of X windows: the right-most of two buttons.
    weston/x11) echo $((x + w - 14)) $((y - 13)) ;;
    # kwin's Breeze frames, for Wayland and X windows alike.
    kwin/*) echo $((x + w - 18)) $((y - 19)) ;;
    # sway's title bars have no buttons: a window is closed with its kill
    # command (bound to Mod+Shift+q), which asks the window to close as a
    # close box does.
    sway/*) echo compositor ;;
    *) return 1 ;;
  esac
}

# close_by_compositor: the focused window closed by the compositor's own
# command, where it has no close box.
close_by_compositor() {
  swaymsg -s "$SWAY_IPC" kill >>"$RUN/swaymsg.log" 2>&1
}

# title_at X Y W H: a point of the dialog's title bar, to drag it by.
title_at() {
  local at
  at=$(close_box_at "$@") || return 1
  if [ "$at" = compositor ]; then
    # sway's title bar: about 20 pixels over the window.
    echo $(($1 + 60)) $(($2 - 10))
  else
    echo $(($1 + 60)) "${at#* }"
  fi
}

not_here() {
  # At a scale, XWayland's last picture: the compositor enlarges it (cover
  # looks at it after the flip).
  [ "$SCALE" != 1 ] && [ "$1/$2" = x11/final ] && echo "through XWayland at a scale, cover looks at the picture" && return
  # The last picture at scale 2 on the Wayland driver is sway's and
  # weston's; mutter's run is for its XWayland.
  [ "$SCALE" != 1 ] && [ "$COMPOSITOR/$1/$2" = mutter/wayland/final ] && echo "sway and weston at a scale have it" && return
  # weston enlarges an X window at its scale bilinearly: blurred, no crisp
  # blocks to check (README.md).
  [ "$SCALE" != 1 ] && [ "$COMPOSITOR/$1" = weston/x11 ] && echo "weston enlarges XWayland's windows blurred" && return
  case $COMPOSITOR/$1/$2 in
    # weston's X window manager leaves X windows where they asked to be in
    # X's coordinates (the dialog shown on the second output is on the
    # first in X's): no X client can tell which output weston shows it on,
    # and its full screen there is in the first output's mode, centred.
    weston/x11/two_outputs) echo "weston does not tell X clients where it shows them" ;;
    # A compositor that will not show the program (refusal.sh): kwin's
    # window rule refuses full screen; a sway without an output; a kwin
    # whose output goes.
    kwin/*/refused | sway/*/no_output | kwin/*/unplugged) return 1 ;;
    */refused) echo "full screen is refused on kwin" ;;
    */no_output) echo "no output is tried on sway" ;;
    */unplugged) echo "an output is unplugged on kwin" ;;
    # The window mode on one compositor, through SDL's Wayland driver: sway,
    # whose command resizes a client's window (tests/e2e has it on X11).
    sway/wayland/window_* | sway/wayland/alt_enter_*) return 1 ;;
    */window_* | */alt_enter_*) echo "the window mode is tested on sway's Wayland" ;;
    *) return 1 ;;
  esac
}

# places_as_asked: whether this compositor puts a window of this driver
# where the program asks (mutter's and kwin's X windows), not where the
# pointer is.
places_as_asked() {
  case $COMPOSITOR/$DRIVER in
    mutter/x11 | kwin/x11) return 0 ;;
    *) return 1 ;;
  esac
}

# sway's output is larger: the window scenarios enlarge a 640 x 480 mode
# twice (the picture checker models the backdrop's stretch from that size
# on), a window larger than the usual 1024 x 768.
# At a scale other than 1 the output is 1024 x 768 logical pixels, so
# many times more of its own; with two outputs, the two side by side.
screen_size() {
  case $1/$OUTPUTS/$SCALE in
    */2/*) echo $((OTHER_OUTPUT[2] + MY_OUTPUT[2])) "$((OTHER_OUTPUT[3] > MY_OUTPUT[3] ? OTHER_OUTPUT[3] : MY_OUTPUT[3]))" ;;
    sway/1/1) echo 1400 1050 ;;
    */1/1) echo 1024 768 ;;
    *) "$PY" -c 'import sys; s = float(sys.argv[1]); print(round(1024 * s), round(768 * s))' "$SCALE" ;;
  esac
}
