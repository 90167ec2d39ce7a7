-- The mission on the Kingsford map: the western campaign's vanguard, over the river by the road's bridge, pushes
-- inland along the road, takes the meadow (the map's key point) and holds it for two minutes while the column comes
-- over behind it, all within half an hour; silencing the machine gun on the meadow is a secondary task.
exec_script("TakePlace")

Kingsford = TakePlace.make({
    name = "Kingsford",
    place = {x = 5222, z = -4096, radius = 320},  -- the meadow along the road beyond the bridge
    clearRadius = 700,
    holdFor = 120,
    timeLimit = 1800,
    take = {"kingsford_hold", "IDS_TASK_KINGSFORD_HOLD"},
    secondary = {"kingsford_mg", "IDS_TASK_KINGSFORD_MG", "hmg"},
    briefing = "IDS_BRIEFING_KINGSFORD",
    ground = 61,  -- the height of the ground at the place
})
