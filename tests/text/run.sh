#!/usr/bin/env bash
# Text as people type it, into the program's text dialog (text_probe) on the
# Windows build under Wine and on the native build: each string of
# strings.tsv typed key by key on a layout that has its keys (xdotool type
# after setxkbmap), composed with dead keys and Compose (keys.py), and
# pasted from the X clipboard. The Windows build's bytes are the platform's;
# the native build's must be the same, with the locale set (de_DE.UTF-8,
# C.UTF-8) or unset. Each build runs on an X server of its own with a window
# manager. Results: build/text-artifacts/bytes.tsv (string, way, build,
# bytes in hex). Exits non-zero when a build differs or a text never came.
# TEXT_ONLY="NAME ..." takes only those strings.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
NATIVE=${TEXT_NATIVE_PROBE:-$REPO/build/native/tests/text/text_probe}
WINDOWS=${TEXT_WINDOWS_PROBE:-$REPO/build/windows/tests/text/text_probe.exe}
ART=${TEXT_ARTIFACTS:-$REPO/build/text-artifacts}
rm -rf "$ART"
mkdir -p "$ART"
for probe in "$NATIVE" "$WINDOWS"; do
  [ -f "$probe" ] || { echo "text: $probe is not built"; exit 1; }
done
source "$REPO/scripts/xvfb.sh"
source "$REPO/scripts/wine.sh"

# The strings of strings.tsv, or those TEXT_ONLY names.
strings() {
  local name rest
  grep -v '^#' "$HERE/strings.tsv" | while IFS=$'\t' read -r name rest; do
    [ -z "${TEXT_ONLY:-}" ] || [[ " $TEXT_ONLY " == *" $name "* ]] || continue
    printf '%s\t%s\n' "$name" "$rest"
  done
}

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# wait_for SECONDS COMMAND...: until the command succeeds; false at the deadline.
wait_for() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
dialog_window() { DIALOG=$(xdotool search --onlyvisible --name 'Type any Text' 2>/dev/null | head -1); [ -n "$DIALOG" ]; }
ended() { ! kill -0 "$PROGRAM" 2>/dev/null; }

# probe BUILD LOCALE WAY TEXT: the dialog's bytes for TEXT given that way,
# or "-" when the dialog never showed or never ended.
probe() {
  local build=$1 locale=$2 way=$3 text=$4 dir clip=""
  dir=$(mktemp -d "$ART/run.XXXXXX")
  local env=(env -u LC_ALL -u LC_CTYPE -u LANG -u LANGUAGE)
  [ "$locale" = unset ] || env+=(LANG="$locale")
  if [ "$build" = windows ]; then
    (cd "$dir" && exec "${env[@]}" wine "$WINDOWS") >"$dir/out" 2>&1 &
  else
    (cd "$dir" && exec "${env[@]}" SDL_AUDIODRIVER=dummy "$NATIVE") >"$dir/out" 2>&1 &
  fi
  PROGRAM=$!
  if wait_for 30 dialog_window; then
    sleep 0.3  # its first paint
    timeout 10 xdotool windowactivate --sync "$DIALOG" 2>/dev/null ||
      timeout 5 xdotool windowfocus --sync "$DIALOG" 2>/dev/null
    case $way in
      keys) timeout 60 xdotool type --delay 40 "$text" 2>/dev/null ;;
      composed)
        # shellcheck disable=SC2046
        timeout 60 xdotool key --delay 40 $(python3 "$HERE/keys.py" composed "$text") 2>/dev/null ;;
      pasted)
        printf '%s' "$text" | timeout 30 xclip -selection clipboard -i -quiet 2>/dev/null &
        clip=$!
        sleep 0.3
        timeout 10 xdotool key ctrl+v 2>/dev/null
        sleep 0.3 ;;
    esac
    timeout 10 xdotool key Escape 2>/dev/null
  fi
  if ! wait_for 15 ended; then
    kill -9 "$PROGRAM" 2>/dev/null
    echo "the $build program did not end" >>"$dir/out"
  fi
  wait "$PROGRAM" 2>/dev/null
  [ -n "$clip" ] && kill "$clip" 2>/dev/null
  # The Windows build writes its line with CR LF.
  # A run that gave nothing keeps its folder (the program's output).
  if [ -s "$dir/typed.hex" ]; then
    tr -d '\r\n' <"$dir/typed.hex"
    rm -rf "$dir"
  else
    echo -
  fi
}

# run_build BUILD LOCALE...: every string every way, on an X server of its
# own; lines "NAME WAY BUILD/LOCALE HEX" into $ART/BUILD.tsv.
run_build() {
  local build=$1 name layout text way locale keyboard
  shift
  start_xvfb 1024x768x24
  start_openbox
  local wm=$WM_PID
  trap 'kill "$wm" "$XVFB_PID" 2>/dev/null' EXIT
  if [ "$build" = windows ]; then
    wine_env
    wine_prefix_ready || exit 1
  fi
  while IFS=$'\t' read -r name layout text; do
    for way in keys composed pasted; do
      for locale in "$@"; do
        # The locales differ in their input method only: composed text.
        [ "$way" = composed ] || [ "$locale" = "$1" ] || continue
        if [ "$way" = composed ]; then
          keyboard=(-layout us -variant intl -option '' -option compose:ralt)
        else
          keyboard=(-layout "$layout" -option '')
        fi
        # The layout, and keys for the characters it has on no key and level
        # (emoji, CJK), bound before the program starts, so that every
        # character is typed on a key of the layout the program knows.
        setxkbmap "${keyboard[@]}"
        setxkbmap -print "${keyboard[@]}" | xkbcomp -w0 -xkb - "$ART/$build.xkb"
        python3 "$HERE/keys.py" bind "$text" "$ART/$build.xkb" | xmodmap -
        printf '%s\t%s\t%s\t%s\n' "$name" "$way" "$build/$locale" \
          "$(probe "$build" "$locale" "$way" "$text")" >>"$ART/$build.tsv"
      done
    done
  done < <(strings)
  [ "$build" = windows ] && wineserver -k 2>/dev/null
  exit 0
}

(run_build windows de_DE.UTF-8) &
windows=$!
(run_build native de_DE.UTF-8 C.UTF-8 unset) &
native=$!
wait "$windows" "$native"
cat "$ART/windows.tsv" "$ART/native.tsv" >"$ART/bytes.tsv" 2>/dev/null

# Where the stand-in differs from the platform on purpose, for a string:
# the bytes the platform gives with these bytes (hex) replaced. The dotless
# i: Wine's edit box upper-cases the typed character before converting it,
# and its CharUpperW leaves the dotless i as it is, which then becomes i;
# the stand-in's box holds the code page's bytes and gives CharUpperA's
# capital of the i that the dotless one becomes, I, as the platform's
# CharUpperA does.
declare -A DIFFERS=([turkish]="69=49")
platform_as_standin() {  # platform_as_standin NAME HEX
  local pair from to hex=$2
  for pair in ${DIFFERS[$1]:-}; do
    from=${pair%=*} to=${pair#*=}
    hex=$(sed 's/../& /g' <<<"$hex" | sed "s/\b$from\b/$to/g" | tr -d ' ')
  done
  echo "$hex"
}

status=0
while IFS=$'\t' read -r name layout text; do
  for way in keys composed pasted; do
    expected=$(awk -F'\t' -v n="$name" -v w="$way" '$1 == n && $2 == w && $3 ~ /^windows/ { print $4 }' "$ART/bytes.tsv")
    if [ -z "$expected" ] || [ "$expected" = - ]; then
      echo "text: FAILED: $name $way: no text from the Windows build"
      status=1
      continue
    fi
    expected=$(platform_as_standin "$name" "$expected")
    while IFS=$'\t' read -r _ _ who bytes; do
      if [ "$bytes" != "$expected" ]; then
        echo "text: FAILED: $name $way: $who gave $bytes, expected $expected (the platform's${DIFFERS[$name]:+ with ${DIFFERS[$name]}})"
        status=1
      fi
    done < <(awk -F'\t' -v n="$name" -v w="$way" '$1 == n && $2 == w && $3 ~ /^native/' "$ART/bytes.tsv")
  done
done < <(strings)
python3 "$HERE/table.py" "$HERE/strings.tsv" "$ART/bytes.tsv" | tee "$ART/table.md"
[ $status -eq 0 ] && echo "text: passed (every string every way: the native build's bytes are the platform's)"
exit $status
