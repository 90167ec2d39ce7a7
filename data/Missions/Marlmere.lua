-- The mission on the Marlmere map: the western campaign's men come down to the lake shore and secure the landing
-- ground (the map's key point) from its guard before the weather turns, within twenty minutes; silencing the
-- mortars behind the hamlet is a secondary task.
exec_script("TakePlace")

Marlmere = TakePlace.make({
    name = "Marlmere",
    place = {x = 4192, z = -3952, radius = 256},  -- the landing ground on the shore
    clearRadius = 640,
    timeLimit = 1200,
    take = {"marlmere_take", "IDS_TASK_MARLMERE_TAKE"},
    secondary = {"marlmere_mortars", "IDS_TASK_MARLMERE_MORTARS", "mortar"},
    briefing = "IDS_BRIEFING_MARLMERE",
    ground = 60,  -- the height of the ground at the place
})
