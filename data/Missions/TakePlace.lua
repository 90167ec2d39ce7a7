-- The rules of the missions whose goal is a place to take (run by their scripts with exec_script). Such a
-- mission is won when the local player's men stand at the place with no enemy near it (for as long as the mission
-- asks them to hold it), or when the enemy's squads are gone; lost when the local player's squads are gone or the
-- time allowed has passed (the result then says the time ran out). A secondary
-- task is done once the enemy has no unit of a given row left. The briefing shows once the battlefield has
-- faded in: its box, where the game has message boxes, and its lines and voices with a mark over the place
-- (Briefing.lua).
exec_script("Briefing")

TakePlace = {}
-- The time allowed on easy, normal and hard, as a share of the mission's own.
TakePlace.timeFactor = {[0] = 1.5, [1] = 1, [2] = 0.75}

-- Makes the mission table `m` such a mission and returns it. Its fields: name (the table's global name, the
-- map's base name), place {x, z, radius} in world units, clearRadius (no enemy within it; the place's radius
-- when absent), holdFor (seconds of game time the place must be held; none when absent), timeLimit (seconds of
-- game time), take {task name, text key}, takeWith (the kind of squad, its row's "Type" such as "infantry", whose
-- men must stand at the place: a tank alone does not hold ground the briefing gives to the riflemen; any kind
-- when absent), secondary {task name, text key, "Units" row}, briefing (the argument-string record), ground (the ground's height at the place). Its lines and
-- voices are those Briefing.of names after the map, their goal the place.
function TakePlace.make(m)
    m.clock, m.late, m.held = 0, false, 0
    m.clearRadius = m.clearRadius or m.place.radius
    local lateCode = m.name .. ".late = true"
    m.talk = Briefing.of(m.name, {x = m.place.x, y = m.ground, z = m.place.z})

    function m.Init()
        -- The mission's own rules below end it; the level's check (one side left, every key point held for
        -- thirty seconds) would end it by a key point the enemy holds from the start.
        set_auto_check_for_win(false)
        -- The time allowed by the profile's difficulty: half as much again on easy, a quarter less on hard.
        local level = get_diff_level and get_diff_level() or 1
        m.ownLimit = m.ownLimit or m.timeLimit
        m.timeLimit = m.ownLimit * (TakePlace.timeFactor[level] or 1)
        add_mission_task(m.take[1], m.take[2], 0)
        add_mission_task(m.secondary[1], m.secondary[2], 1)
        -- The time left shows in the timer panel.
        add_timer(lateCode, m.timeLimit, 1)
        set_mission_timer(lateCode)
        add_timer(m.name .. ".brief()", 4, 1)
    end

    function m.brief()
        if show_msg_box_ht and get_string then
            show_msg_box_ht({ids = m.briefing, title = get_string("IDS_BRIEFING")})
        end
        m.talk.start()
    end

    function m.taken()
        local p = m.place
        return get_units_count(0, p.x, p.z, p.radius, m.takeWith or "") > 0 and get_units_count(1, p.x, p.z, m.clearRadius, "") == 0
    end

    function m.update(elapsed)
        -- The first call after loading brings a time far beyond the game's: it is not counted.
        if elapsed >= 1000 then elapsed = 0 end
        m.clock = m.clock + elapsed
        m.talk.update(elapsed)
        local second = m.secondary
        if not is_mission_task_completed(second[1]) and get_units_count_by_nameid(1, second[3]) == 0 then
            set_mission_task_completed(second[1], 100)
        end
        if m.taken() then m.held = m.held + elapsed else m.held = 0 end
        if get_squads_count(1) == 0 or (m.held > 0 and m.held >= (m.holdFor or 0)) then
            set_mission_task_completed(m.take[1], 100)
            m.talk.finish(true)
            return 1
        end
        local beaten = get_squads_count(0) == 0
        if beaten or m.late or m.clock >= m.timeLimit then
            set_mission_task_failed(m.take[1])
            m.talk.finish(false)
            if beaten then return 2 end
            -- Our men still stand: the result says the time ran out, not that they were driven off.
            return 2, "IDS_MISSION_TIME_OUT"
        end
        return 0
    end

    return m
end
