#!/usr/bin/env bash
# Builds the test configuration (Debug, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test headless; ends on ctest's summary. Arguments go to ctest.
#
# Each test binary runs as a few processes (shards of its tests); a failing shard's output names
# the test that failed. TARNVALE_TEST_EACH=1 ./test.sh runs every test in a process of its own
# instead (slower; for a fault that depends on the tests run before it). Every process works in a
# fresh scratch folder of its own under build/test/testrun/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$root/tools/setup.sh"
# CTEST_PARALLEL_LEVEL, when set, bounds the build and the test run alike (a shared machine).
jobs="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
each=OFF
case "${TARNVALE_TEST_EACH:-0}" in 0|""|OFF|off|no|false) ;; *) each=ON ;; esac
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTARNVALE_SANITIZE=ON -DTARNVALE_TESTS=ON -DTARNVALE_BENCH=ON -DTARNVALE_SHARED=ON \
      -DTARNVALE_TEST_EACH="$each" >/dev/null
cmake --build "$root/build/test" -j "$jobs"

# Headless: no X server, a silent OpenAL device.
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
# A runtime folder of the run's own: the log looks there for a viewer's socket, and a viewer the
# developer runs must not receive the tests' logs (nor the tests' games lose their log files).
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# llvmpipe draws on the calling thread: the tests draw tiny frames, and no rasterizer
# threads come and go while the leak checker stops the process at exit.
export LP_NUM_THREADS=0
# The leak checker reads the dynamic TLS blocks the GL driver's libraries leave; with the sanitizer's
# own tracking of them it can meet a stale block and crash at exit, so that tracking stays off.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$root/build/test"
ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
