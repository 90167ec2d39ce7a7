# Helpers of the tests that play the game in a real X server and read its screen back (Xvfb, xdotool, ImageMagick).
# Sourced by those scripts, which define `fail` (report and end the test) and keep the game's process id in `gpid`.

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
# The same, failing the test with the message $3 when the condition never holds.
wait_screen() { holds_within "$1" "$2" || { cp now.png timeout.png; fail "$3"; }; }
