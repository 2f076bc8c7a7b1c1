#!/usr/bin/env bash
# Text composed with a real input method, natively: IBus (Debian's ibus,
# ibus-m17n and m17n-db) on an X server of its own with a window manager,
# in a session bus and home of its own, driving the native build's text
# dialog (ime.py says what is typed and checked). Artifacts:
# build/ime-artifacts/ (steps.log, panel.log, screenshots, each program's
# output). Exits non-zero when a check fails; ends within four minutes.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
PROBE=${IME_PROBE:-$REPO/build/native/tests/text/text_probe}
ART=${IME_ARTIFACTS:-$REPO/build/ime-artifacts}
[ -x "$PROBE" ] || { echo "ime: $PROBE is not built"; exit 1; }
rm -rf "$ART"
mkdir -p "$ART/user" "$ART/runtime"
chmod 700 "$ART/runtime"
source "$REPO/scripts/xvfb.sh"
# An X server and openbox; under load openbox may not be ready within its
# five seconds, or the server's socket may go away with another server:
# another pair, three times at most.
for try in 1 2 3; do
  start_xvfb 1024x768x24
  trap 'kill "$WM_PID" "$XVFB_PID" 2>/dev/null' EXIT
  start_openbox "$ART/openbox.log" && break
  echo "ime: openbox did not start on $DISPLAY (try $try)"
  kill "$WM_PID" "$XVFB_PID" 2>/dev/null
  wait "$WM_PID" "$XVFB_PID" 2>/dev/null
  [ "$try" -lt 3 ] || exit 1
done
# IBus keeps its address and caches under the home; the panel and the
# driver are Debian's Python, which has the IBus bindings.
export HOME="$ART/user" XDG_CONFIG_HOME="$ART/user/.config" XDG_CACHE_HOME="$ART/user/.cache" \
  XDG_RUNTIME_DIR="$ART/runtime"
unset IBUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
timeout -k 10 240 dbus-run-session -- /usr/bin/python3 "$HERE/ime.py" "$PROBE" "$ART"
