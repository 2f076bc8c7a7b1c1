#!/usr/bin/env bash
# Builds both builds and runs every test: the native tests, the Windows tests
# under Wine on an X server of their own, the end-to-end scenarios, and the
# web build's scenarios in headless Chromium.
# Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test || exit 1
jobs=$(nproc)
status=0
step() { echo; echo "=== $*"; }

step "native build"
cmake --preset native -DQUORBEL_TESTS=ON >/dev/null && cmake --build --preset native -j"$jobs" || exit 1
step "windows build"
cmake --preset windows -DQUORBEL_TESTS=ON >/dev/null && cmake --build --preset windows -j"$jobs" || exit 1

step "native tests"
ctest --preset native -j"$jobs" --timeout 300 || status=1

step "windows tests under Wine"
source scripts/xvfb.sh
start_xvfb 1024x768x24
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEARCH=win32 WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
ctest --preset windows --timeout 600 || status=1

if [ -x tests/e2e/run.sh ]; then
  step "end-to-end scenarios"
  tests/e2e/run.sh || status=1
fi

step "web build in headless Chromium"
bash tests/web/run.sh || status=1

if [ -x scripts/reliability.sh ]; then
  step "reliability: sanitizers, fuzzing, memcheck"
  scripts/reliability.sh || status=1
fi

echo
[ $status -eq 0 ] && echo "All tests passed." || echo "Some tests FAILED."
exit $status
