# Sourced by scenarios.sh: text beyond ASCII typed as a German user types
# it, shown with a glyph metrics file that gives every byte above 0x7F a
# glyph of its own width (fixture_font.py). The program draws none of those
# bytes, but each spaces the next glyph by its width, so the picture shows
# which bytes the program was given: they must be the code page's as the
# platform converts (best fit included), on both builds.
#
# case             typed on a German layout (setxkbmap de)       the buffer's bytes
# text_german      Grüne Öfen, Maße: 5 € – Noël, Łódź             GR\xdcNE \xd6FEN, MA\xdfE: 5 \x80 \x96 NO\xcbL, L\xd3DZ
#
# Each byte above 0x7F is followed by one that is drawn or a blank, whose
# place its width sets.

TEXT_SCENARIOS=(text_german)

scenario_text_german() {
  e2e_setup
  own_run_folder
  e2e_python "$E2E_DIR/fixture_font.py" "$APP_DIR/BaseFont.txt"
  # The layout before the program starts: Wine reads it once.
  setxkbmap de
  bind_missing_keys 'Grüne Öfen, Maße: 5 € – Noël, Łódź'
  open_dialog || return
  type_into_box 'Grüne Öfen, Maße: 5 € – Noël, Łódź'
  expect_text 'GR\xdcNE \xd6FEN, MA\xdfE: 5 \x80 \x96 NO\xcbL, L\xd3DZ'
  key Escape
  main_window || return
  wait_flip || return
  check_user_text flipped
  end_by "Escape while the banner is typed" Escape
}
