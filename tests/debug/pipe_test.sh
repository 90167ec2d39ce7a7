#!/bin/sh
# The real game, headless, from a scratch game root whose configuration opens the debug pipe: the
# developer's client sends a chunk and reads its result, then sends the line that quits the game, which
# ends with exit code 0 and removes its socket. Without the configuration nothing listens.
# Arguments: the game program, the client, the checkout's data folder.
set -eu
game="$1"
client="$2"
data="$3"
fail() { echo "FAILED: $*"; exit 1; }
. "$(cd "$(dirname "$0")" && pwd)/game_root.sh"
. "$(cd "$(dirname "$0")/../app" && pwd)/close_after_frames.sh"

make_game_root "$data"
printf 'wndModeScreen "true"\nstartUpVideo "false"\ng_NeedDebugPipe "true"\n' > config.cfg
# A runtime folder of the run's own (a short path: a socket's must fit 108 bytes).
XDG_RUNTIME_DIR="$(mktemp -d /tmp/tvpipe-XXXXXX)"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
socket="$XDG_RUNTIME_DIR/tarnvale/debug.sock"

timeout 300 "$game" > game.txt 2>&1 &
pid=$!
# The game answers at its next frame once its start-up has opened the pipe.
answer=""
for i in $(seq 1 600); do
    if answer=$("$client" --timeout 2000 'return 6 * 7, dbx_enable_dbgvis ~= nil' 2>/dev/null); then break; fi
    kill -0 "$pid" 2>/dev/null || { cat game.txt; fail "the game ended before it answered"; }
    sleep 0.2
done
[ "$answer" = "$(printf 'ok\n42\ntrue')" ] || { kill "$pid"; fail "the answer was: $answer"; }
# A fault of the chunk is told to the client, and the game goes on.
set +e
bad=$("$client" 'error("from the pipe")')
bad_status=$?
set -e
[ "$bad_status" -eq 1 ] || { kill "$pid"; fail "an error exits the client with $bad_status"; }
case "$bad" in error:*"from the pipe"*) ;; *) kill "$pid"; fail "the error answer was: $bad" ;; esac
"$client" 'quit()' > /dev/null || { kill "$pid"; fail "the quit line was not answered"; }
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat game.txt; fail "the game ended with $status"; }
grep -q 'the debug pipe listens on' TovanLog.log || fail "the pipe's opening is not logged"
grep -q 'CBrenmoor::AllGameDone return true' TovanLog.log || fail "no shut-down"
test ! -e "$socket" || fail "the socket was left behind"
[ "$(awk -F'\t' '$3 == "ERROR"' TovanLog.log | grep -c 'from the pipe')" -eq 1 ] || fail "the chunk's error is not logged once"

# Off by default: the game starts and is closed as a window manager closes it, and no socket appears meanwhile.
cd .. && mkdir -p off && cd off && make_game_root "$data"
printf 'wndModeScreen "true"\nstartUpVideo "false"\n' > config.cfg
run_until_frames timeout 300 "$game"
[ "$status" -eq 0 ] || fail "the game without the pipe ended with $status"
test ! -e "$socket" || fail "a socket was made though the configuration did not ask for it"
! grep -q 'the debug pipe listens' TovanLog.log || fail "the pipe opened though the configuration did not ask for it"
echo "the debug pipe answered, quit the game with exit code 0, and stayed shut when not asked for"
