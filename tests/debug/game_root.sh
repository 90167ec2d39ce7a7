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
