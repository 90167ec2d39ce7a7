-- The mission on the Ashford map: the defenders hold their line until the attackers' squads are gone.
-- The script counts the squads of both sides, marks its task and ends the battle itself.
Ashford = {}

function Ashford.Init()
    add_mission_task("ashford_hold", "IDS_TASK_ASHFORD_HOLD", 0)
end

function Ashford.update(elapsed)
    local ours, theirs = get_squads_count(0), get_squads_count(1)
    if theirs == 0 then
        set_mission_task_completed("ashford_hold", 100)
        return 1
    end
    if ours == 0 then
        set_mission_task_failed("ashford_hold")
        return 2
    end
    return 0
end
