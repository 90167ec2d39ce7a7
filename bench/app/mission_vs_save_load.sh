#!/usr/bin/env bash
# A battle's load step by step: the mission (default Ashford, the table's first, "--mission 0") started with the
# developer start, against loading a save of the same battle ("--loadSave"), as the main menu's load starts it.
# Each run is the whole game, headless, pinned to one core, closed once the battle's first frame is logged; the two
# kinds alternate. The save is written first by a run of the mission whose start-up script saves the battle.
# Prints each run's total (from the start's line to the battle's first frame) and, per kind, the median of each
# step the log stamps (the loading screen, the level made, the map loaded, ..., the fade-in, the save's state,
# the first frame) and of the total, and the ratio of the mission's total to the save's. Both start at the end of the
# start-up, where no scene lies behind the loading screen to fade from: from the main menu that fade comes on top.
#
#   bench/app/mission_vs_save_load.sh [build dir (build/rel)]
# Environment: ROUNDS (5: runs of each kind), CORE (2), MISSION (0), KEEP (unset; any value keeps the scratch root and its logs).
# Build the target tarnvale first (Release).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "${1:-$root/build/rel}")"
rounds="${ROUNDS:-5}" core="${CORE:-2}" mission="${MISSION:-0}"
game="$build/tarnvale"
[[ -x "$game" ]] || { echo "no $game" >&2; exit 1; }

# A game root of the checkout's data; its start-up script is the checkout's, or that one saving the battle.
scratch="$(mktemp -d /tmp/tarnvale_load_XXXXXX)"
[[ -n "${KEEP:-}" ]] || trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data/LuaScripts" "$scratch/logs"
for entry in "$root"/data/*; do
    [[ "$(basename "$entry")" == LuaScripts ]] || ln -s "$entry" "$scratch/data/$(basename "$entry")"
done
for entry in "$root"/data/LuaScripts/*; do
    [[ "$(basename "$entry")" == init_common.lua ]] || ln -s "$entry" "$scratch/data/LuaScripts/$(basename "$entry")"
done
printf 'wndModeScreen "true"\n' > "$scratch/config.cfg"
printf 'd_existHackHotKey "true"\nstartUpVideo "false"\n' > "$scratch/config.own"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0

script="$scratch/data/LuaScripts/init_common.lua"
{ cat "$root/data/LuaScripts/init_common.lua"; printf '\ntl_save_game("loadbench")\nexit_from_game()\n'; } > "$script"
(cd "$scratch" && timeout 600 taskset -c "$core" "$game" --mission "$mission" > /dev/null 2>&1) || true
save="$scratch/save/loadbench.sav"
[[ -s "$save" ]] || { echo "the mission's run wrote no save (log: $scratch/TovanLog.log)" >&2; exit 1; }
cp "$root/data/LuaScripts/init_common.lua" "$script"

# run KIND ARGS...: one whole game until its battle's first frame is logged; the log goes to logs/KIND-N.log.
run() {
    local kind="$1" pid
    shift
    rm -f "$scratch/TovanLog.log"
    (cd "$scratch" && exec taskset -c "$core" "$game" "$@" > /dev/null 2>&1) &
    pid=$!
    for ((i = 0; i < 60000; ++i)); do
        grep -qs 'the first frame of ".*" presented' "$scratch/TovanLog.log" && break
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.01
    done
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" || true
    cp "$scratch/TovanLog.log" "$scratch/logs/$kind-$((count++)).log"
}
count=0
for ((r = 0; r < rounds; ++r)); do
    if ((r % 2 == 0)); then run mission --mission "$mission"; run save --loadSave 'save\loadbench.sav'
    else run save --loadSave 'save\loadbench.sav'; run mission --mission "$mission"; fi
done

# The steps of one log as "name<TAB>ms" lines, the total last. The stamps: the start's line (the command line's mission
# or save, with its ms since the process start), the level start's steps, the save's steps, the first frame's line.
steps() {
    awk -F'\t' '
        function stampMs(t) { match(t, /\(([0-9]+) ms\)$/); return substr(t, RSTART + 1, RLENGTH - 5) + 0 }
        function stepMs(t,   n, w) { n = split(t, w, " "); return w[n - 3] + 0 }
        function stepName(t, prefix) { sub(prefix, "", t); sub(/ [0-9]+ ms \([0-9]+ ms\)$/, "", t); return t }
        { text = $NF }
        text ~ /^CBrenmoor::StartCommandLine(Mission|Save): / { begin = stampMs(text) }
        text ~ /^CBrenmoor::StartTacticLevel ".*": started in / { started = stampMs(text); next }
        text ~ /^CBrenmoor::StartTacticLevel ".*": .* [0-9]+ ms \([0-9]+ ms\)$/ {
            if (!levelBegin) {
                levelBegin = stampMs(text) - stepMs(text)
                if (begin) printf "before the level start (a save: its file read and checked)\t%d\n", levelBegin - begin
            }
            printf "level: %s\t%d\n", stepName(text, "^CBrenmoor::StartTacticLevel \"[^\"]*\": "), stepMs(text)
        }
        text ~ /^CTacticLevel::loadGame ".*": .* [0-9]+ ms \([0-9]+ ms\)$/ {
            printf "save: %s\t%d\n", stepName(text, "^CTacticLevel::loadGame \"[^\"]*\": "), stepMs(text)
        }
        text ~ /^CBrenmoor::Update: the first update of / {
            updated = stampMs(text)
            printf "the first update (a mission: its script starts)\t%d\n", stepMs(text)
        }
        text ~ /^CBrenmoor::Render: the first frame of / { end = stampMs(text) }
        END {
            if (end && updated) printf "the first frame drawn after that update\t%d\n", end - updated
            if (end && started) printf "after the level start to its first frame (a save: its state)\t%d\n", end - started
            if (end && begin) printf "total\t%d\n", end - begin
        }
    ' "$1"
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for log in "$scratch"/logs/*.log; do
    echo "$(basename "$log" .log): total $(steps "$log" | awk -F'\t' '$1 == "total" { print $2 }') ms"
done
for kind in mission save; do
    echo "== $kind: medians of $rounds runs (ms)"
    for log in "$scratch"/logs/"$kind"-*.log; do steps "$log"; done | awk -F'\t' '!seen[$1]++ { print $1 }' | while IFS= read -r name; do
        m=$(for log in "$scratch"/logs/"$kind"-*.log; do steps "$log"; done | awk -F'\t' -v n="$name" '$1 == n { print $2 }' | median)
        printf '  %-60s %6s\n' "$name" "$m"
    done
done
total() { for log in "$scratch"/logs/"$1"-*.log; do steps "$log"; done | awk -F'\t' '$1 == "total" { print $2 }' | median; }
tm=$(total mission) ts=$(total save)
awk -v a="$tm" -v b="$ts" 'BEGIN { printf "median total: mission %d ms, save %d ms, ratio mission/save %.2f\n", a, b, a / b }'
[[ -z "${KEEP:-}" ]] || echo "(the logs: $scratch/logs)"
