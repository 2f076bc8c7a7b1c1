# Sourced: the one Wine set-up of every Windows run here (the tests under
# ctest, the end-to-end runs, the benchmarks, the README's pictures).
#
#   wine_env [PREFIX]   exports WINEPREFIX (PREFIX, else the caller's
#                       WINEPREFIX, else $WINE_DEFAULT_PREFIX), WINEARCH=win32,
#                       WINEDEBUG (-all unless the caller set it) and
#                       WINEDLLOVERRIDES (neither Mono nor Gecko: Wine would
#                       offer to download them).
#   wine_prefix_ready   makes $WINEPREFIX with wineboot unless it is made,
#                       one maker at a time; on an X server of its own when
#                       there is no DISPLAY.
#
# WINE_DEFAULT_PREFIX is build/wineprefix of this checkout: one prefix that
# the tests use and the end-to-end runs copy for each run.

WINE_DEFAULT_PREFIX=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wineprefix

wine_env() {
  export WINEPREFIX=${1:-${WINEPREFIX:-$WINE_DEFAULT_PREFIX}}
  export WINEARCH=win32
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
}

wine_prefix_ready() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    if [ -z "${DISPLAY:-}" ]; then
      source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
      start_xvfb 1024x768x24
    fi
    # Judged by what it made: wineboot's own status tells little.
    timeout 120 wineboot -i >/dev/null 2>&1 || true
    timeout 60 wineserver -w || true
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
  ) 9>"$WINEPREFIX.lock"
}
