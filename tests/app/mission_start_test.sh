#!/bin/sh
# Starts battles from the command line with the real game, headless, from a scratch game root and the
# developer start: "--mission 0" is the table's first mission, "--mission Copse" a map of the maps' folder
# that no mission row names (as a map saved by the editor is), each drawn for a while and closed. A name
# that is no mission and no map, or one with a path, or a map whose data file is cut short, is said in the log with
# why and leaves the main menu.
# Arguments: the game program, the checkout's data folder.
set -eu
game="$1"
data="$2"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/close_after_frames.sh"

rm -rf run && mkdir -p run/data/LuaScripts run/data/TacticMaps/Copse run/data/TacticMaps/Halved && cd run
for entry in "$data"/*; do
    case "$(basename "$entry")" in LuaScripts|TacticMaps) ;; *) ln -s "$entry" "data/$(basename "$entry")" ;; esac
done
for entry in "$data"/LuaScripts/*; do
    [ "$(basename "$entry")" = init_common.lua ] || ln -s "$entry" "data/LuaScripts/$(basename "$entry")"
done
printf -- '-- the command line starts the battle\n' > data/LuaScripts/init_common.lua
for entry in "$data"/TacticMaps/*; do ln -s "$entry" "data/TacticMaps/$(basename "$entry")"; done
# A map of its own name, with no row in the mission table.
for file in "$data"/TacticMaps/Tollbridge/Tollbridge*; do
    cp "$file" "data/TacticMaps/Copse/$(basename "$file" | sed 's/^Tollbridge/Copse/')"
done
# The same map with its data file cut in half, as a copy broken off leaves it.
for file in "$data"/TacticMaps/Tollbridge/Tollbridge*; do
    cp "$file" "data/TacticMaps/Halved/$(basename "$file" | sed 's/^Tollbridge/Halved/')"
done
size=$(wc -c < data/TacticMaps/Halved/Halved.mpa)
head -c $((size / 2)) "$data"/TacticMaps/Tollbridge/Tollbridge.mpa > data/TacticMaps/Halved/Halved.mpa
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\n' > config.own
printf 'wndModeScreen "true"\n' > config.cfg

# A map with no mission script of its own (as the editor saves one) is told so by the mission script's loader.
errors() { awk -F'\t' -v map="$1" '$3 == "ERROR" && $4 !~ ("^(cannot open|CTacticLevel::GameMove: Cannot exec script) Data.Missions." map ".lua$")' TovanLog.log; }
# start NAME MAP [NO_SCRIPT]: the game started with "--mission NAME" plays the battle on MAP until it is closed; the map
# NO_SCRIPT may lack its mission script.
start() {
    # The last run's log would say its first frame was drawn before this run has drawn one.
    rm -f TovanLog.log
    run_until_frames timeout 600 "$game" --mission "$1"
    [ "$status" -eq 0 ] || { tail -40 TovanLog.log; fail "the run of --mission $1 ended with $status"; }
    grep -q "CBrenmoor::StartCommandLineMission: \"$1\" starts the map \"$2\"" TovanLog.log || fail "--mission $1 did not start $2"
    grep -q 'CBrenmoor::ShowMainMenu' TovanLog.log && fail "--mission $1 showed the main menu"
    grep -q 'first frame presented' TovanLog.log || fail "--mission $1 drew no frame"
    if errors "$3" | grep -q .; then
        errors "$3"
        fail "the log of --mission $1 holds errors"
    fi
    grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no shut-down after --mission $1"
    cp TovanLog.log "mission-$1.log"
}
start 0 'Ashford.mpa" of the mission "01_ussr_border' -
start Copse Copse.mpa Copse

for bad in Nowhere ../TacticMaps/Copse/Copse Halved; do
    rm -f TovanLog.log
    run_until_frames timeout 600 "$game" --mission "$bad"
    [ "$status" -eq 0 ] || fail "the run of --mission $bad ended with $status"
    grep -q "CBrenmoor::StartCommandLineMission: .*$(basename "$bad")" TovanLog.log || fail "--mission $bad was not reported"
    grep -q 'CBrenmoor::ShowMainMenu' TovanLog.log || fail "--mission $bad did not leave the main menu"
done
# The map cut short is said to be so, in the run's own verdict too.
grep -q 'CBrenmoor::StartCommandLineMission: the map "[^"]*Halved.mpa" does not start: CTacticMap::load: "[^"]*Halved.mpa" is cut short' TovanLog.log ||
    fail "--mission Halved did not say its map data is cut short"
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
echo "battles started from the command line passed"
