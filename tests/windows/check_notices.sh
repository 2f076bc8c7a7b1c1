#!/usr/bin/env bash
# Checks that NOTICES names every library and start-up object of the
# toolchain that the linker took parts of Quorbel.exe from (its map's
# "Archive member included" list and its loaded files), on a "Linked from:"
# line, and names no library that is not linked. (An archive only searched
# gives nothing to the program and needs no notice.)
# Usage: check_notices.sh Quorbel.map NOTICES
set -euo pipefail
map=$1
notices=$2
status=0
fail() { echo "check_notices: $*" >&2; status=1; }

# Archives that gave members, and the objects loaded outright, by file name;
# the program's own (from the build folder) left out.
linked=$(
  {
    awk '/^Archive member included/ { on = 1; next } /^(Discarded input|Allocating common|Memory Configuration)/ { on = 0 }
         on && /^[^ ]/ { sub(/\(.*/, "", $1); print $1 }' "$map"
    awk '/^LOAD / && $2 ~ /\.o$/ { print $2 }' "$map"
  } | grep '^/usr/' | sed 's@.*/@@' | sort -u)
[ -n "$linked" ] || fail "no libraries found in $map"
named=$(sed -n '/^Linked from:/,/^$/p' "$notices" | sed 's/^Linked from://' | tr ' ' '\n' | grep . | sort -u)

for file in $linked; do
  grep -qxF "$file" <<<"$named" || fail "$file is linked into the program but NOTICES does not name it"
done
for file in $named; do
  grep -qxF "$file" <<<"$linked" || fail "NOTICES names $file, which is not linked"
done
[ $status -eq 0 ] && echo "check_notices: each of $(wc -w <<<"$linked") linked files has its notice"
exit $status
