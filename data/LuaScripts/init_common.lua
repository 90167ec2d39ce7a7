-- Run once at the end of the game's start-up, after every manager, the interface and the
-- start mode are up. Settings that scripts share go here; the levels and menus load their
-- own scripts. The engine's globals (reloadShaders, dumpState, set_timeout, quit, ...) exist
-- by now.

-- A tester can end a run on its own: TARNVALE_QUIT_AFTER=<seconds of game time>.
local quitAfter = tonumber(os.getenv("TARNVALE_QUIT_AFTER") or "")
if quitAfter ~= nil and quitAfter >= 0 then
    set_timeout("quit()", quitAfter)
end

-- A tester can start a battle on a map at once: TARNVALE_START_MAP=<map name>, e.g. "ashford".
-- It starts once the menu has come up (start_battle is the tactical level's).
local startMap = os.getenv("TARNVALE_START_MAP")
if startMap ~= nil and startMap ~= "" and start_battle ~= nil then
    set_timeout("start_battle(" .. string.format("%q", startMap) .. ")", 0.2)
end
