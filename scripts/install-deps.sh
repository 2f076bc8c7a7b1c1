#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, only what is missing.
# Usage: scripts/install-deps.sh run|web|test
set -euo pipefail

need=(cmake make g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libx11-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2
      binutils-mingw-w64-i686)
# The web build: Debian's Emscripten, and for its tests Chromium (driven by
# playwright-core from npm), Firefox ESR (puppeteer-core over WebDriver BiDi)
# and WebKitGTK's MiniBrowser under its WebDriver (selenium-webdriver).
web=(emscripten binaryen nodejs python3)
if [ "${1:-run}" = web ]; then
  need+=("${web[@]}")
fi
if [ "${1:-run}" = test ]; then
  need+=("${web[@]}" chromium firefox-esr webkit2gtk-driver)
  # npm comes with some builds of Node.js (NodeSource's); Debian packages it apart.
  command -v npm >/dev/null || need+=(npm)
fi
if [ "${1:-run}" = test ]; then
  need+=(libgtest-dev libgmock-dev googletest libbenchmark-dev g++-mingw-w64-i686 wine wine32:i386 libgl1-mesa-dri:i386 libgl1:i386 libglx-mesa0:i386 libfreetype-dev fonts-courier-prime
         xvfb xauth xdotool openbox x11-apps x11-utils imagemagick sox python3 python3-numpy python3-pil xclip pulseaudio valgrind clang desktop-file-utils
         libclang-rt-14-dev lintian appstream librsvg2-bin unzip file icoutils
         pipewire wireplumber pipewire-pulse pipewire-bin dbus-daemon libpipewire-0.3-dev libpulse-dev libxdamage-dev
         python3-matplotlib)
  # Text typed on other keyboard layouts (setxkbmap, and keys bound by
  # xmodmap), with a German locale.
  need+=(x11-xkb-utils x11-xserver-utils xkb-data locales)
  # The native build on Wayland compositors, each nested in an Xvfb, with
  # their XWayland, kwin's own decorations and libdecor's (SDL's Wayland
  # driver draws with it where the compositor draws none). python3-xlib asks
  # a compositor's output window to close: that output unplugged.
  need+=(weston sway mutter kwin-wayland kwin-style-breeze xwayland libdecor-0-0
         libdecor-0-plugin-1-cairo python3-xlib)
  # Text composed with a real input method: IBus with m17n's engines, and
  # Debian's Python with IBus's bindings for the suite's own panel.
  need+=(ibus ibus-m17n m17n-db python3-gi gir1.2-ibus-1.0)
  # And on Wayland: Fcitx 5 with m17n's engines, KWin's input method.
  need+=(fcitx5 fcitx5-modules fcitx5-m17n)
fi

# wine32 only recommends libgl1-mesa-dri:i386, Mesa's drivers for 32-bit
# programs, and the 32-bit GL and GLX libraries that load them; Wine's
# DirectDraw draws with them: without them BltFast between two pixel formats
# leaves the target black. icoutils' wrestool lists the .exe's resources.
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The native build's text is also typed with the German locale set.
if [ "${1:-run}" = test ] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
