#!/bin/sh
# Plays the first mission as a player does, in a real X server: the game in a window of Xvfb under a small window
# manager (openbox), the mouse and the keys sent through the X server's own input (XTest, by xdotool), the screen
# read back (import). A new commander, the first mission of the eastern campaign, its briefing on screen; squads
# selected by a frame, by a click and by Ctrl+A, sent by a right click, by the orders panel's buttons and by a right
# click on the mini-map, the mini-map's click moving the camera; each rifle squad chosen by its icon in the middle
# panel and kept as a control group, then called back by its digit and sent into a trench piece of its own, then the
# fast speed: the battle won, its result shown and the next
# mission offered. A second run leaves the men where they stand and loses. Neither log may hold an
# error. What the test knows of the game it sees on the screen or reads in the log's own milestones.
# With "second" as its fourth argument the won run goes on: the second mission, chosen in the campaign's mission list,
# its briefing closed by its OK, each squad chosen by its icon and sent at a run by a right click on the mini-map to
# the bridge's eastern end, then the fast speed: the crossing won and both its tasks done; the lost run is left out.
# Arguments: the game program, the checkout's data folder; a folder to keep the screenshots in (optional); "second".
#
# Checks whose screen the game does not show yet are named in WAITING: such a check that fails is reported and the
# run goes on; one that passes is reported too, so that its name can leave the list. The checks: "briefing" (the
# briefing's lines over the battlefield), "minimap-camera" (a click on the mini-map brings the camera over that
# point), "minimap-order" (a right click on the mini-map sends the selection there) and "passive-defeat" (the battle
# without orders is lost), "victory" (the battle fought with these orders is won). None is waiting now.
WAITING="${WAITING-}"
set -eu
game="$1"
data="$2"
keep="${3:-}"
then="${4:-}"
here="$(pwd)"
# ImageMagick and the X tools as Debian installs them; the game's sound on OpenAL's silent device, as the test
# command runs it (a machine without a sound device would log an error).
PATH="/usr/bin:$PATH"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS-null}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER-dummy}"
for tool in Xvfb openbox xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done

trap stop_all EXIT

# --- what the player sees ----------------------------------------------------------------------------------------
. "$(dirname "$0")/../support/window_test.sh"
# A check that may wait for the game: $1 its name in WAITING, then as wait_screen. False when it failed while waiting.
check() {
    name=$1; shift
    case " $WAITING " in
    *" $name "*)
        if holds_within "$1" "$2"; then echo "NOTE: the waiting check \"$name\" passes now: $3"; return 0; fi
        echo "WAITING: \"$name\" does not hold yet: $3"; return 1 ;;
    esac
    wait_screen "$@"
}
keep_shot() { [ -n "$keep" ] && mkdir -p "$keep" && cp now.png "$keep/$1.png"; return 0; }

# --- what the player does ----------------------------------------------------------------------------------------

# The HUD's places on a 1024 × 768 screen.
orders_panel=200x130+815+630     # the right orders panel: empty without a selection
view=1024x500+0+40               # the battlefield between the top bar and the lower panels
panel_shows_orders() { [ "$(count_colour now "$orders_panel" '#DB523D')" -gt 20 ]; }
# The middle panel's squad icons: the selection's squads one beside the other (each slot 58 pixels on), or one large
# icon for a squad alone; their figures are drawn in cream.
icon_slot() { count_colour now "50x56+$((281 + 58 * ($1 - 1)))+632" '#C3BA93' 12; }
squad_icons() {
    case $1 in
    1) [ "$(count_colour now 100x100+285+635 '#C3BA93' 12)" -gt 300 ] && [ "$(icon_slot 3)" -lt 50 ] ;;
    *) [ "$(icon_slot "$1")" -gt 200 ] && [ "$(icon_slot $(($1 + 1)))" -lt 50 ] ;;
    esac
}
# The result box in the middle of the screen, its OK button, and its tasks' lines: green done, red failed.
# The box stands higher while the middle panel is open: its OK's top is at one of two heights, and its lines are as
# far above the OK wherever it stands.
# A result that tells a promotion has more lines above its tasks: its OK stands lower again.
box_ok=547
box_shown() {
    best=0
    for top in 547 507 487; do
        n=$(count_colour now "110x26+456+$top" '#465D88' 8)
        [ "$n" -gt "$best" ] && best=$n && box_ok=$top
    done
    [ "$best" -gt 800 ]
}
tasks_done() { count_colour now "620x200+200+$((box_ok - 207))" '#08A70E' 20; }
tasks_failed() { count_colour now "620x200+200+$((box_ok - 207))" '#D01818' 25; }
# A run from a new game root: the data, the game's own start-up script, no start-up clip.
new_root() {
    stop_all
    cd "$here" && rm -rf "$1" && mkdir -p "$1/data" && cd "$1"
    for entry in "$data"/*; do ln -s "$entry" "data/$(basename "$entry")"; done
    cp "$data/../config.cfg" config.cfg
    # The fast speed runs 12 game steps a frame instead of 3: the battle lasts as long in game time, the test less.
    printf 'startUpVideo "false"\ntl_GameSpeeds 0 1 12\n' >config.own
    start_game
}

# From the start to the first mission's battle, faded in: a new commander, Play, the eastern campaign, Start.
to_first_battle() {
    wait_log "first frame presented" 1 420
    settle 30
    press 441 461   # the new commander's name: Yes
    press 750 563   # the commanders: Choose
    press 511 289   # Play
    press 511 330   # the eastern campaign
    wait_screen '[ "$(count_colour now 260x14+228+234 "#887F5A")" -gt 1500 ]' 20 "the mission list shows no mission chosen"
    keep_shot "$1-missions"
    press 575 543   # Start
    wait_log "init script Ashford" 1 420
    # The fade-in's end sets the battle's own post effect: the third since the load (the load's, the fade's).
    wait_log "Set posteffect: " 3 420
}
# The fast speed from the top bar's button.
fast() {
    shot slow
    click 182 18
    wait_screen '[ "$(changed slow now 30x26+168+5)" -gt 20 ]' 20 "the fast speed's button did not change"
}
# === the second mission, the river crossing, from the mission list =============================================
# The briefing's box with its OK in the middle of the screen.
briefing_box() { [ "$(count_colour now 110x26+456+457 '#465D88' 8)" -gt 800 ]; }
second_mission() {
    # Each battle's fade-in and its end set the post effect "FadeOut" once: the crossing's are those after this count.
    fades=$(grep -c "Set posteffect: FadeOut" TovanLog.log || true)
    press 575 543   # Start: the mission the list offers next
    wait_log "init script Tollbridge" 1 420
    wait_screen briefing_box 420 "the second mission showed no briefing box"
    keep_shot second-briefing
    click 512 470   # the briefing's OK
    wait_screen '! briefing_box' 60 "the briefing's OK did not close it"
    # Every squad: the battery, six rifle squads and the tank; the middle panel shows their icons, opened by its arrow
    # when the first mission left it shut.
    xdotool keydown Control_L sleep 0.2 key a sleep 0.05 key a sleep 0.2 keyup Control_L
    holds_within 'panel_shows_orders && squad_icons 8' 20 || click 512 745
    select_every_squad 8
    keep_shot second-every-squad
    # Each squad alone, chosen by its icon, at a run to the mini-map's point at the bridge's eastern end: sent one by
    # one, each goes to that point and fights its way there; sent as one selection, their places in the formation
    # would fall into the river and leave them standing on the western bank.
    for icon in 307 364 422 480 538 596 654 713; do
        select_every_squad 8
        click "$icon" 660
        wait_screen 'panel_shows_orders && squad_icons 1' 20 "a click on the squad icon at $icon did not select that squad alone"
        xdotool mousemove 99 676; wait_frames 1; xdotool click --repeat 2 --delay 80 3; wait_frames
    done
    fast
    wait_log "Set posteffect: FadeOut" $((fades + 2)) 1800
    wait_screen box_shown 60 "no result box after the second battle"
    keep_shot second-result
    wait_screen '[ "$(tasks_done)" -gt 600 ] && [ "$(tasks_failed)" -lt 100 ]' 5 "the second battle was not won with both its tasks done"
    errors_in_log "the second battle"
    stop_all
    echo "the first two missions played with the mouse and keys in a real window and won passed"
}

# === the battle won with orders alone ===========================================================================
new_root won
to_first_battle won
check briefing '[ "$(count_colour now 700x90+10+90 "#F2E6B4")" -gt 40 ]' 15 "no briefing on the screen" && keep_shot won-briefing
# A click on a man of the first squad selects it: the orders panel shows its buttons; a click on empty ground
# clears the selection again.
click 423 380
wait_screen panel_shows_orders 20 "a click on a man of the first squad selected nobody"
keep_shot won-click
click 880 150
wait_screen '! panel_shows_orders' 20 "a click on empty ground kept the selection"
# A frame round the first squad selects it again.
drag 180 310 640 560
wait_screen panel_shows_orders 20 "a frame round the first squad selected nobody"
keep_shot won-frame
# A right click on open ground: the squad walks there.
shot before_move
right_click 520 250
wait_screen '[ "$(changed before_move now "$view")" -gt 800 ]' 30 "the squad did not move after a right click"
keep_shot won-moving
# The orders panel: Go, then a click on the ground.
click 899 733
shot before_go
click 330 300
wait_screen '[ "$(changed before_go now "$view")" -gt 800 ]' 30 "the squad did not move after the Go button"
# The orders panel: Attack, then a click on the ground ahead: the squad goes there ready to fire.
click 851 733
shot before_attack
click 470 230
wait_screen '[ "$(changed before_attack now "$view")" -gt 800 ]' 30 "the squad did not move after the Attack button"
keep_shot won-attack
# The orders for the fight are given in the pause, as a player does who takes his time over them: the pause
# button, then the middle panel opened by its arrow, which shows the selection's squad icons.
click 880 150
wait_screen '! panel_shows_orders' 20 "a click on empty ground kept the selection"
shot running
click 114 18
wait_screen '[ "$(changed running now 30x26+100+5)" -gt 20 ]' 20 "the pause button did not change"
shot before_panel
click 512 745
wait_screen '[ "$(changed before_panel now 480x120+272+630)" -gt 2000 ]' 20 "the middle panel's arrow did not open it"
# Every squad: Ctrl+A twice, Ctrl held as a player holds it; the middle panel shows an icon for each.
# The game times the double tap by the clock as it takes the keys in, once a frame: on a slow machine a frame can fall
# between the two taps and last longer than a double tap may, and the player then taps twice again, until the
# selection shows or the last resort's deadline.
# $1: the count of squads (default the first mission's four).
select_every_squad() {
    deadline=$(($(date +%s) + last_resort))
    while :; do
        xdotool keydown Control_L sleep 0.2 key a sleep 0.05 key a sleep 0.2 keyup Control_L
        holds_within "panel_shows_orders && squad_icons ${1:-4}" 10 && return 0
        [ "$(date +%s)" -ge "$deadline" ] && break
    done
    cp now.png timeout.png
    fail "Ctrl+A twice did not select every one of the ${1:-4} squads"
}
select_every_squad
keep_shot won-every-squad
# Each rifle squad, chosen by its icon in the middle panel (its squads stand near each other, so the camera that
# follows the icon's click stays over the start), becomes a control group of its own: Ctrl+1, Ctrl+2, Ctrl+3.
group=1
for icon in 364 422 480; do
    select_every_squad
    click "$icon" 660
    wait_screen 'panel_shows_orders && squad_icons 1' 20 "a click on a squad's icon did not select that squad alone"
    xdotool keydown Control_L; wait_frames 1; xdotool key "$group"; wait_frames 1; xdotool keyup Control_L; wait_frames
    group=$((group + 1))
done
select_every_squad
# The mini-map: a click on its trench line (a fifth of the way from the left, a third down) moves the camera over
# the line. The first picture drawn over ground not seen before can take a while in the test build on a busy machine.
shot before_minimap
click 59 644
check minimap-camera '[ "$(changed before_minimap now "$view")" -gt 20000 ] && [ "$(count_colour now 1024x300+0+240 "#56782E" 15)" -gt 60000 ]' 60 \
    "the mini-map click did not bring the camera over the ground there" || true
keep_shot won-trench-line
# A right click there sends them all to the line; the battery keeps that order (its mark is checked once the battle
# runs again).
shot before_order
right_click 59 644
# Two wheel notches out: the line's length from the near end to the far one in view.
xdotool mousemove 600 300; wait_frames 1; xdotool click 5; wait_frames; xdotool click 5; wait_frames
settle 30
keep_shot won-line-in-view
# Each rifle squad, called back by its digit (a single tap selects it and leaves the view where it is), is sent at a
# run (a double right click) into a trench piece of its own, from the far end of the line to the near end.
group=1
for target in "500 200" "502 400" "505 560"; do
    xdotool key "$group"
    wait_screen 'panel_shows_orders && squad_icons 1' 20 "the digit $group did not call back its squad alone"
    xdotool mousemove ${target% *} ${target#* }; wait_frames 1; xdotool click --repeat 2 --delay 80 3; wait_frames
    group=$((group + 1))
done
keep_shot won-trench-orders
# The fast speed ends the pause. The battery's mark leaves its start south of the riflemen's.
fast
check minimap-order '[ "$(changed before_order now 12x10+31+662)" -gt 10 ]' 120 "the battery did not move after a right click on the mini-map"
# The battle at the fast speed until its result: the attack breaks on the line.
wait_log "Set posteffect: FadeOut" 2 900
wait_screen box_shown 60 "no result box after the battle"
keep_shot won-result
if check victory '[ "$(tasks_done)" -gt 300 ]' 5 "the battle was not won: the result shows no task done"; then
    press 512 $((box_ok + 13))   # the result's OK
    wait_screen '[ "$(count_colour now 260x14+228+252 "#887F5A")" -gt 1500 ]' 60 "the next mission is not offered after the victory"
    keep_shot won-next-mission
fi
errors_in_log "the won battle"
[ "$then" = second ] && { second_mission; exit 0; }
stop_all
cd "$here"

# === the battle lost by a player who gives no orders ============================================================
new_root lost
to_first_battle lost
fast
wait_log "Set posteffect: FadeOut" 2 900
wait_screen box_shown 60 "no result box after the lost battle"
keep_shot lost-result
check passive-defeat '[ "$(tasks_done)" -lt 100 ] && [ "$(tasks_failed)" -gt 300 ]' 5 "the battle without orders was not lost: its result shows a task done"
errors_in_log "the lost battle"
stop_all
echo "the first mission played with the mouse and keys in a real window (waiting: ${WAITING:-none}), and lost by a player who gives no orders, passed"
