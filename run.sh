#!/usr/bin/env bash
# Builds the native program and runs it from the folder that holds its
# assets; exits with the program's code.
#   ./run.sh --window[=WxH]  the same, the full-screen picture in a window
#   ./run.sh web   builds the web build and serves it on http://127.0.0.1:8000/
#                  (port from PORT), printing the address.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = web ]; then
  scripts/install-deps.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web -j"$(nproc)"
  exec python3 scripts/serve-web.py build/web
fi
scripts/install-deps.sh run
# A build folder of its own (build/native-run, without the tests), so that
# running and testing never reconfigure each other's build.
cmake --preset native-run >/dev/null
cmake --build --preset native-run -j"$(nproc)"
cd build/native-run
exec ./quorbel "$@"
