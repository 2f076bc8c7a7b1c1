#!/usr/bin/env bash
# Usage: no_test_code.sh PROGRAM. Fails when PROGRAM's symbols include the
# stand-in's observation or a test-only entry point, or cannot be read.
set -uo pipefail
program=${1:?usage: no_test_code.sh PROGRAM}
symbols=$(nm -C "$program") || { echo "nm cannot read $program"; exit 1; }
# The listing is the program's: its entry and the platform's calls are there.
for wanted in WinMain CreateWindowExA; do
  grep -q "\b$wanted\b" <<<"$symbols" || { echo "no $wanted in $program's symbols"; exit 1; }
done
status=0
for unwanted in observe HasPendingSentWork AudioOutputProbe ReadFrame AudioDeviceOpen; do
  found=$(grep -c "$unwanted" <<<"$symbols")
  if [ "$found" != 0 ]; then
    echo "$program holds $found symbols of $unwanted:"
    grep "$unwanted" <<<"$symbols" | head -5
    status=1
  fi
done
[ $status = 0 ] && echo "$program holds no observation code"
exit $status
