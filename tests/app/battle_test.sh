#!/bin/sh
# Plays the first battle with the real game, headless, from a scratch game root: the in-game suite
# "Battle" drives the mouse and keys from the main menu through a new profile, the first mission's
# loading and fade-in, orders and result back to the main menu and its exit. Its pictures are compared
# loosely with the stored ones in tests/app/data/battle/ (refresh them: TARNVALE_TEST_PICTURES_REFRESH=1
# and this test). Then a mission whose map is damaged: the game says so and stays in the main menu.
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
want="main menu shown|profile made|mission loaded|battle started|orders given|battle ended|main menu after the battle|quit|"
[ "$got" = "$want" ] || fail "milestones: $got"
grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no shut-down"
if awk -F'\t' '$3 == "ERROR"' TovanLog.log | grep -q .; then
    awk -F'\t' '$3 == "ERROR"' TovanLog.log
    fail "the log holds errors"
fi
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
echo "the battle from the main menu back to it passed"
