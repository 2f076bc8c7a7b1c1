#!/usr/bin/env bash
# Runs a Windows program under Wine in this checkout's prefix (scripts/wine.sh).
# The caller provides DISPLAY (test.sh starts an Xvfb of its own).
set -eu
scripts=$(cd "$(dirname "$0")/../scripts" && pwd)
source "$scripts/wine.sh"
source "$scripts/sound-server.sh"
wine_env
wine_prefix_ready
# Wine plays sound through PulseAudio. Unless the caller names a server, the
# program gets a private one, so that sounds take their length without a
# sound card (and nothing is heard).
if [ -n "${PULSE_SERVER:-}" ]; then
  exec wine "$@"
fi
start_sound_server pulse
status=0
wine "$@" || status=$?
stop_sound_server
exit $status
