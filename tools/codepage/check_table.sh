#!/usr/bin/env bash
# Proves the committed code page table is what the platform gives: it is
# made again under Wine into a temporary file and compared byte for byte.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
committed="$root/platform/user32/codepage_1252_table.cpp"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

bash "$here/make_table.sh" "$scratch/codepage_1252.cpp"
if ! cmp "$scratch/codepage_1252.cpp" "$committed"; then
  diff "$scratch/codepage_1252.cpp" "$committed" | head -20 >&2
  echo "check_table: platform/user32/codepage_1252_table.cpp is not what the platform gives" >&2
  exit 1
fi
echo "check_table: platform/user32/codepage_1252_table.cpp is the platform's conversion"
