# Sourced by scenarios.sh: the program run from a folder with one asset
# missing or broken. Whatever the asset, the program runs its sequence to the
# end (all of the banner's sounds that can be played are heard, its pauses
# taken), keeps its picture until Escape and ends with code 0. What each case
# shows is pinned:
#
# case                  what breaks                         the screen at the end
# metrics_missing       no BaseFont.txt                     the backdrop alone: no glyph has a rectangle
# metrics_empty         BaseFont.txt of no bytes            the same
# metrics_malformed     a line of words, a record with      the picture without the glyphs of those
#                       three numbers, one with a word      records (read as the program reads the
#                                                           file: such records are not stored)
# metrics_garbage       BaseFont.txt of random bytes        the backdrop alone
# sheet_missing         no BaseFont.bmp                     black: no backdrop and, the font having no
#                                                           sheet, no glyph
# sheet_truncated       BaseFont.bmp cut in half            black
# sheet_empty           BaseFont.bmp of no bytes            black
# sheet_huge            its header claims 100000 x 100000   black
# sheet_signature       "XX" in place of "BM"               black
# key_sound_missing     no TWSND.wav                        the whole picture; no key strike heard
# key_sound_corrupt     TWSND.wav garbled after "RIFF" and  the same
#                       "WAVE"
# return_sound_missing  no TWENTERSND.wav                   the whole picture; no carriage return heard
#                                                           (nor waited for)
# return_sound_corrupt  TWENTERSND.wav garbled              the same
# metrics_fifo          BaseFont.txt a FIFO (no writer)     the backdrop alone: a FIFO is no file
# sheet_fifo            BaseFont.bmp a FIFO                 black
# key_sound_fifo        TWSND.wav a FIFO                    the whole picture; no key strike heard
# metrics_lower_case    the metrics named basefont.txt      the whole picture: names match in any case
# metrics_upper_case    the metrics named BASEFONT.TXT      the same
# metrics_crlf_ctrl_z   CR LF line ends, a Ctrl-Z after     the picture of the records before the Ctrl-Z
#                       the record of M                     (text mode ends the file there)
# sheet_rle8            BaseFont.bmp run-length compressed  the whole picture, of that sheet
#                       (BI_RLE8, 256 colours)
# sheet_rle4            the same as BI_RLE4, 16 colours     the same
# sheet_tall            a sheet of 1 x 65535, one colour    the backdrop of it; no glyph (their rectangles
#                                                           lie outside the sheet)
#
# The Windows build under Wine differs in some of these cases, kept as known faults
# (the WINE_..._FAULT texts below).

BAD_ASSETS=(metrics_missing metrics_empty metrics_malformed metrics_garbage sheet_missing
  sheet_truncated sheet_empty sheet_huge sheet_signature key_sound_missing key_sound_corrupt
  return_sound_missing return_sound_corrupt metrics_fifo sheet_fifo key_sound_fifo
  metrics_lower_case metrics_upper_case metrics_crlf_ctrl_z sheet_rle8 sheet_rle4 sheet_tall)
BAD_ASSET_SCENARIOS=()
for bad in "${BAD_ASSETS[@]}"; do
  BAD_ASSET_SCENARIOS+=("bad_$bad")
  eval "scenario_bad_$bad() { bad_asset_scenario $bad; }"
done

# Bytes that are the same on every run: a pseudo-random stream of a fixed seed.
# garbage_bytes COUNT SEED
garbage_bytes() {
  e2e_python -c 'import random, sys; sys.stdout.buffer.write(random.Random(int(sys.argv[2])).randbytes(int(sys.argv[1])))' "$1" "$2"
}

# garble FILE: keeps its first 12 bytes ("RIFF", the size, "WAVE") and
# replaces every later byte, so that its chunks are nonsense of the same length.
garble() {
  local size
  size=$(stat -c %s "$1")
  { head -c 12 "$1"; garbage_bytes $((size - 12)) 4242; } >"$1.new"
  mv "$1.new" "$1"
}

# put_le32 FILE OFFSET VALUE: a little-endian 32-bit number written over the file.
put_le32() {
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($3 & 255)) $(($3 >> 8 & 255)) \
    $(($3 >> 16 & 255)) $(($3 >> 24 & 255)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# The glyph metrics with broken records: a line of words before them, the
# record of Q cut to three numbers, a word in place of X's third number.
malformed_metrics() {
  local file=$1
  {
    echo "glyph rectangles of the sheet"
    sed -e 's/^\(Q [^ ]* [^ ]* [^ ]*\) [^ ]*$/\1/' -e 's/^\(X [^ ]* [^ ]*\) [^ ]*/\1 three/' "$file"
  } >"$file.new"
  mv "$file.new" "$file"
}

break_asset() {
  local dir=$APP_DIR
  case $1 in
    metrics_missing) rm "$dir/BaseFont.txt" ;;
    metrics_empty) : >"$dir/BaseFont.txt" ;;
    metrics_malformed) malformed_metrics "$dir/BaseFont.txt" ;;
    metrics_garbage) garbage_bytes 4096 1998 >"$dir/BaseFont.txt" ;;
    sheet_missing) rm "$dir/BaseFont.bmp" ;;
    sheet_truncated)
      local size
      size=$(stat -c %s "$dir/BaseFont.bmp")
      truncate -s $((size / 2)) "$dir/BaseFont.bmp"
      ;;
    sheet_empty) : >"$dir/BaseFont.bmp" ;;
    sheet_huge)
      put_le32 "$dir/BaseFont.bmp" 18 100000
      put_le32 "$dir/BaseFont.bmp" 22 100000
      ;;
    sheet_signature) printf 'XX' | dd of="$dir/BaseFont.bmp" bs=1 conv=notrunc status=none ;;
    key_sound_missing) rm "$dir/TWSND.wav" ;;
    key_sound_corrupt) garble "$dir/TWSND.wav" ;;
    return_sound_missing) rm "$dir/TWENTERSND.wav" ;;
    return_sound_corrupt) garble "$dir/TWENTERSND.wav" ;;
    metrics_fifo) rm "$dir/BaseFont.txt" && mkfifo "$dir/BaseFont.txt" ;;
    sheet_fifo) rm "$dir/BaseFont.bmp" && mkfifo "$dir/BaseFont.bmp" ;;
    key_sound_fifo) rm "$dir/TWSND.wav" && mkfifo "$dir/TWSND.wav" ;;
    metrics_lower_case) mv "$dir/BaseFont.txt" "$dir/basefont.txt" ;;
    metrics_upper_case) mv "$dir/BaseFont.txt" "$dir/BASEFONT.TXT" ;;
    metrics_crlf_ctrl_z)
      sed -e 's/$/\r/' -e '/^M /a\\x1a' "$dir/BaseFont.txt" >"$dir/BaseFont.txt.new"
      mv "$dir/BaseFont.txt.new" "$dir/BaseFont.txt"
      ;;
    sheet_rle8) e2e_python "$E2E_DIR/make_sheet.py" rle8 "$dir/BaseFont.bmp" ;;
    sheet_rle4) e2e_python "$E2E_DIR/make_sheet.py" rle4 "$dir/BaseFont.bmp" ;;
    sheet_tall) e2e_python "$E2E_DIR/make_sheet.py" tall "$dir/BaseFont.bmp" ;;
    *) return 1 ;;
  esac
}

# Faults of the platform (Wine) that these cases meet, found and reported.
WINE_FLIP_ONLY_FAULT="when no blit reaches the primary surface after the flip, Wine shows the\
 flipped picture 19 rows lower (below the menu bar, its bottom rows cut off), or only a corner of\
 it of 312 x 154 (the window's client area before full screen) with black around it"
WINE_SHORT_BITMAP_FAULT="LoadImageA of a bitmap file whose pixels end before its header says\
 (beyond the file's last page) reads past the file's mapping in Wine: the display thread takes\
 a page fault, winedbg holds the process and Escape cannot end it"

WINE_NO_SHEET_EXIT_FAULT="when the glyph sheet did not load (nothing was drawn since the flip),\
 Wine at times takes more than a second to end the process on Escape"

bad_asset_scenario() {
  local bad=$1 look sounds=() known=""
  case $bad in
    metrics_lower_case | metrics_upper_case | sheet_rle8 | sheet_rle4) look=whole ;;
    metrics_* | sheet_tall) look=backdrop ;;
    sheet_*) look=black ;;
    key_sound_*) look=whole sounds=(--without K) ;;
    return_sound_*) look=whole sounds=(--without C) ;;
  esac
  if [ "$E2E_BUILD" = windows ]; then
    case $bad in
      metrics_missing | metrics_empty | metrics_garbage | metrics_fifo | sheet_tall)
        known=$WINE_FLIP_ONLY_FAULT
        ;;
      sheet_truncated) known=$WINE_SHORT_BITMAP_FAULT ;;
      sheet_missing | sheet_empty | sheet_huge | sheet_signature | sheet_fifo)
        known=$WINE_NO_SHEET_EXIT_FAULT
        ;;
    esac
  fi
  e2e_setup
  own_run_folder
  break_asset "$bad" || {
    fail "no way to break the assets named $bad"
    return
  }
  ls -l "$APP_DIR" >"$ART/assets.txt"
  capture_audio_env
  open_dialog "${AUDIO_ENV[@]}" || return
  expect_text 'TYPIST@EXAMPLE.COM'
  key Escape
  main_window || return
  case $look in
    whole) wait_screen banner-typed 30 progress --expect all ;;
    backdrop) [ -n "$known" ] || wait_screen flipped 15 flipped --lenient-metrics ;;
  esac
  # The sounds tell that the sequence ran to its end, also where nothing shows.
  if [ "$bad" = sheet_truncated ] && [ -n "$known" ]; then
    known_fault "the sequence runs to its end" "$known" wait_banner_sounds 40
    if crashed; then
      echo "the program ends on Escape: $known" >>"$ART/known-faults"
      return
    fi
  else
    wait_banner_sounds 40 "${sounds[@]}"
  fi
  sleep 0.5
  shot final
  check "the program keeps running after its sequence" kill -0 "$APP_PID"
  local last=(check_py final --lenient-metrics --assets "$APP_ASSETS" --text "$ART/expected-text"
    --shot "$ART/final.png" --ignore-top "$MENU_BAND" --out "$ART")
  case $look in
    whole)
      check "the last picture is the one these assets make (glyph pixels exact)" "${last[@]}"
      ;;
    backdrop)
      if [ -n "$known" ]; then
        known_fault "the last picture is the backdrop alone" "$known" "${last[@]}"
      else
        check "the last picture is the one these assets make (glyph pixels exact)" "${last[@]}"
      fi
      ;;
    black)
      check "the screen is black: no backdrop, no glyph" \
        check_py blank --shot "$ART/final.png" --ignore-top "$MENU_BAND" --colour 0 0 0
      ;;
  esac
  if [ "$known" = "$WINE_NO_SHEET_EXIT_FAULT" ]; then
    known_fault "Escape after the banner ends it at once" "$known" end_by "Escape after the banner" Escape
  else
    end_by "Escape after the banner" Escape
  fi
}
