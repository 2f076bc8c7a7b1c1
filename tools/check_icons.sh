#!/usr/bin/env bash
# Proves the committed icons are what tools/make_icon.py makes: app/quorbel.ico
# and packaging/icons/ regenerated into a temporary folder and compared byte
# for byte. Exits non-zero, naming the files, when any differs or is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

python3 "$here/make_icon.py" "$scratch"

status=0
committed=("$root/app/quorbel.ico" "$root"/packaging/icons/*)
for file in "${committed[@]}"; do
  if ! cmp "$scratch/$(basename "$file")" "$file"; then
    echo "check_icons: ${file#"$root"/} is not what tools/make_icon.py makes" >&2
    status=1
  fi
done
made=$(ls "$scratch" | wc -l)
if [ "$made" -ne ${#committed[@]} ]; then
  echo "check_icons: make_icon.py makes $made files, ${#committed[@]} are committed" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check_icons: the ${#committed[@]} icon files match what tools/make_icon.py makes"
exit "$status"
