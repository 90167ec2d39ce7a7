#!/usr/bin/env bash
# Decoding a Theora clip and converting every picture to BGRA on one core, as whole processes: our app_clip_decode
# against `ffmpeg -threads 1 -i clip -an -pix_fmt bgra -f null -`, in turn (which goes first alternates), both pinned
# to the same core. Each process is timed from its start to its end, start-up and shut-down included. Prints each
# round, the medians and their ratio (ours over ffmpeg's) for the start-up clip (45 pictures, 640 × 480) and for a
# 450-picture clip of the same kind that videowriter writes into a temporary folder.
#
#   bench/app/video_vs_ffmpeg.sh [Release build dir (build/rel)] [clip...]
# Clips named on the command line are measured instead of those two.
# Environment: ROUNDS (9), CORE (the core both are pinned to; a random one of 8-14 by default).
# ffmpeg is only a measuring stick here: install it by hand (apt-get install ffmpeg); nothing builds against it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "${1:-$root/build/rel}")"
shift || true
rounds="${ROUNDS:-9}" core="${CORE:-$((8 + RANDOM % 7))}"
ours="$build/bench/app_clip_decode" writer="$build/tools/videowriter"
if ! command -v ffmpeg > /dev/null; then
    echo "ffmpeg is not installed: nothing to measure against (apt-get install ffmpeg)"
    exit 0
fi
[[ -x "$ours" ]] || { echo "no $ours: build the target app_clip_decode (Release)" >&2; exit 1; }

clips=("$@")
if ((${#clips[@]} == 0)); then
    [[ -x "$writer" ]] || { echo "no $writer: build the target videowriter (Release)" >&2; exit 1; }
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    "$writer" clip "$tmp/long-450.ogv" 450 > /dev/null
    clips=("$root/data/media/video/intro.ogv" "$tmp/long-450.ogv")
fi

# Milliseconds the command takes as a whole process (bash's own clock: no process is started to read it).
wall_ms() {
    local t0="$EPOCHREALTIME"
    "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    local t1="$EPOCHREALTIME"
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f\n", (b - a) * 1000 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "core $core, $rounds rounds"
counts=() ours_ms=() theirs_ms=()
for clip in "${clips[@]}"; do
    clip="$(realpath "$clip")"
    project=(taskset -c "$core" "$ours" "$clip")
    ffmpeg=(taskset -c "$core" ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -i "$clip"
            -an -pix_fmt bgra -f null -)
    shown="$("$ours" "$clip")"
    echo "$(basename "$clip"): $shown"
    wall_ms "${project[@]}" > /dev/null && wall_ms "${ffmpeg[@]}" > /dev/null  # files and libraries in the page cache
    a=() b=()
    for ((r = 0; r < rounds; ++r)); do
        if ((r % 2 == 0)); then x="$(wall_ms "${project[@]}")"; y="$(wall_ms "${ffmpeg[@]}")"
        else y="$(wall_ms "${ffmpeg[@]}")"; x="$(wall_ms "${project[@]}")"; fi
        a+=("$x") b+=("$y")
        printf '  round %d: project %.2f ms, ffmpeg %.2f ms\n' "$r" "$x" "$y"
    done
    ma="$(printf '%s\n' "${a[@]}" | median)" mb="$(printf '%s\n' "${b[@]}" | median)"
    awk -v c="$(basename "$clip")" -v a="$ma" -v b="$mb" \
        'BEGIN { printf "%s median: project %.2f ms, ffmpeg %.2f ms, ratio %.2f\n", c, a, b, a / b }'
    counts+=("${shown%% *}") ours_ms+=("$ma") theirs_ms+=("$mb")
done
# Between the shortest and the longest clip: the time of one more picture, start-up and shut-down taken out.
if ((${#counts[@]} >= 2)) && [[ "${counts[0]}" != "${counts[-1]}" ]]; then
    awk -v n0="${counts[0]}" -v n1="${counts[-1]}" -v a0="${ours_ms[0]}" -v a1="${ours_ms[-1]}" \
        -v b0="${theirs_ms[0]}" -v b1="${theirs_ms[-1]}" 'BEGIN {
        a = (a1 - a0) / (n1 - n0); b = (b1 - b0) / (n1 - n0)
        printf "per picture beyond the first %d: project %.3f ms, ffmpeg %.3f ms, ratio %.2f\n", n0, a, b, a / b }'
fi
