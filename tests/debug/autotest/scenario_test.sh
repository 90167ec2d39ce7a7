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
# The capture scenario, when it is run, takes one gun type (the field gun) and one soldier type (the Allies' riflemen);
# a budget that ends a stuck leaf soon.
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\nd_testSuiteSteps 1500\nd_TestSoldierStart 7\nd_TestSoldierEnd 8\nd_TestGunStart 0\nd_TestGunEnd 1\n' > config.own
status=0
timeout 600 "$game" --testName "Suite:$paths" < /dev/null > suite.txt 2>&1 || status=$?
# Each leaf says how many game steps it took (and its fault); the report file's name is the whole list, too long
# for a file name when the list is long, so the verdict is the exit code and these lines.
grep ': [0-9]* game steps' suite.txt || true
if [ "$status" -ne 0 ]; then
    cat suite.txt
    cat ../AutoTests/Suite*.log 2>/dev/null || true
    fail "the scenarios ended with $status"
fi
[ "$(grep -c ': [0-9]* game steps' suite.txt)" -eq "$#" ] || { cat suite.txt; fail "not every scenario ran"; }
grep -q 'game steps, ' suite.txt && fail "a scenario names a fault"
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
echo "scenarios passed"
