-- The mission on the Tollbridge map: the west bank's squads cross the river by the one bridge and take its
-- eastern end. Won when our men stand at the bridge's eastern end with no enemy near it, or when the enemy's
-- squads are gone; lost when ours are gone or half an hour of game time has passed. Silencing the machine gun
-- that covers the bridge is a secondary task.
Tollbridge = {
    -- The bridge's eastern end (the map's key point), in world units, and how near counts as standing there.
    bridgeEnd = {x = 4158, z = -4096, radius = 256},
    clearRadius = 768,  -- no enemy within this of the bridge's end
    timeLimit = 1800,   -- seconds of game time
    clock = 0,
    late = false,
}

function Tollbridge.Init()
    add_mission_task("tollbridge_take", "IDS_TASK_TOLLBRIDGE_TAKE", 0)
    add_mission_task("tollbridge_mg", "IDS_TASK_TOLLBRIDGE_MG", 1)
    -- The time left shows in the timer panel.
    add_timer("Tollbridge.late = true", Tollbridge.timeLimit, 1)
    set_mission_timer("Tollbridge.late = true")
    -- The briefing, where the game has message boxes.
    if show_msg_box_ht and get_string then
        show_msg_box_ht({ids = "IDS_BRIEFING_TOLLBRIDGE", title = get_string("IDS_BRIEFING")})
    end
end

function Tollbridge.bridgeTaken()
    local e = Tollbridge.bridgeEnd
    return get_units_count(0, e.x, e.z, e.radius, "") > 0 and get_units_count(1, e.x, e.z, Tollbridge.clearRadius, "") == 0
end

function Tollbridge.update(elapsed)
    -- The first call after loading brings a time far beyond the game's: it is not counted.
    if elapsed < 1000 then Tollbridge.clock = Tollbridge.clock + elapsed end
    if not is_mission_task_completed("tollbridge_mg") and get_units_count_by_nameid(1, "hmg") == 0 then
        set_mission_task_completed("tollbridge_mg", 100)
    end
    if get_squads_count(1) == 0 or Tollbridge.bridgeTaken() then
        set_mission_task_completed("tollbridge_take", 100)
        return 1
    end
    if get_squads_count(0) == 0 or Tollbridge.late or Tollbridge.clock >= Tollbridge.timeLimit then
        set_mission_task_failed("tollbridge_take")
        return 2
    end
    return 0
end
