#!/usr/bin/env bash
# Text composed with a real input method on Wayland: Fcitx 5 (Debian's
# fcitx5 with m17n's engines) as KWin's input method, and beside sway, the
# native build's text dialog on SDL's Wayland driver, which speaks
# text-input-v3 to the compositor (wayland.py says what is typed and
# checked). The compositors run nested in an Xvfb, as the Wayland suite
# starts them (tests/wayland/compositors.sh).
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
need=(kwin-wayland sway xwayland x11-xserver-utils fcitx5 fcitx5-modules fcitx5-m17n m17n-db xvfb x11-xkb-utils xdotool x11-apps imagemagick
  python3-numpy python3-pil dbus-daemon)
bash "$REPO/scripts/need-packages.sh" ime-wayland "${need[@]}" || exit 1
rm -rf "$ART"
mkdir -p "$ART"
# sway refuses to run as root: it runs as the Wayland suite's own user.
WL_USER=quorbel-wayland
if [ "$(id -u)" -eq 0 ] && ! id "$WL_USER" >/dev/null 2>&1; then
  # (the Wayland suite may be making it at the same moment)
  useradd --system --create-home --home-dir "/var/lib/$WL_USER" "$WL_USER" || id "$WL_USER" >/dev/null 2>&1 ||
    { echo "ime-wayland: cannot make the user $WL_USER"; exit 1; }
fi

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
# fcitx_settings DIR MODE: Fcitx's settings for MODE under home DIR (its
# XDG_CONFIG_HOME DIR/config).
fcitx_settings() {
  local dir=$1 mode=$2
  mkdir -p "$dir/config/fcitx5/conf" "$dir/.local/share/fcitx5/themes/probe"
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
}

# type_into COMPOSITOR MODE SESSION_PID: wayland.py on the compositor
# started, the probe typed into.
type_into() {
  setxkbmap -display "$OUTER" -layout de -option ''
  DISPLAY=$OUTER timeout -k 10 120 "$PY" "$HERE/wayland.py" "$PROBE" "$ART/$1-$2" "$WL_RUNTIME" \
    "$WL_SOCKET" "$3" "$2" "$1"
}

# run_kwin MODE: KWin, which starts Fcitx, set up for MODE.
run_kwin() {
  local mode=$1 dir=$ART/kwin-$1/kwin status
  fcitx_settings "$dir" "$mode"
  cat >"$dir/fcitx5.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Fcitx 5
Exec=/usr/bin/fcitx5
X-KDE-Wayland-VirtualKeyboard=true
DESKTOP
  printf '[Wayland]\nInputMethod[$e]=%s\n' "$dir/fcitx5.desktop" >"$dir/config/kwinrc"
  if ! start_compositor kwin "$dir"; then
    echo "ime-wayland: kwin/$mode: KWin did not start: $(tail -3 "$dir/log" 2>/dev/null | tr '\n' ' ')"
    stop_compositor
    return 1
  fi
  type_into kwin "$mode" "${COMPOSITOR_PIDS[-1]}"
  status=$?
  stop_compositor
  return $status
}

# run_sway: sway (wlroots: input-method-v2 to the input method), and Fcitx
# started beside it as a client of its own, in a session bus of its own.
# sway 1.7 shows no window of an input method: the box draws the
# composition (inline) or nothing does.
run_sway() {
  local dir=$ART/sway-inline/sway status
  mkdir -p "$dir"
  chmod 777 "$ART/sway-inline" "$dir"
  fcitx_settings "$dir/fcitx" inline
  # (start_sway's output, the outer screen)
  SCREEN_W=1024 SCREEN_H=768
  if ! start_compositor sway "$dir"; then
    echo "ime-wayland: sway/inline: sway did not start: $(tail -3 "$dir/log" 2>/dev/null | tr '\n' ' ')"
    stop_compositor
    return 1
  fi
  env -u DISPLAY HOME="$dir/fcitx" XDG_CONFIG_HOME="$dir/fcitx/config" XDG_RUNTIME_DIR="$WL_RUNTIME" \
    WAYLAND_DISPLAY="$WL_SOCKET" setsid dbus-run-session -- fcitx5 >"$dir/fcitx.log" 2>&1 &
  COMPOSITOR_PIDS+=($!)
  type_into sway inline "${COMPOSITOR_PIDS[-1]}"
  status=$?
  stop_compositor
  return $status
}

failed=0
# gone: KWin ended under the dialog.
for mode in window inline gone; do
  run_kwin "$mode" || failed=$((failed + 1))
done
run_sway || failed=$((failed + 1))
exit $((failed > 0))
