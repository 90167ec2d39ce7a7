#!/bin/sh
# Plays the first campaign with the real game, headless, from a scratch game root: the in-game suite
# "Battle" drives the mouse and keys from the main menu through a new profile, the first mission's
# loading and fade-in, three saves, orders and result back to the main menu, the campaign's other two
# missions and its final screen, two saves damaged on disk and refused, the third loaded, and the window
# closed in its battle; Escape and Alt+Enter on every screen. Its pictures are compared loosely with the
# stored ones in tests/app/data/battle/ (refresh them: TARNVALE_TEST_PICTURES_REFRESH=1 and this test).
# Then a mission whose map is damaged, its window closed while it loads: the game says so, and the close
# ends it at the main menu.
# Arguments: the game program, the checkout's data folder, the stored pictures' folder.
set -eu
game="$1"
data="$2"
pictures="$3"
fail() { echo "FAILED: $*"; exit 1; }

rm -rf run AutoTests && mkdir -p run/data/LuaScripts && cd run
for entry in "$data"/*; do
    [ "$(basename "$entry")" = LuaScripts ] || ln -s "$entry" "data/$(basename "$entry")"
done
# The game's scripts but the start-up one: the suite drives the game.
for entry in "$data"/LuaScripts/*; do
    [ "$(basename "$entry")" = init_common.lua ] || ln -s "$entry" "data/LuaScripts/$(basename "$entry")"
done
printf -- '-- the in-game suite drives the game\n' > data/LuaScripts/init_common.lua
printf 'd_existHackHotKey "true"\nshowConsole "true"\nstartUpVideo "false"\n' > config.own
printf 'wndModeScreen "true"\n' > config.cfg

status=0
TARNVALE_TEST_PICTURES="$pictures" timeout 600 "$game" --testName Battle < /dev/null > battle.txt 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat battle.txt ../AutoTests/Battle.log 2>/dev/null
    fail "the battle run ended with $status"
fi
grep -q '^OK (1 tests)' ../AutoTests/Battle.log || { cat ../AutoTests/Battle.log; fail "no passing report"; }
# The milestones in their order.
got=$(awk -F'\t' '$4 ~ /^Battle test: / { sub(/^Battle test: /, "", $4); sub(/:.*/, "", $4); if ($4 !~ /^picture/) printf "%s|", $4 }' TovanLog.log)
want="main menu shown|profile made|mission loaded|battle started|battle saved|orders given|battle ended|main menu after the battle|"
want="${want}mission loaded|battle ended|mission loaded|battle ended|final screen|main menu after the campaign|"
want="${want}damaged saves refused|mission loaded|window closed at the battle|"
[ "$got" = "$want" ] || fail "milestones: $got"
grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no shut-down"
# The loaded battle restores every command its units hold: nothing may be an error.
errors() { awk -F'\t' '$3 == "ERROR"' TovanLog.log; }
if errors | grep -q .; then
    errors
    fail "the log holds errors"
fi
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"

# The first mission's map cut short in a game root of its own: told, refused, and the main menu goes on.
cd .. && rm -rf damaged && mkdir damaged && cp -R run/data damaged/data && cp run/config.own run/config.cfg damaged/ && cd damaged
rm data/TacticMaps && mkdir -p data/TacticMaps/Ashford
for entry in "$data"/TacticMaps/*; do
    [ "$(basename "$entry")" = Ashford ] || ln -s "$entry" "data/TacticMaps/$(basename "$entry")"
done
for entry in "$data"/TacticMaps/Ashford/*; do
    [ "$(basename "$entry")" = Ashford.mpa ] || ln -s "$entry" "data/TacticMaps/Ashford/$(basename "$entry")"
done
head -c 3000 "$data/TacticMaps/Ashford/Ashford.mpa" > data/TacticMaps/Ashford/Ashford.mpa
status=0
TARNVALE_TEST_PICTURES="$pictures" timeout 300 "$game" --testName DamagedMission < /dev/null > damaged.txt 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat damaged.txt ../AutoTests/DamagedMission.log 2>/dev/null
    fail "the damaged map's run ended with $status"
fi
grep -q '^OK (1 tests)' ../AutoTests/DamagedMission.log || { cat ../AutoTests/DamagedMission.log; fail "no passing report for the damaged map"; }
grep -q 'Battle test: damaged map refused' TovanLog.log || fail "the damaged map was not refused"
grep -q 'Battle test: window closed at the loading screen' TovanLog.log || fail "the window was not closed at the loading screen"
grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no shut-down after the window closed"

test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written for the damaged map"
echo "the first campaign from the main menu to its final screen, damaged saves, and a damaged map, passed"
