#!/usr/bin/env bash
# Makes a writable Emscripten cache for the web build: Debian's frozen cache
# copied once (so that the system libraries are not built again), and the
# SDL2 and SDL2_image ports' sources unpacked where Emscripten looks for a
# port it has already fetched, from a local copy of the ports' sources
# (QUORBEL_PORTS_SOURCES, by default ../shared/third_party beside the source
# tree). A machine on the internet does not need the second step: Emscripten
# fetches the ports itself.
# Usage: [QUORBEL_PORTS_SOURCES=DIR] scripts/web-cache.sh CACHE_DIR
set -euo pipefail
cache=${1:?usage: web-cache.sh CACHE_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
ports_sources=${QUORBEL_PORTS_SOURCES:-$root/../shared/third_party}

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
  "$ports_sources/SDL-release-2.0.20.tar.xz"
# SDL2_image's port has no folder of its own that EMCC_LOCAL_PORTS could name;
# seeded the same way, it is built from here.
seed sdl2_image SDL2_image-version_4 https://github.com/emscripten-ports/SDL2_image/archive/version_4.zip \
  "$ports_sources/SDL2_image-version_4.tar.xz"

# The ports built once, here, before any parallel build: each compiler run
# that needs a port not built yet builds it, and installs its headers while
# other runs read them.
lib=$cache/sysroot/lib/wasm32-emscripten
if [ ! -f "$lib/libSDL2-mt.a" ] || [ ! -f "$lib/libSDL2_image_bmp.a" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  printf '#include <SDL.h>\n#include <SDL_image.h>\nint main(void) { return IMG_Init(0) + SDL_Init(0); }\n' >"$work/ports.c"
  # SDL2 without threads first: SDL2_image's port compiles its files in
  # parallel against it, and each of those runs would build it at once.
  printf '#include <SDL.h>\nint main(void) { return SDL_Init(0); }\n' >"$work/sdl.c"
  EM_CACHE=$cache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs \
    emcc -sUSE_SDL=2 "$work/sdl.c" -o "$work/sdl.js" >"$work/log" 2>&1 || {
    cat "$work/log" >&2
    exit 1
  }
  EM_CACHE=$cache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs \
    emcc -pthread -sUSE_SDL=2 -sUSE_SDL_IMAGE=2 '-sSDL2_IMAGE_FORMATS=["bmp"]' \
    "$work/ports.c" -o "$work/ports.js" >"$work/log" 2>&1 || {
    cat "$work/log" >&2
    exit 1
  }
fi
