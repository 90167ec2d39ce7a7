#!/bin/sh
# The real game, headless, in developer mode, runs the debug tools' in-game suites, each in a scratch game
# root of its own: "UnitDebugger" makes every unit template of the unit table with the unit debugger's
# creator on a battle and plays the animations of one of each unit type to their end; "DebugPanels" drives
# the debug panels from Lua on a battle and across a level change. Each report must pass and the log hold
# no error.
# Arguments: the game program, the checkout's data folder, the suites' names.
set -eu
game="$1"
data="$2"
shift 2
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/game_root.sh"

top="$(pwd)"
for suite in "$@"; do
    cd "$top" && mkdir -p "$suite" && cd "$suite"
    make_game_root "$data"
    printf 'd_existHackHotKey "true"\nstartUpVideo "false"\n' > config.own
    printf 'wndModeScreen "true"\n' > config.cfg
    status=0
    timeout 900 "$game" --testName "$suite" < /dev/null > suite.txt 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat suite.txt "../AutoTests/$suite.log" 2>/dev/null
        fail "the suite $suite ended with $status"
    fi
    grep -q '^OK (1 tests)' "../AutoTests/$suite.log" || { cat "../AutoTests/$suite.log"; fail "no passing report of $suite"; }
    # A squad of a template without weapons (the animals, the supply truck) says so as it is made; nothing else may be an error.
    errors() { awk -F'\t' '$3 == "ERROR" && $4 != "not find weapon params"' TovanLog.log; }
    if errors | grep -q .; then
        errors
        fail "the log of $suite holds errors"
    fi
    test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written by $suite"
    echo "$suite passed"
done
