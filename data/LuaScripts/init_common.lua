-- Run once at the end of the game's start-up, after every manager, the interface and the
-- start mode are up. Settings that scripts share go here; the levels and menus load their
-- own scripts. The engine's globals (reloadShaders, dumpState, set_timeout, quit, ...) exist
-- by now.

-- A tester can end a run on its own: TARNVALE_QUIT_AFTER=<seconds of game time>.
local quitAfter = tonumber(os.getenv("TARNVALE_QUIT_AFTER") or "")
if quitAfter ~= nil and quitAfter >= 0 then
    set_timeout("quit()", quitAfter)
end
