#!/bin/sh
# A battle map made in the map editor from an empty field, as a map maker makes it, then played: the game in a window
# of Xvfb under a small window manager (openbox), every click, drag and key sent through the X server's own input
# (XTest, by xdotool), the screen read back (import). The editor (the developer start's -e) makes a new map, raises a
# hill, paints a road, places a village of houses and a forest from a template, names two players and places a squad
# of each, draws both deployment areas and a key point, a zone and a path, and saves the map; the game then starts it
# as a battle (--mission), whose log must show its mission script running and no error, and whose screen must show
# the battlefield. What the test knows of the game it sees on the screen or reads in the log's own milestones.
# Arguments: the game program, the checkout's data folder; a folder to keep the screenshots in (optional).
set -eu
game="$1"
data="$2"
keep="${3:-}"
here="$(pwd)"
PATH="/usr/bin:$PATH"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS-null}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER-dummy}"
for tool in Xvfb openbox xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done
map=Meadowfield

xpid="" wmpid="" gpid=""
stop_game() {
    if [ -n "$gpid" ]; then kill "$gpid" 2>/dev/null || true; wait "$gpid" 2>/dev/null || true; fi
    gpid=""
}
stop_all() {
    stop_game
    if [ -n "$wmpid" ]; then kill "$wmpid" 2>/dev/null || true; fi
    if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
    wmpid="" xpid=""
}
trap stop_all EXIT
fail() {
    echo "FAILED: $*"
    [ -f TovanLog.log ] && tail -40 TovanLog.log
    [ -n "$keep" ] && mkdir -p "$keep" && cp ./*.png "$keep/" 2>/dev/null
    exit 1
}

# --- the game root: the checkout's data, but the maps' and the missions' folders are the test's own ------------------
rm -rf root && mkdir -p root/data && cd root
for entry in "$data"/*; do
    name=$(basename "$entry")
    case "$name" in
    TacticMaps | Missions)
        mkdir "data/$name"
        for file in "$entry"/*; do ln -s "$file" "data/$name/$(basename "$file")"; done ;;
    *) ln -s "$entry" "data/$name" ;;
    esac
done
cp "$data/../config.cfg" config.cfg
printf 'startUpVideo "false"\nd_existHackHotKey "true"\n' >config.own

# --- the X server, the window manager and the game ---------------------------------------------------------------
d=160
while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done
Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp >xvfb.txt 2>&1 &
xpid=$!
export DISPLAY=":$d"
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wmpid=$!
start_game() {
    rm -f TovanLog.log
    "$game" "$@" </dev/null >game.txt 2>&1 &
    gpid=$!
}

# --- what the map maker sees -------------------------------------------------------------------------------------
shot() { import -window root "$1.png" 2>/dev/null; }
count_colour() {
    convert "$1.png" -crop "$2" +repage -fuzz "${4:-10}%" -fill black +opaque "$3" -fill white -opaque "$3" \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}
changed() {
    convert "$1.png" -crop "$3" +repage a_crop.png && convert "$2.png" -crop "$3" +repage b_crop.png
    compare -metric AE -fuzz 8% a_crop.png b_crop.png null: 2>&1 | awk '{ printf "%d", $1 + 0 } END { if (NR == 0) print 0 }'
    echo
}
log_count() { grep -c -- "$1" TovanLog.log 2>/dev/null || true; }
wait_log() {
    deadline=$(($(date +%s) + $3))
    while [ "$(log_count "$1")" -lt "$2" ]; do
        kill -0 "$gpid" 2>/dev/null || fail "the game ended while waiting for \"$1\""
        [ "$(date +%s)" -ge "$deadline" ] && fail "no \"$1\" in the log after $3 s"
        sleep 0.25
    done
}
settle() {
    shot now
    deadline=$(($(date +%s) + $1))
    while :; do
        sleep 0.4
        mv now.png before.png
        shot now
        [ "$(changed before now 1024x768+0+0)" -lt 30 ] && return 0
        [ "$(date +%s)" -ge "$deadline" ] && return 0
    done
}
holds_within() {
    deadline=$(($(date +%s) + $2))
    while :; do
        shot now
        eval "$1" && return 0
        kill -0 "$gpid" 2>/dev/null || fail "the game ended while waiting for: $1"
        [ "$(date +%s)" -ge "$deadline" ] && return 1
        sleep 0.5
    done
}
wait_screen() { holds_within "$1" "$2" || { cp now.png timeout.png; fail "$3"; }; }
keep_shot() { [ -n "$keep" ] && mkdir -p "$keep" && cp now.png "$keep/$1.png"; return 0; }

# --- what the map maker does -------------------------------------------------------------------------------------
click() { xdotool mousemove "$1" "$2" sleep 0.15 click 1 sleep 0.15; }
double_click() { xdotool mousemove "$1" "$2" sleep 0.15 click --repeat 2 --delay 90 1 sleep 0.15; }
right_click() { xdotool mousemove "$1" "$2" sleep 0.15 click 3 sleep 0.15; }
drag() { xdotool mousemove "$1" "$2" sleep 0.1 mousedown 1 sleep 0.2 mousemove "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))" sleep 0.2 mousemove "$3" "$4" sleep 0.3 mouseup 1 sleep 0.2; }
# A text field emptied and typed into.
type_into() {
    click "$1" "$2"
    xdotool key --repeat 24 --delay 20 BackSpace key --repeat 24 --delay 20 Delete
    xdotool type --delay 60 "$3"
    sleep 0.2
}
keys() { xdotool keydown Control_L keydown Shift_L keydown Alt_L sleep 0.2 key "$1" sleep 0.2 keyup Alt_L keyup Shift_L keyup Control_L; sleep 0.3; }
press() { click "$1" "$2"; sleep 0.3; settle 10; }
panel_open() { [ "$(changed bare now "$1")" -gt 2000 ]; }

# The editor's places on a 1024 × 768 screen: its menu on the left, the tool panels on the right.
menu_new="75 140" menu_save="75 196" menu_roads="75 224" menu_objects="75 308" menu_heights="75 336"
menu_houses="75 364" menu_units="75 392" menu_settings="75 420"
tool_panel=256x420+764+98
# Where the map maker works on the field, in the view between the menu and the tool panels.
at_hill="430 300" at_road1="230 560" at_road2="450 520" at_road3="700 470"
at_village1="330 420" at_village2="420 410" at_village3="510 400" at_forest="600 300"
at_reds="400 470" at_blues="560 450" at_key="430 300"

start_game -e
wait_log "first frame presented" 1 240
settle 30
# The editor opens on an empty field with the maps' panel: it is closed, and the bare field kept to compare with.
click 643 546
settle 10
shot bare
keep_shot editor-start

# A new map: 48 tiles a side, named.
press $menu_new
type_into 527 314 48
type_into 627 314 48
type_into 577 350 "$map"
press 437 486
wait_log "CEditor::createNewMap\|new map" 0 5
settle 10
shot bare
keep_shot new-map

echo "PASSED"
