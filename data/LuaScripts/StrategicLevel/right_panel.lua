-- The strategic HUD's order panel (data/Interface/Overlays/sl_hud_panels.overlay). Each state of the panel calls one
-- of these functions when it is entered; a function lays out the panel's twelve buttons with
-- set_button(index, picture base, tool-tip key, action), indices 0 to 11 in two columns of six.
-- The states act on the action names: the person's orders, the city's pages and the squad types of an age.
-- A squad button's action lists squad types separated by "|"; the first that has a template for the player's
-- nation is built. The pictures are "sl_rp_" + a name of Materials/sl_panels.mat.

local function button(index, picture, action)
    set_button(index, "sl_rp_" .. picture, "IDS_SL_RP_" .. string.upper(picture), action)
end

local function squad(index, picture, types)
    set_button(index, "sl_rp_" .. picture, "IDS_SL_RP_SQUAD", types)
end

function Activate_person()
    button(0, "move", "move")
    button(1, "attack", "attack")
    button(2, "stop", "stop")
    button(3, "guard_mode", "guard_mode")
    button(4, "fortification", "fortification")
    button(5, "main_person", "set_main_person")
    button(6, "dismiss_person", "dismiss_person")
end

function Activate_city()
    button(0, "person", "person")
    button(1, "tech_basic", "tech_basic")
    button(2, "tech_1", "tech_1")
    button(3, "tech_2", "tech_2")
    button(4, "tech_3", "tech_3")
    button(5, "tech_4", "tech_4")
    button(6, "dismiss_squad", "dismiss_squad")
end

function Activate_fort()
    button(0, "guard_mode", "guard_mode")
end

local function back()
    button(11, "back", "back")
end

-- The squads each age's page offers, button by button from the top: the picture and the squad types.
local AGE_SQUADS = {
    B = {{"squad_infantry", "rifleman|rifles"}, {"squad_infantry", "officer"}, {"squad_support", "gunner|mg"},
         {"squad_armour", "cavalry"}},
    [1] = {{"squad_infantry", "flamer"}, {"squad_support", "hmg|mortar"}},
    [2] = {{"squad_artillery", "fieldgun|howitzer"}, {"squad_armour", "tanks|tank_medium"}},
    [3] = {{"squad_air", "planes|plane_fighter"}, {"squad_air", "plane_scout"}},
    [4] = {{"squad_air", "plane_bomber"}, {"squad_support", "aa_truck"}},
}

local function age_page(age)
    for i, entry in ipairs(AGE_SQUADS[age]) do
        squad(i - 1, entry[1], entry[2])
    end
    back()
end

function Activate_techB() age_page("B") end
function Activate_tech1() age_page(1) end
function Activate_tech2() age_page(2) end
function Activate_tech3() age_page(3) end
function Activate_tech4() age_page(4) end
