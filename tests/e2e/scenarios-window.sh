# Sourced by scenarios.sh: exclusive mode in a window of the desktop
# (--window), the window resized, and Alt+Enter between full screen and the
# window in the dialog, the pause and the banner. The picture is checked
# where it is: inside the window, or centred on the output when the mode is
# smaller, reduced by the whole factor it is enlarged by.

WINDOW_SCENARIOS=(window_default window_resize_2x window_resize_banner alt_enter_pause
  alt_enter_banner window_xft_scale)
# Exclusive mode in a window is the stand-in's; the Windows build is as the
# platform has it.
WINDOW_NATIVE_ONLY=("${WINDOW_SCENARIOS[@]}")

# The default window on the usual 1024 x 768 screen: the largest 4:3 size
# within 80 % of it.
DEFAULT_WINDOW_W=816
DEFAULT_WINDOW_H=612

# The picture checker models the backdrop's stretch where it enlarges the
# sheet (640 x 480 and above), not where it shrinks it: a mode that size,
# enlarged twice, needs a screen larger than the usual.
use_large_screen() {
  SCREEN_W=1400
  SCREEN_H=1050
}

# wait_client_size W H: until the main window's inside is W x H; its place
# then in RX RY RW RH.
wait_client_size() {
  local i
  for i in $(seq 1 150); do
    read -r RX RY RW RH < <(window_geometry "$MAIN") && [ "$RW" = "$1" ] && [ "$RH" = "$2" ] &&
      return 0
    sleep 0.02
  done
  fail "the main window's inside never became $1x$2 (it is ${RW:-?}x${RH:-?})"
  return 1
}

# view_window [FACTOR [W H]]: the checks look inside the main window at the
# W x H mode (MODE_W x MODE_H) enlarged there by FACTOR, centred.
view_window() {
  local factor=${1:-1} w=${2:-$MODE_W} h=${3:-$MODE_H}
  read -r RX RY RW RH < <(window_geometry "$MAIN")
  CHECK_VIEW=(--region $((RX + (RW - w * factor) / 2)) $((RY + (RH - h * factor) / 2))
    $((w * factor)) $((h * factor)) --reduce "$factor")
  log "checks look at ${w}x${h} x$factor at ${CHECK_VIEW[*]}"
}

# view_output: the mode centred on the whole screen, each pixel one.
view_output() {
  CHECK_VIEW=(--region $(((SCREEN_W - MODE_W) / 2)) $(((SCREEN_H - MODE_H) / 2)) "$MODE_W" "$MODE_H")
}

# The window has a title bar and frame of the window manager, is not full
# screen, and is not above other windows.
check_managed_window() {
  check "the window is framed by the window manager" \
    eval 'xprop -id "$MAIN" _NET_FRAME_EXTENTS | grep -Eq "= *[1-9]"'
  check "the window is not full screen nor on top" \
    eval '! xprop -id "$MAIN" _NET_WM_STATE | grep -Eq "FULLSCREEN|ABOVE"'
  check "the window has the program's icon" \
    eval 'xprop -id "$MAIN" _NET_WM_ICON | grep -q "="'
}

# resize_window W H: as a person dragging its frame would, until its inside
# is that size.
resize_window() {
  xdotool windowsize --sync "$MAIN" "$1" "$2" 2>>"$ART/xdotool.log"
  wait_client_size "$1" "$2"
}

alt_enter() {
  key alt+Return
  log "Alt+Enter"
}

# The whole banner heard, its last picture exact where CHECK_VIEW looks, and
# Escape ending the program with 0.
finish_exact() {
  wait_banner_sounds 40
  wait_screen banner-typed 20 progress --expect all || return
  sleep 0.5
  shot final
  check "the last picture is the one the assets make (${CHECK_VIEW[*]})" \
    check_py final --assets "$APP_ASSETS" --text "$ART/expected-text" --shot "$ART/final.png" \
    --out "$ART"
  end_by "Escape after the banner" Escape
}

# --window: the default size, the picture at 1x in it, other programs usable
# beside it.
scenario_window_default() {
  local size rc
  for size in 0x600 800x 800x600x2 16385x600; do
    rc=0
    "$E2E_NATIVE_DIR/quorbel" "--window=$size" >"$ART/refused.out" 2>"$ART/refused.err" || rc=$?
    check "the program refuses the window size $size (code 2, a message)" \
      eval "[ $rc -eq 2 ] && grep -q -- '--window=WIDTHxHEIGHT' '$ART/refused.err'"
  done
  e2e_setup
  capture_audio_env
  APP_ARGS=(--window)
  MODE_W=$DEFAULT_WINDOW_W MODE_H=$DEFAULT_WINDOW_H
  open_dialog "${AUDIO_ENV[@]}" || return
  type_into_box 'in a window'
  expect_text 'IN A WINDOW'
  key shift+Tab Return
  check "Return on OK closes the dialog" dialog_gone
  main_window || return
  wait_client_size "$MODE_W" "$MODE_H" || return
  check_managed_window
  view_window 1
  wait_flip || return
  start_other_program || return
  activate "$OTHER"
  check "another program takes the keyboard beside the window (no grab)" \
    test "$(active_window)" = "$OTHER"
  activate "$MAIN"
  finish_exact
}

# --window=640x480, then the window made 1280 x 960: the same mode, each
# pixel a 2 x 2 block; then 1200 x 700 (a whole factor of 1, centred on
# black); the close box ends it.
scenario_window_resize_2x() {
  use_large_screen
  e2e_setup
  APP_ARGS=(--window=640x480)
  MODE_W=640 MODE_H=480
  open_dialog || return
  expect_text 'TYPIST@EXAMPLE.COM'
  key Escape
  main_window || return
  wait_client_size 640 480 || return
  view_window 1
  wait_screen banner-typed 25 progress --expect all || return
  shot final-1x
  check "at 1x the last picture is exact" check_py final --assets "$APP_ASSETS" \
    --text "$ART/expected-text" --shot "$ART/final-1x.png" --out "$ART"
  resize_window 1280 960 || return
  view_window 2
  wait_screen final-2x 10 final --text "$ART/expected-text" --out "$ART" ||
    fail "at 2x the last picture is not exact in crisp 2 x 2 blocks"
  resize_window 1200 700 || return
  # 1200 x 700 takes a whole factor of 1 only (700 < 960): centred, black around.
  view_window 1
  wait_screen final-1200x700 10 final --text "$ART/expected-text" --out "$ART" ||
    fail "in 1200 x 700 the picture is not exact at 1x in the middle"
  shot final-1200x700-screen
  CHECK_VIEW=(--region "$RX" "$RY" 280 110)
  check "left of the picture is black" \
    check_py blank --colour 0 0 0 --shot "$ART/final-1200x700-screen.png"
  CHECK_VIEW=()
  local x y pressed
  read -r x y < <(close_box "$MAIN") || {
    fail "no close box found on the window"
    return
  }
  pressed=$(now_ms)
  click_at "$x" "$y"
  if app_wait_exit "$EXIT_BOUND_MS"; then log "ended $((APP_ENDED - pressed)) ms after the close box"; fi
  check_clean_exit
}

# A desktop that tells X clients a scale of 2 (Xft.dpi 192, as GNOME's and
# KDE's settings do at that scale): the program in logical pixels, each two
# of the screen's. The dialog twice its size and its OK clicked where it
# shows; --window the default 816 x 612 logical pixels (1632 x 1224 on the
# screen), its mode line saying so, each pixel a crisp 2 x 2 block.
scenario_window_xft_scale() {
  SCREEN_W=2048
  SCREEN_H=1536
  e2e_setup
  # (The window manager holds the server: the resources stay.)
  echo "Xft.dpi: 192" | timeout 10 xrdb -merge
  APP_ARGS=(--window)
  MODE_W=$DEFAULT_WINDOW_W MODE_H=$DEFAULT_WINDOW_H
  open_dialog || return
  check "the dialog is twice its size (558 x 286): it is $DLG_W x $DLG_H" test "$DLG_W $DLG_H" = "558 286"
  expect_text 'TYPIST@EXAMPLE.COM'
  # OK's middle in dialog units (129 + 25, 7 + 7).
  click_dialog 154 14
  check "a click on OK where it shows closes the dialog" dialog_gone
  main_window || return
  wait_client_size $((2 * MODE_W)) $((2 * MODE_H)) || return
  view_window 2
  wait_screen picture-2x 20 intact --text "$ART/expected-text" --min-typed 3 --out "$ART" ||
    fail "the picture is not exact in crisp 2 x 2 blocks"
  end_by "Escape while the banner is typed" Escape
}

# The window resized while the banner types: typing goes on, the picture
# whole at the new size.
scenario_window_resize_banner() {
  use_large_screen
  e2e_setup
  capture_audio_env
  APP_ARGS=(--window=640x480)
  MODE_W=640 MODE_H=480
  open_dialog "${AUDIO_ENV[@]}" || return
  expect_text 'TYPIST@EXAMPLE.COM'
  key Escape
  main_window || return
  wait_client_size 640 480 || return
  view_window 1
  wait_typed 5 || return
  check "the banner was still being typed" test "$TYPED" -lt "$BANNER_FIRST_LINE_GLYPHS"
  resize_window 1280 960 || return
  view_window 2
  finish_exact
}

# Alt+Enter in the dialog: the program then gets the window's mode; Alt+Enter
# in the pause before the flip: full screen, the window's mode centred.
scenario_alt_enter_pause() {
  e2e_setup
  capture_audio_env
  MODE_W=$DEFAULT_WINDOW_W MODE_H=$DEFAULT_WINDOW_H
  open_dialog "${AUDIO_ENV[@]}" || return
  type_into_box 'ab'
  alt_enter
  type_text 'c'
  expect_text 'ABC'
  key shift+Tab Return
  check "Return on OK closes the dialog" dialog_gone
  main_window || return
  wait_client_size "$MODE_W" "$MODE_H" || return
  check_managed_window
  view_window 1
  shot pause-window
  check "the flip has not come yet" not_flipped pause-window
  alt_enter
  wait_client_size "$SCREEN_W" "$SCREEN_H" || return
  check "full screen again" eval 'xprop -id "$MAIN" _NET_WM_STATE | grep -q FULLSCREEN'
  view_output
  finish_exact
}

# Alt+Enter while the banner types: to a window (the full screen's mode fitted
# in it), and back; no glyph, no sound lost.
scenario_alt_enter_banner() {
  e2e_setup
  capture_audio_env
  MODE_W=$SCREEN_W MODE_H=$SCREEN_H
  open_dialog "${AUDIO_ENV[@]}" || return
  expect_text 'TYPIST@EXAMPLE.COM'
  key Escape
  main_window || return
  wait_typed 5 || return
  alt_enter
  wait_client_size "$DEFAULT_WINDOW_W" "$DEFAULT_WINDOW_H" || return
  check_managed_window
  sleep 0.5
  shot banner-window
  # 1024 x 768 in 816 x 612: fitted, the aspect kept, no black strip.
  CHECK_VIEW=(--region "$RX" "$RY" "$RW" "$RH")
  check "the fitted picture reaches the window's corners" \
    check_py corners --assets "$APP_ASSETS" --shot "$ART/banner-window.png"
  CHECK_VIEW=()
  alt_enter
  wait_client_size "$SCREEN_W" "$SCREEN_H" || return
  finish_exact
}
