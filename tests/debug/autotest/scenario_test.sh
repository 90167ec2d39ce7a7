#!/bin/sh
# Runs a chosen leaf of each scenario suite as one start of the real game, headless, from a scratch game root
# over our data and our test maps: each leaf must finish its queues, satisfy its check (the unit made, the
# soldier across the trench, the squad at its target, the gun manned, the lens changed, the map loaded ...)
# and log no ERROR it does not expect, within the game-step budget; the whole start must pass.
# Arguments: the game program, the checkout's data folder, the checkout's config.cfg, the leaves' paths.
set -eu
game="$1"
data="$2"
config="$3"
shift 3
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/game_root.sh"

paths=""
for leaf in "$@"; do paths="${paths:+$paths,}$leaf"; done
make_game_root "$data"
# The test maps are laid out for the game's tile size: the checkout's configuration, windowed.
cp "$config" config.cfg
printf 'wndModeScreen "true"\n' >> config.cfg
# One gun type with one soldier type for the capture scenario; a budget that ends a stuck leaf soon.
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\nd_testSuiteSteps "900"\nd_TestSoldierEnd "1"\nd_TestGunStart "1"\nd_TestGunEnd "2"\n' > config.own
name="Suite:$paths"
status=0
timeout 600 "$game" --testName "$name" < /dev/null > suite.txt 2>&1 || status=$?
report="$(ls ../AutoTests/Suite*.log 2>/dev/null | head -n 1)"
cat suite.txt | grep ': [0-9]* game steps' || true
if [ "$status" -ne 0 ]; then
    cat suite.txt
    [ -n "$report" ] && cat "$report"
    fail "the scenarios ended with $status"
fi
[ -n "$report" ] || fail "no report was written"
grep -q "^OK ($# tests)" "$report" || { cat "$report"; fail "not every scenario passed"; }
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
echo "scenarios passed"
