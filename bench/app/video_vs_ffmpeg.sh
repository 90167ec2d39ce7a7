#!/usr/bin/env bash
# Decoding a Theora clip and converting every picture to BGRA on one core: our decoder (app_video_bench's
# BM_DecodeAndConvertClip over the file) against ffmpeg's (-threads 1, -pix_fmt bgra, to the null muxer), in turn,
# each warm and timed inside its own process (ffmpeg decodes the clip LOOPS times and reports its real time).
# Prints the milliseconds per clip of each round, the medians and their ratio (ours over ffmpeg's).
#
#   bench/app/video_vs_ffmpeg.sh [build dir (build/release-bench)] [clip (data/media/video/intro.ogv)]
# Environment: ROUNDS (7), CORE (the core both are pinned to, 2), LOOPS (20).
# ffmpeg is only a measuring stick here: install it by hand (apt-get install ffmpeg); nothing builds against it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release-bench}"
clip="$(realpath "${2:-$root/data/media/video/intro.ogv}")"
rounds="${ROUNDS:-7}" core="${CORE:-2}" loops="${LOOPS:-20}"
bench="$build/bench/app_video_bench"
[[ -x "$bench" ]] || { echo "no $bench: build the target app_video_bench (Release)" >&2; exit 1; }
command -v ffmpeg > /dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }

ours() {
    TARNVALE_CLIP="$clip" taskset -c "$core" "$bench" --benchmark_filter='^BM_DecodeAndConvertClip' \
        --benchmark_format=csv 2> /dev/null | awk -F, '/^"BM_DecodeAndConvertClip/ { print $4 }'  # real_time, ms
}
theirs() {
    taskset -c "$core" ffmpeg -nostdin -hide_banner -benchmark -threads 1 -stream_loop $((loops - 1)) -i "$clip" \
        -an -pix_fmt bgra -f null - 2>&1 | sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p' | awk -v n="$loops" '{ print $1 * 1000 / n }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

a=() b=()
for ((r = 0; r < rounds; ++r)); do
    if ((r % 2 == 0)); then x="$(ours)"; y="$(theirs)"; else y="$(theirs)"; x="$(ours)"; fi
    a+=("$x") b+=("$y")
    printf 'round %d: project %.2f ms, ffmpeg %.2f ms a clip\n' "$r" "$x" "$y"
done
ma="$(printf '%s\n' "${a[@]}" | median)" mb="$(printf '%s\n' "${b[@]}" | median)"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "median: project %.2f ms, ffmpeg %.2f ms, ratio %.2f\n", a, b, a / b }'
