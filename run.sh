#!/usr/bin/env bash
# Builds the native program and runs it from the folder that holds its
# assets; exits with the program's code.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake --preset native -DQUORBEL_TESTS=OFF >/dev/null
cmake --build --preset native --target quorbel -j"$(nproc)"
cd build/native
exec ./quorbel
