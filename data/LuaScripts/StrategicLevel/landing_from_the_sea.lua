-- The general who lands from across the sea against a player who holds most of the map. The war
-- AI calls these by name: the first gives him his corps before he lands, the second runs once
-- after the battle he opens at the port.

-- A corps strong enough to take a weak port and hold it for a while: riflemen with machine guns,
-- a field battery and a few medium tanks brought over by ship.
local corps = "rifleman_allies|4 hmg|1 mortar|1 tank_medium|2"

function sl_add_squads_to_american_general(general)
    local army = general:get_army()
    -- A general coming back after a lost landing brings a fresh corps, not the remnant of the last.
    army:remove_all_squads()
    army:add_squads(corps, "sl_add_squads_to_american_general")
end

-- He stays where the battle left him, a person of the Neutral side like any other; the campaign
-- has nothing to change about him afterwards.
function sl_after_battle_american_general_update()
end
