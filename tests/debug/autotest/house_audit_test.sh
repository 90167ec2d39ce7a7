#!/bin/sh
# Runs the house audit as a whole run of the game, headless, in its short form (a tenth of the game
# steps), on our data but for a cottage that lost its entry point: it names that, and of our other
# house types only what they are known to lack (the bridge span and the trench piece are held by their
# bridge points, not entered, and have no smoke or fire effects). One run keeps the test short; our
# cottage's own findings (none) are checked in HouseAuditTest.cpp on the types as the game places them.
# Arguments: the game program, the checkout's data folder.
set -eu
game="$1"
data="$2"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/game_root.sh"

bridge="bridge_span:|House without entry points!|House without info point!|House without fire point!|Have not effects.|"
trench="trench_straight:|House without entry points!|House without info point!|Have not destruction ports.|Have not effects.|"
rm -rf AutoTests
make_audit_root damaged
rm damaged/data/Objects && mkdir damaged/data/Objects
for entry in "$data"/Objects/*; do ln -s "$entry" "damaged/data/Objects/$(basename "$entry")"; done
rm damaged/data/Objects/Houses && cp -r "$data/Objects/Houses" damaged/data/Objects/Houses
sed -i 's/<LocatorType value="entry" \/>/<LocatorType value="info" \/>/' damaged/data/Objects/Houses/cottage.xml
run_audit "$PWD/damaged" AutoTestHouses quickHouses
# The report's fault block: from "ERRORS:" to the descriptions.
faults="$(sed 's/^- //' "$report" | awk '/^ERRORS:$/ { on = 1; next } /^DESCRIPTIONS:$/ { on = 0 } on && NF' | tr '\n' '|')"
[ "$status" -eq 1 ] || { cat "$report"; fail "the audit ended with $status on the damaged copy"; }
[ "$faults" = "${bridge}cottage:|House without entry points!|House info points > 1!|$trench" ] ||
    { cat "$report"; fail "the audit does not name the cottage's lost entry point, or finds more in our data: $faults"; }
for name in barn bridge_span cottage trench_straight; do
    grep -q "Begin creating house $name" damaged/TovanLog.log || fail "no turn for $name"
done
grep -q "Houses count: 4" damaged/TovanLog.log || fail "the audit did not count our four house types"
echo "house audit passed"
