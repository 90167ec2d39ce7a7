#!/bin/sh
# Runs leaves of the house suites as one start of the map editor, headless, from a scratch game root over our
# data: every house type placed at the test point and the map saved, the saved map loaded again with its house,
# a test explosion, and every type photographed. The maps' folder of the game root is a folder of its own
# (links to our maps), so the maps the suites save never land in the checkout.
# Arguments: the game program, the checkout's data folder, the checkout's config.cfg, the leaves' paths.
set -eu
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/game_root.sh"

suite_root "$@"
rm data/TacticMaps && mkdir data/TacticMaps
for map in "$data"/TacticMaps/*; do ln -s "$map" "data/TacticMaps/$(basename "$map")"; done
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\nd_testSuiteSteps 1500\nd_testSuiteEditor "true"\n' > config.own
run_leaves 300 "house scenario"
test -f 'data/TacticMaps/!houses_test.mpa' && ! test -L 'data/TacticMaps/!houses_test.mpa' || fail "the house map was not saved in the game root"
# The photographs: one picture per house type, named after it, in the folder the suite names the Windows way.
case "$*" in *testAllHouses*)
    for house in barn bridge_span cottage trench_straight; do
        test -s "screenshots/houses_test/$house.bmp" || fail "no picture of $house"
    done ;;
esac
echo "house scenarios passed"
