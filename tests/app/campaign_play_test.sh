#!/bin/sh
# Plays the strategic campaign as a player does, in a real X server: the game in a window of Xvfb under openbox,
# the mouse and the keys through the X server (xdotool), the screen read back (import). From the main menu a new
# commander starts "The war for Northmark"; the general is chosen by his portrait, the camera brought over an enemy
# city by the mini-map, and a right click on the city sends him against it (the war declared by the question's Yes).
# The days run at the fastest speed, the campaign's boxes (chronicle, tasks, offers) answered as they come, until
# the clash is offered; its Battle hands it to the tactical level, where the deployment's box, Enter, every squad
# selected and sent to the key point and the fast speed fight it to its result. Back on the map the battle report
# shows; its OK and more days. Then the game menu's save writes the campaign under a typed name, its load brings it
# back on the day it was saved, and 20 more days run from there; the game menu's Load brings the earlier save back
# over them, the main bar showing its date and money at once and the days stopped; the game menu's exit to the main menu, whose Load
# brings the campaign back once more on the day it was saved, its date and money on the main bar as they were at the
# save, and the camera shows Ulmgrad close by, before the game menu's Quit ends the game; before it the camera goes up
# over the city and then far over the land (the pictures kept for the read-me). What the
# test knows of the game it sees on the screen or reads in the log's own milestones; no script acts for it.
# Arguments: the game program, the checkout's data folder, the stored pictures' folder; a folder to keep the
# screenshots in (optional). Refresh the stored pictures: TARNVALE_TEST_PICTURES_REFRESH=1 and this test.
set -eu
game="$1"
data="$2"
pictures="$3"
keep="${4:-}"
PATH="/usr/bin:$PATH"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS-null}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER-dummy}"
for tool in Xvfb openbox xdotool import convert compare identify; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done

. "$(dirname "$0")/../support/window_test.sh"
trap stop_all EXIT
keep_shot() { [ -n "$keep" ] && mkdir -p "$keep" && cp now.png "$keep/$1.png"; return 0; }
# The mouse wheel turned $2 notches, button $1 (4 down, 5 up): one notch a frame at most counts, so each waits
# until the screen has stopped moving.
wheel() { for _ in $(seq "$2"); do xdotool click "$1"; wait_frames; settle 2; done; }
# The arrow key $1 pressed $2 times, each moving the view a step over the map, waited for as the wheel's notches are.
arrow_key() { for _ in $(seq "$2"); do xdotool key "$1"; wait_frames; settle 2; done; }
# Pixels of the region $1 in the screenshot "now" of the buttons' blue.
button_blue() { count_colour now "$1" '#465D88' 8; }
# The region $1 of "now" compared loosely with the stored picture $2.
looks_like() {
    convert now.png -crop "$1" +repage region.png
    alike region "$pictures/$2" || fail "the screen differs from the stored $2"
}

# A game root of its own: the data, the game's own start-up script, no start-up clip. The fast speeds run more
# game steps a frame, so that the march and the battle last as long in game time and the test less.
rm -rf run && mkdir -p run/data && cd run
# An earlier run's screenshots are not to be taken for this one's.
if [ -n "$keep" ]; then rm -rf "$keep"; fi
# The desktop bus library SDL opens in a real X server keeps a buffer to the end: not the game's leak.
printf 'leak:libdbus-1.so\n' >lsan.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(pwd)/lsan.supp"
for entry in "$data"/*; do ln -s "$entry" "data/$(basename "$entry")"; done
cp "$data/../config.cfg" config.cfg
# The campaign's own save before each battle is kept out, so that the one save the test makes is the panel's only row.
# The wheel may climb far over the map here (the game's own limit stops it a little above the towns), so that
# the last picture shows the land round the inland sea; the view opens at the same closest height as ever.
printf 'startUpVideo "false"\ntl_GameSpeeds 0 1 12\nsl_StrategGameSpeeds 0 2 5 60\nsl_camHLimit 3000 300 0\nsl_AutoSaveBeforeBattle "false"\n' >config.own
start_game

# --- the main menu to the campaign's map -------------------------------------------------------------------------
wait_log "first frame presented" 1 420
settle 30
press 441 461   # the new commander's name: Yes
press 750 563   # the commanders: Choose
wait_screen '[ "$(button_blue 150x20+436+280)" -gt 1500 ]' 20 "no main menu after the commander was chosen"
looks_like 220x350+402+250 mainmenu.png
press 511 289   # Play
wait_screen '[ "$(count_colour now 150x8+436+420 "#516B99" 12)" -gt 800 ]' 20 "the campaigns are not offered"
press 511 430   # The war for Northmark
wait_log "Day#1" 1 420
# The campaign's questions, messages and tasks stand centred above its middle panel, half the panel's height above
# the screen's middle: 92 pixels with the panel open (184 high), 15 with it slid down to its bar (30). `lifted T`
# holds when the test T holds at one of them, which it leaves in $lift for the clicks on the box. The chronicle's
# own box stands in the screen's middle.
lift=0
lifted() { for lift in 92 15; do eval "$1" && return 0; done; lift=0; return 1; }
# The chronicle opens the reign; its OK, then the messages' panel closed.
# Its first entry is dated the second day, a day of game time (180 frames at the normal speed) after the map shows.
chronicle() { [ "$(count_colour now 10x100+326+320 '#D9C498' 10)" -gt 500 ]; }
wait_screen_frames chronicle 600 "the campaign's chronicle did not open it"
keep_shot 01-chronicle
press 511 506
press 808 602
# The campaign's start, one notch of the wheel up and one press of the Up key: the player's capital
# with its walls and towers, its generals with their armies beside it, its fortress, the river running past it into
# the bay north of it, the shore, the roads, the woods and the hills round it (a picture kept for the read-me).
xdotool mousemove 600 300
wheel 5 1
arrow_key Up 1
keep_shot 01b-start
# The capital close by, one step further north: its walls, a general beside them, the river, a road, the woods
# and, at the top, the bay's shore. Then three notches up over it, the land round the capital: both pictures kept
# for the read-me. Each move is undone in turn, so the view comes back to where the campaign opened it.
arrow_key Up 1
keep_shot 01c-capital
arrow_key Down 1
wheel 5 2
keep_shot 01e-start-wide
wheel 4 2
arrow_key Down 1
wheel 4 1
# --- the attack by mouse -----------------------------------------------------------------------------------------
# The second portrait is the general; his orders show on the right panel.
orders_shown() { [ "$(count_colour now 90x40+928+474 '#DB523D' 20)" -gt 20 ]; }
click 355 57
wait_screen orders_shown 20 "the general's portrait did not select him"
# The mini-map: a click on Borovia's nearest city brings the camera over its disc, the screen's middle red.
click 120 616
wait_screen '[ "$(count_colour now 100x100+430+230 "#CD3A3A" 12)" -gt 5000 ]' 20 "the mini-map did not bring the camera over the city"
keep_shot 02-enemy-city
# A right click on the city: at peace with Borovia, the game asks whether to declare the war.
question_at() { [ "$(button_blue 20x10+410+$((456 - lift)))" -gt 100 ] && [ "$(button_blue 20x10+550+$((456 - lift)))" -gt 100 ]; }
question() { lifted question_at; }
# A message's OK.
message_at() { [ "$(button_blue 20x10+530+$((456 - lift)))" -gt 100 ]; }
message() { lifted message_at; }
right_click 480 280
wait_screen question 20 "a right click on the enemy city asked nothing"
keep_shot 03-war-question
looks_like 420x220+302+$((274 - lift)) warquestion.png
press 441 $((461 - lift))   # Yes
# --- the days until the clash ------------------------------------------------------------------------------------
# The fastest speed. The boxes the days bring are answered: the chronicle's OK, a task's Later (or its OK), an offer's
# Yes, a message's OK; until the pre-battle dialog offers the clash with its four buttons.
click 587 16
pre_battle() { [ "$(button_blue 20x10+330+515)" -gt 100 ] && [ "$(button_blue 20x10+640+515)" -gt 100 ]; }
task_at() { [ "$(count_colour now 200x20+412+$((175 - lift)) '#FFFFFF' 5)" -gt 150 ]; }
task() { lifted task_at; }
# A city that yields without a fight asks whether to go there (Proceed, Close), lower than a question: a battle's
# outcome may bring one. The map's own middle panel hidden, it stands at the screen's middle.
gates_at() { [ "$(button_blue 20x10+430+$((462 - lift)))" -gt 100 ] && [ "$(button_blue 20x10+570+$((462 - lift)))" -gt 100 ]; }
gates() { for lift in 0 15 92; do gates_at && return 0; done; lift=0; return 1; }
# A notice of the same kind with its one OK (the capital lost and the court moved, ...).
notice_at() { [ "$(button_blue 20x10+500+$((462 - lift)))" -gt 100 ]; }
notice() { for lift in 0 15 92; do notice_at && return 0; done; lift=0; return 1; }
# Answers the box on the screen "now", if there is one, and takes the mouse off it (a button under the mouse is lit,
# and would no longer be known by its colour).
answer_box() {
    if chronicle; then click 511 506
    elif task; then
        if [ "$(button_blue 20x10+600+$((570 - lift)))" -gt 100 ]; then click 643 $((575 - lift)); else click 511 $((575 - lift)); fi
    elif question; then click 441 $((461 - lift))
    elif message; then click 511 $((461 - lift))
    elif gates; then click 581 $((470 - lift))   # Close
    elif notice; then click 511 $((470 - lift))
    else return 0
    fi
    xdotool mousemove 760 140
}
# The days run by the game's frames (a third of a day each at the fastest speed): the march takes some 60 of them.
xdotool mousemove 760 140
frame_budget 600
while :; do
    shot_in_budget
    kill -0 "$gpid" 2>/dev/null || fail "the game ended while the days ran"
    pre_battle && break
    answer_box
    [ "$spent" -eq 1 ] && { cp now.png timeout.png; fail "no clash was offered in 600 frames"; }
    sleep 1
done
settle 5
keep_shot 04-pre-battle
looks_like 440x60+292+494 prebattle.png
days_before=$(grep -o 'Day#[0-9]*' TovanLog.log | tail -1)
[ "${days_before#Day#}" -ge 5 ] || fail "the clash came before the days ran: $days_before"
# --- the battle ----------------------------------------------------------------------------------------------------
click 359 520   # Battle
wait_log "CTacticLevel::LoadGameFromXml" 1 120
wait_log "runs no mission script" 1 120
# The deployment: its box, then Enter starts the fight.
wait_screen '[ "$(button_blue 20x10+530+441)" -gt 100 ]' 120 "the battle did not open with its deployment's box"
keep_shot 05-deployment
press 511 446
xdotool key Return
wait_frames
# Every squad (Ctrl+A twice) sent by a right click on the mini-map's key point, then the fast speed.
battle_orders() { [ "$(count_colour now 200x130+815+630 '#DB523D' 20)" -gt 20 ]; }
for _ in 1 2 3; do
    xdotool keydown Control_L sleep 0.2 key a sleep 0.05 key a sleep 0.2 keyup Control_L
    holds_within battle_orders 10 && break
done
battle_orders || fail "Ctrl+A twice selected no squad in the battle"
keep_shot 06-battle
right_click 60 646
click 182 18
# The battle to its result: the box of its end, then its OK hands the result back to the campaign.
wait_log "Set posteffect: FadeOut" 2 900
wait_screen '[ "$(button_blue 20x10+530+441)" -gt 100 ]' 120 "no result box after the battle"
keep_shot 07-result
press 511 446
wait_log "CBrenmoor::ResumeStrategicLevel" 1 120
# One story of the battle: the winner the field named is the one the campaign's report names.
wait_log "CBattleManager::finishBattle: the field's winner [0-9]" 1 60
story=$(grep -o "the field's winner [0-9-]*, the report's winner [0-9-]*" TovanLog.log | grep -v "winner -1," | head -1)
field=$(echo "$story" | sed "s/the field's winner \([0-9-]*\),.*/\1/")
told=$(echo "$story" | sed "s/.*the report's winner //")
[ -n "$story" ] && [ "$field" = "$told" ] || fail "the battle's field and its report tell two stories: $story"
# The battle report on the map: who fought, the losses; its OK.
report() { [ "$(count_colour now 300x40+362+215 '#FFE699' 15)" -gt 200 ] && [ "$(button_blue 20x10+300+549)" -gt 100 ]; }
wait_screen report 60 "no battle report back on the map"
keep_shot 08-report
press 351 554
# --- more days -------------------------------------------------------------------------------------------------------
days_after=$(grep -o 'Day#[0-9]*' TovanLog.log | tail -1)
frame_budget 300
until [ "$(grep -o 'Day#[0-9]*' TovanLog.log | tail -1 | tr -d 'Day#')" -ge $((${days_after#Day#} + 5)) ]; do
    shot_in_budget
    kill -0 "$gpid" 2>/dev/null || fail "the game ended while the days ran on"
    # Another clash is resolved automatically, and its report closed.
    if pre_battle; then click 567 520; xdotool mousemove 760 140
    elif report; then click 351 554; xdotool mousemove 760 140
    else answer_box
    fi
    [ "$spent" -eq 1 ] && fail "the days did not run on after the battle"
    sleep 1
done
# --- the campaign saved in the game menu's panel, loaded back, and 20 days on from it ----------------------------
# The pause, and whatever box the last days brought (a box that opens as the pause is clicked takes the click). "||"
# toggles, so it is clicked only while the main bar shows the days running: a pressed button's top edge is dark.
edge() { convert now.png -crop 16x2+"$1"+5 +repage -colorspace gray -scale 1x1! -format '%[fx:int(255*u)]' info: 2>/dev/null || echo 0; }
stop_pressed() { [ "$(edge 480)" -lt "$(edge 512)" ]; }
# Boxes can come one after another while the nation falls (towns yield, the court moves, tasks fail): each closed
# box lets the days run until the next. So the pause is clicked as soon as a frame shows no box, not after the screen
# has stood still (which the running date never lets it do), and the days count as stopped once "||" shows pressed
# on two looks a moment apart with no box between. What each look saw is told if the days never stop.
stop_the_days() {
    stop_seen=""
    stopped_once=0
    for _ in $(seq 60); do
        xdotool mousemove 760 140
        wait_frames 2
        shot now
        if pre_battle; then stop_seen="$stop_seen clash"; stopped_once=0; click 567 520
        elif report; then stop_seen="$stop_seen report"; stopped_once=0; click 351 554
        elif chronicle || task || question || message || gates || notice; then
            stop_seen="$stop_seen box"; stopped_once=0; answer_box
        elif stop_pressed; then
            [ "$stopped_once" -eq 1 ] && return 0
            stop_seen="$stop_seen stopped"; stopped_once=1; settle 3
        else stop_seen="$stop_seen running"; stopped_once=0; click 492 16
        fi
    done
    cp now.png timeout.png
    fail "the days could not be stopped (each look: $stop_seen; the log's day: $(grep -o 'Day#[0-9]*' TovanLog.log | tail -1))"
}
stop_the_days
# The main bar's date and money as the campaign is saved, for the loads of that save to show again.
cp now.png before-save.png
main_bar_as_saved() { [ "$(changed now before-save 300x30+636+0)" -le 30 ]; }
game_menu() { [ "$(button_blue 150x20+436+533)" -gt 1500 ]; }
# The main bar's Menu until the game menu shows. On a busy machine the pause can take a frame longer than the screen
# takes to look still, and a day that still passes may bring a box, which takes the click instead: the box is
# answered as it comes, as a player answers it, the days stopped again and Menu clicked once more.
open_game_menu() {
    deadline=$(($(date +%s) + last_resort))
    while :; do
        click 143 16
        xdotool mousemove 760 140
        holds_within game_menu 30 && break
        [ "$(date +%s)" -ge "$deadline" ] && { cp now.png timeout.png; fail "the game menu did not open"; }
        stop_the_days
    done
    settle 10
}
# The panel's Save (or Load) and Cancel, which lie beside the game menu, not under it.
panel() { [ "$(button_blue 20x10+330+554)" -gt 100 ] && [ "$(button_blue 20x10+640+554)" -gt 100 ]; }
open_game_menu
keep_shot 09-game-menu
press 511 293   # Save the campaign
wait_screen panel 20 "the game menu's save opened no panel"
keep_shot 10-save-panel
looks_like 420x440+302+164 savepanel.png
# The name field has the keys; Return saves under its name.
type_text north
xdotool key Return
wait_log 'StrategicSession::saveToFile: ".*north.sav" saved on Day#' 1 60
saved=$(grep -o 'north.sav" saved on Day#[0-9]*' TovanLog.log | tail -1 | sed 's/.*Day#//')
wait_screen game_menu 20 "the game menu did not come back after the save"
press 511 343   # Load: the one save is chosen as the panel opens
wait_screen panel 20 "the game menu's load opened no panel"
keep_shot 11-load-panel
click 382 559
wait_log 'StrategicSession::loadFromFile: ".*north.sav" loaded on Day#' 1 60
loaded=$(grep -o 'north.sav" loaded on Day#[0-9]*' TovanLog.log | tail -1 | sed 's/.*Day#//')
[ "$loaded" -eq "$saved" ] || fail "the campaign saved on day $saved came back on day $loaded"
# Days counted from the load's line on, so none of the days before the load counts for after it.
day_since_load() {
    day=$(sed -n '/north.sav" loaded on Day#/,$p' TovanLog.log | grep -o 'Day#[0-9]*' | tail -1 | tr -d 'Day#')
    echo "${day:-0}"
}
settle 5
keep_shot 12-loaded
click 587 16   # the fastest speed again
xdotool mousemove 760 140
frame_budget 600
until [ "$(day_since_load)" -ge $((saved + 20)) ]; do
    shot_in_budget
    kill -0 "$gpid" 2>/dev/null || fail "the game ended while the loaded campaign ran"
    if pre_battle; then click 567 520; xdotool mousemove 760 140
    elif report; then click 351 554; xdotool mousemove 760 140
    else answer_box
    fi
    [ "$spent" -eq 1 ] && { cp now.png timeout.png; fail "the loaded campaign did not run 20 days from day $saved"; }
    sleep 1
done
# --- the earlier save loaded from the game menu over the later game: the main bar shows it at once ----------------
stop_the_days
main_bar_as_saved && fail "the main bar shows the same date and money 20 days on"
press 143 16    # Menu
wait_screen game_menu 20 "the game menu did not open"
press 511 343   # Load
wait_screen panel 20 "the game menu's load opened no panel"
click 382 559
wait_log 'StrategicSession::loadFromFile: ".*north.sav" loaded on Day#' 2 60
xdotool mousemove 760 140
settle 5
keep_shot 12b-earlier-loaded
main_bar_as_saved || fail "the earlier save loaded from the game menu leaves the main bar at the later game's date and money"
# The days stood at the save and stand after its load, "||" pressed: no day passes.
stop_pressed || fail "the main bar does not show the days stopped after the earlier save's load"
sleep 3
last=$(grep -n 'north.sav" loaded on Day#' TovanLog.log | tail -1 | cut -d: -f1)
tail -n +"$last" TovanLog.log | grep -q "Day#$((saved + 1))" && fail "the days ran on after the earlier save's load under a stopped main bar"
# --- the game menu's exit to the main menu, and the save loaded from there ----------------------------------------
stop_the_days
open_game_menu
press 511 493   # Exit to the main menu
wait_screen question 20 "the exit to the main menu asked nothing"
click 441 $((461 - lift))   # Yes
xdotool mousemove 760 140
wait_screen '[ "$(button_blue 150x20+436+280)" -gt 1500 ]' 30 "no main menu after the exit"
press 511 341   # Load: the one save is chosen as the panel opens
wait_screen panel 20 "the main menu's load opened no panel"
keep_shot 13-main-menu-load
looks_like 420x440+302+164 mainmenuload.png
# The loose comparison passes a title half as long: the white of "Saved campaigns and battles" is counted too.
[ "$(count_colour now 400x30+312+170 '#FFFFFF')" -gt 1100 ] || fail "the main menu's panel is not titled for the campaigns' saves"
click 382 559   # Load
wait_log 'StrategicSession::loadFromFile: ".*north.sav" loaded on Day#' 3 120
again=$(grep -o 'north.sav" loaded on Day#[0-9]*' TovanLog.log | tail -1 | sed 's/.*Day#//')
[ "$again" -eq "$saved" ] || fail "the campaign saved on day $saved came back from the main menu on day $again"
settle 5
keep_shot 14-loaded-from-main-menu
main_bar_as_saved || fail "the save loaded from the main menu shows another date and money on the main bar"
# Loaded from the main menu the campaign waits, paused, for the player: no day passes after the load.
last=$(grep -n 'north.sav" loaded on Day#' TovanLog.log | tail -1 | cut -d: -f1)
tail -n +"$last" TovanLog.log | grep -q "Day#$((saved + 1))" && fail "the campaign loaded from the main menu ran on instead of waiting paused"
# --- the map's pictures -------------------------------------------------------------------------------------------
# At the normal speed the mini-map brings the camera back over Ulmgrad (whoever holds it now); one notch of the
# wheel takes it up to where the game's own limit would stop it, the town among its roads and woods. Then the
# mini-map brings it over the inland sea and the rest of the wheel far up, the shores and the land round them; the
# days stopped again, then a port's coast close by.
click 524 16    # the normal speed
click 120 616
settle 10
xdotool mousemove 600 300
wheel 5 1
keep_shot 15-city
click 98 676
settle 10
xdotool mousemove 600 300
wheel 5 10
keep_shot 16-land
click 492 16    # the pause
settle 5
# The start lies inland, far from any shore: the mini-map brings the camera over Harrowgate's coast, and the wheel
# back down near a town's reach, its port and lighthouse on the shore, the hills behind it, its river, roads and woods.
click 75 661
settle 10
xdotool mousemove 600 300
wheel 4 8
keep_shot 17-shore
# --- the game menu's Quit ------------------------------------------------------------------------------------------
open_game_menu
press 511 543   # Quit
wait_screen question 20 "Quit asked nothing"
final_click 441 $((461 - lift))   # Yes
status=0
deadline=$(($(date +%s) + last_resort))
while kill -0 "$gpid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.25; done
kill -0 "$gpid" 2>/dev/null && fail "the game did not end after Quit"
wait "$gpid" || status=$?
gpid=""
[ "$status" -eq 0 ] || fail "the game ended with $status"
grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no shut-down"
errors_in_log "the campaign"
test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
stop_all
echo "the campaign played with the mouse from the main menu through an attack, its battle, a save, its load, 20 days, its load from the main menu to Quit passed"
