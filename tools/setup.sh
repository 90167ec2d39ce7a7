#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: when everything is present it only checks and returns in about a second.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  clang libclang-rt-14-dev lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libopenal-dev libfreetype-dev zlib1g-dev libpng-dev
  libtinyxml-dev liblua5.1-0-dev libluajit-5.1-dev libcppunit-dev
  libogg-dev libtheora-dev libvorbis-dev
  libgl1 libegl1 libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0 mesa-utils
  xvfb xauth fonts-dejavu-core openbox xdotool imagemagick
  libbackward-cpp-dev libdw-dev libbullet-dev
)

# One query for the whole list keeps the no-op run quick.
# dpkg-query exits non-zero when any package is unknown or absent: that is the case
# this script is for, so its status must not end the script under pipefail.
installed="$( { dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true; } \
             | awk '/ install ok installed$/ {print $1}')"
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qx "$p" <<<"$installed"; then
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
# Another install may hold the package lock for a while (parallel builds on one machine).
APT=(apt-get -o DPkg::Lock::Timeout=300)
log=/tmp/tarnvale-setup.log
# A fresh machine has no package lists yet; fetch them first.
if ! ls /var/lib/apt/lists/*_Packages* >/dev/null 2>&1; then
  $SUDO "${APT[@]}" update >"$log" 2>&1 || true
fi
# Lists that are present may still be stale: update once and retry when the install fails.
if ! $SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
  $SUDO "${APT[@]}" update >>"$log" 2>&1
  $SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1 || {
    echo "setup: package installation failed; see $log" >&2
    tail -20 "$log" >&2
    exit 1
  }
fi
echo "setup: done"
