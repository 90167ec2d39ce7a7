-- The in-game test suites' map !small_map: no goal of its own, so the battle goes on while a scenario runs.
_G["!small_map"] = {
    Init = function() end,
    update = function(passed) return 0 end,
}
