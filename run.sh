#!/usr/bin/env bash
# Builds the native program and runs it from the folder that holds its
# assets; exits with the program's code.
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
cmake --preset native -DQUORBEL_TESTS=OFF >/dev/null
cmake --build --preset native --target quorbel -j"$(nproc)"
cd build/native
exec ./quorbel
