#!/usr/bin/env bash
# Makes the README's pictures with the end-to-end harness, each run on an X
# server of its own:
#   docs/media/dialog.png          the dialog (native build)
#   docs/media/final-screen.png    the last picture (native build)
#   docs/media/banner.gif          the banner being typed (native build)
#   docs/media/window.png          the native build with --window=1024x768 beside another program
#   docs/media/windows-wine.png    the Windows program's last picture under Wine
#   docs/media/web-phone.png       the web build's last picture on a phone
#                                  (tests/web/phone.mjs, Chromium's mobile emulation)
# Usage: tools/make_readme_media.sh [PART...]   (build/native, build/windows and build/web
# built first; E2E_NATIVE_DIR / E2E_WINDOWS_DIR name other build folders). PARTs:
# native, window, windows, phone; all of them by default.
set -u
REPO=$(cd "$(dirname "$0")/.." && pwd)
OUT=$REPO/docs/media
WORK=$REPO/build/readme-media
mkdir -p "$OUT"
rm -rf "$WORK"
mkdir -p "$WORK"

# The screen is drawn at this size; the animation is half of it.
GIF_SCALE=50%

native_media() {
  E2E_BUILD=native
  ART=$WORK/native
  mkdir -p "$ART"
  source "$REPO/tests/e2e/lib.sh"
  source "$REPO/tests/e2e/scenarios.sh"
  e2e_setup
  open_dialog || return 1
  shot dialog-screen
  local fx fy fw fh
  read -r fx fy fw fh < <(window_frame "$DLG")
  convert "$ART/dialog-screen.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage "$OUT/dialog.png"
  # The default text, as offered: Return presses OK.
  key Return
  main_window || return 1
  wait_flip || return 1

  # Frames about every 50 ms, each with its time, until the banner stands
  # complete (which the harness watches on screenshots of its own).
  mkdir -p "$ART/frames"
  (
    n=0
    while [ $n -lt 600 ]; do
      f=$ART/frames/$(printf %04d $n)
      now_ms >"$f.t"
      xwd -root -silent >"$f.xwd"
      n=$((n + 1))
      sleep 0.03
    done
  ) &
  local recorder=$!
  wait_screen banner-typed 20 progress --expect all
  sleep 0.3
  kill "$recorder" 2>/dev/null
  wait "$recorder" 2>/dev/null
  sleep 0.5
  shot final
  cp "$ART/final.png" "$OUT/final-screen.png"
  end_by "Escape after the banner" Escape

  # Each frame shown for as long as it stood on the screen; the last one longer.
  local args=() f next delay
  for f in "$ART"/frames/*.xwd; do
    convert "xwd:$f" -resize "$GIF_SCALE" "${f%.xwd}.png" 2>/dev/null || rm -f "$f" "${f%.xwd}.t"
  done
  local frames=("$ART"/frames/*.png) i
  for i in "${!frames[@]}"; do
    if [ $((i + 1)) -lt ${#frames[@]} ]; then
      next=$(cat "${frames[$((i + 1))]%.png}.t")
      delay=$(((next - $(cat "${frames[$i]%.png}.t") + 5) / 10))
    else
      delay=300
    fi
    args+=(-delay "$delay" "${frames[$i]}")
  done
  convert -loop 0 "${args[@]}" -layers Optimize "$OUT/banner.gif"
  [ "$FAILURES" -eq 0 ]
}

# --window=1024x768 on a 1600 x 900 desktop, a calculator beside it, the
# banner typed to its end.
window_media() {
  E2E_BUILD=native
  ART=$WORK/window
  mkdir -p "$ART"
  source "$REPO/tests/e2e/lib.sh"
  source "$REPO/tests/e2e/scenarios.sh"
  SCREEN_W=1600
  SCREEN_H=900
  e2e_setup
  xcalc -geometry 220x330+40+300 >/dev/null 2>&1 &
  PIDS_TO_STOP+=($!)
  wait_window '^Calculator$' 10 >/dev/null || return 1
  APP_ARGS=(--window=1024x768)
  open_dialog || return 1
  key Return
  main_window || return 1
  local x y w h
  read -r x y w h < <(window_geometry "$MAIN")
  CHECK_VIEW=(--region "$x" "$y" "$w" "$h")
  wait_screen banner-typed 25 progress --expect all || return 1
  sleep 0.5
  shot final
  cp "$ART/final.png" "$OUT/window.png"
  end_by "Escape after the banner" Escape
  [ "$FAILURES" -eq 0 ]
}

windows_media() {
  E2E_BUILD=windows
  ART=$WORK/windows
  mkdir -p "$ART"
  source "$REPO/tests/e2e/lib.sh"
  source "$REPO/tests/e2e/scenarios.sh"
  e2e_setup
  open_dialog || return 1
  key Return
  main_window || return 1
  wait_flip || return 1
  wait_screen banner-typed 20 progress --expect all || return 1
  sleep 0.5
  shot final
  cp "$ART/final.png" "$OUT/windows-wine.png"
  end_by "Escape after the banner" Escape
  [ "$FAILURES" -eq 0 ]
}

parts=" ${*:-native window windows phone} "
source "$REPO/tests/e2e/lib.sh"
pids=()
names=()
for part in native window windows; do
  [[ $parts == *" $part "* ]] || continue
  [ "$part" = windows ] && make_wine_template
  ("${part}_media") >"$WORK/$part.log" 2>&1 &
  pids+=($!)
  names+=("$part")
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "${names[$i]} pictures failed: see $WORK/${names[$i]}.log"; status=1; }
done
if [[ $parts == *" phone "* ]]; then
  PHONE_MEDIA=$OUT/web-phone.png node "$REPO/tests/web/phone.mjs" "$REPO/build/web" "$WORK/phone" phone \
    >"$WORK/phone.log" 2>&1 || { echo "the phone's picture failed: see $WORK/phone.log"; status=1; }
fi
ls -l "$OUT"
exit $status
