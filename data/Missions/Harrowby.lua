-- The mission on the Harrowby map: our squads cross the open fields and take the village from its garrison.
-- Won when our men stand in the village with no enemy left in it, or when the enemy's squads are gone; lost
-- when ours are gone or half an hour of game time has passed. Knocking out the garrison's tank is a secondary
-- task.
Harrowby = {
    -- The village's middle (the map's key point), in world units, and how far the village reaches.
    village = {x = 4188, z = -4004, radius = 420},
    timeLimit = 1800,  -- seconds of game time
    clock = 0,
    late = false,
}

function Harrowby.Init()
    add_mission_task("harrowby_take", "IDS_TASK_HARROWBY_TAKE", 0)
    add_mission_task("harrowby_tank", "IDS_TASK_HARROWBY_TANK", 1)
    -- The time left shows in the timer panel.
    add_timer("Harrowby.late = true", Harrowby.timeLimit, 1)
    set_mission_timer("Harrowby.late = true")
    -- The briefing, where the game has message boxes.
    if show_msg_box_ht and get_string then
        show_msg_box_ht({ids = "IDS_BRIEFING_HARROWBY", title = get_string("IDS_BRIEFING")})
    end
end

function Harrowby.villageTaken()
    local v = Harrowby.village
    return get_units_count(0, v.x, v.z, v.radius, "") > 0 and get_units_count(1, v.x, v.z, v.radius, "") == 0
end

function Harrowby.update(elapsed)
    -- The first call after loading brings a time far beyond the game's: it is not counted.
    if elapsed < 1000 then Harrowby.clock = Harrowby.clock + elapsed end
    if not is_mission_task_completed("harrowby_tank") and get_units_count_by_nameid(1, "tank_medium") == 0 then
        set_mission_task_completed("harrowby_tank", 100)
    end
    if get_squads_count(1) == 0 or Harrowby.villageTaken() then
        set_mission_task_completed("harrowby_take", 100)
        return 1
    end
    if get_squads_count(0) == 0 or Harrowby.late or Harrowby.clock >= Harrowby.timeLimit then
        set_mission_task_failed("harrowby_take")
        return 2
    end
    return 0
end
