# Sourced by scenarios.sh: the Debian package of the native build, as a user
# gets it. Its control fields, its files, its launcher started from elsewhere
# (the tree unpacked into a folder of the run's own), and whether apt can
# install it on a fresh Debian 12.

PACKAGE_SCENARIOS=(package)

package_file() { ls "$E2E_NATIVE_DIR"/packages/quorbel_*_amd64.deb 2>/dev/null | head -1; }

# make_package LOG: builds the native build's package when it is missing or
# older than what goes into it. (run.sh does it before the runs start, so
# that no program is relinked under a running scenario.)
make_package() {
  local deb newer
  deb=$(package_file)
  if [ -n "$deb" ]; then
    newer=$(find "$E2E_NATIVE_DIR/quorbel" "$REPO/packaging" "$REPO/cmake/Packaging.cmake" \
      "$REPO/assets" "$REPO/app/quorbel.png" -newer "$deb" -print -quit)
    [ -z "$newer" ] && return 0
  fi
  cmake --build "$E2E_NATIVE_DIR" --target package >"$1" 2>&1
}

# depends_on DEB PACKAGE: the control file's Depends names PACKAGE.
depends_on() {
  dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -qx "$2"
}

is_elf_executable() { [ -x "$1" ] && [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

scenario_package() {
  e2e_setup
  make_package "$ART/package-build.log" || {
    fail "the package did not build (package-build.log)"
    return
  }
  local deb root program
  deb=$(package_file)
  log "package: $deb"
  dpkg-deb -I "$deb" >"$ART/control.txt"
  dpkg-deb -c "$deb" >"$ART/contents.txt"
  check "the package is quorbel for amd64" \
    test "$(dpkg-deb -f "$deb" Package Architecture | tr '\n' ' ')" = "Package: quorbel Architecture: amd64 "
  local needed
  for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libfontconfig1 fonts-dejavu-core fonts-liberation2; do
    check "it depends on $needed" depends_on "$deb" "$needed"
  done
  check "it installs under /usr only" eval "! awk '{print \$6}' '$ART/contents.txt' | grep -v '^\\./usr/'"

  root=$ART/root
  dpkg-deb -x "$deb" "$root"
  program=$root/usr/lib/quorbel
  check "the launcher is /usr/bin/quorbel, a shell script" \
    eval "[ -x '$root/usr/bin/quorbel' ] && head -1 '$root/usr/bin/quorbel' | grep -qx '#!/bin/sh'"
  check "the program is in /usr/lib/quorbel" is_elf_executable "$program/quorbel"
  local asset
  for asset in BaseFont.bmp BaseFont.txt TWSND.wav TWENTERSND.wav; do
    check "$asset is beside the program, as in the sources" cmp "$program/$asset" "$REPO/assets/$asset"
  done
  local desktop=$root/usr/share/applications/quorbel.desktop
  check "the desktop entry is valid" desktop-file-validate "$desktop"
  check "the desktop entry runs the launcher" grep -qx 'Exec=quorbel' "$desktop"
  check "the desktop entry names the icon" grep -qx 'Icon=quorbel' "$desktop"
  check "the icon is a 32 x 32 PNG of the hicolor theme" test \
    "$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/32x32/apps/quorbel.png")" = "PNG 32x32"

  # apt resolves the dependencies from the archive, for this machine and
  # for a fresh one (its status: the base system alone).
  e2e_python "$E2E_DIR/base_system.py" >"$ART/base-status" 2>>"$ART/checks.log"
  check "apt-get would install it here" eval "apt-get install -s '$deb' >'$ART/apt-here.txt' 2>&1"
  check "apt-get would install it on a fresh Debian 12, with its dependencies" eval \
    "apt-get install -s -o Dir::State::status='$ART/base-status' '$deb' >'$ART/apt-fresh.txt' 2>&1 &&
     grep -q '^Inst quorbel ' '$ART/apt-fresh.txt' && grep -q '^Inst libsdl2-2.0-0 ' '$ART/apt-fresh.txt'"

  # The launcher, started from another folder, runs the program from its
  # assets' folder: the dialog shows, and after it the backdrop.
  (
    cd / || exit 99
    export SDL_AUDIODRIVER=dummy
    exec "$root/usr/bin/quorbel"
  ) >"$ART/program.out" 2>"$ART/program.err" &
  APP_PID=$!
  APP_STARTED=$(now_ms)
  APP_ASSETS=$program
  log "launcher started (pid $APP_PID) from /"
  DLG=$(wait_window "$DIALOG_NAME" 30) || {
    fail "the dialog did not show up"
    return
  }
  log "dialog shown $(($(now_ms) - APP_STARTED)) ms after the start"
  sleep 0.5
  activate "$DLG"
  key Escape
  main_window || return
  wait_flip || return
  end_by "Escape while the banner is typed" Escape
}
