#!/bin/sh
# The content writefigures writes is the content stored in data/: the tool and the data never drift apart.
set -eu
writefigures="$1"
data="$2"
rm -rf figures && mkdir -p figures && cd figures
"$writefigures" content out
for folder in Objects/Units/Soldier Objects/Units/Infantry Objects/Units/Artillery Objects/Units/Aircraft Objects/Units/Cavalry Objects/Units/Animals Objects/Curves Objects/Vehicles Units/Infantry Units/Artillery Units/Aircraft Units/Cavalry Units/Animals; do
    test -d "out/$folder"
    for file in out/"$folder"/*; do
        name="${file#out/}"
        cmp -s "$file" "$data/$name" || { echo "data/$name differs from what writefigures writes; rerun it"; exit 1; }
    done
done
echo "writefigures content matches data/"
