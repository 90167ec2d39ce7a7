#!/usr/bin/env bash
# Builds the test configuration (Debug, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test headless; ends on ctest's summary.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$root/tools/setup.sh"
jobs="$(nproc)"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTARNVALE_SANITIZE=ON -DTARNVALE_TESTS=ON -DTARNVALE_BENCH=ON -DTARNVALE_SHARED=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"

# Headless: no X server, a silent OpenAL device.
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# llvmpipe draws on the calling thread: the tests draw tiny frames, and no rasterizer
# threads come and go while the leak checker stops the process at exit.
export LP_NUM_THREADS=0
# The leak checker reads the dynamic TLS blocks the GL driver's libraries leave; with the sanitizer's
# own tracking of them it can meet a stale block and crash at exit, so that tracking stays off.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$root/build/test"
exec ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
