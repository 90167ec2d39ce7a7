#!/bin/sh
# Runs the audit of the soldiers' and guns' description files as a whole run of the game, headless:
# on our data it finds nothing; on a copy damaged on purpose (a mesh of a name no figure uses, an
# animation file that is not there, a soldier's animation nobody names, a keyframe file a gun's
# description does not list) it fails and names each; with "repairSmu" the gun's description is
# written again with the missing entry, as a copy under the game root's repairs/, and the data the
# game reads stays as it was.
# Arguments: the game program, the checkout's data folder.
set -eu
game="$1"
data="$2"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/game_root.sh"

rm -rf AutoTests
make_audit_root ours
run_audit "$PWD/ours" AutoTestSoldiersArtillery
[ "$status" -eq 0 ] || { cat "$report"; fail "the audit ended with $status on our data"; }
grep -q "Testing soldier Data\\\\Units\\\\Infantry\\\\rifleman_allies.xml" ours/TovanLog.log ||
    fail "the soldiers' descriptions were not read"
[ ! -e ours/repairs ] || fail "a clean audit wrote repairs"

make_audit_root damaged
rm damaged/data/Units && cp -r "$data/Units" damaged/data/Units
mkdir -p damaged/data/Damage/Objects/Units/Infantry
printf 'spare' > damaged/data/Damage/Objects/Units/Infantry/infantryman_spare.anim
printf 'keys' > damaged/data/Damage/fieldgun_Mount_shoot.keyframe
sed -i 's/<object name="body">/<object name="Helmet">/; s/infantryman_walk_water\.anim/infantryman_gone.anim/' \
    damaged/data/Units/Infantry/rifleman_allies.xml
# The gun's mount loses its standing shot; the keyframe file for it is there.
awk '/<object name="Mount">/ { mount = 1 } mount && /<object name="STAND">/ { stand = 1 }
     stand && !done && /<object name="shoot">/ { done = 1; skip = 3 } skip { skip--; next } { print }' \
    "$data/Units/Artillery/fieldgun.xml" > damaged/data/Units/Artillery/fieldgun.xml
cp damaged/data/Units/Artillery/fieldgun.xml fieldgun.before
for params in "" repairSmu; do
    run_audit "$PWD/damaged" AutoTestSoldiersArtillery "$params"
    [ "$status" -eq 1 ] || { cat "$report"; fail "the audit ended with $status on the damaged copy ($params)"; }
    for line in 'Unit Data\Units\Infantry\rifleman_allies.xml: Invalid mesh name (Helmet)' \
                'Unit Data\Units\Infantry\rifleman_allies.xml: Animation file not found (infantryman_gone.anim)' \
                'Unused animations for soldiers:' 'infantryman_spare.anim' \
                'Keyframe not in SMU: fieldgun_Mount_shoot.keyframe'; do
        sed 's/^- //' "$report" | grep -Fqx -- "$line" || { cat "$report"; fail "the audit does not name: $line"; }
    done
    cmp -s fieldgun.before damaged/data/Units/Artillery/fieldgun.xml || fail "the audit changed the game's data ($params)"
done
repaired="damaged/repairs/Data/Units/Artillery/fieldgun.xml"
[ -f "$repaired" ] || { ls -R damaged/repairs 2>/dev/null; fail "no repaired copy"; }
grep -q 'fieldgun_Mount_shoot.keyframe' "$repaired" || fail "the repaired copy lacks the entry"
echo "description audit passed"
