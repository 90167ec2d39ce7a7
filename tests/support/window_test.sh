# Helpers of the tests that play the game in a real X server and read its screen back (Xvfb, xdotool, ImageMagick).
# Sourced by those scripts, which define `game` (the program start_game runs); the game's process id is kept in `gpid`.

# Reports the failure with the log's tail, keeps the screenshots when asked ($keep), and ends the test.
fail() {
    echo "FAILED: $*"
    [ -f TovanLog.log ] && tail -40 TovanLog.log
    [ -n "$keep" ] && mkdir -p "$keep" && cp ./*.png "$keep/" 2>/dev/null
    exit 1
}
shot() { import -window root "$1.png" 2>/dev/null; }
# Pixels of the region $2 (WxH+X+Y) of picture $1 within $4 % (default 10) of the colour $3.
count_colour() {
    convert "$1.png" -crop "$2" +repage -fuzz "${4:-10}%" -fill black +opaque "$3" -fill white -opaque "$3" \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}
# Pixels that differ (beyond 8 % of each channel) between the same region of two pictures.
changed() {
    convert "$1.png" -crop "$3" +repage a_crop.png && convert "$2.png" -crop "$3" +repage b_crop.png
    compare -metric AE -fuzz 8% a_crop.png b_crop.png null: 2>&1 | awk '{ printf "%d", $1 + 0 } END { if (NR == 0) print 0 }'
    echo
}
# Waits (up to $2 seconds) until the condition $1 holds on a fresh screenshot "now"; true when it did.
# Each helper's deadline has a name of its own: a caller's loop keeps its own "deadline" across the waits it calls.
holds_within() {
    screen_deadline=$(($(date +%s) + $2))
    while :; do
        shot now
        eval "$1" && return 0
        kill -0 "$gpid" 2>/dev/null || fail "the game ended while waiting for: $1"
        [ "$(date +%s)" -ge "$screen_deadline" ] && return 1
        sleep 0.5
    done
}
# A wait that fails the test ends at the later of its own deadline and this one: on a machine loaded three times
# over, the sanitizer build draws a frame a second or slower, and a screen that a step shows in a second alone can take
# minutes there. The deadline only ends a test whose screen never comes; a screen that comes ends the wait at once.
last_resort=240
at_least_last_resort() { if [ "$1" -gt "$last_resort" ]; then echo "$1"; else echo "$last_resort"; fi; }
# The same, failing the test with the message $3 when the condition never holds.
wait_screen() { holds_within "$1" "$(at_least_last_resort "$2")" || { cp now.png timeout.png; fail "$3"; }; }
# Waits (up to $3 seconds, or the last resort's) for the log to hold the text $1 at least $2 times. A load waits
# minutes: the sanitizer build beside other tests on a busy two-core machine takes that long to start or load a battle.
wait_log() {
    log_deadline=$(($(date +%s) + $(at_least_last_resort "$3")))
    while [ "$(cat TovanLog.log 2>/dev/null | grep -c -- "$1" || true)" -lt "$2" ]; do
        kill -0 "$gpid" 2>/dev/null || fail "the game ended while waiting for \"$1\""
        [ "$(date +%s)" -ge "$log_deadline" ] && fail "no \"$1\" in the log after $(at_least_last_resort "$3") s"
        sleep 0.25
    done
}
# The game started from the current folder writes the count of the frames it has presented to frames.txt there.
count_frames_here() {
    rm -f frames.txt frames.txt.next
    TARNVALE_FRAMES_FILE="$(pwd)/frames.txt"
    export TARNVALE_FRAMES_FILE
}
frames() { n=$(cat "$TARNVALE_FRAMES_FILE" 2>/dev/null || true); echo "${n:-0}"; }
# Waits until the game has presented $1 (default 2) frames more than it had: what was sent to it before is taken in
# and drawn, however slowly the machine runs it. Frames stop while a battle loads, which takes minutes in the
# sanitizer build on a busy machine: the last resort's deadline here is that long.
wait_frames() {
    target=$(($(frames) + ${1:-2}))
    frames_deadline=$(($(date +%s) + 900))
    while [ "$(frames)" -lt "$target" ]; do
        kill -0 "$gpid" 2>/dev/null || fail "the game ended while it was waited for to draw"
        [ "$(date +%s)" -ge "$frames_deadline" ] && fail "the game drew no frame in 900 s"
        sleep 0.05
    done
}
# What the game's own clock brings (the next day, a box dated on it) comes after a count of the game's frames, each
# its steps of game time, however slowly the machine draws them; so the waits for it count frames, not seconds.
# `frame_budget N` gives the wait N frames from now; `frame_budget_spent` then holds once the game has drawn them, or
# when it has drawn none for 900 s (a game that hangs).
frame_budget() {
    budget_end=$(($(frames) + $1))
    budget_seen=$(frames)
    budget_stall=$(($(date +%s) + 900))
}
frame_budget_spent() {
    budget_now=$(frames)
    if [ "$budget_now" -ne "$budget_seen" ]; then
        budget_seen=$budget_now
        budget_stall=$(($(date +%s) + 900))
    fi
    [ "$budget_now" -ge "$budget_end" ] || [ "$(date +%s)" -ge "$budget_stall" ]
}
# A fresh screenshot "now", with $spent 1 when the budget had run out before it was taken (else 0).
shot_in_budget() {
    spent=0
    frame_budget_spent && spent=1
    shot now
}
# Waits until the condition $1 holds on a fresh screenshot "now", for at most $2 of the game's frames; fails with
# the message $3 when it never does.
wait_screen_frames() {
    frame_budget "$2"
    while :; do
        shot_in_budget
        eval "$1" && return 0
        kill -0 "$gpid" 2>/dev/null || fail "the game ended while waiting for: $1"
        [ "$spent" -eq 1 ] && { cp now.png timeout.png; fail "$3 (in $2 frames)"; }
        sleep 0.5
    done
}
# Waits (up to $1 seconds) until two screenshots a moment apart show the same screen; the last one is "now".
# Every wait counts the clock's seconds: a screenshot of a busy screen can take seconds of its own.
settle() {
    shot now
    still_deadline=$(($(date +%s) + $1))
    while :; do
        sleep 0.4
        mv now.png before.png
        shot now
        [ "$(changed before now 1024x768+0+0)" -lt 30 ] && return 0
        [ "$(date +%s)" -ge "$still_deadline" ] && return 0
    done
}
# Any ERROR line in the game's log fails the run.
errors_in_log() {
    if awk -F'\t' '$3 == "ERROR"' TovanLog.log | grep -q .; then
        awk -F'\t' '$3 == "ERROR"' TovanLog.log
        fail "$1: the log holds errors"
    fi
}


xpid="" wmpid="" gpid=""
stop_all() {
    if [ -n "$gpid" ]; then kill "$gpid" 2>/dev/null || true; wait "$gpid" 2>/dev/null || true; fi
    if [ -n "$wmpid" ]; then kill "$wmpid" 2>/dev/null || true; fi
    if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
    gpid="" wmpid="" xpid=""
}
# --- the X server, the window manager and the game ---------------------------------------------------------------
# An X server on the first free display from $1 on, with a window manager; DISPLAY names it.
# Two tests starting at once can both find the same display free: the server that loses it exits, and its test
# must not talk to the winner's. So a test waits for its own server's word that it is ready (it writes its display
# number to fd 9 then) and takes the next free display when its server died instead.
start_display() {
    d=$1
    for _ in $(seq 20); do
        while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done
        rm -f xready.txt
        Xvfb ":$d" -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>xready.txt >xvfb.txt 2>&1 &
        xpid=$!
        for _ in $(seq 300); do
            [ -s xready.txt ] && break
            kill -0 "$xpid" 2>/dev/null || break
            sleep 0.1
        done
        [ -s xready.txt ] && break
        kill "$xpid" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
        d=$((d + 1))
    done
    [ -s xready.txt ] || fail "no X server could be started (the last: $(tail -1 xvfb.txt))"
    export DISPLAY=":$d"
    openbox >/dev/null 2>&1 &
    wmpid=$!
}
start_game() {
    start_display 140
    count_frames_here
    "$game" </dev/null >game.txt 2>&1 &
    gpid=$!
}

# --- what the player does ---------------------------------------------------------------------------------------
# Each move, press and release waits for the frames that take it in: the game sees the pointer over what it clicks
# (a button lights under it), and the click is handled and drawn before the next step looks at the screen.
click_button() { xdotool mousemove "$1" "$2"; wait_frames 1; xdotool click "$3"; wait_frames; }
click() { click_button "$1" "$2" 1; }
# A click that ends the game (the last question's Yes): the game takes in the pointer, and after the click no frame
# comes to wait for; the caller waits for the process to end.
final_click() { xdotool mousemove "$1" "$2"; wait_frames 1; xdotool click 1; }
right_click() { click_button "$1" "$2" 3; }
drag() {
    xdotool mousemove "$1" "$2"; wait_frames 1
    xdotool mousedown 1; wait_frames 1
    xdotool mousemove "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))"; wait_frames 1
    xdotool mousemove "$3" "$4"; wait_frames 1
    xdotool mouseup 1; wait_frames
}
# Types the letters and digits $1, a key a frame, as the game reads its keys once a frame.
type_text() {
    for key in $(printf '%s' "$1" | sed 's/./& /g'); do xdotool type "$key"; wait_frames 1; done
    wait_frames
}
# Clicks a menu button and waits for the screen to show what it opened.
press() { click "$1" "$2"; settle 10; }

# Compares the screenshot $1 loosely with the stored picture $2: both in blocks of 8 × 8 pixels, the average colours
# within 10 %, at most a tenth of the blocks differing. With TARNVALE_TEST_PICTURES_REFRESH set the screenshot
# becomes the stored picture.
alike() {
    if [ -n "${TARNVALE_TEST_PICTURES_REFRESH-}" ]; then
        convert "$1.png" -strip "$2" && echo "NOTE: $2 stored anew" && return 0
    fi
    [ -f "$2" ] || { echo "no stored picture $2"; return 1; }
    convert "$1.png" -scale 12.5% a_blocks.png && convert "$2" -scale 12.5% b_blocks.png
    differ=$(compare -metric AE -fuzz 10% a_blocks.png b_blocks.png null: 2>&1 | awk '{ printf "%d", $1 + 0 }')
    total=$(identify -format '%[fx:w*h]' a_blocks.png)
    [ "${differ:-$total}" -le $((total / 10)) ] || { echo "$1 differs from $2 in $differ of $total blocks"; return 1; }
}
