#!/usr/bin/env bash
# The web build in headless Chromium (the system's, driven by playwright-core
# from npm at the version tests/web/package-lock.json pins): the backend
# alone, the program's scenarios, and its final screen against the native
# build's, pixel for pixel at the same size; the page for assistive
# technology (access.mjs); then the main scenarios in Firefox ESR and
# WebKitGTK (engines.mjs). Artifacts go to
# build/web-artifacts/. Exits non-zero when anything failed.
# WEB_ONLY="scenario ..." picks some of the scenarios.
set -u
WEB_DIR=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$WEB_DIR/../.." && pwd)
cd "$REPO"
ART=${WEB_ARTIFACTS:-$REPO/build/web-artifacts}
E2E_ART=${E2E_ARTIFACTS:-$REPO/build/e2e-artifacts}
jobs=${WEB_JOBS:-6}
status=0
mkdir -p "$ART"

[ -d "$WEB_DIR/node_modules/playwright-core" ] && [ -d "$WEB_DIR/node_modules/puppeteer-core" ] &&
  [ -d "$WEB_DIR/node_modules/selenium-webdriver" ] && [ -d "$WEB_DIR/node_modules/axe-core" ] ||
  (cd "$WEB_DIR" && npm ci --no-audit --no-fund --loglevel=error) || exit 1
cmake --preset web >/dev/null || exit 1
cmake --build --preset web -j"$jobs" >"$ART/build.log" 2>&1 &&
  cmake --build --preset web -j"$jobs" --target web_backend_check_site >>"$ART/build.log" 2>&1 || {
  tail -30 "$ART/build.log"
  exit 1
}

echo "web/backend: $(node "$WEB_DIR/backend.mjs" "$REPO/build/web-build/backend-check" 2>&1 | tail -1)" |
  tee "$ART/backend.log"
grep -q ': pixels, keys, sound, text and the end as expected$' "$ART/backend.log" || status=1
# The page's sound processor alone, on requests of the test's own.
node "$WEB_DIR/sound_processor.mjs" >"$ART/sound-processor.log" 2>&1 || { grep FAILED "$ART/sound-processor.log"; status=1; }
echo "web/sound_processor: $(tail -1 "$ART/sound-processor.log")"

# The parts go on side by side, each in a browser of its own: each mostly
# waits for the program, and one after another they kept a third of 2 cores
# busy. On fewer than four cores two lanes take the parts (four at once
# there lost sounds and focus to each other); WEB_LANES sets how many.
# Each part's lines come out together once all have ended.
cores=$(nproc)
lanes=${WEB_LANES:-$((cores < 4 ? 2 : 4))}
parts=()
declare -A part_fn
lane_pids=()
# A suite stopped before its end stops its parts and their browsers.
end_parts() {
  local pid
  for pid in "${lane_pids[@]}"; do
    pkill -TERM -P "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
  done
}
trap end_parts EXIT
# part NAME FUNCTION: a part of the suite, its lines in NAME.out.
part() {
  parts+=("$1")
  part_fn[$1]=$2
}
# lane: takes the next part of the queue (QUEUE, in $ART/queue.next) until
# none is left; a lane that is free takes the next, so that no lane waits
# idle while another still has several parts before it.
lane() {
  local status=0 i name
  while i=$(flock "$ART/queue.lock" bash -c 'n=$(cat "$1"); echo $((n + 1)) >"$1"; echo "$n"' _ \
    "$ART/queue.next") && [ "$i" -lt ${#QUEUE[@]} ]; do
    name=${QUEUE[$i]}
    "${part_fn[$name]}" >"$ART/$name.out" 2>&1 || status=1
  done
  return $status
}

# The program's scenarios in Chromium.
scenarios() {
  # shellcheck disable=SC2086
  node "$WEB_DIR/scenarios.mjs" "$REPO/build/web" "$ART" ${WEB_ONLY:-} 2>"$ART/scenarios.stderr"
}
part scenarios scenarios
# The browser's and the network's faults (hidden tab, resizes, reloads, cut
# off and slow answers).
faults() { node "$WEB_DIR/faults.mjs" "$REPO/build/web" "$ART/faults" 2>"$ART/faults.stderr"; }
[ -n "${WEB_ONLY:-}" ] || part faults faults

# Phones and tablets (phone.mjs) unless WEB_ONLY picks scenarios; then the
# other engines and the site kept for visits without a network
# (tests/web/engines.mjs): WEB_ENGINES="chromium firefox webkit" by default,
# none when WEB_ONLY picks scenarios unless WEB_ENGINES names some.
engines=${WEB_ENGINES-$([ -z "${WEB_ONLY:-}" ] && echo chromium firefox webkit)}
browsers() {
  local status=0 engine
  if [ -z "${WEB_ONLY:-}" ]; then
    node "$WEB_DIR/phone.mjs" "$REPO/build/web" "$ART/phone" 2>"$ART/phone.stderr" || status=1
  fi
  for engine in $engines; do
    node "$WEB_DIR/engines.mjs" "$engine" "$REPO/build/web" "$ART/$engine" 2>"$ART/$engine.stderr" || status=1
  done
  return $status
}
part browsers browsers

# Text as people type it (text.mjs in Chromium, text_engines.mjs in Firefox
# ESR and WebKitGTK), against the native build's bytes for the same strings
# (tests/text/run.sh, run here when it has not been).
if [ -z "${WEB_ONLY:-}" ]; then
  typed_text() {
    local text_bytes=${TEXT_ARTIFACTS:-$REPO/build/text-artifacts}/bytes.tsv
    [ -f "$text_bytes" ] || bash tests/text/run.sh >"$ART/text-bytes.log" 2>&1
    local status=0 engine pids=()
    node "$WEB_DIR/text.mjs" "$REPO/build/web" "$ART/text" "$text_bytes" 2>"$ART/text.stderr" || status=1
    # The same ways in Firefox ESR and WebKitGTK, side by side.
    for engine in firefox webkit; do
      node "$WEB_DIR/text_engines.mjs" "$engine" "$REPO/build/web" "$ART/text-$engine" "$text_bytes" \
        >"$ART/text-$engine.out" 2>"$ART/text-$engine.stderr" &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    cat "$ART/text-firefox.out" "$ART/text-webkit.out"
    return $status
  }
  part text typed_text
fi
# The page for assistive technology (Chromium's accessibility tree, axe-core).
access() { node "$WEB_DIR/access.mjs" "$REPO/build/web" "$ART/access" 2>"$ART/access.stderr"; }
[ -n "${WEB_ONLY:-}" ] || part access access

# The longest parts first (on 2 cores: the browsers 3.7 minutes, the
# scenarios 3.5, the text 2.6, the faults 1.3, the page for assistive
# technology 0.2), the rest as lanes come free.
QUEUE=()
for name in browsers scenarios text faults access; do
  [ -n "${part_fn[$name]:-}" ] && QUEUE+=("$name")
done
echo 0 >"$ART/queue.next"
for ((i = 0; i < lanes && i < ${#QUEUE[@]}; i++)); do
  lane &
  lane_pids+=($!)
done
for pid in "${lane_pids[@]}"; do
  wait "$pid" || status=1
done
lane_pids=()
for name in "${parts[@]}"; do
  cat "$ART/$name.out"
done

# Side by side: the native build's last picture of the same scenario (made
# by tests/e2e on an X server of the same size), pixel for pixel.
if [ -z "${WEB_ONLY:-}" ] || [[ " $WEB_ONLY " == *" final_screen "* ]]; then
  native=$E2E_ART/native/final_screen
  if [ ! -f "$native/final.png" ]; then
    E2E_ONLY=native/final_screen E2E_ARTIFACTS=$E2E_ART tests/e2e/run.sh >"$ART/native-final.log" 2>&1
  fi
  web=$ART/final_screen
  if [ ! -f "$native/final.png" ] || [ ! -f "$web/final.png" ]; then
    echo "web/side_by_side: FAILED: a final picture is missing ($native/final.png, $web/final.png)"
    status=1
  elif ! cmp -s "$native/expected-text" "$web/expected-text"; then
    echo "web/side_by_side: FAILED: the builds were given different texts"
    status=1
  else
    read -r w h < <(identify -format '%w %h' "$web/final.png")
    if python3 -c 'import numpy, PIL' 2>/dev/null; then py=python3; else py=/usr/bin/python3; fi
    if PYTHONDONTWRITEBYTECODE=1 "$py" tests/e2e/check.py same "$native/final.png" "$web/final.png" \
      --rect 0 0 "$w" "$h" >"$ART/side-by-side.json" 2>&1; then
      echo "web/side_by_side: passed (the final screens of both builds are identical, ${w}x${h})"
    else
      echo "web/side_by_side: FAILED: $(cat "$ART/side-by-side.json")"
      status=1
    fi
  fi
fi
exit $status
