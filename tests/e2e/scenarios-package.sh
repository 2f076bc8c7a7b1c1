# Sourced by scenarios.sh: each build's package as a user gets it, unpacked
# into a folder of the run's own and started from there.
# - native, the Debian package: its control fields, its files, what lintian
#   and appstreamcli say of it, its manual page, copyright, changelog and
#   notices, its launcher's --help and --version, whether apt can install it
#   on a fresh Debian 12, and its launcher started from elsewhere;
# - windows, the zip: Quorbel.exe as built, with its version resource, its
#   assets, the licence, the notices and README.txt, started from the
#   unpacked folder.

PACKAGE_SCENARIOS=(package)

# package_file [BUILD_DIR]: the package of the build (the .deb, or the zip
# of the Windows build).
package_file() {
  local dir=${1:-$E2E_NATIVE_DIR}
  if [ "$dir" = "$E2E_WINDOWS_DIR" ]; then
    ls "$dir"/packages/Quorbel-*-win32.zip 2>/dev/null | head -1
  else
    ls "$dir"/packages/quorbel_*_amd64.deb 2>/dev/null | head -1
  fi
}

# make_package LOG [BUILD_DIR]: builds the build's package when it is missing
# or older than what goes into it. (run.sh does it before the runs start, so
# that no program is relinked under a running scenario.)
make_package() {
  local dir=${2:-$E2E_NATIVE_DIR} package newer program=quorbel
  [ "$dir" = "$E2E_WINDOWS_DIR" ] && program=Quorbel.exe
  package=$(package_file "$dir")
  if [ -n "$package" ]; then
    newer=$(find "$dir/$program" "$REPO/packaging" "$REPO/cmake/Packaging.cmake" "$REPO/assets" \
      "$REPO/LICENSE" "$REPO/NOTICES" "$REPO/CMakeLists.txt" -newer "$package" -print -quit)
    [ -z "$newer" ] && return 0
  fi
  cmake --build "$dir" --target package >"$1" 2>&1
}

# The project's version, as the build was configured with it.
project_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }

# depends_on DEB PACKAGE: the control file's Depends names PACKAGE.
depends_on() {
  dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -qx "$2"
}

is_elf_executable() { [ -x "$1" ] && [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

# lintian_clean DEB: no error nor warning that is not overridden, and no
# override that matches nothing.
lintian_clean() {
  local out rc=0
  out=$(lintian --info --display-info --display-experimental --fail-on error,warning "$1" 2>&1) || rc=$?
  echo "$out"
  [ $rc -eq 0 ] && ! grep -E 'unused-override|mismatched-override' <<<"$out"
}

# answers LAUNCHER ARGUMENT VERSION: the launcher answers ARGUMENT on stdout
# alone with exit code 0, naming where to report problems; --version's first
# line names VERSION.
answers() {
  local out err rc=0
  out=$("$1" "$2" 2>"$ART/launcher-$2.err") || rc=$?
  err=$(cat "$ART/launcher-$2.err")
  printf '%s\n' "$out" | tee "$ART/launcher$2.txt"
  [ $rc -eq 0 ] && [ -z "$err" ] && grep -q '^Report problems at https://' <<<"$out" || return 1
  case $2 in
    --version) [ "$(head -1 <<<"$out")" = "quorbel $3" ] ;;
    --help) grep -q '^Usage: quorbel ' <<<"$out" ;;
  esac
}

# refuses LAUNCHER ARGUMENT...: exit code 2, a message on stderr, nothing on
# stdout, and no program started.
refuses() {
  local launcher=$1 out rc=0
  shift
  out=$("$launcher" "$@" 2>&1 >"$ART/refused.out") || rc=$?
  echo "$out"
  [ $rc -eq 2 ] && [ -n "$out" ] && [ ! -s "$ART/refused.out" ]
}

# names_each_dependency DEB NOTICES: the notices have a section for each
# package the .deb depends on.
names_each_dependency() {
  local dep status=0
  for dep in $(dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g'); do
    grep -qx "Debian package: $dep" "$2" || { echo "no notice for $dep"; status=1; }
  done
  return $status
}

# manual_renders PAGE: man renders it without a warning.
manual_renders() {
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >"$ART/manual.txt")
  echo "$warnings"
  [ -z "$warnings" ] && grep -q '^NAME' "$ART/manual.txt" && grep -q 'Report problems at' "$ART/manual.txt"
}

# crlf_text FILE WORD...: a text with CR LF line ends throughout that has
# each WORD.
crlf_text() {
  local file=$1 word
  shift
  [ -s "$file" ] && [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || return 1
  for word in "$@"; do grep -qF "$word" "$file" || { echo "no '$word' in $file"; return 1; }; done
}

scenario_package() {
  e2e_setup
  if [ "$E2E_BUILD" = windows ]; then package_windows; else package_native; fi
}

package_native() {
  make_package "$ART/package-build.log" || {
    fail "the package did not build (package-build.log)"
    return
  }
  local deb root version
  deb=$(package_file)
  version=$(project_version "$E2E_NATIVE_DIR")
  log "package: $deb"
  dpkg-deb -I "$deb" >"$ART/control.txt"
  dpkg-deb -c "$deb" >"$ART/contents.txt"
  check "the package is quorbel $version for amd64" \
    test "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = \
    "Package: quorbel Version: $version Architecture: amd64 "
  local needed
  for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libfontconfig1 fonts-dejavu-core fonts-liberation2; do
    check "it depends on $needed" depends_on "$deb" "$needed"
  done
  check "it installs under /usr only" eval "! awk '{print \$6}' '$ART/contents.txt' | grep -v '^\\./usr/'"
  check "lintian finds no error and no warning that is not overridden with its reason" lintian_clean "$deb"

  root=$ART/root
  dpkg-deb -x "$deb" "$root"
  local launcher=$root/usr/games/quorbel program=$root/usr/lib/games/quorbel data=$root/usr/share/games/quorbel
  check "the launcher is /usr/games/quorbel, a shell script" \
    eval "[ -x '$launcher' ] && head -1 '$launcher' | grep -qx '#!/bin/sh'"
  check "the program is in /usr/lib/games/quorbel" is_elf_executable "$program/quorbel"
  local asset
  for asset in BaseFont.bmp BaseFont.txt TWSND.wav TWENTERSND.wav; do
    check "$asset is in /usr/share/games/quorbel, as in the sources" cmp "$data/$asset" "$REPO/assets/$asset"
  done

  local id=io.github.quorbel.Quorbel
  local desktop=$root/usr/share/applications/$id.desktop metainfo=$root/usr/share/metainfo/$id.metainfo.xml
  check "the desktop entry is valid" desktop-file-validate "$desktop"
  check "the desktop entry runs the launcher" grep -qx 'Exec=quorbel' "$desktop"
  check "the desktop entry names the icon" grep -qx 'Icon=quorbel' "$desktop"
  check "the desktop entry's second action plays in a window" eval \
    "grep -qx 'Actions=window;' '$desktop' &&
     sed -n '/^\[Desktop Action window\]/,/^\[/p' '$desktop' | grep -qx 'Name=Play in a window' &&
     sed -n '/^\[Desktop Action window\]/,/^\[/p' '$desktop' | grep -qx 'Exec=quorbel --window'"
  check "the AppStream metadata is valid" appstreamcli validate --no-net "$metainfo"
  check "the AppStream metadata, desktop entry and icons agree" appstreamcli validate-tree --no-net "$root"
  check "the metadata's release is the package's version" \
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo"
  local shot
  for shot in $(sed -n 's@.*<image>.*/docs/media/\(.*\)</image>.*@\1@p' "$metainfo"); do
    check "the screenshot $shot is one of the README's pictures" \
      eval "grep -qF '(docs/media/$shot)' '$REPO/README.md' && [ -f '$REPO/docs/media/$shot' ]"
  done
  check "the metadata has two screenshots" test "$(grep -c '<image>' "$metainfo")" -eq 2
  local size icons=$root/usr/share/icons/hicolor
  for size in 16 32 48 64 128 192 256 512; do
    check "the icon is a $size x $size PNG of the hicolor theme" test \
      "$(identify -format '%m %wx%h' "$icons/${size}x$size/apps/quorbel.png")" = "PNG ${size}x$size"
  done
  check "the icon is an SVG drawing of the hicolor theme" \
    test "$(file --brief --mime-type "$icons/scalable/apps/quorbel.svg")" = image/svg+xml

  local doc=$root/usr/share/doc/quorbel
  check "the manual page quorbel(6) renders without warnings" manual_renders "$root/usr/share/man/man6/quorbel.6.gz"
  check "the copyright file is in Debian's machine-readable format, MIT" eval \
    "head -1 '$doc/copyright' | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
     grep -qx 'License: Expat' '$doc/copyright'"
  check "the copyright file has the glyph sheet's typeface and its licence" eval \
    "grep -qx 'License: Expat and OFL-1.1' '$doc/copyright' && grep -q 'SIL OPEN FONT LICENSE Version 1.1' '$doc/copyright'"
  check "the changelog's latest entry is this version" \
    eval "zcat '$doc/changelog.gz' | head -1 | grep -q '^quorbel ($version) '"
  zcat "$doc/NOTICES.gz" >"$ART/NOTICES"
  check "the notices are the project's" cmp "$ART/NOTICES" "$REPO/NOTICES"
  check "the notices have a section for each package it depends on" names_each_dependency "$deb" "$ART/NOTICES"

  check "the launcher answers --help" answers "$launcher" --help
  check "the launcher answers --version" answers "$launcher" --version "$version"
  check "the launcher refuses an unknown argument" refuses "$launcher" --fullscreen
  check "the launcher refuses more than one argument" refuses "$launcher" --help --version
  check "the launcher's --help tells of --window" eval "'$launcher' --help | grep -q -- '--window=WxH'"
  local size
  for size in 0x600 800x 800x600x2 x600 16385x600 800X600; do
    check "the launcher refuses the window size $size" refuses "$launcher" "--window=$size"
  done

  # apt resolves the dependencies from the archive, for this machine and
  # for a fresh one (its status: the base system alone).
  e2e_python "$E2E_DIR/base_system.py" >"$ART/base-status" 2>>"$ART/checks.log"
  check "apt-get would install it here" eval "apt-get install -s '$deb' >'$ART/apt-here.txt' 2>&1"
  check "apt-get would install it on a fresh Debian 12, with its dependencies" eval \
    "apt-get install -s -o Dir::State::status='$ART/base-status' '$deb' >'$ART/apt-fresh.txt' 2>&1 &&
     grep -q '^Inst quorbel ' '$ART/apt-fresh.txt' && grep -q '^Inst libsdl2-2.0-0 ' '$ART/apt-fresh.txt'"

  # The launcher, started from another folder, runs the program in its
  # files' folder: the dialog shows, and after it the backdrop.
  (
    cd / || exit 99
    export SDL_AUDIODRIVER=dummy
    exec "$launcher"
  ) >"$ART/program.out" 2>"$ART/program.err" &
  APP_PID=$!
  APP_STARTED=$(now_ms)
  APP_ASSETS=$data
  log "launcher started (pid $APP_PID) from /"
  package_run
}

package_windows() {
  make_package "$ART/package-build.log" "$E2E_WINDOWS_DIR" || {
    fail "the zip did not build (package-build.log)"
    return
  }
  local zip version top
  zip=$(package_file "$E2E_WINDOWS_DIR")
  version=$(project_version "$E2E_WINDOWS_DIR")
  log "package: $zip"
  unzip -Z1 "$zip" | sort >"$ART/contents.txt"
  top=Quorbel-$version-win32
  check "the zip holds one folder $top with the program, its files and its texts" test \
    "$(tr '\n' ' ' <"$ART/contents.txt")" = "$(printf "$top/%s " BaseFont.bmp BaseFont.txt LICENSE.txt \
      NOTICES.txt Quorbel.exe README.txt TWENTERSND.wav TWSND.wav)"
  unzip -q "$zip" -d "$ART/unpacked"
  local folder=$ART/unpacked/$top
  check "Quorbel.exe is the built program" cmp "$folder/Quorbel.exe" "$E2E_WINDOWS_DIR/Quorbel.exe"
  check "Quorbel.exe carries its resources and the version $version" \
    bash "$REPO/tests/windows/check_exe.sh" "$folder/Quorbel.exe" "$version"
  local asset
  for asset in BaseFont.bmp BaseFont.txt TWSND.wav TWENTERSND.wav; do
    check "$asset is beside the program, as in the sources" cmp "$folder/$asset" "$REPO/assets/$asset"
  done
  check "LICENSE.txt is the project's licence, for Windows" eval \
    "crlf_text '$folder/LICENSE.txt' 'MIT License' && diff <(tr -d '\r' <'$folder/LICENSE.txt') '$REPO/LICENSE'"
  check "NOTICES.txt is the project's notices, for Windows" eval \
    "crlf_text '$folder/NOTICES.txt' 'GCC RUNTIME LIBRARY EXCEPTION' winpthreads 'Courier Prime' &&
     diff <(tr -d '\r' <'$folder/NOTICES.txt') '$REPO/NOTICES'"
  check "README.txt says what it is, how to run it and that Escape ends it" crlf_text "$folder/README.txt" \
    "Quorbel $version" 'typewriter' 'Quorbel.exe' 'Press Escape to end it.' 'LICENSE.txt' 'NOTICES.txt' \
    'Report problems at https://'

  # Started from the unpacked folder, as a user double-clicks it there.
  APP_DIR=$folder
  app_start
  package_run
}

# The dialog shows, Escape closes it, the backdrop follows, Escape ends it.
package_run() {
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
