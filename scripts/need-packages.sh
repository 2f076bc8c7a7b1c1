#!/usr/bin/env bash
# Installs those of the Debian packages named that are not installed yet.
# Usage: scripts/need-packages.sh SUITE PACKAGE...   (SUITE names the caller
# in the message when they cannot be installed; exits 1 then)
set -u
suite=$1
shift
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
  --no-install-recommends "${missing[@]}" >/dev/null || {
  echo "$suite: cannot install ${missing[*]}"
  exit 1
}
