-- The mission on the Harrowby map: our squads cross the open fields and take the village (the map's key point)
-- from its garrison within half an hour; knocking out the garrison's tank is a secondary task.
exec_script("TakePlace")

Harrowby = TakePlace.make({
    name = "Harrowby",
    place = {x = 4188, z = -4004, radius = 420},  -- the village's middle and how far it reaches
    timeLimit = 1800,
    take = {"harrowby_take", "IDS_TASK_HARROWBY_TAKE"},
    secondary = {"harrowby_tank", "IDS_TASK_HARROWBY_TANK", "tank_medium"},
    briefing = "IDS_BRIEFING_HARROWBY",
    ground = 61,  -- the height of the ground at the place
})
