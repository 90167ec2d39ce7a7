-- The mission on the Ashford map: the defenders man the trench line (the map's key point) and hold it until the
-- relief column arrives, or until the attackers' squads are gone while men of ours hold it. The line is lost when the
-- enemy stands in it with none of ours left there, and the battle is lost too when the relief finds nobody of ours in
-- the line; bringing both field guns through is a secondary task. The script owns the result: the attack beaten off
-- from behind the line, with the line left empty, is not yet a battle won (the men may still go in before the relief).
exec_script("Briefing")

Ashford = {}
Ashford.line = {x = 2880, z = -2941, radius = 320}  -- the trench line's middle and how far it reaches
Ashford.relief = 100  -- seconds of game time until the relief column arrives: the attack reaches the line at about 75 s
Ashford.talk = Briefing.of("Ashford", {x = Ashford.line.x, y = 63, z = Ashford.line.z})
Ashford.talk.alarm = {x = Ashford.line.x, z = Ashford.line.z, radius = 900, text = "IDS_ASHFORD_ALARM"}
Ashford.relieved, Ashford.lost = false, 0
-- Updates (2 s each) with theirs alone in the line before it is lost, by the profile's difficulty (easy, normal,
-- hard): an easy battle leaves the player time to win the line back, a hard one none.
Ashford.grace = {[0] = 20, [1] = 5, [2] = 1}

function Ashford.Init()
    set_auto_check_for_win(false)
    local level = get_diff_level and get_diff_level() or 1
    Ashford.lostAfter = Ashford.grace[level] or Ashford.grace[1]
    add_mission_task("ashford_hold", "IDS_TASK_ASHFORD_HOLD", 0)
    add_mission_task("ashford_guns", "IDS_TASK_ASHFORD_GUNS", 1)
    -- The time left until the relief shows in the timer panel.
    add_timer("Ashford.relieved = true", Ashford.relief, 1)
    set_mission_timer("Ashford.relieved = true")
    -- Once the battlefield has faded in.
    add_timer("Ashford.talk.start()", 4, 1)
end

-- The line is lost after `lostAfter` updates (10 s on normal) with theirs in it and none of ours: long enough for
-- men on their way in to count.
function Ashford.lineLost()
    local l = Ashford.line
    if get_units_count(1, l.x, l.z, l.radius, "") > 0 and get_units_count(0, l.x, l.z, l.radius, "") == 0 then
        Ashford.lost = Ashford.lost + 1
    else
        Ashford.lost = 0
    end
    return Ashford.lost >= (Ashford.lostAfter or 5)
end

function Ashford.update(elapsed)
    Ashford.talk.update(elapsed)
    local guns = get_units_count_by_nameid(0, "fieldgun")
    if guns < 2 then set_mission_task_failed("ashford_guns") end
    local ours, theirs = get_squads_count(0), get_squads_count(1)
    local lost = Ashford.lineLost()
    local l = Ashford.line
    local manned = get_units_count(0, l.x, l.z, l.radius, "") > 0
    if manned and (theirs == 0 or Ashford.relieved) then
        set_mission_task_completed("ashford_hold", 100)
        if guns >= 2 then set_mission_task_completed("ashford_guns", 100) end
        Ashford.talk.finish(true)
        return 1
    end
    if ours == 0 or lost or Ashford.relieved then
        set_mission_task_failed("ashford_hold")
        Ashford.talk.finish(false)
        return 2
    end
    return 0
end
