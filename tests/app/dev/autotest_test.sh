#!/bin/sh
# Runs the game's automatic tests as a whole process, headless, from a scratch game root: a passing
# suite exits 0 with its report in ../AutoTests/, a failing one (or a name that selects no test)
# exits non-zero with the failure in the report; without the developer start variable no test runs
# and the game starts as usual.
# Arguments: the game program, the checkout's data folder.
set -eu
game="$1"
data="$2"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/close_after_frames.sh"

rm -rf run AutoTests && mkdir -p run/data/LuaScripts && cd run
for entry in "$data"/*; do
    [ "$(basename "$entry")" = LuaScripts ] || ln -s "$entry" "data/$(basename "$entry")"
done
printf 'set_timeout("quit()", 0.5)\n' > data/LuaScripts/init_common.lua
printf 'd_existHackHotKey "true"\n' > config.own

# The engine's and the interface's checks, each by its name: passing runs.
for checks in "EngineRunning 4" "InterfaceInput 2"; do
    name="${checks% *}"
    status=0
    timeout 120 "$game" --testName "$name" < /dev/null > "$name.txt" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$name.txt"; cat "../AutoTests/$name.log" 2>/dev/null; fail "a passing test run ended with $status"; }
    grep -q "^OK (${checks#* } tests)" "../AutoTests/$name.log" || { cat "../AutoTests/$name.log"; fail "no passing report in $name.log"; }
done

# "All" gathers the six data audits and the person-sending test into one run and one report, the audits
# in their short forms. Our data holds findings the audits are known to report (the documentation files,
# the 4:3 pictures, the bridge pieces without entry points, ...), so the run fails; every failure it
# reports is one of the audits', and the orders to persons on the campaign's map behave.
audits="AutoTestFileSystem AutoTestGraphics_Textures AutoTestHouses AutoTestSoldiersArtillery AutoTestHouseSoldiers AutoTestUnits"
status=0
timeout 400 "$game" --testName All --testParams "quickHouses quickFight" < /dev/null > all.txt 2>&1 || status=$?
all=../AutoTests/All.log
[ "$status" -eq 1 ] || { cat all.txt; cat "$all" 2>/dev/null; fail "the audits of our data ended with $status"; }
grep -q '^Run:  7 ' "$all" || { cat "$all"; fail "All did not run the six audits and the person-sending test"; }
grep -E '^[0-9]+\) test: ' "$all" | sed 's/.*test: \([A-Za-z_]*\)::testAll (F).*/\1/' | while read -r failed; do
    echo " $audits " | grep -q " $failed " || { cat "$all"; fail "All reports a failure of another test: $failed"; }
done
grep -q 'test: AutoTestHouses::testAll (F)' "$all" || { cat "$all"; fail "All did not report the house audit's known findings"; }
grep -q 'SLPersonSendingAutoTest::testAll' "$all" && { cat "$all"; fail "the orders to persons on the campaign's map failed"; }

status=0
TARNVALE_AUTOTEST_FORCE_FAIL=1 timeout 120 "$game" --testName EngineRunning --testAdditionalName _forced \
    < /dev/null > forced.txt 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a failing test run ended with 0"
log=../AutoTests/EngineRunning_forced.log
grep -q 'failure forced by TARNVALE_AUTOTEST_FORCE_FAIL' "$log" || { cat "$log"; fail "the failure is not in the report"; }
grep -q '!!!FAILURES!!!' "$log" || fail "the report does not say the run failed"

# A report that cannot be written: the verdict stands and the game's log says why the report is missing.
mkdir -p ../AutoTests/EngineRunning_blocked.log
status=0
timeout 120 "$game" --testName EngineRunning --testAdditionalName _blocked < /dev/null > blocked.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a passing run without its report ended with $status"
grep -q 'RunAutoTests: the report "../AutoTests/EngineRunning_blocked.log" could not be written' TovanLog.log ||
    fail "the lost report was not logged"

# The name is case-sensitive: "all" is a registry of its own, which holds no test, and a name that
# selects no test fails (a mistyped name must not pass for a green run).
status=0
timeout 120 "$game" --testName all < /dev/null > lower.txt 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a name that selects no test ended with 0"
grep -q 'no test is named "all"' ../AutoTests/all.log || { cat ../AutoTests/all.log; fail "the report does not name the missing test"; }

# Without the developer start the test name is kept but nothing runs: the game opens its main menu (whose
# script timers wait for the player) and shuts down when it is asked to close.
rm config.own
rm -f TovanLog.log
run_until_frames "$game" --testName Plain < /dev/null > plain.txt 2>&1
[ "$status" -eq 0 ] || fail "a normal start with a test name ended with $status"
test ! -e ../AutoTests/Plain.log || fail "tests ran without the developer start"
grep -Eq 'CBrenmoor::RunLoop: [0-9]+ frames drawn' TovanLog.log || fail "the game did not run its loop"
echo "automatic test start passed"
