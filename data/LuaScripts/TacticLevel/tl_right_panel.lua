-- The right orders panel of the battle (data/Interface/Overlays/tl_hud.overlay). Each unit state of the
-- panel names one of these functions when it is entered; a function lays out the panel's numbered
-- buttons with set_button(index, material base name, tool-tip key, command), indices 0 to 9 in two
-- rows of five. Attack, go, hold and stop are the panel's own fixed buttons, so no state repeats them.

local function order(index, command)
    set_button(index, "tl_rp_" .. command, "IDS_TL_ORDER_" .. string.upper(command), command)
end

local function infantry()
    order(0, "supressive_fire")
    order(1, "run")
    order(2, "march")
    order(3, "ambush")
    order(4, "patrol")
end

function activate_common()
    order(0, "patrol")
    order(1, "rotate")
end

function activate_common_patrol()
    order(0, "patrol")
end

function activate_soldier_common()
    infantry()
end

function activate_soldier()
    infantry()
    order(5, "grenades")
end

function activate_officer()
    infantry()
    order(5, "binocular")
end

function activate_tank()
    order(0, "patrol")
    order(1, "rotate")
end

function activate_truck_aagun()
    order(0, "airfire")
end

-- The rocket launchers and field cannons have no orders of their own yet.
function activate_jet_cannon() end
function activate_cannon() end

function activate_machinegun()
    order(0, "ambush")
end

function activate_mortar()
    order(0, "ammo_ofg")
    order(1, "ammo_gas")
    order(2, "noattack")
end

function activate_howitzer()
    order(0, "ammo_ofg")
    order(1, "ammo_smoke")
    order(2, "ammo_gas")
    order(3, "noattack")
end

function activate_antitank_cannon()
    order(0, "ammo_ofg")
    order(1, "ammo_bb")
end

function activate_cavalry()
    order(0, "run")
    order(1, "march")
    order(2, "patrol")
end

function activate_balloon()
    order(0, "balloon")
end
