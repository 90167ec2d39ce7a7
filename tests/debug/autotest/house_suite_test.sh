#!/bin/sh
# Runs leaves of the house suites as one start of the map editor, headless, from a scratch game root over our
# data: every house type placed at the test point and the map saved, the saved map loaded again with its house,
# a test explosion, and every type photographed. The maps' folder of the game root is a folder of its own
# (links to our maps), so the maps the suites save never land in the checkout.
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
rm data/TacticMaps && mkdir data/TacticMaps
for map in "$data"/TacticMaps/*; do ln -s "$map" "data/TacticMaps/$(basename "$map")"; done
cp "$config" config.cfg
printf 'wndModeScreen "true"\n' >> config.cfg
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\nd_testSuiteSteps 1500\nd_testSuiteEditor "true"\n' > config.own
status=0
timeout 300 "$game" --testName "Suite:$paths" < /dev/null > suite.txt 2>&1 || status=$?
grep ': [0-9]* game steps' suite.txt || true
if [ "$status" -ne 0 ]; then
    cat suite.txt
    fail "the house scenarios ended with $status"
fi
[ "$(grep -c ': [0-9]* game steps' suite.txt)" -eq "$#" ] || { cat suite.txt; fail "not every house scenario ran"; }
grep -q 'game steps, ' suite.txt && fail "a house scenario names a fault"
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
test -f 'data/TacticMaps/!houses_test.mpa' && ! test -L 'data/TacticMaps/!houses_test.mpa' || fail "the house map was not saved in the game root"
# The photographs: one picture per house type, named after it, in the folder the suite names the Windows way.
case "$*" in *testAllHouses*)
    for house in barn bridge_span cottage trench_straight; do
        test -s "screenshots/houses_test/$house.bmp" || fail "no picture of $house"
    done ;;
esac
echo "house scenarios passed"
