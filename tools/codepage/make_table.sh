#!/usr/bin/env bash
# Writes the stand-in's code page 1252 table from the platform itself: builds
# make_table.c with mingw-w64 and runs it under Wine.
# Usage: make_table.sh [OUTPUT]   (default: platform/user32/codepage_1252_table.cpp)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
output="$(realpath -m "${1:-$root/platform/user32/codepage_1252_table.cpp}")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

source "$root/scripts/wine.sh"
wine_env
wine_prefix_ready
i686-w64-mingw32-gcc -O2 -Wall -Wextra -Werror "$here/make_table.c" -o "$scratch/make_table.exe"
# Wine takes the ANSI code page from the locale: an English or German one
# gives 1252, which the program's language (German) has on the platform.
(cd "$scratch" && LC_ALL=C.UTF-8 LANG=C.UTF-8 timeout 120 wine make_table.exe table.cpp)
mv "$scratch/table.cpp" "$output"
