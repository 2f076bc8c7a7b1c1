# Sourced by scenario.sh: drives one run of the program on an X server of its
# own as a person would, with real key presses and clicks, and keeps what it
# saw (screenshots, logs) in the run's artifact folder.
#
# The build is chosen by E2E_BUILD: "native" runs build/native/quorbel, "windows" runs
# build/windows/Quorbel.exe under Wine. Everything else is the same for both.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$E2E_DIR/../.." && pwd)
: "${E2E_NATIVE_DIR:=$REPO/build/native}"
: "${E2E_WINDOWS_DIR:=$REPO/build/windows}"
source "$REPO/scripts/wine.sh"
: "${E2E_WINE_TEMPLATE:=$WINE_DEFAULT_PREFIX}"
SCREEN_W=1024
SCREEN_H=768
DIALOG_NAME='^Type any Text$'
MAIN_NAME='^Quorbel$'
# Wine paints the main window's menu bar (File, Options) over the top rows of
# the full-screen picture; those rows are left out of the picture's checks.
if [ "${E2E_BUILD:-}" = windows ]; then MENU_BAND=19; else MENU_BAND=0; fi

# Python with numpy and PIL; on some machines the first python3 on PATH is not
# the system's. Found once, for the scripts this one starts too: each probe
# is a start of Python, which costs a loaded machine a good part of a second.
if [ -z "${E2E_PYTHON:-}" ]; then
  for E2E_PYTHON in python3 /usr/bin/python3 ""; do
    [ -n "$E2E_PYTHON" ] && "$E2E_PYTHON" -c 'import numpy, PIL' 2>/dev/null && break
  done
  export E2E_PYTHON
fi
e2e_python() {
  if [ -z "$E2E_PYTHON" ]; then
    echo "no python3 with numpy and PIL" >&2
    return 1
  fi
  PYTHONDONTWRITEBYTECODE=1 "$E2E_PYTHON" "$@"
}

log() { echo "[$(date +%H:%M:%S.%3N)] $*" | tee -a "$ART/steps.log" >&2; }

# Records a failed check and goes on, so that one run shows every failure.
FAILURES=0
fail() {
  FAILURES=$((FAILURES + 1))
  log "FAIL: $*"
}

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  echo "== $what" >>"$ART/checks.log"
  if "$@" >>"$ART/checks.log" 2>&1; then
    log "ok: $what"
  else
    fail "$what (see checks.log)"
  fi
}

# known_fault DESCRIPTION WHY COMMAND...: a check that fails on this build for
# a reason found and reported before (WHY). Its failure goes to known-faults
# and into the result line instead of failing the run; it is still made, so
# that a fix shows up as "not seen".
known_fault() {
  local what=$1 why=$2 before=$FAILURES
  shift 2
  echo "== $what (known fault of the $E2E_BUILD build: $why)" >>"$ART/checks.log"
  if "$@" >>"$ART/checks.log" 2>&1 && [ "$FAILURES" -eq "$before" ]; then
    log "ok: $what (the known fault of this build was not seen: $why)"
  else
    FAILURES=$before
    echo "$what: $why" >>"$ART/known-faults"
    log "KNOWN FAULT: $what ($why)"
  fi
}

# Milliseconds since the epoch.
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# --- the X server, the window manager and the program ----------------------

PIDS_TO_STOP=()
APP_ARGS=()

e2e_teardown() {
  local pid
  if [ -n "${APP_PID:-}" ] && kill -0 "$APP_PID" 2>/dev/null; then
    log "program still running at the end: killed"
    kill -9 "$APP_PID" 2>/dev/null
  fi
  if [ "$E2E_BUILD" = windows ] && [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null
    timeout 10 wineserver -w 2>/dev/null
    rm -rf "$WINEPREFIX"
  fi
  for pid in "${PIDS_TO_STOP[@]}"; do kill "$pid" 2>/dev/null; done
  if declare -F stop_sound_server >/dev/null; then stop_sound_server; fi
  stop_own_xvfb
  wait 2>/dev/null
}

# Starting and stopping X servers one at a time, among all the runs on this
# machine: a server that ends removes its display's lock and socket, and
# one starting meanwhile could take that display and lose its socket.
XVFB_LOCK=${TMPDIR:-/tmp}/quorbel-e2e-xvfb.lock

start_own_xvfb() {
  local try
  for try in 1 2 3; do
    # The server inherits the lock's descriptor: the lock is given up
    # explicitly, not by closing it.
    exec 9>"$XVFB_LOCK"
    flock 9
    start_xvfb "${SCREEN_W}x${SCREEN_H}x24"
    flock -u 9
    exec 9>&-
    # Clients reach it.
    timeout 5 xprop -root >/dev/null 2>&1 && return 0
    echo "X server $DISPLAY (pid $XVFB_PID) not usable: started again" >>"$ART/steps.log"
    stop_own_xvfb
  done
  return 1
}

stop_own_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  exec 9>"$XVFB_LOCK"
  flock 9
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  flock -u 9
  exec 9>&-
  XVFB_PID=
}

# The window manager (scripts/xvfb.sh), stopped with the run.
start_window_manager() {
  start_openbox "$ART/openbox.log"
  local started=$?
  PIDS_TO_STOP+=("$WM_PID")
  return $started
}

# e2e_setup [--no-wm]: X server (and window manager) of this run's own.
e2e_setup() {
  source "$REPO/scripts/xvfb.sh"
  local try
  for try in 1 2 3; do
    start_own_xvfb || continue
    # After the start: start_xvfb sets a trap of its own.
    trap e2e_teardown EXIT
    log "X server $DISPLAY (pid $XVFB_PID), build $E2E_BUILD"
    [ "${1:-}" = --no-wm ] && break
    start_window_manager && break
    # A server whose socket went away under it (another one ending on the
    # machine can take it along): another server, another display.
    log "openbox did not start on $DISPLAY ($(tr '\n' ' ' <"$ART/openbox.log")): X server started again"
    kill "$WM_PID" 2>/dev/null
    stop_own_xvfb
  done
  [ -n "${XVFB_PID:-}" ] || fail "no X server of its own"
  if [ "$E2E_BUILD" = windows ]; then
    # A prefix of the run's own (its own wineserver, so runs never share a
    # desktop): the template's files hard-linked, what Wine writes copied.
    wine_env "$(mktemp -d "$REPO/build/e2e-prefix.XXXXXX")"
    cp -al "$E2E_WINE_TEMPLATE/." "$WINEPREFIX/"
    local f
    for f in "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp"; do
      [ -f "$f" ] && cp --remove-destination "$E2E_WINE_TEMPLATE/${f##*/}" "$f"
    done
    rm -rf "$WINEPREFIX/drive_c/users"
    cp -a "$E2E_WINE_TEMPLATE/drive_c/users" "$WINEPREFIX/drive_c/users"
    if [ "${1:-}" = --no-wm ]; then
      # Wine's setting for a display without a window manager: otherwise it
      # waits two seconds for one to withdraw each window it hides.
      timeout 30 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        >>"$ART/wine-setup.log" 2>&1
    fi
  fi
}

# make_wine_template: the Wine prefix that every Windows run copies, made once.
make_wine_template() {
  [ -f "$E2E_WINE_TEMPLATE/system.reg" ] && return 0
  echo "making the Wine prefix $E2E_WINE_TEMPLATE"
  (
    unset DISPLAY
    wine_env "$E2E_WINE_TEMPLATE"
    wine_prefix_ready
  )
}

build_dir() { if [ "$E2E_BUILD" = windows ]; then echo "$E2E_WINDOWS_DIR"; else echo "$E2E_NATIVE_DIR"; fi; }

# own_run_folder: the program is run from a folder of this run's own, its
# program linked from the build and its assets copied, so that a scenario may
# change, break or remove them.
own_run_folder() {
  local from
  from=$(build_dir)
  APP_DIR=$ART/run
  mkdir -p "$APP_DIR"
  local program
  for program in quorbel Quorbel.exe; do
    [ -e "$from/$program" ] && ln -sf "$from/$program" "$APP_DIR/$program"
  done
  cp "$from"/BaseFont.bmp "$from"/BaseFont.txt "$from"/TWSND.wav "$from"/TWENTERSND.wav "$APP_DIR/"
}

# app_start [VAR=value...]: starts the program from the folder of its assets
# (APP_DIR if set, else the build's), with the arguments APP_ARGS (native).
# The native build plays on SDL's dummy audio driver unless SDL_AUDIODRIVER
# names another; SDL_AUDIODRIVER= (empty) leaves the choice to the stand-in.
app_start() {
  local dir=${APP_DIR:-$(build_dir)}
  APP_ASSETS=$dir
  (
    cd "$dir" || exit 99
    for assignment in "$@"; do export "${assignment?}"; done
    if [ "$E2E_BUILD" = windows ]; then
      exec wine Quorbel.exe
    else
      if [ "${SDL_AUDIODRIVER-unset}" = "" ]; then
        unset SDL_AUDIODRIVER
      else
        : "${SDL_AUDIODRIVER:=dummy}"
        export SDL_AUDIODRIVER
      fi
      exec ./quorbel "${APP_ARGS[@]}"
    fi
  ) >"$ART/program.out" 2>"$ART/program.err" &
  APP_PID=$!
  APP_STARTED=$(now_ms)
  log "program started (pid $APP_PID)"
}

# app_wait_exit MILLISECONDS: waits for the program's end; sets APP_RC and
# APP_ENDED, or kills it and fails when it is still running after that time.
app_wait_exit() {
  local limit_ms=$1 deadline
  deadline=$(($(now_ms) + limit_ms))
  while kill -0 "$APP_PID" 2>/dev/null; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "program still running ${limit_ms} ms after it was asked to end: killed"
      kill -9 "$APP_PID" 2>/dev/null
      wait "$APP_PID" 2>/dev/null
      APP_RC=killed
      return 1
    fi
    sleep 0.02
  done
  wait "$APP_PID"
  APP_RC=$?
  APP_ENDED=$(now_ms)
  return 0
}

# The program must have ended by itself with code 0 and without a crash report.
check_clean_exit() {
  if [ "$APP_RC" != 0 ]; then
    fail "exit code $APP_RC, expected 0"
  else
    log "ok: exit code 0"
  fi
  if crashed; then
    fail "the program's error output reports a crash (program.err)"
  fi
}

crashed() {
  grep -Eqi 'unhandled exception|page fault|segmentation|backtrace|assertion|winedbg|abort' \
    "$ART/program.err"
}

# failure_cause DIR: why the run whose artifacts are in DIR failed, on one
# line: "KIND: WHAT; ...", KIND the first that applies of
#   crash      Wine reported an exception in the program's process (what it
#              said, and the module of the backtrace's first frame);
#   signal     the program ended by a signal (its name);
#   exit code  the program ended with another code than 0;
#   stalled    a deadline passed: a window or a picture never came, the
#              program did not end, the scenario's own time ran out;
#   check      a check of the picture, the sounds or the text failed;
# and WHAT the details of each that applies.
failure_cause() {
  local dir=$1 kind="" details=() line module rc
  if [ ! -f "$dir/steps.log" ]; then
    echo "stalled: no artifacts"
    return
  fi
  # Wine's report of the exception (its first line), and winedbg's backtrace.
  line=$(grep -a -m1 -E '^wine: (Unhandled|Call from|Assertion)|Unhandled exception|^wine client error' \
    "$dir/program.err" 2>/dev/null | sed 's/^wine: //; s/, starting debugger.*//' | cut -c1-160)
  if [ -n "$line" ]; then
    kind=crash
    module=$(grep -a -m1 '^=>' "$dir/program.err" | sed -nE 's/.* in ([^ ]+) .*/\1/p')
    # Wine 8.0's driver host faults so now and then as a session ends,
    # whatever the program did (docs/WINE-FAULTS.md).
    [[ $line == *"write access to 00000004 at address 70D92A1D"* ]] &&
      module="winedevice.exe's ntoskrnl (Wine's own, as its session ends)"
    details+=("$line${module:+ in $module}")
  fi
  rc=$(sed -n 's/.*FAIL: exit code \([0-9]*\), expected 0.*/\1/p' "$dir/steps.log" | head -1)
  if [ -n "$rc" ]; then
    if [ "$rc" -gt 128 ] && line=$(kill -l $((rc - 128)) 2>/dev/null); then
      : "${kind:=signal}"
      details+=("exit code $rc (SIG$line)")
    else
      : "${kind:=exit code}"
      details+=("exit code $rc")
    fi
  fi
  line=$(grep -a -m1 -E 'FAIL: .*(did not show up|never showed|never reached|never all heard|still running|did not come back|deadline|no X server)' \
    "$dir/steps.log" | sed 's/.*FAIL: //; s/ (last: .*//' | cut -c1-120)
  if [ -n "$line" ]; then
    : "${kind:=stalled}"
    details+=("$line")
  fi
  if [ -z "$kind" ]; then
    kind=check
    line=$(grep -a -m1 'FAIL: ' "$dir/steps.log" | sed 's/.*FAIL: //' | cut -c1-120)
    details+=("${line:-no failed step logged}")
  fi
  local IFS=';'
  # One line of plain ASCII: a check's description may hold the typed text.
  echo "$kind: ${details[*]}" | sed 's/;/; /g' | LC_ALL=C tr -c '[:print:]\n' '?'
}

# --- finding and driving windows --------------------------------------------

# wait_window NAME SECONDS: prints the id of the first shown window of that
# name. (A search fails outright when a window goes away under it, so it is
# asked again until the time is up.)
wait_window() {
  local id deadline=$(($(now_ms) + $2 * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# The window has the keyboard: real key presses go to it from now on.
activate() {
  timeout 10 xdotool windowactivate --sync "$1" 2>>"$ART/xdotool.log" ||
    timeout 5 xdotool windowfocus --sync "$1" 2>>"$ART/xdotool.log"
}

key() { xdotool key --delay 30 "$@" 2>>"$ART/xdotool.log"; }
type_text() { xdotool type --delay 30 "$1" 2>>"$ART/xdotool.log"; }
# bind_missing_keys TEXT: the characters of TEXT that the layout has on no
# key, bound to spare keys before the program starts. xdotool would bind
# each one for the moment it types it, and on a loaded machine the program
# read that key press with the keyboard's mapping from before: another
# character.
bind_missing_keys() {
  setxkbmap -print | xkbcomp -w0 -xkb - "$ART/layout.xkb" 2>>"$ART/xdotool.log" &&
    python3 "$REPO/tests/text/keys.py" bind "$1" "$ART/layout.xkb" | xmodmap - 2>>"$ART/xdotool.log"
}
click_at() { xdotool mousemove --sync "$1" "$2" click 1 2>>"$ART/xdotool.log"; }

# window_geometry ID: prints x y w h of the window itself, on the screen.
window_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
    END {if (w != "") print x, y, w, h; else exit 1}'
}

# window_frame ID: prints x y w h of the window with the frame the window
# manager gave it.
window_frame() {
  local x y w h left=0 right=0 top=0 bottom=0 ext
  read -r x y w h < <(window_geometry "$1") || return 1
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  if [ -n "$ext" ]; then IFS=, read -r left right top bottom <<<"$ext"; fi
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# shot NAME: the whole screen as the person sees it, in NAME.png.
shot() {
  # Quick compression: screenshots are taken again and again while waiting.
  xwd -root -silent | convert xwd:- -quality 10 "$ART/$1.png"
}

# The screen checks of check.py, with this run's assets and screen. Where
# the program's picture is only part of the screen (a window's inside, a
# smaller mode centred), CHECK_VIEW=(--region X Y W H [--reduce N]) says where.
CHECK_VIEW=()
check_py() { e2e_python "$E2E_DIR/check.py" "${CHECK_VIEW[@]}" "$@"; }

# close_box ID: prints x y of the middle of the close button that the window
# manager drew in the window's title bar: the right-most square button there.
close_box() {
  local frame
  frame=$(xwininfo -children -id "$1" | awk '/Parent window id/ {print $4}')
  read -r fx fy fw fh < <(window_geometry "$frame") || return 1
  xwininfo -tree -id "$frame" | awk -v fy="$fy" '
    /^ +0x[0-9a-f]+ / {
      # "... WxH+X+Y  +AX+AY": size and absolute position
      n = split($0, f, " ")
      geo = f[n - 1]; abs = f[n]
      split(geo, g, /[x+]/); split(abs, a, /\+/)
      if (g[1] == g[2] && g[1] >= 8 && g[1] <= 24 && a[3] - fy < 24 && a[2] + 0 > bx) {
        bx = a[2] + 0; by = a[3] + 0; bs = g[1]
      }
    }
    END { if (bs) print bx + int(bs / 2), by + int(bs / 2); else exit 1 }'
}

# capture_audio_env: AUDIO_ENV, the settings under which the program's sound
# goes to the file AUDIO_FILE instead of a sound card.
capture_audio_env() {
  AUDIO_FILE=$ART/audio.raw
  AUDIO_FORMAT=auto
  if [ "$E2E_BUILD" = windows ]; then
    # Wine plays through ALSA's default device: here a file, appended to each
    # time a sound opens it, in front of the null device.
    mkdir -p "$ART/alsa-home"
    # ALSA's own configuration is left out: its hooks load plugins that this
    # machine may have for 64-bit programs only.
    cat >"$ART/alsa-home/alsa.conf" <<ALSA
pcm.!default {
  type plug
  slave { pcm "e2e_capture"; format S16_LE; rate 44100; channels 1 }
}
pcm.e2e_capture {
  type file
  slave.pcm { type null }
  file "| cat >> '$AUDIO_FILE'"
  format "raw"
}
ALSA
    AUDIO_ENV=(HOME="$ART/alsa-home" ALSA_CONFIG_PATH="$ART/alsa-home/alsa.conf")
  else
    AUDIO_ENV=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO_FILE")
  fi
}

# audio_py [--without K|C]: the banner's sounds in the capture, found with the
# build's own wave files (the run's may have been broken on purpose).
audio_py() {
  e2e_python "$E2E_DIR/audio.py" --capture "$AUDIO_FILE" --format "$AUDIO_FORMAT" \
    --key "$(build_dir)/TWSND.wav" --carriage-return "$(build_dir)/TWENTERSND.wav" --out "$ART" "$@"
}

# wait_banner_sounds SECONDS [--without K|C]: until the capture holds all the
# banner's sounds: the banner has been typed to its end, whatever the screen
# shows. Under Wine on a busy machine a key strike can be lost to the capture
# (the next one stops it before it reaches the device), so there two may be
# missing, though none of the last line's.
wait_banner_sounds() {
  local seconds=$1 deadline tolerance=()
  shift
  [ "$E2E_BUILD" = windows ] && tolerance=(--strikes-may-miss 2)
  deadline=$(($(now_ms) + seconds * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    if [ -s "$AUDIO_FILE" ] && audio_py "${tolerance[@]}" "$@" >"$ART/audio-poll.json" 2>&1; then
      log "heard the whole banner: $(cut -c1-160 "$ART/audio-poll.json")"
      return 0
    fi
    kill -0 "$APP_PID" 2>/dev/null || break
    crashed && break
    sleep 1
  done
  fail "the banner's sounds were never all heard (last: $(cut -c1-300 "$ART/audio-poll.json" 2>/dev/null))"
  return 1
}
