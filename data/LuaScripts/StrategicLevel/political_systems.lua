-- The bonuses of the political systems. A player's switch calls sl_set_political_bonus_<system> with
-- the player and false for the system it leaves (still its current one), then with true for the
-- system it takes (already current). The numbers are the system's "Params" under "PoliticalSystems"
-- in the game parameters, the same the politics hint shows: persons who share the system's views hire
-- for "Cheaper" per cent less, persons of its dissident views for "Dearer" per cent more.

local function set_political_bonus(system, player, taking)
    if not player then return end
    local own, dissident = 1.0, 1.0
    if taking then
        own = (100 - SLLevel:get_politic_param(system, "Cheaper")) / 100
        dissident = (100 + SLLevel:get_politic_param(system, "Dearer")) / 100
    end
    player:set_person_political_cost_factor(system, own)
    local dissidents = player:get_politic_bloc("Dissidents")
    for i = 1, dissidents.Count do
        player:set_person_political_cost_factor(dissidents[i], dissident)
    end
end

for _, system in ipairs({"Communism", "Fascism", "Monarchism", "Oligarchism", "Anarchism", "Socialism", "Democracy"}) do
    _G["sl_set_political_bonus_" .. system] = function(player, taking) set_political_bonus(system, player, taking) end
end
