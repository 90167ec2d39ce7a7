# Sourced by the whole-program tests. run_until_frames CMD...: starts the game, waits until its log
# says the first frame was presented (or the game ended), lets it draw two seconds more, then asks it
# to close with SIGTERM as a window manager would. A fixed timer would race a loaded machine's slow
# start: a close request that comes before the game listens for it kills the game instead.
# Sets $status to the game's exit code; the log is ./TovanLog.log.
run_until_frames() {
    "$@" &
    pid=$!
    waited=0
    while [ "$waited" -lt 900 ] && kill -0 "$pid" 2>/dev/null; do
        grep -q 'first frame presented' TovanLog.log 2>/dev/null && break
        sleep 0.2
        waited=$((waited + 1))
    done
    sleep 2
    kill -TERM "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
}
