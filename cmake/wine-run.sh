#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix. The caller
# provides DISPLAY (test.sh starts an Xvfb of its own).
set -eu
build_dir=$(cd "$(dirname "$1")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export WINEPREFIX=${WINEPREFIX:-$build_dir/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
fi
# Wine plays sound through PulseAudio. Unless the caller names a server, the
# program gets a private one whose null sink plays in real time, so that
# sounds take their length without a sound card (and nothing is heard).
if [ -z "${PULSE_SERVER:-}" ] && command -v pulseaudio >/dev/null; then
  pulse_dir=$(mktemp -d)
  HOME=$pulse_dir PULSE_RUNTIME_PATH=$pulse_dir \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
    -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$pulse_dir/native" \
    >"$pulse_dir/log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 50); do [ -S "$pulse_dir/native" ] && break; sleep 0.1; done
  export PULSE_SERVER=unix:$pulse_dir/native
  status=0
  wine "$@" || status=$?
  kill "$pulse_pid" 2>/dev/null || true
  wait "$pulse_pid" 2>/dev/null || true
  rm -rf "$pulse_dir"
  exit $status
fi
exec wine "$@"
