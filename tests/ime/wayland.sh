#!/usr/bin/env bash
# Text composed with a real input method on Wayland: Fcitx 5 (Debian's
# fcitx5 with m17n's engines) as KWin's input method, the native build's
# text dialog on SDL's Wayland driver, which speaks text-input-v3 to KWin
# (wayland.py says what is typed and checked). KWin runs nested in an Xvfb
# of its own, as the Wayland suite starts it (tests/wayland/compositors.sh).
# Artifacts: build/ime-wayland-artifacts/ (steps.log, screenshots, the
# program's Wayland messages, KWin's and Fcitx's output). Exits non-zero
# when a check fails; ends within five minutes.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
PROBE=${IME_PROBE:-$REPO/build/native/tests/text/text_probe}
ART=${IME_WAYLAND_ARTIFACTS:-$REPO/build/ime-wayland-artifacts}
PY=/usr/bin/python3
[ -x "$PROBE" ] || { echo "ime-wayland: $PROBE is not built"; exit 1; }
# scripts/install-deps.sh installs these for ./test.sh; here for a run of
# this suite alone.
need=(kwin-wayland xwayland fcitx5 fcitx5-modules fcitx5-m17n m17n-db xvfb x11-xkb-utils xdotool x11-apps imagemagick
  python3-numpy python3-pil dbus-daemon)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null || { echo "ime-wayland: cannot install ${missing[*]}"; exit 1; }
fi
rm -rf "$ART"
mkdir -p "$ART"

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
source "$REPO/scripts/xvfb.sh"
source "$REPO/tests/wayland/compositors.sh"
cleanup() {
  stop_compositor
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# The outer X server, with the German keyboard the Wayland suite types on
# (KWin's own keymap is German too: compositors.sh).
xvfb_in_range 200 200 1024x768x24 -ac || { echo "ime-wayland: no X server would start"; exit 1; }
OUTER=$DISPLAY
setxkbmap -display "$OUTER" -layout de -option ''

# KWin starts its input method itself (kwinrc's InputMethod, a desktop
# file) and gives it input-method-v1; Fcitx's wayland frontend takes it.
# Fcitx's settings: the German keyboard and m17n's latn-post (a letter,
# then its mark: u " gives ü), active from the start. In the mode `window`
# Fcitx shows the composition in its own window ("show preedit in
# application" off, as with IBus on X11), in `inline`, Fcitx's default, it
# leaves it to the program. Its window's theme has a border of a colour of
# its own, by which the check finds it.
# run_mode MODE: KWin and Fcitx set up for MODE, the probe typed into.
run_mode() {
  local mode=$1 dir=$ART/$1/kwin status
  mkdir -p "$dir/config/fcitx5/conf" "$dir/.local/share/fcitx5/themes/probe"
  cat >"$dir/fcitx5.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Fcitx 5
Exec=/usr/bin/fcitx5
X-KDE-Wayland-VirtualKeyboard=true
DESKTOP
  printf '[Wayland]\nInputMethod[$e]=%s\n' "$dir/fcitx5.desktop" >"$dir/config/kwinrc"
  cat >"$dir/config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=de
DefaultIM=m17n_t_latn-post

[Groups/0/Items/0]
Name=keyboard-de
Layout=

[Groups/0/Items/1]
Name=m17n_t_latn-post
Layout=

[GroupOrder]
0=Default
PROFILE
  printf '[Behavior]\nActiveByDefault=True\n' >"$dir/config/fcitx5/config"
  [ "$mode" = window ] && printf 'PreeditEnabledByDefault=False\n' >>"$dir/config/fcitx5/config"
  printf 'Theme=probe\n' >"$dir/config/fcitx5/conf/classicui.conf"
  cat >"$dir/.local/share/fcitx5/themes/probe/theme.conf" <<'THEME'
[Metadata]
Name=probe
Version=1
ScaleWithDPI=False

[InputPanel]
Font=Sans 10
NormalColor=#000000
HighlightColor=#ffffff

[InputPanel/TextMargin]
Left=5
Right=5
Top=5
Bottom=5

[InputPanel/ContentMargin]
Left=2
Right=2
Top=2
Bottom=2

[InputPanel/Background]
Image=panel.png

[InputPanel/Background/Margin]
Left=2
Right=2
Top=2
Bottom=2
THEME
  # Its background, stretched between margins of 2: white in a border of 2.
  convert -size 8x8 'xc:#ff00ff' -fill white -draw 'rectangle 2,2 5,5' \
    "$dir/.local/share/fcitx5/themes/probe/panel.png"
  if ! start_compositor kwin "$dir"; then
    echo "ime-wayland: $mode: KWin did not start: $(tail -3 "$dir/log" 2>/dev/null | tr '\n' ' ')"
    stop_compositor
    return 1
  fi
  setxkbmap -display "$OUTER" -layout de -option ''
  DISPLAY=$OUTER timeout -k 10 120 "$PY" "$HERE/wayland.py" "$PROBE" "$ART/$mode" "$WL_RUNTIME" \
    "$WL_SOCKET" "${COMPOSITOR_PIDS[-1]}" "$mode"
  status=$?
  stop_compositor
  return $status
}

failed=0
# gone: KWin ended under the dialog.
for mode in window inline gone; do
  run_mode "$mode" || failed=$((failed + 1))
done
exit $((failed > 0))
