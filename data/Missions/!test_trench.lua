-- The in-game test suites' map !test_trench: no goal of its own, so the battle goes on while a scenario runs.
_G["!test_trench"] = {
    Init = function() end,
    update = function(passed) return 0 end,
}
