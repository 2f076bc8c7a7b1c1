# Sourced by scenario.sh after lib.sh: the scenarios, one function each,
# written once for both builds.

# The robustness scenarios, each kind in a file of its own.
for robustness in "$E2E_DIR"/scenarios-*.sh; do source "$robustness"; done

# The scenarios, the longest first so that parallel runs end together (run.sh
# puts its stress runs between the long ones and the short ones).
LONG_SCENARIOS=("${FOCUS_SCENARIOS[@]}" "${PACKAGE_SCENARIOS[@]}" "${WINDOW_SCENARIOS[@]}"
  final_screen sound
  sound_pipewire "${BAD_ASSET_SCENARIOS[@]}" "${FILE_SCENARIOS[@]}" "${TEXT_SCENARIOS[@]}")
SHORT_SCENARIOS=(escape_during_return escape_while_typing close_while_typing dialog dialog_cancel
  dialog_escape dialog_close_box dialog_full_box no_window_manager escape_during_pause
  escape_before_display)
SCENARIOS=("${LONG_SCENARIOS[@]}" "${SHORT_SCENARIOS[@]}")
# Wine without a sound card ends a synchronous sound at once, so its banner
# has no carriage-return wait to press Escape in; PipeWire's own protocol is
# a native driver's.
NATIVE_ONLY=(escape_during_return sound_pipewire "${FILE_NATIVE_ONLY[@]}"
  "${WINDOW_NATIVE_ONLY[@]}")

# scenarios_for BUILD: the scenarios that build runs.
scenarios_for() {
  local s
  for s in "${SCENARIOS[@]}"; do
    if [ "$1" = windows ] && [[ " ${NATIVE_ONLY[*]} " == *" $s "* ]]; then continue; fi
    echo "$s"
  done
}
# Between two looks at the screen while waiting for a picture.
POLL_PAUSE=0.2
# A program asked to end must be gone within this.
EXIT_BOUND_MS=1000
# Glyphs of the banner's first line: after them come two carriage returns of
# about a second each, with nothing drawn.
BANNER_FIRST_LINE_GLYPHS=25

# --- pieces the scenarios share ---------------------------------------------

# The text the program's buffer should hold after the dialog; printf's %b
# escapes, so \r\n is a line break as the edit box makes it.
expect_text() { printf '%b' "$1" >"$ART/expected-text"; }

# open_dialog [VAR=value...]: starts the program and waits for its dialog,
# which then has the keyboard.
open_dialog() {
  app_start "$@"
  DLG=$(wait_window "$DIALOG_NAME" 30) || {
    fail "the dialog did not show up"
    return 1
  }
  log "dialog shown $(($(now_ms) - APP_STARTED)) ms after the start"
  sleep 0.5 # its first paint
  activate "$DLG"
  read -r DLG_X DLG_Y DLG_W DLG_H < <(window_geometry "$DLG")
}

# dialog_point X Y: the screen position of a point of the dialog given in the
# template's dialog units (the dialog is 186 x 95 of them).
dialog_point() { echo $((DLG_X + $1 * DLG_W / 186)) $((DLG_Y + $2 * DLG_H / 95)); }
click_dialog() { click_at $(dialog_point "$1" "$2"); }
click_ok() { click_dialog 154 14; }
click_cancel() { click_dialog 154 31; }
# The edit box, inside its border: x y w h on the screen.
edit_box_rect() {
  local x y x2 y2
  read -r x y < <(dialog_point 7 30)
  read -r x2 y2 < <(dialog_point 126 88)
  echo $((x + 3)) $((y + 3)) $((x2 - x - 6)) $((y2 - y - 6))
}

dialog_shown() { xdotool search --onlyvisible --name "$DIALOG_NAME" >/dev/null 2>&1; }

# A search can also fail on a window that goes away under it: "gone" takes two
# misses in a row, "open" one find in three tries.
dialog_gone() {
  local i misses=0
  for i in $(seq 1 50); do
    if dialog_shown; then misses=0; else misses=$((misses + 1)); fi
    [ $misses -ge 2 ] && return 0
    sleep 0.1
  done
  return 1
}

dialog_still_open() {
  local i
  for i in 1 2 3; do
    dialog_shown && return 0
    sleep 0.05
  done
  return 1
}

# The main window, shown once the dialog has closed, gets the keyboard.
main_window() {
  MAIN=$(wait_window "$MAIN_NAME" 10) || {
    fail "the main window did not show up"
    return 1
  }
  activate "$MAIN"
}

# wait_screen WHAT SECONDS CHECK-ARGS...: looks at the screen until check.py
# CHECK-ARGS passes on it; that look is kept as WHAT.png. One process looks
# (check.py poll): a screenshot file and a start of Python for each look cost
# a core for a moment, and many scenarios look at once.
wait_screen() {
  local what=$1 seconds=$2
  shift 2
  rm -f "$ART/$what.png" "$ART/$what-not-seen.png"
  if check_py poll --seconds "$seconds" --pause "$POLL_PAUSE" --pid "$APP_PID" \
    --keep "$ART/$what.png" --keep-missed "$ART/$what-not-seen.png" \
    "$@" --assets "$APP_ASSETS" >"$ART/poll.json" 2>&1; then
    log "screen: $what ($(cat "$ART/poll.json"))"
    return 0
  fi
  fail "screen never showed: $what (last: $(cat "$ART/poll.json" 2>/dev/null))"
  return 1
}

wait_flip() { wait_screen flipped 15 flipped; }
not_flipped() { ! check_py flipped --assets "$APP_ASSETS" --shot "$ART/$1.png"; }

# wait_typed N|all: until at least N glyphs of the banner (or all of them)
# are on the screen. One
# watcher looks again and again (check.py watch), so that a look takes a few
# tens of ms on a loaded machine too: a screenshot and a start of Python for
# each look took seconds there, while the banner types a glyph in 70 ms.
wait_typed() {
  local n=$1 typed
  check_py watch --assets "$APP_ASSETS" --until "$n" --seconds 20 --pid "$APP_PID" \
    --save-xwd "$ART/poll.xwd" >"$ART/poll.json" 2>&1
  typed=$(sed -n 's/.*"typed": \([0-9]*\).*/\1/p' "$ART/poll.json")
  [ "$n" = all ] && n=$(sed -n 's/.*"of": \([0-9]*\).*/\1/p' "$ART/poll.json")
  if [ "${typed:-0}" -ge "${n:-1}" ] && [ "${typed:-0}" -gt 0 ]; then
    # Kept as a picture once the scenario has gone on.
    (convert "xwd:$ART/poll.xwd" "$ART/typed-$typed.png" && rm -f "$ART/poll.xwd") &
    log "screen: $typed glyphs of the banner typed ($(cat "$ART/poll.json"))"
    TYPED=$typed
    return 0
  fi
  convert "xwd:$ART/poll.xwd" "$ART/typed-not-seen.png" 2>/dev/null && rm -f "$ART/poll.xwd"
  fail "the banner never reached $n glyphs (last: $(cat "$ART/poll.json" 2>/dev/null))"
  return 1
}

# The user's text at the top left of the shown picture is the expected buffer.
check_user_text() {
  check "the text at (10, 10) is the buffer's: $(tr '\r\n' '~|' <"$ART/expected-text")" \
    check_py text --assets "$APP_ASSETS" --text "$ART/expected-text" --shot "$ART/$1.png" \
    --ignore-top "$MENU_BAND" --out "$ART"
}

# end_by WHAT KEY...: presses the keys and expects the program to end by
# itself, cleanly, within the bound.
end_by() {
  local what=$1 pressed
  shift
  pressed=$(now_ms)
  key "$@"
  if app_wait_exit "$EXIT_BOUND_MS"; then
    log "ended $((APP_ENDED - pressed)) ms after $what"
    echo "$((APP_ENDED - pressed))" >"$ART/exit-ms"
  fi
  check_clean_exit
}

# Type into the edit box as a person would: Tab moves into it from the OK
# button and selects its text, which what is typed then replaces.
type_into_box() {
  key Tab
  local first=1 line
  while IFS= read -r line; do
    [ $first = 1 ] || key Return
    first=0
    type_text "$line"
  done <<<"$1"
}

# A text in the X clipboard, as if copied from another program.
put_in_clipboard() {
  printf '%b' "$1" | xclip -selection clipboard -i 2>>"$ART/xdotool.log" &
  PIDS_TO_STOP+=($!)
  sleep 0.3
}

# --- the scenarios ------------------------------------------------------------

# The dialog's look, capitals, a new line on Return, and OK keeping the text.
scenario_dialog() {
  e2e_setup
  open_dialog || return
  shot dialog-open
  local fx fy fw fh box
  read -r fx fy fw fh < <(window_frame "$DLG")
  log "dialog with its frame: ${fw}x${fh} at ($fx, $fy)"
  echo "$fx $fy $fw $fh" >"$ART/dialog-frame"
  convert "$ART/dialog-open.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage "$ART/dialog-look.png"
  check "the dialog is at the top-left corner" test "$fx" -le 10 -a "$fy" -le 10
  check "the dialog is roughly 280 x 165 with its frame" \
    test "$fw" -ge 250 -a "$fw" -le 310 -a "$fh" -ge 145 -a "$fh" -le 190
  box=$(edit_box_rect)

  # Focus out of the box before each look at it, so that no caret blinks there.
  type_into_box 'hello world'
  key Tab
  sleep 0.3
  shot box-typed-lower
  key shift+Tab
  type_text 'HELLO WORLD'
  key Tab
  sleep 0.3
  shot box-typed-upper
  check "lower case typed shows as capitals" \
    check_py same "$ART/box-typed-lower.png" "$ART/box-typed-upper.png" --rect $box
  check "the box shows the typed text, not the default one" \
    check_py same "$ART/dialog-open.png" "$ART/box-typed-upper.png" --rect $box --expect differ

  key shift+Tab
  type_text 'hello world'
  key Return
  type_text 'second line'
  sleep 0.3
  check "Return in the box leaves the dialog open" dialog_still_open
  shot box-two-lines
  expect_text 'HELLO WORLD\r\nSECOND LINE'
  click_ok
  check "OK closes the dialog" dialog_gone
  main_window || return
  wait_flip || return
  check_user_text flipped
  end_by "Escape while the banner is typed" Escape
}

# closing_keeps_text HOW TEXT: each way of closing the dialog keeps the edited text.
closing_keeps_text() {
  local how=$1 text=$2
  e2e_setup
  open_dialog || return
  type_into_box "$text"
  expect_text "$(printf '%s' "$text" | tr 'a-z' 'A-Z' | sed ':a;N;$!ba;s/\n/\\r\\n/g')"
  sleep 0.3
  shot dialog-edited
  case $how in
    cancel) click_cancel ;;
    escape) key Escape ;;
    close_box) click_at $(close_box "$DLG") ;;
  esac
  check "closing the dialog ($how) ends it" dialog_gone
  main_window || return
  wait_flip || return
  check_user_text flipped
  end_by "Escape while the banner is typed" Escape
}

scenario_dialog_cancel() { closing_keeps_text cancel $'cancel keeps\nthe new text'; }
scenario_dialog_escape() { closing_keeps_text escape $'escape keeps\nit as well'; }
scenario_dialog_close_box() { closing_keeps_text close_box $'the close box\nkeeps it too'; }

# The box takes no more lines than it shows (the platform's edit box without
# automatic scrolling refuses a paste that does not fit), so no person gets
# 1023 characters into it: a paste that fits goes in whole, one of more lines
# than the box shows is refused whole and the text stays as it was.
scenario_dialog_full_box() {
  e2e_setup
  open_dialog || return
  put_in_clipboard 'three\nshort\nlines'
  key Tab ctrl+v
  local many
  many=$(printf 'line %d\\n' $(seq 1 12))
  put_in_clipboard "$many"
  key ctrl+v
  key Tab
  sleep 0.3
  shot box-after-pastes
  expect_text 'THREE\r\nSHORT\r\nLINES'
  key Escape
  check "the dialog ends on Escape" dialog_gone
  main_window || return
  wait_flip || return
  check_user_text flipped
  end_by "Escape while the banner is typed" Escape
}

# The last picture against the one expected from the assets.
scenario_final_screen() {
  e2e_setup
  open_dialog || return
  type_into_box $'hello world\nline two'
  expect_text 'HELLO WORLD\r\nLINE TWO'
  # Back to OK, the default button: Return there closes the dialog.
  key shift+Tab Return
  check "Return on OK closes the dialog" dialog_gone
  main_window || return
  wait_flip || return
  wait_screen banner-typed 20 progress --expect all || return
  sleep 0.5
  shot final
  check "the last picture is the one the assets make (glyph pixels exact)" \
    check_py final --assets "$APP_ASSETS" --text "$ART/expected-text" --shot "$ART/final.png" \
    --ignore-top "$MENU_BAND" --out "$ART"
  end_by "Escape after the banner" Escape
}

# As soon as the main window shows, before the display thread has had time to
# take the screen (the log tells whether the window was still small).
scenario_escape_before_display() {
  e2e_setup
  open_dialog || return
  local closed size pressed
  key Escape
  closed=$(now_ms)
  MAIN=$(wait_window "$MAIN_NAME" 10) || {
    fail "the main window did not show up"
    return
  }
  size=$(window_geometry "$MAIN" | awk '{print $3 "x" $4}')
  pressed=$(now_ms)
  xdotool windowfocus --sync "$MAIN" key Escape 2>>"$ART/xdotool.log"
  log "Escape $((pressed - closed)) ms after the dialog closed; the main window was $size"
  if app_wait_exit "$EXIT_BOUND_MS"; then
    log "ended $((APP_ENDED - pressed)) ms after Escape right after the dialog"
    echo "$((APP_ENDED - pressed))" >"$ART/exit-ms"
  fi
  check_clean_exit
}

scenario_escape_during_pause() {
  e2e_setup
  open_dialog || return
  key Escape
  main_window || return
  # The display is open once the main window covers the screen.
  local i size
  for i in $(seq 1 100); do
    size=$(window_geometry "$MAIN" | awk '{print $3 "x" $4}')
    [ "$size" = "${SCREEN_W}x${SCREEN_H}" ] && break
    sleep 0.02
  done
  check "the main window covers the screen before the flip" test "$size" = "${SCREEN_W}x${SCREEN_H}"
  shot before-escape
  end_by "Escape in the pause before the flip" Escape
  check "Escape came before the flip" not_flipped before-escape
}

scenario_escape_while_typing() {
  e2e_setup
  open_dialog || return
  key Escape
  main_window || return
  wait_typed 8 || return
  check "the banner was still being typed" test "$TYPED" -lt "$BANNER_FIRST_LINE_GLYPHS"
  end_by "Escape while the banner is typed" Escape
}

# Escape while the display thread waits for a carriage-return sound to end.
scenario_escape_during_return() {
  e2e_setup
  open_dialog || return
  key Escape
  main_window || return
  wait_typed "$BANNER_FIRST_LINE_GLYPHS" || return
  check "the banner stood at the end of its first line" test "$TYPED" -eq "$BANNER_FIRST_LINE_GLYPHS"
  end_by "Escape during the carriage returns" Escape
}

# The main window closed by the window manager (Alt+F4), not by Escape.
scenario_close_while_typing() {
  e2e_setup
  open_dialog || return
  key Escape
  main_window || return
  wait_typed 8 || return
  check "the banner was still being typed" test "$TYPED" -lt "$BANNER_FIRST_LINE_GLYPHS"
  end_by "Alt+F4 while the banner is typed" alt+F4
}

# Without a window manager the full screen still covers the whole screen.
scenario_no_window_manager() {
  e2e_setup --no-wm
  open_dialog || return
  key Escape
  main_window || return
  wait_flip || return
  check "the backdrop reaches all four corners" \
    check_py corners --assets "$APP_ASSETS" --shot "$ART/flipped.png" --ignore-top "$MENU_BAND"
  end_by "Escape while the banner is typed" Escape
}

# The banner's sounds as a desktop's sound server plays them: a private
# PipeWire (scripts/sound-server.sh), the monitor of its sink recorded with
# pw-record, the program's driver its own choice (no SDL_AUDIODRIVER): it
# must be SDL's pipewire driver, not its pulseaudio one through
# pipewire-pulse, whose buffers hold each click 20 ms longer.
#
# The program asks PipeWire for 2048 frames (42.7 ms) a cycle, as a user of a
# busy desktop would (PIPEWIRE_LATENCY), instead of its own 128 (2.7 ms): the
# scenario runs beside all the others, on a machine with every core busy, and
# SDL's pipewire driver fills each buffer on a thread without real-time
# priority, which misses a 2.7 ms cycle there and drops parts of sounds (1024
# frames still lost one in ten runs at twice as many busy processes as
# cores). On such a machine the stream's start can also take longer than the
# 85 ms between the first two key strikes, and the second then replaces the
# first before it was heard, as PlaySoundA does; the first strike may miss.
PIPEWIRE_SCENARIO_LATENCY=2048/48000
scenario_sound_pipewire() {
  e2e_setup
  source "$REPO/scripts/sound-server.sh"
  start_sound_server pipewire >"$ART/sound-server.log" 2>&1 || {
    fail "PipeWire did not start: $(cat "$ART/sound-server.log")"
    return 1
  }
  PIDS_TO_STOP+=("${SOUND_SERVER_PIDS[@]}")
  pw-record -P '{ stream.capture.sink = true }' --rate 48000 --channels 1 --format s16 \
    "$ART/pipewire.wav" >"$ART/pw-record.log" 2>&1 &
  local recorder=$!
  PIDS_TO_STOP+=("$recorder")
  open_dialog SDL_AUDIODRIVER= PIPEWIRE_LATENCY=$PIPEWIRE_SCENARIO_LATENCY || return
  key Escape
  main_window || return
  # While the banner's first line is typed its stream plays.
  wait_typed 8 || return
  PIPEWIRE_RUNTIME_DIR=$SOUND_SERVER_DIR pw-dump >"$ART/pw-dump.json" 2>/dev/null
  check "the program plays through PipeWire's own protocol" \
    e2e_python -c 'import json, sys
objects = json.load(open(sys.argv[1]))
props = lambda o: (o.get("info") or {}).get("props") or {}
clients = {o["id"]: props(o) for o in objects if o.get("type") == "PipeWire:Interface:Client"
           and str(props(o).get("application.process.id")) == sys.argv[2]}
streams = [props(o) for o in objects if o.get("type") == "PipeWire:Interface:Node"
           and props(o).get("client.id") in clients]
print([(p.get("application.name"), p.get("client.api")) for p in clients.values()], len(streams))
sys.exit(0 if streams and all(p.get("client.api") != "pipewire-pulse" for p in clients.values())
         else 1)' \
    "$ART/pw-dump.json" "$APP_PID"
  wait_typed all || return
  # The last key strike's sound plays on after its glyph is drawn.
  sleep 0.5
  end_by "Escape after the banner" Escape
  kill -INT "$recorder" 2>/dev/null
  wait "$recorder" 2>/dev/null
  sox "$ART/pipewire.wav" -t raw -e signed -b 16 "$ART/pipewire.raw"
  check "the sounds through PipeWire are the banner's, in its order" \
    e2e_python "$E2E_DIR/audio.py" --capture "$ART/pipewire.raw" --format s16:1:48000 \
    --key "$APP_ASSETS/TWSND.wav" --carriage-return "$APP_ASSETS/TWENTERSND.wav" --out "$ART" \
    --first-may-miss
  stop_sound_server
}

# The banner's sounds, captured: a key strike for each glyph and blank, a
# carriage return for each line feed, in the banner's order.
scenario_sound() {
  e2e_setup
  capture_audio_env
  open_dialog "${AUDIO_ENV[@]}" || return
  key Escape
  main_window || return
  wait_screen banner-typed 20 progress --expect all || return
  # The last key strike's sound plays on after its glyph is drawn, and
  # Escape stops the sound that plays: Escape once the capture holds it
  # (under load Wine's capture lags the glyphs by a second or more).
  local deadline=$(($(now_ms) + 10000))
  until audio_py >"$ART/audio-poll.json" 2>&1 || [ "$(now_ms)" -ge "$deadline" ]; do sleep 0.3; done
  end_by "Escape after the banner" Escape
  check "the sounds are the banner's, in its order" \
    e2e_python "$E2E_DIR/audio.py" --capture "$AUDIO_FILE" --format "$AUDIO_FORMAT" \
    --key "$APP_ASSETS/TWSND.wav" --carriage-return "$APP_ASSETS/TWENTERSND.wav" --out "$ART"
}
