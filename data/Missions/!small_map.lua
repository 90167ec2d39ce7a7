-- The in-game test suites' map !small_map: no goal of its own and no result, so the battle goes on while the
-- scenarios make, kill and remove units (whichever side is left).
_G["!small_map"] = {
    Init = function() set_auto_check_for_win(false) end,
    update = function(passed) return 0 end,
}
