#!/usr/bin/env bash
# The native program on Wayland compositors (weston, sway, mutter,
# kwin_wayland), each nested in an Xvfb of its own through its x11 backend,
# on SDL's Wayland driver and through the compositor's XWayland. How each
# compositor is started, captured and driven: README.md beside this.
# Ends with "N passed, M failed, K skipped" (one for each compositor,
# driver and scenario). sway@2, sway@1.5, weston@2 and mutter@2 are the
# compositor with its output at that scale, running the scale's scenarios
# (WAYLAND_SCALE_SCENARIOS); weston+2 and sway+2 the compositor with two
# outputs, running two_outputs.
# WAYLAND_ONLY="weston sway@2" takes some compositors,
# WAYLAND_SCENARIOS="text final" some scenarios; WAYLAND_JOBS how many
# compositors run at once (by default half the cores, 2 to 4: the runs
# mostly wait for the program's own pauses).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
NATIVE=${WAYLAND_NATIVE_DIR:-$REPO/build/native}
ART=${WAYLAND_ARTIFACTS:-$REPO/build/wayland-artifacts}
# sway@2 and the rest: the compositor with its output at that scale, for the
# scale's scenarios. weston+2, sway+2: with two outputs, for the two
# outputs' scenario alone (mutter+2 and kwin+2 too, outside the default
# list: their outputs are of one size, so that the mode tells nothing).
COMPOSITORS=(${WAYLAND_ONLY:-weston sway mutter kwin sway@2 sway@1.5 weston@2 mutter@2 weston+2 sway+2})
# The scenarios (compositor.sh), each on both drivers.
# The window mode's on sway's Wayland alone (compositors.sh, not_here).
WINDOW_SCENARIOS="window_default window_resize_banner alt_enter_pause alt_enter_banner"
# Full screen refused (kwin), no output (sway), an output unplugged (kwin):
# refusal.sh.
WAYLAND_SCENARIOS=${WAYLAND_SCENARIOS:-text final pause early close_box alt_f4 $WINDOW_SCENARIOS two_outputs refused no_output unplugged}
# At an output scale: the last picture, and the dialog and the picture
# after the flip (compositor.sh).
export WAYLAND_SCALE_SCENARIOS=${WAYLAND_SCALE_SCENARIOS:-final cover}
# scenarios_of RUN: the scenarios a compositor's run takes: the scale's at a
# scale, two_outputs where it has two outputs, the rest where it has one.
scenarios_of() {
  local s out=()
  if [[ $1 == *@* ]]; then
    echo "$WAYLAND_SCALE_SCENARIOS"
    return
  fi
  for s in $WAYLAND_SCENARIOS; do
    if [[ $1 == *+2 ]]; then
      [ "$s" = two_outputs ] && out+=("$s")
    elif [ "$s" != two_outputs ]; then
      out+=("$s")
    fi
  done
  echo "${out[*]}"
}
jobs=${WAYLAND_JOBS:-$(($(nproc) / 2))}
[ "$jobs" -lt 2 ] && jobs=2
[ "$jobs" -gt 4 ] && jobs=4
rm -rf "$ART"
mkdir -p "$ART"
for f in quorbel tests/text/text_probe BaseFont.txt; do
  [ -e "$NATIVE/$f" ] || { echo "wayland: $NATIVE/$f is not built"; exit 1; }
done
# The compositors, XWayland, kwin's own decorations (without them it draws
# none) and libdecor's drawing of decorations (SDL's Wayland driver loads it
# where the compositor draws none). scripts/install-deps.sh installs them for
# ./test.sh; here for a run of this suite alone.
need=(weston sway mutter kwin-wayland kwin-style-breeze xwayland libdecor-0-0
  libdecor-0-plugin-1-cairo python3-xlib x11-xserver-utils xvfb x11-xkb-utils xdotool x11-apps imagemagick python3-numpy python3-pil dbus-daemon)
bash "$REPO/scripts/need-packages.sh" wayland "${need[@]}" || exit 1
# sway refuses to run as root: it runs as a user of the suite's own.
WL_USER=quorbel-wayland
if [ "$(id -u)" -eq 0 ] && ! id "$WL_USER" >/dev/null 2>&1; then
  # (another run of the suite may be making it at the same moment)
  useradd --system --create-home --home-dir "/var/lib/$WL_USER" "$WL_USER" || id "$WL_USER" >/dev/null 2>&1 ||
    { echo "wayland: cannot make the user $WL_USER"; exit 1; }
fi

# run_one COMPOSITOR: every driver and scenario on one compositor; its
# results in $ART/COMPOSITOR/results.
# Every step has a deadline of its own; this one catches the rest (the
# compositor's own run takes about a minute).
run_one() {
  WAYLAND_SCENARIOS=$(scenarios_of "$1") timeout -k 10 600 bash "$HERE/compositor.sh" "$1" "$ART/$1" \
    >"$ART/$1.log" 2>&1 || echo "the run on $1 ended with code $?" >>"$ART/$1.log"
}
# Runs with none of the scenarios asked for are left out.
runs=()
for c in "${COMPOSITORS[@]}"; do
  [ -n "$(scenarios_of "$c")" ] && runs+=("$c")
done
COMPOSITORS=("${runs[@]}")
running=0
for c in "${COMPOSITORS[@]}"; do
  run_one "$c" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

passed=0
failed=0
skipped=0
for c in "${COMPOSITORS[@]}"; do
  if [ ! -s "$ART/$c/results" ]; then
    echo "FAIL $c: no results (see $ART/$c.log)"
    tail -5 "$ART/$c.log" 2>/dev/null | sed 's/^/  /'
    failed=$((failed + 1))
    continue
  fi
  # A run cut short leaves scenarios without a verdict: each is a failure.
  lines=$(wc -l <"$ART/$c/results")
  read -r -a SCENARIO_LIST <<<"$(scenarios_of "$c")"
  if [ "$lines" -lt $((2 * ${#SCENARIO_LIST[@]})) ] && ! grep -q '^FAIL - start' "$ART/$c/results"; then
    echo "FAIL $c: $((2 * ${#SCENARIO_LIST[@]} - lines)) scenarios never ran to a verdict (see $ART/$c.log)"
    failed=$((failed + 2 * ${#SCENARIO_LIST[@]} - lines))
  fi
  while read -r verdict rest; do
    echo "$verdict $c $rest"
    case $verdict in
      PASS) passed=$((passed + 1)) ;;
      SKIP) skipped=$((skipped + 1)) ;;
      *) failed=$((failed + 1)) ;;
    esac
  done <"$ART/$c/results"
done
echo "wayland: artifacts in $ART"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
