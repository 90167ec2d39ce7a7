#!/usr/bin/env bash
# The game's whole process (start-up without the clip, the first frame, shut-down once that frame is logged; headless) against a minimal SDL2
# window with an OpenGL 3.3 core context presenting one frame (app_minimal_window), in turn, pinned to one core.
# Prints each round, the medians and their ratio (the game over the window), and the game's own first-frame figure.
#
#   bench/app/startup_vs_minimal.sh [build dir (build/release-bench)]
# Environment: ROUNDS (9), CORE (2). Build the targets tarnvale and app_minimal_window first (Release).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "${1:-$root/build/release-bench}")"
rounds="${ROUNDS:-9}" core="${CORE:-2}"
game="$build/tarnvale" window="$build/bench/app_minimal_window"
for p in "$game" "$window"; do [[ -x "$p" ]] || { echo "no $p" >&2; exit 1; }; done

# A game root of the checkout's data without the start-up clip.
scratch="$(mktemp -d /tmp/tarnvale_startup_XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data"
for entry in "$root"/data/*; do ln -s "$entry" "$scratch/data/$(basename "$entry")"; done
printf 'wndModeScreen "true"\nstartUpVideo "false"\n' > "$scratch/config.cfg"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

seconds() {  # the wall time of one whole process, in milliseconds
    local t0 t1
    t0=$(date +%s%N)
    (cd "$scratch" && taskset -c "$core" "$@" > /dev/null 2>&1)
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
game_seconds() {  # the same for the game, closed (as the window's close does) once its first frame is logged
    local t0 t1 pid
    rm -f "$scratch/TovanLog.log"
    t0=$(date +%s%N)
    (cd "$scratch" && exec taskset -c "$core" "$game" > /dev/null 2>&1) &
    pid=$!
    for ((i = 0; i < 12000; ++i)); do
        grep -qs 'first frame presented' "$scratch/TovanLog.log" && break
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.005
    done
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" || true
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

a=() b=() f=()
for ((r = 0; r < rounds; ++r)); do
    if ((r % 2 == 0)); then x=$(game_seconds); y=$(seconds "$window"); else y=$(seconds "$window"); x=$(game_seconds); fi
    first=$(sed -n 's/.*first frame presented \([0-9]*\) ms.*/\1/p' "$scratch/TovanLog.log" | tail -1)
    a+=("$x") b+=("$y") f+=("${first:-0}")
    echo "round $r: game $x ms (first frame at ${first:-?} ms), minimal window $y ms"
done
ma=$(printf '%s\n' "${a[@]}" | median) mb=$(printf '%s\n' "${b[@]}" | median) mf=$(printf '%s\n' "${f[@]}" | median)
awk -v a="$ma" -v b="$mb" -v f="$mf" \
    'BEGIN { printf "median: game %d ms (first frame %d ms), minimal window %d ms, ratio %.2f\n", a, f, b, a / b }'
