# Sourced by the debug tools' whole-program tests. make_game_root DATA: a scratch game root "run" in the
# current folder (made anew, and entered) whose data are the checkout's, linked, but for a start-up
# script of the test's own: data/LuaScripts/init_common.lua holds only a comment, so the test drives the game.
make_game_root() {
    rm -rf run AutoTests && mkdir -p run/data/LuaScripts && cd run
    for entry in "$1"/*; do
        [ "$(basename "$entry")" = LuaScripts ] || ln -s "$entry" "data/$(basename "$entry")"
    done
    for entry in "$1"/LuaScripts/*; do
        [ "$(basename "$entry")" = init_common.lua ] || ln -s "$entry" "data/LuaScripts/$(basename "$entry")"
    done
    printf -- '-- the test drives the game\n' > data/LuaScripts/init_common.lua
}

# make_audit_root ROOT: a game root ROOT over the checkout's data ($data), made anew: the data folders
# linked, a start-up script that quits half a second in (an audit runs before it), and a developer
# configuration of its own.
make_audit_root() {
    rm -rf "$1" && mkdir -p "$1/data/LuaScripts" && (
        cd "$1"
        for entry in "$data"/*; do
            [ "$(basename "$entry")" = LuaScripts ] || ln -s "$entry" "data/$(basename "$entry")"
        done
        printf 'set_timeout("quit()", 0.5)\n' > data/LuaScripts/init_common.lua
        printf 'd_existHackHotKey "true"\nstartUpVideo "false"\n' > config.own
    )
}

# run_audit ROOT NAME [PARAMS]: the audit NAME run by the game ($game) in ROOT, with the test parameters
# when given; its exit code in $status, its report (NAME.log in AutoTests/ beside ROOT) in $report. A run
# that writes no report fails (the caller's `fail`), with the run's output.
run_audit() {
    status=0
    (cd "$1" && timeout 300 "$game" --testName "$2" ${3:+--testParams "$3"} < /dev/null > "$2.txt" 2>&1) || status=$?
    report="$(dirname "$1")/AutoTests/$2.log"
    [ -f "$report" ] || { cat "$1/$2.txt"; fail "$2 wrote no report"; }
}

# suite_root GAME DATA CONFIG LEAF...: for a run of scenario leaves, sets $game, $data, the leaves' paths
# joined for the command line ($paths) and their count ($leaves), and makes the game root (make_game_root)
# with the checkout's configuration, windowed: the test maps are laid out for the game's tile size.
suite_root() {
    game="$1"
    data="$2"
    config="$3"
    shift 3
    paths=""
    for leaf in "$@"; do paths="${paths:+$paths,}$leaf"; done
    leaves=$#
    make_game_root "$data"
    cp "$config" config.cfg
    printf 'wndModeScreen "true"\n' >> config.cfg
}

# run_leaves SECONDS WHAT: the leaves of $paths in one start of the game. Each leaf says how many game
# steps it took (and its fault); the report file's name is the whole list, too long for a file name when
# the list is long, so the verdict is the exit code and these lines: the run fails (the caller's `fail`,
# naming WHAT, "scenario" or the like) when the start fails, when a leaf did not run or names a fault, or
# when a crash report was written.
run_leaves() {
    status=0
    timeout "$1" "$game" --testName "Suite:$paths" < /dev/null > suite.txt 2>&1 || status=$?
    grep ': [0-9]* game steps' suite.txt || true
    if [ "$status" -ne 0 ]; then
        cat suite.txt
        cat ../AutoTests/Suite*.log 2>/dev/null || true
        fail "the ${2}s ended with $status"
    fi
    [ "$(grep -c ': [0-9]* game steps' suite.txt)" -eq "$leaves" ] || { cat suite.txt; fail "not every $2 ran"; }
    if grep -q 'game steps, ' suite.txt; then fail "a $2 names a fault"; fi
    test -z "$(ls crash 2>/dev/null)" || fail "a crash report was written"
}
