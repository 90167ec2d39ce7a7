#!/usr/bin/env bash
# Builds the game (Release) and starts it from the checkout, which is the game root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTARNVALE_TESTS=OFF -DTARNVALE_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target tarnvale
cd "$root"
exec "$root/build/release/tarnvale" "$@"
