-- The mission on the Ashford map: the defenders hold their line until the attackers' squads are gone.
-- The script counts the squads of both sides, marks its tasks and ends the battle itself; knocking out the
-- attackers' tank is a secondary task. The briefing (Briefing.lua) marks the trench line's key point.
exec_script("Briefing")

Ashford = {}
Ashford.talk = Briefing.of("Ashford", {x = 4096, y = 67, z = -4096})  -- the trench line's key point, on the ground

function Ashford.Init()
    add_mission_task("ashford_hold", "IDS_TASK_ASHFORD_HOLD", 0)
    add_mission_task("ashford_tank", "IDS_TASK_ASHFORD_TANK", 1)
    -- Once the battlefield has faded in.
    add_timer("Ashford.talk.start()", 4, 1)
end

function Ashford.update(elapsed)
    Ashford.talk.update()
    if not is_mission_task_completed("ashford_tank") and get_units_count_by_nameid(1, "tank_medium") == 0 then
        set_mission_task_completed("ashford_tank", 100)
    end
    local ours, theirs = get_squads_count(0), get_squads_count(1)
    if theirs == 0 then
        set_mission_task_completed("ashford_hold", 100)
        Ashford.talk.finish(true)
        return 1
    end
    if ours == 0 then
        set_mission_task_failed("ashford_hold")
        Ashford.talk.finish(false)
        return 2
    end
    return 0
end
