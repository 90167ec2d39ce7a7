#!/bin/sh
# Runs the fight over a house as a whole run of the game, headless, in its short form ("quickFight": a
# twentieth of the fight's ceiling), in the map editor on our "!TestMap_HouseSoldier": the house side's
# squads must all get in, none may come out, and one side must be gone before the ceiling. The fixture
# fails at its first broken check with that check's message, which the report then names.
# Arguments: the game program, the checkout's data folder, the checkout's configuration (the test map is
# laid out for its tile size).
set -eu
game="$1"
data="$2"
config="$3"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/game_root.sh"

rm -rf AutoTests
make_audit_root fight
cp "$config" fight/config.cfg
printf 'wndModeScreen "true"\n' >> fight/config.cfg
run_audit "$PWD/fight" AutoTestHouseSoldiers quickFight
[ "$status" -eq 0 ] || { cat "$report"; fail "the fight over the house ended with $status"; }
grep -q '^OK (1 tests)' "$report" || { cat "$report"; fail "the report does not say the fight passed"; }
test -z "$(ls fight/crash 2>/dev/null)" || fail "a crash report was written"
echo "house fight passed"
