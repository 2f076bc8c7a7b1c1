#!/usr/bin/env bash
# Regenerates the program's assets: builds tools/assetgen on its own and writes
# BaseFont.bmp, BaseFont.txt, TWSND.wav and TWENTERSND.wav into assets/ (or into the
# folder given as the first argument).
#
# Needs cmake, a C++17 compiler, libfreetype-dev and fonts-courier-prime.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
out="${1:-$root/assets}"
build="${ASSETGEN_BUILD_DIR:-$root/build/assetgen}"

cmake -S "$here/assetgen" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target assetgen -j"$(nproc)" >/dev/null
mkdir -p "$out"
"$build/assetgen" "$out"
