#!/bin/sh
# The game window ended from outside, in a real X server under a window manager (Xvfb, openbox, xdotool): destroyed
# by another program (xdotool windowclose, an XDestroyWindow) once the main menu has drawn its first frame, closed by
# the window manager (Alt+F4, its WM_DELETE_WINDOW) there, and destroyed again in a battle started with
# "--mission 0". Each time the game must end by itself through its own shut-down: exit code 0, the shut-down's last
# line, no ERROR in the log, at most one warning about the X server's errors, no crash report, and nothing on stderr
# from Xlib's default error handler (which ends the process) or from the sanitizers.
# Arguments: the game program, the checkout's data folder.
set -eu
game="$1"
data="$2"
keep=""
here="$(pwd)"
PATH="/usr/bin:$PATH"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS-null}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER-dummy}"
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done
. "$(dirname "$0")/../support/window_test.sh"
trap stop_all EXIT

# A game root of its own: the data, the game's own start-up script, no start-up clip; the developer start for
# "--mission". The game and its X server start; $gpid is the game.
start_in() {
    stop_all
    cd "$here" && rm -rf "$1" && mkdir -p "$1/data" && cd "$1"
    shift
    for entry in "$data"/*; do ln -s "$entry" "data/$(basename "$entry")"; done
    cp "$data/../config.cfg" config.cfg
    printf 'startUpVideo "false"\nd_existHackHotKey "true"\n' >config.own
    # The desktop bus library SDL opens in a real X server keeps a buffer to the end: not the game's leak.
    printf 'leak:libdbus-1.so\n' >lsan.supp
    export LSAN_OPTIONS="suppressions=$(pwd)/lsan.supp"
    start_display 150
    count_frames_here
    "$game" "$@" </dev/null >game.txt 2>game.err &
    gpid=$!
}
# The game's own window (SDL names the process that owns it).
game_window() {
    deadline=$(($(date +%s) + last_resort))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        id=$(xdotool search --onlyvisible --pid "$gpid" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    fail "the game's window was not found"
}
# The game ends by itself within $2 seconds after $1, and ends well.
ends_well() {
    deadline=$(($(date +%s) + $(at_least_last_resort "$2")))
    while kill -0 "$gpid" 2>/dev/null; do
        [ "$(date +%s)" -ge "$deadline" ] && { cat game.err; fail "$1: the game did not end within $(at_least_last_resort "$2") s"; }
        sleep 0.25
    done
    status=0
    wait "$gpid" || status=$?
    gpid=""
    [ "$status" -eq 0 ] || { cat game.err; fail "$1: the game ended with $status"; }
    grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "$1: no shut-down"
    errors_in_log "$1"
    [ "$(grep -c 'a window that no longer exists' TovanLog.log || true)" -le 1 ] || fail "$1: more than one line about the X errors"
    if grep -E 'X Error|X IO error|Sanitizer|runtime error' game.err; then fail "$1: a report on stderr"; fi
    test -z "$(ls crash 2>/dev/null)" || fail "$1: a crash report was written"
}

# Destroyed at the main menu: the X server answers the frames still drawn to it with errors, and SDL's destruction
# of the window at the shut-down waits for an unmap that never comes unless it is told.
start_in destroyed-menu
wait_log "first frame presented" 1 420
wait_frames 5
xdotool windowclose "$(game_window)"
ends_well "the window destroyed at the main menu" 120

# Closed by the window manager at the main menu: a quit at once.
start_in closed-menu
wait_log "first frame presented" 1 420
wait_frames 5
xdotool windowactivate --sync "$(game_window)" key alt+F4
ends_well "the window closed with Alt+F4 at the main menu" 60

# Destroyed in a battle.
start_in destroyed-battle --mission 0
wait_log "first frame presented" 1 420
grep -q 'CBrenmoor::StartCommandLineMission: "0" starts the map' TovanLog.log || fail "--mission 0 started no battle"
wait_frames 5
xdotool windowclose "$(game_window)"
ends_well "the window destroyed in a battle" 120

stop_all
echo "the game window destroyed at the main menu and in a battle, and closed by the window manager, ended the game cleanly"
