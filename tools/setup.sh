#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: when everything is present it only checks and returns in about a second.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libopenal-dev libfreetype-dev zlib1g-dev libpng-dev
  libtinyxml-dev liblua5.1-0-dev libcppunit-dev
  libogg-dev libtheora-dev libvorbis-dev
  libgl1 libegl1 libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  xvfb xauth fonts-dejavu-core
  libdw-dev libbullet-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${#missing[@]} package(s): ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# The package lists may be missing or stale on a fresh machine.
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >/tmp/tarnvale-setup.log 2>&1; then
  $SUDO apt-get update >>/tmp/tarnvale-setup.log 2>&1
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >>/tmp/tarnvale-setup.log 2>&1 || {
    echo "setup: package installation failed; see /tmp/tarnvale-setup.log" >&2
    tail -20 /tmp/tarnvale-setup.log >&2
    exit 1
  }
fi
echo "setup: done"
