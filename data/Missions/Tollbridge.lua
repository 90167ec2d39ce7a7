-- The mission on the Tollbridge map: the west bank's squads cross the river by the one bridge and take its
-- eastern end (the map's key point) within half an hour; silencing the machine gun that covers the bridge is
-- a secondary task.
exec_script("TakePlace")

Tollbridge = TakePlace.make({
    name = "Tollbridge",
    place = {x = 4158, z = -4096, radius = 256},  -- the bridge's eastern end
    clearRadius = 768,
    timeLimit = 1800,
    takeWith = "infantry",  -- the briefing sends the riflemen over with the tank; the tank alone takes nothing
    take = {"tollbridge_take", "IDS_TASK_TOLLBRIDGE_TAKE"},
    secondary = {"tollbridge_mg", "IDS_TASK_TOLLBRIDGE_MG", "hmg"},
    briefing = "IDS_BRIEFING_TOLLBRIDGE",
    ground = 57,  -- the height of the ground at the place
})
