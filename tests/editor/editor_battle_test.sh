#!/bin/sh
# A battle map made in the map editor from an empty field, as a map maker makes it, then played: the game in a window
# of Xvfb under a small window manager (openbox), every click, drag and key sent through the X server's own input
# (XTest, by xdotool), the screen read back (import). The editor (the developer start's -e) makes a new map, raises a
# hill, paints rock and plants a pine by a click, paints a road, places a village of houses and a forest from a template, names two players and places a squad
# of each, draws both deployment areas and a key point, a zone and a path, plays a camera flight, and saves the map;
# the game then starts it as a battle (--mission), whose log must show its mission script running and no error, and
# whose screen must show the battlefield. What the test knows of the game it sees on the screen or reads in the log's
# own milestones.
# Arguments: the game program, the checkout's data folder; a folder to keep the screenshots in (optional).
set -eu
game="$1"
data="$2"
keep="${3:-}"
here="$(pwd)"
. "$(cd "$(dirname "$0")/../support" && pwd)/window_test.sh"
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
start_display 160
start_game() {
    rm -f TovanLog.log
    count_frames_here
    "$game" "$@" </dev/null >game.txt 2>&1 &
    gpid=$!
}

# The picture $2 (default: the last "now") kept under the name $1.
keep_shot() { [ -n "$keep" ] && mkdir -p "$keep" && cp "${2:-now}.png" "$keep/$1.png"; return 0; }

# --- what the map maker does -------------------------------------------------------------------------------------
# Each step waits for the frames that take it in (the clicks are those of window_test.sh). A stroke of a tool is held
# for a few frames at each point, as the tools work a frame at a time while the button is down.
drag() {
    xdotool mousemove "$1" "$2"; wait_frames 1
    xdotool mousedown 1; wait_frames 4
    xdotool mousemove "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))"; wait_frames 4
    xdotool mousemove "$3" "$4"; wait_frames 4
    xdotool mouseup 1; wait_frames
}
# A text field emptied and typed into, a key a frame (the game reads keys once a frame).
type_into() {
    click "$1" "$2"
    for _ in $(seq 12); do xdotool key BackSpace; wait_frames 1; done
    type_text "$3"
}
# Ctrl+Shift+Alt and a key.
command_key() {
    xdotool keydown Control_L keydown Shift_L keydown Alt_L; wait_frames 1
    xdotool key "$1"; wait_frames 1
    xdotool keyup Alt_L keyup Shift_L keyup Control_L; wait_frames
}
# The editor's menu on the screen (its buttons' blue): gone while a map loads or a question darkens the screen.
editor_shown() { [ "$(count_colour now 110x370+20+145 'srgb(68,91,134)' 6)" -gt 5000 ]; }
value_of() { grep -A4 "name=\"$2\"" "$1" | grep "name=\"$3\"" | head -1 | sed 's/.*value="\([^"]*\)".*/\1/'; }

# The editor's places in the game's window (1024 × 768 under the window manager's title bar).
menu_save="75 215" menu_roads="75 243" menu_objects="75 327" menu_heights="75 355" menu_houses="75 383"
menu_units="75 411" menu_players="75 439"

start_game -e
wait_log "first frame presented" 1 300
wait_screen editor_shown 300 "the editor's menu did not show"
keep_shot editor-start

# A new map from the maps' panel: 48 tiles a side, named.
click 512 565
type_into 527 333 48
type_into 627 333 48
type_into 577 369 "$map"
click 443 505
grep -q "no map is made" TovanLog.log && fail "the new map was refused"
wait_screen editor_shown 120 "the editor's menu did not show after the new map"
# The new map's mini-map stands in its panel at the bottom left, not over the menu's first buttons.
[ "$(count_colour now 100x50+25+150 'srgb(68,91,134)' 6)" -gt 1500 ] || fail "the menu's first buttons are covered"

# A hill: the heights tool at a height above the field's, one stroke.
click $menu_heights
type_into 949 287 220
xdotool key Return
wait_frames
shot flat
drag 430 300 470 300
wait_screen '[ "$(changed flat now 400x300+200+150)" -gt 3000 ]' 60 "the heights stroke raised no hill"
keep_shot hill

# Rock painted with the land-texture tool in one stroke at full strength: the ground under the stroke changes, and the
# brush's square is a frame with the paint showing inside it (it was once a flat yellow square over the ground).
click 75 271
click 790 238
click 783 482
shot unpainted
xdotool mousemove 230 380; wait_frames 1
xdotool mousedown 1; wait_frames 6
for x in 260 290 320 350 380 410; do xdotool mousemove "$x" 380; wait_frames 4; done
# Held still at the stroke's end: each frame lays a twentieth more of the rock there, until it is rock alone.
wait_frames 80
xdotool mouseup 1; xdotool mousemove 600 600; wait_frames
wait_screen '[ "$(changed unpainted now 240x90+200+335)" -gt 3000 ]' 60 "the rock painted nothing"
[ "$(count_colour now 140x140+340+310 'srgb(255,230,102)' 6)" -lt 500 ] || fail "the brush covers the ground it paints"
# Where it was held the ground is the rock's grey under the warm sun (red above green), not grass nor a green tint.
rock_rgb=$(convert now.png -crop 24x24+398+368 +repage -scale 1x1 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
echo "$rock_rgb" | awk '{ exit !($1 > $2 && $3 > 0.6 * $2) }' || fail "the rock painted at full strength shows as $rock_rgb, not as the rock"
keep_shot rock
# A pine placed by a click (no tree spacing: one tree a click) stands where it was clicked: the screen before the click
# already shows the brush's ring, so what changes is the tree, and its crown covers the click (thrown anywhere in the
# brush's square it stood up to the ring away from it), while the ground as far off as the ring stays as it was.
click $menu_objects
click 796 210
xdotool mousemove 560 420; wait_frames 3
shot treeless
xdotool click 1; wait_frames
wait_screen '[ "$(changed treeless now 360x360+380+240)" -gt 1500 ]' 60 "no tree stood in the brush's ring where it was placed"
xdotool mousemove 600 650; wait_frames 3
shot pine_now
at_click=$(changed treeless pine_now 40x40+540+400) off_click=$(changed treeless pine_now 40x40+640+480)
[ "$at_click" -gt 800 ] && [ "$off_click" -lt 100 ] ||
    fail "the pine does not stand at the click ($at_click pixels changed there, $off_click a ring's width off)"
keep_shot pine pine_now

# A road across the field, a house beside it, a forest from a template.
click $menu_roads
click 230 560
click 450 520
click 700 470
right_click 700 470
click $menu_houses
click 330 450
click $menu_objects
click 996 184
click 918 238
click 800 210
shot before_forest
click 620 250
wait_screen '[ "$(changed before_forest now 240x240+500+130)" -gt 3000 ]' 60 "no forest was planted"
keep_shot forest

# Two players of the two nations, a rifle squad of each.
click $menu_players
click 401 535
click 670 458
click 520 494
click 401 535
click 628 535
click $menu_units
click 820 158
click 823 366
click 640 580
click 820 176
click 820 474
click 230 560
shot squads
keep_shot squads squads

# The deployment areas of both sides and a key point on the hill, drawn, named by their kind and saved.
command_key z
drag 640 520 720 520
click 829 385
drag 200 520 280 520
click 996 302
click 930 338
click 829 385
drag 400 250 480 250
click 996 302
click 930 356
click 829 385
click 949 385
shot now
keep_shot areas
xdotool key Escape
wait_frames

# A zone and a path on the mission panel, saved with the map's entities: the zone's ring is drawn on the ground round
# its centre, the first click, through its rim, the second. It lies on the bare grass right of the pine: the pine's
# fronds stir between two pictures, and what changes round the centre must be the zone's alone.
command_key m
click 225 337
shot zoneless
click 840 440
click 920 440
xdotool mousemove 600 700; wait_frames 3
shot zone
red_before=$(count_colour zoneless 240x240+720+320 'srgb(255,0,0)' 45) red_after=$(count_colour zone 240x240+720+320 'srgb(255,0,0)' 45)
[ "$red_after" -gt $((red_before + 150)) ] || fail "the zone's ring is not drawn ($red_before red pixels before it, $red_after after)"
[ "$(changed zoneless zone 40x40+820+420)" -lt 200 ] || fail "the zone is drawn over its centre instead of round it"
keep_shot zone zone
click 225 337
click 480 570
click 560 550
click 660 530
click 351 309
click 351 365
shot now
keep_shot zone-and-path
command_key m

# A camera flight of two points where the view stands, played from its panel: the ground stays in view while it
# flies and after it ends (a view looking straight down once turned the screen into an empty grey sky).
command_key n
click 264 539
click 264 539
shot before_flight
click 264 565
wait_frames 10
shot now
keep_shot flight
[ "$(changed before_flight now 400x200+600+380)" -lt 20000 ] || fail "the camera flight lost the ground from view"
click 452 565
command_key n

# The map saved from the maps' panel, after its question (its box stands over the squads' panel, as on a loaded map).
click $menu_save
click 381 565
click 443 406
wait_log "the map \"$map.mpa\" is saved" 1 60
errors_in_log "the editor"
for ending in .mpa .xml .units .arr .mse _mm.tga; do
    [ -s "data/TacticMaps/$map$ending" ] || fail "the map's file $map$ending was not saved"
done
[ -s "data/Missions/$map.lua" ] || fail "the map got no mission script"
arr="data/TacticMaps/$map.arr"
for area in attack0 defend0 key_point0; do
    size=$(value_of "$arr" "$area" Dimensions)
    [ -n "$size" ] || fail "no area $area was saved"
    awk -v s="$size" 'BEGIN { split(s, d, " "); exit !(d[1] > 0.5) }' || fail "the area $area was saved with the size $size"
done
grep -q 'value="MEZone"' "data/TacticMaps/$map.mse" && grep -q 'value="MEPath"' "data/TacticMaps/$map.mse" ||
    fail "the zone and the path were not saved"
# The zone keeps the centre and the radius its clicks gave (80 pixels apart on the screen), the path its three points.
mse="data/TacticMaps/$map.mse"
zone_centre=$(value_of "$mse" ME_0 Position) zone_radius=$(value_of "$mse" ME_0 Radius)
echo "$zone_centre" | awk '{ exit !(NF == 3 && ($1 != 0 || $3 != 0)) }' || fail "the zone was saved with the centre \"$zone_centre\""
awk -v r="$zone_radius" 'BEGIN { exit !(r > 10) }' || fail "the zone was saved with the radius \"$zone_radius\""
for point in 0 1 2; do
    grep -A8 'name="ME_1"' "$mse" | grep -q "name=\"$point\" value=\"[-0-9]" || fail "the path was saved without its point $point"
done
# The saved mini-map shows the planted trees (dark green texels).
convert "data/TacticMaps/${map}_mm.tga" saved_minimap.png
[ "$(count_colour saved_minimap 171x171+0+0 'srgb(30,70,30)' 1)" -gt 0 ] || fail "the saved mini-map shows no tree"
stop_game
cp TovanLog.log editor-log.txt

# The map as a battle, started from the command line: its script runs, its battlefield shows, its log is clean.
start_game --mission "$map"
wait_log "init script $map" 1 300
# The battlefield fades in: its grass shows over most of the view once it has.
wait_screen '[ "$(count_colour now 1024x500+0+60 "#6FC03A" 30)" -gt 200000 ]' 120 "the battle's screen shows no battlefield"
keep_shot battle
errors_in_log "the battle"
grep -q "Cannot exec script" TovanLog.log && fail "the battle found no mission script"
stop_game
echo "PASSED: the map made in the editor was saved and started as a battle"
