#!/bin/sh
# Runs the data audits as whole runs of the game, headless, from scratch game roots: on our data
# each finds nothing beyond what our data is known to hold (known_findings.txt: one extended
# regular expression per fault line; the documentation files every folder carries, the map and
# texture set that share a name, the interface's 4:3 pictures, the vehicle parts made from their
# parent's description), and on a copy damaged on purpose each fails and names the damage. A name
# no test has fails too.
# Arguments: the game program, the checkout's data folder, the known findings.
set -eu
game="$1"
data="$2"
known="$3"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")/.." && pwd)/game_root.sh"

# The fault lines of a report: what stands between the audit's fault heading and its census.
faults_of() {
    awk '/^(- )?(ERROR!!!|ERRORS:)$/ { on = 1; next }
         /^(Information:|Files by size:)$/ { on = 0 }
         on && NF { print }' "$1"
}

audits="AutoTestFileSystem AutoTestGraphics_Textures AutoTestUnits"
rm -rf AutoTests
make_audit_root ours
for audit in $audits; do
    run_audit "$PWD/ours" "$audit"
    case "$status" in 0|1) ;; *) cat "$report"; fail "$audit ended with $status on our data" ;; esac
    unknown="$(faults_of "$report" | grep -Ev -f "$known" || true)"
    [ -z "$unknown" ] || { cat "$report"; fail "$audit finds in our data: $unknown"; }
    if [ "$status" -eq 1 ]; then
        [ -n "$(faults_of "$report")" ] || { cat "$report"; fail "$audit failed without naming a fault"; }
    fi
    grep -q "CBrenmoor::RunAutoTests" ours/TovanLog.log 2>/dev/null && { cat ours/TovanLog.log; fail "$audit: the test start went wrong"; }
done
# The census of the file system counts every mounted file.
grep -q '^Files count: [1-9][0-9]*\. Summary files size: ' AutoTests/AutoTestFileSystem.log ||
    fail "the file-system census is missing"

# The damaged copy: a backup and a source image among the files, a texture that is no picture,
# and a unit whose description file is gone.
make_audit_root damaged
mkdir -p damaged/data/Damage
printf 'not a picture' > damaged/data/Damage/Broken.tga
printf 'layers' > damaged/data/Damage/Sky.psd
printf 'old' > damaged/data/Damage/Backup.bak
rm damaged/data/xmlFiles && mkdir damaged/data/xmlFiles && cp -r "$data"/xmlFiles/* damaged/data/xmlFiles/
sed -i 's/Data\\Units\\Aircraft\\plane_bomber\.xml/Data\\Units\\Aircraft\\plane_gone.xml/' damaged/data/xmlFiles/GameParams.xml
# expect_faults NAME LINE...: the audit fails on the damaged copy and names each line.
expect_faults() {
    name="$1"
    shift
    run_audit "$PWD/damaged" "$name"
    [ "$status" -eq 1 ] || { cat "$report"; fail "$name ended with $status on the damaged copy"; }
    for line in "$@"; do
        faults_of "$report" | grep -Fqx "$line" || { cat "$report"; fail "$name does not name: $line"; }
    done
}
expect_faults AutoTestFileSystem "Wrong ext for file name: data\\Damage\\Backup.bak" "Wrong ext for file name: data\\Damage\\Sky.psd"
expect_faults AutoTestGraphics_Textures "Cannot load: Broken.tga" "!!!!!!! Офигели чтоли, psd комитить? File: Sky.psd"
expect_faults AutoTestUnits 'plane_bomber: SMU (Data\Units\Aircraft\plane_gone.xml) not exist'

# A mistyped name passes for nothing.
run_audit "$PWD/ours" AutoTestUnit
[ "$status" -eq 1 ] || fail "an unknown test name ended with $status"
grep -q 'no test is named "AutoTestUnit"' AutoTests/AutoTestUnit.log || fail "the unknown name is not in its report"
echo "audits passed"
