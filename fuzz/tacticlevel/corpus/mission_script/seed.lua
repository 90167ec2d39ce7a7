mission = {}
calls = 0
function mission.Init() add_mission_task("hold", "IDS_TASK", 0) end
function mission.update(t) calls = calls + 1 if t > 2 then return 1 end return 0 end
