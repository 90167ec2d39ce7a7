-- Run once at the end of the game's start-up, after every manager, the interface and the
-- start mode are up. Settings that scripts share go here; the levels and menus load their
-- own scripts. The engine's globals (reloadShaders, dumpState, set_timeout, quit, ...) exist
-- by now.

-- The effects of the persons' skills on the strategic map: globals the persons call by name, so
-- they are defined once for every campaign the program plays.
run_game_script("data/LuaScripts/StrategicLevel/person_skills.lua")

-- What a general's skills do in a battle handed over from the campaign.
run_game_script("data/LuaScripts/StrategicLevel/battle_skills.lua")

-- The bonuses of the political systems, called by name when a player's system changes.
run_game_script("data/LuaScripts/StrategicLevel/political_systems.lua")

-- What a click on a city's or a person's name in the campaign's message log and boxes does.
run_game_script("data/LuaScripts/StrategicLevel/message_log_links.lua")

-- The corps of the general who lands from across the sea (the war AI's landing event).
run_game_script("data/LuaScripts/StrategicLevel/landing_from_the_sea.lua")
