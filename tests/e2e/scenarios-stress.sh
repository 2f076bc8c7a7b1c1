# Sourced by scenarios.sh: the program ended at a random moment of its
# sequence, by Escape or by closing its window (Alt+F4: the window manager
# closes it as the close box does), and (native) switched by Alt+Enter to a
# window and back at random moments before Escape, or ended by Escape with
# exclusive mode in a window from the start (stress_window). Every run must end by itself with code 0
# within EXIT_BOUND_MS. A run is named stress_escape@N-DELAY or
# stress_close@N-DELAY: the Nth run of its kind, ended DELAY milliseconds
# after the dialog closed. One run again: tests/e2e/scenario.sh native
# stress_close@03-5120.

# How far after the dialog's close the moments go: over the pause, the banner
# (on the native build with its carriage returns' sounds, about 12 s in all;
# under Wine, without a sound card, about 8 s) and a few seconds more.
stress_span_ms() { if [ "$1" = windows ]; then echo 10000; else echo 15000; fi; }

# stress_runs SEED BUILD COUNT: COUNT runs of each kind for BUILD, as
# "BUILD NAME@N-DELAY" lines, their moments drawn from a generator seeded with
# SEED (so that the same seed gives the same runs).
stress_runs() {
  e2e_python - "$1" "$2" "$3" "$(stress_span_ms "$2")" <<'PY'
import random, sys
seed, build, count, span = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
# One generator per build and kind, so that changing one count leaves the
# other runs' moments as they were.
# Alt+Enter is the stand-in's: the native build only.
kinds = ("escape", "close", "switch", "window") if build == "native" else ("escape", "close")
for kind in kinds:
    rng = random.Random("%d/%s/%s" % (seed, build, kind))
    for n in range(count):
        moment = "%d" % rng.randrange(span + 1)
        if kind == "switch":
            moment += "+%d" % rng.randrange(3001)
        print("%s stress_%s@%02d-%s" % (build, kind, n, moment))
PY
}

# stress_run escape|close N-DELAY
stress_run() {
  local how=$1 delay=${2#*-} closed shown pressed
  e2e_setup
  open_dialog || return
  key Escape
  closed=$(now_ms)
  MAIN=$(wait_window "$MAIN_NAME" 10) || {
    fail "the main window did not show up"
    return
  }
  shown=$(now_ms)
  local wait_ms=$((closed + delay - $(now_ms)))
  if [ "$wait_ms" -gt 0 ]; then sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"; fi
  local size
  size=$(window_geometry "$MAIN" | awk '{print $3 "x" $4}')
  pressed=$(now_ms)
  # The keys go to the main window, as they would for a person looking at it.
  if [ "$how" = escape ]; then
    xdotool windowfocus --sync "$MAIN" key Escape 2>>"$ART/xdotool.log"
  else
    xdotool windowfocus --sync "$MAIN" key alt+F4 2>>"$ART/xdotool.log"
  fi
  log "$how $((pressed - closed)) ms after the dialog closed (asked for $delay; the main window showed after $((shown - closed)) and was $size)"
  if app_wait_exit "$EXIT_BOUND_MS"; then
    log "ended $((APP_ENDED - pressed)) ms after $how"
    echo "$((APP_ENDED - pressed))" >"$ART/exit-ms"
  fi
  check_clean_exit
}

# stress_switch N-DELAY+AGAIN: Alt+Enter DELAY ms after the dialog closed and
# once more AGAIN ms later: from full screen to a window and back, wherever
# the sequence is. The window must then cover the screen again and Escape
# end the program with code 0.
scenario_stress_switch() {
  local moments=${1#*-} closed first again pressed i size
  first=${moments%+*} again=${moments#*+}
  e2e_setup
  open_dialog || return
  key Escape
  closed=$(now_ms)
  MAIN=$(wait_window "$MAIN_NAME" 10) || {
    fail "the main window did not show up"
    return
  }
  local wait_ms=$((closed + first - $(now_ms)))
  if [ "$wait_ms" -gt 0 ]; then sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"; fi
  xdotool windowfocus --sync "$MAIN" key alt+Return 2>>"$ART/xdotool.log"
  log "Alt+Enter $(($(now_ms) - closed)) ms after the dialog closed (asked for $first)"
  sleep "$(printf '%d.%03d' $((again / 1000)) $((again % 1000)))"
  xdotool windowfocus --sync "$MAIN" key alt+Return 2>>"$ART/xdotool.log"
  log "Alt+Enter again $(($(now_ms) - closed)) ms after the dialog closed"
  for i in $(seq 1 150); do
    size=$(window_geometry "$MAIN" | awk '{print $3 "x" $4}')
    [ "$size" = "${SCREEN_W}x${SCREEN_H}" ] && break
    sleep 0.02
  done
  check "the window covers the screen again after two switches" \
    test "$size" = "${SCREEN_W}x${SCREEN_H}"
  pressed=$(now_ms)
  xdotool windowfocus --sync "$MAIN" key Escape 2>>"$ART/xdotool.log"
  if app_wait_exit "$EXIT_BOUND_MS"; then
    log "ended $((APP_ENDED - pressed)) ms after Escape"
    echo "$((APP_ENDED - pressed))" >"$ART/exit-ms"
  fi
  check_clean_exit
}

scenario_stress_escape() { stress_run escape "$1"; }
# Escape at a random moment with exclusive mode in a window (--window).
scenario_stress_window() {
  APP_ARGS=(--window)
  stress_run escape "$1"
}
scenario_stress_close() { stress_run close "$1"; }

