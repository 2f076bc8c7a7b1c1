# Sourced: a private sound server, so that programs play sound without a
# sound card and without the desktop's server: its sink plays in real time
# (a sound takes its length) and nothing is heard.
#
#   start_sound_server [KIND]   KIND is "pulse" (the default): a PulseAudio
#                               daemon with a null sink; or "pipewire": the
#                               desktop's server of Debian 12, PipeWire with
#                               WirePlumber and pipewire-pulse, on a session
#                               bus of its own, whose sink is WirePlumber's
#                               auto_null.
#   stop_sound_server           ends what start_sound_server started and
#                               removes its folder; harmless when none runs.
#
# After a start, every kind exports PULSE_SERVER (what Wine's sound driver and
# SDL's pulseaudio driver connect to); "pipewire" also exports
# PIPEWIRE_RUNTIME_DIR (what SDL's pipewire driver and PipeWire's tools
# connect to). Every kind sets
#   SOUND_SERVER_KIND  the kind started
#   SOUND_SERVER_DIR   its folder (sockets, its logs: $SOUND_SERVER_DIR/*log)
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
  if [ "$SOUND_SERVER_KIND" = pipewire ]; then unset PIPEWIRE_RUNTIME_DIR; fi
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

# PipeWire as a Debian 12 desktop runs it: the server, WirePlumber (which
# makes the sink: with no sound card, auto_null, which plays in real time)
# and pipewire-pulse for PulseAudio's clients. Their runtime, configuration
# and state folders and their session bus are their own, so that neither a
# desktop's server nor another run's is reached; they are ended in the
# reverse order of their start.
_sound_server_pipewire() {
  local tool
  for tool in pipewire wireplumber pipewire-pulse dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >"$SOUND_SERVER_DIR/log"; return 1; }
  done
  local dir=$SOUND_SERVER_DIR
  mkdir -p "$dir/config" "$dir/state"
  chmod 700 "$dir"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" \
    >"$dir/dbus-log" 2>&1 &
  SOUND_SERVER_PIDS=($! "${SOUND_SERVER_PIDS[@]}")
  _sound_server_wait_socket "$dir/bus" || return 1
  local env=(HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config"
             XDG_STATE_HOME="$dir/state" PIPEWIRE_RUNTIME_DIR="$dir"
             DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus")
  env "${env[@]}" pipewire >"$dir/pipewire-log" 2>&1 &
  SOUND_SERVER_PIDS=($! "${SOUND_SERVER_PIDS[@]}")
  _sound_server_wait_socket "$dir/pipewire-0" || return 1
  env "${env[@]}" wireplumber >"$dir/wireplumber-log" 2>&1 &
  SOUND_SERVER_PIDS=($! "${SOUND_SERVER_PIDS[@]}")
  env "${env[@]}" pipewire-pulse >"$dir/pipewire-pulse-log" 2>&1 &
  SOUND_SERVER_PIDS=($! "${SOUND_SERVER_PIDS[@]}")
  _sound_server_wait_socket "$dir/pulse/native" || return 1
  # Until WirePlumber has made the sink and made it the default.
  local _
  for _ in $(seq 50); do
    env "${env[@]}" pw-metadata 0 default.audio.sink 2>/dev/null | grep -q auto_null && break
    sleep 0.1
  done
  env "${env[@]}" pw-metadata 0 default.audio.sink 2>/dev/null | grep -q auto_null || return 1
  export PULSE_SERVER=unix:$dir/pulse/native PIPEWIRE_RUNTIME_DIR=$dir
}
