#!/bin/sh
# Runs a chosen leaf of each scenario suite as one start of the real game, headless, from a scratch game root
# over our data and our test maps: each leaf must finish its queues, satisfy its check (the unit made, the
# soldier across the trench, the squad at its target, the gun manned, the lens changed, the map loaded ...)
# and log no ERROR it does not expect, within the game-step budget; the whole start must pass.
# Arguments: the game program, the checkout's data folder, the checkout's config.cfg, the leaves' paths.
set -eu
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/game_root.sh"

suite_root "$@"
# The capture scenario takes one gun type (the field gun) and one soldier type (the Allies' riflemen); the leaves that
# act on the player's selection get two medium tanks, as the runner's user would select them; a budget that ends a
# stuck leaf soon.
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\nd_testSuiteSteps 1500\nd_TestSoldierStart 7\nd_TestSoldierEnd 8\nd_TestGunStart 0\nd_TestGunEnd 1\nd_testSuiteSelect "tank_medium tank_medium"\n' > config.own
run_leaves 600 scenario
echo "scenarios passed"
