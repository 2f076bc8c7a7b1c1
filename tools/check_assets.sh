#!/usr/bin/env bash
# Proves the committed assets are what tools/assetgen makes: regenerates them into a
# temporary folder and compares each file byte for byte with assets/. Exits non-zero,
# naming the files, when any differs or is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

ASSETGEN_BUILD_DIR="$scratch/build" "$here/make_assets.sh" "$scratch/out"

status=0
for name in BaseFont.bmp BaseFont.txt TWSND.wav TWENTERSND.wav; do
  if ! cmp "$scratch/out/$name" "$root/assets/$name"; then
    echo "check_assets: assets/$name is not what tools/assetgen makes" >&2
    status=1
  fi
done
if [ "$status" -eq 0 ]; then
  echo "check_assets: the 4 assets match what tools/assetgen makes"
fi
exit "$status"
