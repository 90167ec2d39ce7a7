#!/bin/sh
# The real game, headless, in developer mode: the in-game suite "UnitDebugger" makes every unit template
# of the unit table with the unit debugger's creator on a battle and plays the animations of one of each unit type to their
# end. Its report must pass and the log hold no error.
# Arguments: the game program, the checkout's data folder.
set -eu
game="$1"
data="$2"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/game_root.sh"

make_game_root "$data"
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\n' > config.own
printf 'wndModeScreen "true"\n' > config.cfg

status=0
timeout 900 "$game" --testName UnitDebugger < /dev/null > suite.txt 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat suite.txt ../AutoTests/UnitDebugger.log 2>/dev/null
    fail "the suite ended with $status"
fi
grep -q '^OK (1 tests)' ../AutoTests/UnitDebugger.log || { cat ../AutoTests/UnitDebugger.log; fail "no passing report"; }
grep 'Unit debugger test: units made' TovanLog.log || fail "no tally of the units made"
# A squad of a template without weapons (the animals, the supply truck) says so as it is made; nothing else may be an error.
errors() { awk -F'\t' '$3 == "ERROR" && $4 != "not find weapon params"' TovanLog.log; }
if errors | grep -q .; then
    errors
    fail "the log holds errors"
fi
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
echo "every unit template was made by the unit debugger, and each unit type played its animations"
