# Sourced by the whole-program tests. run_until_frames CMD...: starts the game, waits until it has
# presented its first frame and two more (or ended), then asks it to close with SIGTERM as a window
# manager would. The game counts its frames into frames.txt here (TARNVALE_FRAMES_FILE). A fixed timer
# would race a loaded machine's slow start: a close request that comes before the game listens for it
# kills the game instead, and one that comes before the frames leaves fewer than the test expects.
# Sets $status to the game's exit code; the log is ./TovanLog.log.
run_until_frames() {
    rm -f frames.txt frames.txt.next
    TARNVALE_FRAMES_FILE="$(pwd)/frames.txt" "$@" &
    pid=$!
    waited=0
    while [ "$waited" -lt 4500 ] && kill -0 "$pid" 2>/dev/null; do
        frames=$(cat frames.txt 2>/dev/null || true)
        [ "${frames:-0}" -ge 3 ] && break
        sleep 0.2
        waited=$((waited + 1))
    done
    kill -TERM "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
}
