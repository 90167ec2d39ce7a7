#!/bin/sh
# Runs the real game headless from a scratch game root: the start-up, the main menu's frames ended by a
# close request (game steps, and so script timers, wait while the main menu shows), and the shut-down;
# then a bad command line, which must fail the start.
# Arguments: the game program, the checkout's data folder.
set -eu
game="$1"
data="$2"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/close_after_frames.sh"

rm -rf run && mkdir -p run/data/LuaScripts && cd run
# The checkout's data, except for a start-up script of our own (its timer would end a run that shows no menu).
for entry in "$data"/*; do
    [ "$(basename "$entry")" = LuaScripts ] || ln -s "$entry" "data/$(basename "$entry")"
done
printf 'set_timeout("quit()", 0.5)\n' > data/LuaScripts/init_common.lua
printf 'g_needSaveOldLogs 1\nno_such_variable 1\nw_tileSize 4\nwndModeScreen "true"\n' > config.cfg
printf 'an old log\n' > TovanLog.log

run_until_frames "$game"
[ "$status" -eq 0 ] || fail "the game ended with $status"
# Every start-up step in its order, 1 to 46.
init=$(awk -F'\t' '$4 ~ /^CBrenmoor::AllGameInit [0-9]+:/ { split($4, w, /[ :]/); printf "%s ", w[4] }' TovanLog.log)
[ "$init" = "$(seq -s ' ' 1 46) " ] || fail "start-up steps: $init"
grep -q 'CBrenmoor::AllGameInit 8: engine' TovanLog.log || fail "no engine start-up line"
# Step 24 sets the start display mode; step 8 of the shut-down ends the levels.
between() { awk -F'\t' -v a="$1" -v b="$2" -v w="$3" '$4 ~ a { on = 1; next } $4 ~ b { on = 0 } on && $4 ~ w { found = 1 } END { exit !found }' TovanLog.log; }
between '^CBrenmoor::AllGameInit 24:' '^CBrenmoor::AllGameInit 25:' '^CD3DApplication::changeResolution' || fail "no display mode at step 24"
between '^8$' '^9$' '^CBrenmoor::DoneLevels' || fail "the levels are not ended at shut-down step 8"
# The tactical objects' registrations, written at the game-manager step.
grep -Eq 'tactical objects: 188 of 188 configuration variables registered' TovanLog.log || fail "no tactical variables"
grep -q 'tactical objects: unit factory keys Dummy' TovanLog.log || fail "no tactical factory keys"
grep -q 'tactical objects: script names cmd_attack_house, .*add_arrow_fuel' TovanLog.log || fail "no tactical script names"
grep -Eq 'CBrenmoor::RunLoop: ([2-9]|[1-9][0-9]+) frames drawn' TovanLog.log || fail "too few frames drawn"
# The shut-down's steps in order, then its last line.
steps=$(awk -F'\t' '$3 == "WARNING" && $4 ~ /^[0-9]+$/ { printf "%s ", $4 }' TovanLog.log)
[ "$steps" = "1 2 3 4 5 6 7 8 9 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 " ] || fail "shut-down steps: $steps"
grep -q 'Engine::shutdown CoUninitialize' TovanLog.log || fail "no engine shut-down line"
grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no closing shut-down line"
# The front end came up: the profiles folder, and the question for the first profile's name.
test -d save || fail "no profiles folder"
if awk -F'\t' '$3 == "ERROR"' TovanLog.log | grep -q .; then
    awk -F'\t' '$3 == "ERROR"' TovanLog.log
    fail "the log holds errors"
fi
grep -q 'unknown variable "no_such_variable"' TovanLog_WARNING.log || fail "the configuration warning was lost"
test -d crash || fail "no crash folder"
ls OldLogs/*_TovanLog.log >/dev/null || fail "the old log was not kept"

# An unknown flag: the usage text (stderr without a display) and exit code 11 after the shut-down.
status=0
timeout 60 "$game" --no-such-flag > usage.txt 2>&1 || status=$?
[ "$status" -eq 11 ] || fail "a bad command line ended with $status"
grep -q 'Usage' usage.txt || fail "no usage text"
# No display: a clear message, the shut-down, and a failing exit code instead of a crash report.
status=0
SDL_VIDEODRIVER=no_such_driver timeout 60 "$game" > nodisplay.txt 2>&1 || status=$?
[ "$status" -eq 11 ] || fail "a start without a display ended with $status"
grep -q 'no game window' TovanLog.log || fail "no message about the missing display"
grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no shut-down after the failed start"
test -z "$(ls crash)" || fail "a crash report was written"
echo "start-up, frames and shut-down passed"
