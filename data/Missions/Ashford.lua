-- The mission on the Ashford map: the defenders hold their line until the attackers' squads are gone.
-- The level's own check ends the battle when one side has nobody left who fights; once the mission
-- library counts squads, the script ends it itself and marks the task.
Ashford = {}

local function squads(player)
    if get_squads_count then return get_squads_count(player) end
    return nil
end

function Ashford.Init()
    add_mission_task("ashford_hold", "IDS_TASK_ASHFORD_HOLD", 0)
end

function Ashford.update(elapsed)
    local ours, theirs = squads(0), squads(1)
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
