# Sourced by scenarios.sh: the full-screen picture taken away and given back
# while the program runs, as a person switching to another program would,
# during the pause before the flip, while the banner is typed and after it.
# Each time the program's window must come back, typing must go on, the
# picture must be whole again, and Escape must still end the program with
# code 0.

FOCUS_SCENARIOS=(focus_switch focus_minimise focus_popup)

# A program that takes the keyboard, to switch to (xcalc does; a window
# manager never activates xclock or xeyes, which take no keyboard input).
start_other_program() {
  xcalc -geometry 300x400+150+150 >>"$ART/other-program.log" 2>&1 &
  PIDS_TO_STOP+=($!)
  OTHER=$(wait_window '^Calculator$' 10) || {
    fail "the other program's window did not show up"
    return 1
  }
}

window_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
active_window() { xdotool getactivewindow 2>/dev/null; }

# The program's window given back, as a task bar does: activated (which also
# restores it when minimised) until it is the active one.
give_back() {
  local i
  for i in 1 2 3 4 5; do
    activate "$MAIN"
    [ "$(active_window)" = "$MAIN" ] && window_mapped "$MAIN" && return 0
    sleep 0.3
  done
  fail "the program's window did not come back (active: $(active_window))"
  return 1
}

# Alt+Tab to the other program, as a person would.
disturb_switch() {
  key alt+Tab
  local i
  for i in $(seq 1 20); do
    [ "$(active_window)" = "$OTHER" ] && break
    sleep 0.05
  done
  check "Alt+Tab switched to the other program" test "$(active_window)" = "$OTHER"
  sleep 0.3
  shot "$1-away"
  give_back
}

disturb_minimise() {
  xdotool windowminimize "$MAIN" 2>>"$ART/xdotool.log"
  local i
  for i in $(seq 1 20); do
    window_mapped "$MAIN" || break
    sleep 0.05
  done
  check "the program's window was minimised" eval '! window_mapped "$MAIN"'
  sleep 0.3
  shot "$1-away"
  give_back
}

# A window that no window manager places, over the full screen (as a
# notification or a menu is), then gone again: what it covered is exposed
# and must be drawn again.
disturb_popup() {
  xclock -xrm '*overrideRedirect: True' -geometry 500x400+250+200 >>"$ART/other-program.log" 2>&1 &
  local popup=$! i
  for i in $(seq 1 40); do
    xwininfo -root -children 2>/dev/null | grep -q '"xclock"' && break
    sleep 0.05
  done
  sleep 0.3
  shot "$1-away"
  kill "$popup"
  wait "$popup" 2>/dev/null
}

# Why the Windows build's picture does not come back whole under Wine (see
# README.md): the program neither restores its DirectDraw surfaces nor
# redraws its picture, and on the platform that is needed.
WINE_AWAY_FAULT="Wine minimises the full-screen window while it is away and its surfaces are\
 lost: a flip or glyphs drawn meanwhile are not kept (a flip in the pause leaves the screen\
 black); the program restores nothing and draws nothing again"
WINE_EXPOSE_FAULT="Wine does not draw the exposed part of the full-screen window again and the\
 program does not redraw its picture: what the popup covered stays black"

# wait_back WHAT SECONDS [intact ARGS...]: the picture as far as it has been
# typed is on the screen again (shot WHAT.png), typing having gone on as far
# as ARGS ask. Under Wine that it comes back is a known fault: the screen is
# looked at once, after a second, and the sounds tell that typing goes on.
wait_back() {
  local what=$1 seconds=$2
  shift 2
  local common=(--text "$ART/expected-text" --ignore-top "$MENU_BAND")
  if [ "$E2E_BUILD" = native ]; then
    wait_screen "$what" "$seconds" intact "${common[@]}" "$@"
    return
  fi
  sleep 1
  shot "$what"
  local why=$WINE_AWAY_FAULT
  [ "$FOCUS_HOW" = popup ] && why=$WINE_EXPOSE_FAULT
  known_fault "the picture is whole again ($what)" "$why" \
    check_py intact "${common[@]}" "$@" --assets "$APP_ASSETS" --shot "$ART/$what.png"
}

typed_in_last_poll() { sed -n 's/.*"typed": \([0-9]*\).*/\1/p' "$ART/poll.json"; }

# focus_scenario HOW: the picture taken away by disturb_HOW and given back at
# three moments.
focus_scenario() {
  FOCUS_HOW=$1
  local i size typed=0
  e2e_setup
  if [ "$FOCUS_HOW" = switch ]; then start_other_program || return; fi
  capture_audio_env
  open_dialog "${AUDIO_ENV[@]}" || return
  expect_text 'TYPIST@EXAMPLE.COM'
  key Escape
  main_window || return
  for i in $(seq 1 100); do
    size=$(window_geometry "$MAIN" | awk '{print $3 "x" $4}')
    [ "$size" = "${SCREEN_W}x${SCREEN_H}" ] && break
    sleep 0.02
  done
  shot pause
  check "the display is open and not yet flipped" test "$size" = "${SCREEN_W}x${SCREEN_H}"
  check "taken away in the pause before the flip" not_flipped pause

  log "away during the pause ($FOCUS_HOW)"
  "disturb_$FOCUS_HOW" pause
  wait_back back-after-pause 10 --min-typed 1 && [ "$E2E_BUILD" = native ] && {
    typed=$(typed_in_last_poll)
    check "the banner was still being typed" test "$typed" -lt 50
  }
  log "away while the banner is typed ($FOCUS_HOW)"
  "disturb_$FOCUS_HOW" typing
  wait_back back-while-typing 10 --min-typed $((typed + 1))
  # Typing goes on to the end, whatever the screen shows.
  wait_banner_sounds 30
  [ "$E2E_BUILD" = native ] && wait_back banner-typed 10 --all
  sleep 0.5
  log "away after the banner ($FOCUS_HOW)"
  "disturb_$FOCUS_HOW" after
  if wait_back back-after-banner 10 --all && [ "$E2E_BUILD" = native ]; then
    check "the last picture is whole again (glyph pixels exact)" \
      check_py final --assets "$APP_ASSETS" --text "$ART/expected-text" \
      --shot "$ART/back-after-banner.png" --out "$ART"
  fi
  give_back
  end_by "Escape after the picture came back" Escape
}

scenario_focus_popup() { focus_scenario popup; }
scenario_focus_switch() { focus_scenario switch; }
scenario_focus_minimise() { focus_scenario minimise; }
