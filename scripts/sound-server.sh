# Sourced: a private sound server, so that programs play sound without a
# sound card and without the desktop's server: its sink plays in real time
# (a sound takes its length) and nothing is heard.
#
#   start_sound_server [KIND]   KIND is "pulse" (the default): a PulseAudio
#                               daemon with a null sink.
#   stop_sound_server           ends what start_sound_server started and
#                               removes its folder; harmless when none runs.
#
# After a start, every kind exports PULSE_SERVER (what Wine's sound driver and
# SDL's pulseaudio driver connect to) and sets
#   SOUND_SERVER_KIND  the kind started
#   SOUND_SERVER_DIR   its folder (sockets, its log in $SOUND_SERVER_DIR/log)
#   SOUND_SERVER_PIDS  the processes stop_sound_server ends
# A start that fails prints the server's log, leaves nothing running and
# returns non-zero. A kind is added as one function, _sound_server_KIND,
# which starts the processes in $SOUND_SERVER_DIR, appends their ids to
# SOUND_SERVER_PIDS and exports what its clients need.

SOUND_SERVER_KIND=
SOUND_SERVER_DIR=
SOUND_SERVER_PIDS=()

start_sound_server() {
  local kind=${1:-pulse}
  if ! declare -F "_sound_server_$kind" >/dev/null; then
    echo "start_sound_server: no sound server of kind '$kind'" >&2
    return 2
  fi
  stop_sound_server
  SOUND_SERVER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorbel-sound.XXXXXX") || return 1
  SOUND_SERVER_KIND=$kind
  if ! "_sound_server_$kind"; then
    echo "start_sound_server: the $kind server did not start:" >&2
    cat "$SOUND_SERVER_DIR"/*log* >&2 2>/dev/null
    stop_sound_server
    return 1
  fi
}

stop_sound_server() {
  local pid
  # Safe under set -e: a server that ended by itself is no failure here.
  for pid in "${SOUND_SERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SOUND_SERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$SOUND_SERVER_DIR" ]; then rm -rf "$SOUND_SERVER_DIR"; fi
  if [ -n "$SOUND_SERVER_KIND" ]; then unset PULSE_SERVER; fi
  SOUND_SERVER_PIDS=()
  SOUND_SERVER_DIR=
  SOUND_SERVER_KIND=
  return 0
}

# _sound_server_wait_socket PATH: true once PATH is a socket (5 s at most),
# false when it never comes or the server ended meanwhile.
_sound_server_wait_socket() {
  local _ pid
  for _ in $(seq 50); do
    [ -S "$1" ] && return 0
    for pid in "${SOUND_SERVER_PIDS[@]}"; do kill -0 "$pid" 2>/dev/null || return 1; done
    sleep 0.1
  done
  return 1
}

# PulseAudio, with a null sink and a socket anyone may use; its home and
# runtime folders are its own, so that no desktop's settings reach it.
_sound_server_pulse() {
  command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed" >"$SOUND_SERVER_DIR/log"; return 1; }
  local socket=$SOUND_SERVER_DIR/native
  HOME=$SOUND_SERVER_DIR PULSE_RUNTIME_PATH=$SOUND_SERVER_DIR \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
    -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    >"$SOUND_SERVER_DIR/log" 2>&1 &
  SOUND_SERVER_PIDS+=($!)
  _sound_server_wait_socket "$socket" || return 1
  export PULSE_SERVER=unix:$socket
}
