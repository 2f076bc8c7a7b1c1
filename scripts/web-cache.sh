#!/usr/bin/env bash
# Makes a writable Emscripten cache for the web build: Debian's frozen cache
# copied once (so that the system libraries are not built again), and the
# SDL2 port's source unpacked from ../shared/third_party where Emscripten
# looks for a port it has already fetched. A machine on the internet does not
# need the second step: Emscripten fetches the port itself.
# Usage: scripts/web-cache.sh CACHE_DIR
set -euo pipefail
cache=${1:?usage: web-cache.sh CACHE_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
third_party=${QUORBEL_THIRD_PARTY:-$root/../shared/third_party}

mkdir -p "$cache"
if [ ! -e "$cache/.seeded" ]; then
  cp -a /usr/share/emscripten/cache/. "$cache/"
  touch "$cache/.seeded"
fi

# seed NAME FOLDER URL TARBALL: the port NAME as if fetched from URL.
seed() {
  local name=$1 folder=$2 url=$3 tarball=$4
  local dir=$cache/ports/$name
  [ -f "$dir/.emscripten_url" ] && [ "$(cat "$dir/.emscripten_url")" = "$url" ] && return 0
  if [ ! -f "$tarball" ]; then
    echo "web-cache.sh: $tarball is missing (Emscripten would fetch $url)" >&2
    return 0
  fi
  rm -rf "$dir"
  mkdir -p "$dir/unpack"
  tar -xJf "$tarball" -C "$dir/unpack"
  mv "$dir/unpack/"* "$dir/$folder"
  rmdir "$dir/unpack"
  echo "$url" >"$dir/.emscripten_url"
}

seed sdl2 SDL-release-2.0.20 https://github.com/libsdl-org/SDL/archive/release-2.0.20.zip \
  "$third_party/SDL-release-2.0.20.tar.xz"
