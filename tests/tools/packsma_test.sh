#!/bin/sh
# Packs a folder of awkward files with packsma, in both formats, and extracts it again.
set -eu
packsma="$1"
rm -rf run && mkdir -p run/in/sub && cd run
printf '' > in/empty.txt
printf 'at half past' > 'in/time 12:30.txt'
printf 'deep' > in/sub/deep.txt
for format in sma2 sma1; do
    flag=""
    [ "$format" = sma1 ] && flag="--sma1"
    "$packsma" pack $flag in "out.$format"
    rm -rf "x.$format"
    "$packsma" extract "out.$format" "x.$format"
    test -f "x.$format/empty.txt" && ! test -s "x.$format/empty.txt"
    test "$(cat "x.$format/time 12:30.txt")" = "at half past"
    test "$(cat "x.$format/sub/deep.txt")" = "deep"
done
# A name holding '\' cannot be stored: that file is skipped and named, the others are packed.
printf 'odd' > 'in/back\slash.txt'
if "$packsma" pack in odd.sma2 2> odd.err; then
    echo "a skipped file must give a failing status"; exit 1
fi
grep -q 'skipping .*back' odd.err
"$packsma" list odd.sma2 | grep -q '^sma2, 3 files'
echo "packsma pack and extract passed"
