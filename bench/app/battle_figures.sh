#!/bin/sh
# The figures of a large battle in the real game, headless, on one core: the in-game suite
# "BattleFigures" loads the largest map of the first campaign, fills its field to 600 men of both sides
# (TARNVALE_FIGURES_UNITS), runs 300 game steps (TARNVALE_FIGURES_STEPS) one frame each at 1024 x 768 on
# the software renderer, and prints the mission load, the game step and the frame's CPU time; then the draw
# with the glow against without it on that battle (TARNVALE_FIGURES_GLOW_FRAMES frames of each, default 30), and
# the same mission started again from the main menu after the battle against its first start, and the hand-over of
# a clash of the strategic campaign to its battle against that first start.
# Usage: bench/app/battle_figures.sh [game program] (default build/release/tarnvale), from the checkout.
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
game="$(cd "$(dirname "${1:-$root/build/release/tarnvale}")" && pwd)/$(basename "${1:-tarnvale}")"
[ -x "$game" ] || { echo "no game program $game" >&2; exit 2; }
run="$(mktemp -d /tmp/battle-figures.XXXX)"
mkdir -p "$run/data/LuaScripts" && cd "$run"
for entry in "$root"/data/*; do
    [ "$(basename "$entry")" = LuaScripts ] || ln -s "$entry" "data/$(basename "$entry")"
done
for entry in "$root"/data/LuaScripts/*; do
    [ "$(basename "$entry")" = init_common.lua ] || ln -s "$entry" "data/LuaScripts/$(basename "$entry")"
done
printf -- '-- the in-game suite drives the game\n' > data/LuaScripts/init_common.lua
# The game's own settings (the campaign's persons lead armies only with them), less the start-up clip.
cp "$root/config.cfg" "$root/config.ai" .
printf 'wndModeScreen "true"\nd_existHackHotKey "true"\nstartUpVideo "false"\ntl_crowsCount 0\n' > config.own
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    taskset -c "${TARNVALE_CORE:-1}" "$game" --testName BattleFigures < /dev/null | grep -E '^(map|mission|game step|frame|glow|hand-over)' || true
echo "(the game's log: $run/TovanLog.log)"
