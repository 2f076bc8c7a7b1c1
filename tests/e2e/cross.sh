#!/usr/bin/env bash
# The two builds side by side, from the artifacts of their runs: for the same
# keystrokes, the same text on the screen, pixel for pixel; and the same last
# picture. Results go to build/e2e-artifacts/cross/NAME/result.
set -u
E2E_BUILD=cross
source "$(dirname "$0")/lib.sh"
ROOT=${E2E_ARTIFACTS:-$REPO/build/e2e-artifacts}
# Wine's menu bar covers the top rows of its picture.
WINE_MENU_BAND=19

same_assets() {
  local f
  for f in BaseFont.bmp BaseFont.txt TWSND.wav TWENTERSND.wav; do
    cmp -s "$E2E_NATIVE_DIR/$f" "$E2E_WINDOWS_DIR/$f" || return 1
  done
}

# cross_check NAME SCENARIO SHOT [--only TAG]
cross_check() {
  local name=$1 scenario=$2 shot=$3
  shift 3
  ART=$ROOT/cross/$name
  rm -rf "$ART"
  mkdir -p "$ART"
  FAILURES=0
  local native=$ROOT/native/$scenario windows=$ROOT/windows/$scenario
  if [ ! -f "$native/$shot.png" ] || [ ! -f "$windows/$shot.png" ]; then
    fail "$scenario: $shot.png missing for a build"
  elif ! cmp -s "$native/expected-text" "$windows/expected-text"; then
    fail "$scenario: the builds were given different texts"
  elif ! same_assets; then
    fail "the builds were made from different assets"
  else
    check "$scenario: $shot.png of both builds alike ${*:-(whole picture)}" \
      check_py cross --assets "$E2E_NATIVE_DIR" --text "$native/expected-text" \
      --native "$native/$shot.png" --windows "$windows/$shot.png" --ignore-top "$WINE_MENU_BAND" \
      --out "$ART" "$@"
    sed -n '/^{/p' "$ART/checks.log" | tail -1 | while read -r line; do log "$line"; done
  fi
  if [ "$FAILURES" -eq 0 ]; then verdict=PASS; else verdict=FAIL; fi
  echo "$verdict cross $name" | tee "$ART/result"
}

# cross_dialog_size: both dialogs of about the same size on the screen.
cross_dialog_size() {
  ART=$ROOT/cross/dialog_size
  rm -rf "$ART"
  mkdir -p "$ART"
  FAILURES=0
  local nx ny nw nh wx wy ww wh
  if read -r nx ny nw nh <"$ROOT/native/dialog/dialog-frame" &&
    read -r wx wy ww wh <"$ROOT/windows/dialog/dialog-frame"; then
    log "dialog with its frame: native ${nw}x${nh} at ($nx, $ny), Windows ${ww}x${wh} at ($wx, $wy)"
    check "both dialogs within 8 pixels of each other in width and height" \
      test $(((nw - ww) * (nw - ww) <= 64 && (nh - wh) * (nh - wh) <= 64)) = 1
  else
    fail "dialog-frame missing for a build"
  fi
  if [ "$FAILURES" -eq 0 ]; then verdict=PASS; else verdict=FAIL; fi
  echo "$verdict cross dialog_size" | tee "$ART/result"
}

cross_check final_screen final_screen final
cross_dialog_size
for s in dialog dialog_cancel dialog_escape dialog_close_box dialog_full_box; do
  cross_check "$s" "$s" flipped --only user
done
