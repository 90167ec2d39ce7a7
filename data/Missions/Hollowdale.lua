-- The mission on the Hollowdale map, the western campaign's last: its men drive up the vale past the village that
-- bars it and take the far ridge (the map's key point) within half an hour; silencing the machine gun in the
-- village is a secondary task.
exec_script("TakePlace")

Hollowdale = TakePlace.make({
    name = "Hollowdale",
    place = {x = 5734, z = -4096, radius = 320},  -- the crest of the far ridge
    clearRadius = 450,  -- the mortars behind the crest do not hold it
    timeLimit = 1800,
    takeWith = "infantry",  -- the briefing sends the riflemen up; the tank alone takes nothing
    take = {"hollowdale_take", "IDS_TASK_HOLLOWDALE_TAKE"},
    secondary = {"hollowdale_mg", "IDS_TASK_HOLLOWDALE_MG", "hmg"},
    briefing = "IDS_BRIEFING_HOLLOWDALE",
    ground = 58,  -- the height of the ground at the place
})
