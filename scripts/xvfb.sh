# Sourced: starts an X server of our own (a free display number chosen by the
# server) and exports DISPLAY; stops it when the shell exits.
# Usage: start_xvfb [WIDTHxHEIGHTxDEPTH]
start_xvfb() {
  local screen=${1:-1024x768x24} fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r display_number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display_number"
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
