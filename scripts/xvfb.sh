# Sourced: starts an X server of our own and exports DISPLAY; stops it when
# the shell exits.
#
# Display numbers: our servers take theirs from 100 up (the Wayland suite's
# outer servers from 200), never from 0 where a compositor's XWayland looks
# for one of its own. A compositor's XWayland and one of ours starting at
# the same moment could otherwise both claim the lowest free number.

# xvfb_in_range FIRST COUNT SCREEN [ARGS...]: an Xvfb on a free display
# among FIRST..FIRST+COUNT-1, from a random one of them on; sets XVFB_PID
# and exports DISPLAY. Returns 1 when none would start.
xvfb_in_range() {
  local first=$1 count=$2 screen=$3 fifo i n offset display_number=
  shift 3
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  offset=$((RANDOM % count))
  for ((i = 0; i < count; i++)); do
    n=$((first + (offset + i) % count))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r display_number <"$fifo"
    [ -n "$display_number" ] && break
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  done
  rm -f "$fifo"
  [ -n "$display_number" ] || return 1
  export DISPLAY=":$display_number"
}

# Usage: start_xvfb [WIDTHxHEIGHTxDEPTH]
start_xvfb() {
  xvfb_in_range 100 100 "${1:-1024x768x24}" || return 1
  trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
}

# start_openbox [LOG]: a window manager on $DISPLAY, as every desktop has
# (WM_PID is its process). Without one, Wine waits two seconds for an answer
# each time a window of its goes away. openbox is ready once it has listed
# the windows it manages: a window mapped while it is still starting (after
# it has announced itself with _NET_SUPPORTING_WM_CHECK) is never managed and
# never shows. Returns 1 when it did not start within five seconds.
start_openbox() {
  openbox --sm-disable >"${1:-/dev/null}" 2>&1 &
  WM_PID=$!
  local i
  for i in $(seq 1 100); do
    kill -0 "$WM_PID" 2>/dev/null || return 1
    timeout 2 xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  return 1
}
