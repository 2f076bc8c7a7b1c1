#!/usr/bin/env bash
# Makes the README's pictures with the end-to-end harness, each run on an X
# server of its own:
#   docs/media/dialog.png          the dialog (native build)
#   docs/media/final-screen.png    the last picture (native build)
#   docs/media/banner.gif          the banner being typed (native build)
#   docs/media/windows-wine.png    the Windows program's last picture under Wine
#   docs/media/web-phone.png       the web build's last picture on a phone
#                                  (tests/web/phone.mjs, Chromium's mobile emulation)
# Usage: tools/make_readme_media.sh   (build/native, build/windows and build/web built first;
# E2E_NATIVE_DIR / E2E_WINDOWS_DIR name other build folders)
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

source "$REPO/tests/e2e/lib.sh"
make_wine_template
(native_media) >"$WORK/native.log" 2>&1 &
native=$!
(windows_media) >"$WORK/windows.log" 2>&1 &
windows=$!
status=0
wait $native || { echo "native pictures failed: see $WORK/native.log"; status=1; }
wait $windows || { echo "Windows pictures failed: see $WORK/windows.log"; status=1; }
PHONE_MEDIA=$OUT/web-phone.png node "$REPO/tests/web/phone.mjs" "$REPO/build/web" "$WORK/phone" phone \
  >"$WORK/phone.log" 2>&1 || { echo "the phone's picture failed: see $WORK/phone.log"; status=1; }
ls -l "$OUT"
exit $status
