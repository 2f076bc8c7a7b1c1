# Sourced by scenarios.sh: files and environments as a hostile user makes
# them, beyond the broken assets of scenarios-assets.sh.
#
# case                    what                                   what must hold, on both builds
# reading_metrics_50mb    BaseFont.txt of 50 MB of records;      Escape while the file is read ends the
#                         Escape soon after the dialog           program within the bound, code 0
# reading_sheet_1bit_huge BaseFont.bmp of 32768 x 32768 1-bit    the same while the sheet is loaded
#                         pixels (128 MB)
# no_display_unset        DISPLAY unset                          ends by itself with code 1; natively
# no_display_no_server    DISPLAY names a display no server      standard error says "cannot open the
#                         runs                                   display: " and the cause
# no_display_wayland      SDL_VIDEODRIVER=wayland, no compositor the same (native only: SDL's setting)
# no_display_no_driver    SDL_VIDEODRIVER names no driver        the same (native only)
# typed_euro              "A€B" typed into the dialog            the buffer holds A, 0x80, B (Windows-1252)
#
# Under Wine the huge 1-bit sheet meets a fault of the platform, kept as a
# known fault (WINE_HUGE_SHEET_FAULT below).

READING_CASES=(metrics_50mb sheet_1bit_huge)
NO_DISPLAY_CASES=(unset no_server wayland no_driver)
FILE_SCENARIOS=(typed_euro)
for c in "${READING_CASES[@]}"; do
  FILE_SCENARIOS+=("reading_$c")
  eval "scenario_reading_$c() { escape_while_reading $c; }"
done
for c in "${NO_DISPLAY_CASES[@]}"; do
  FILE_SCENARIOS+=("no_display_$c")
  eval "scenario_no_display_$c() { no_display_scenario $c; }"
done
# Wine does not read SDL's settings.
FILE_NATIVE_ONLY=(no_display_wayland no_display_no_driver)

# The glyph metrics repeated to 50 MB: the same table, read for seconds.
big_metrics() {
  local file=$1 one
  one=$(cat "$file")
  e2e_python -c 'import sys; one = sys.stdin.buffer.read(); n = 50 * 2**20 // len(one) + 1
sys.stdout.buffer.write(one * n)' <"$file" >"$file.new"
  mv "$file.new" "$file"
}

# A fault of the platform (Wine) that these cases meet.
WINE_HUGE_SHEET_FAULT="with a 32768 x 32768 1-bit glyph sheet Wine corrupts its heap within\
 seconds (glibc aborts: munmap_chunk(): invalid pointer, or a corrupted list), whatever the\
 program is doing; Escape then cannot end it cleanly"

escape_while_reading() {
  local what=$1 pause known=""
  [ "$E2E_BUILD" = windows ] && [ "$what" = sheet_1bit_huge ] && known=$WINE_HUGE_SHEET_FAULT
  e2e_setup
  own_run_folder
  case $what in
    metrics_50mb) big_metrics "$APP_DIR/BaseFont.txt" ;;
    sheet_1bit_huge) e2e_python "$E2E_DIR/make_sheet.py" huge1bit "$APP_DIR/BaseFont.bmp" ;;
  esac
  ls -l "$APP_DIR" >"$ART/assets.txt"
  open_dialog || return
  key Escape
  main_window || return
  # Under Wine taking the display takes up to a second, the reading after it
  # seconds more; natively the display is taken at once.
  if [ "$E2E_BUILD" = windows ]; then pause=1.5; else pause=0.3; fi
  sleep "$pause"
  if [ -n "$known" ]; then
    known_fault "the program is still in its sequence" "$known" kill -0 "$APP_PID"
    known_fault "Escape while $what is read ends it" "$known" end_by "Escape while $what is read" Escape
    return
  fi
  check "the program is still in its sequence" kill -0 "$APP_PID"
  end_by "Escape while $what is read" Escape
}

no_display_scenario() {
  local what=$1 env=()
  e2e_setup
  case $what in
    unset) env=(DISPLAY=) ;;
    no_server) env=(DISPLAY=:"$((600 + RANDOM % 300))") ;;
    wayland) env=(SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=e2e-no-compositor) ;;
    no_driver) env=(SDL_VIDEODRIVER=e2e-no-such-driver) ;;
  esac
  app_start "${env[@]}"
  # Wine starts for seconds before it finds there is no display.
  app_wait_exit 20000 || return
  log "ended by itself $((APP_ENDED - APP_STARTED)) ms after the start"
  check "it ends with code 1" test "$APP_RC" = 1
  if [ "$E2E_BUILD" = native ]; then
    check "standard error names the cause: $(grep -m1 'cannot open' "$ART/program.err")" \
      grep -q '^cannot open the display: .' "$ART/program.err"
  fi
}

scenario_typed_euro() {
  e2e_setup
  bind_missing_keys '€'
  open_dialog || return
  type_into_box 'a€b'
  expect_text 'A\x80B'
  key Escape
  main_window || return
  wait_flip || return
  check_user_text flipped
  end_by "Escape while the banner is typed" Escape
}
