-- The in-game test suites' map !test_map_small: no goal of its own, so the battle goes on while a scenario runs.
_G["!test_map_small"] = {
    Init = function() end,
    update = function(passed) return 0 end,
}
