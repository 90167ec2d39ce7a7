-- What the campaigns' missions tell and show the player (run by their scripts with exec_script): the briefing's
-- lines in the mission's own message area with their voice-overs one after another, a mark over the goal (a gold
-- star on the mini-map), the task button blinking while the tasks are new, an arrow from a tank the player drives
-- to the goal, a warning line when our men come under fire or the enemy nears the place the mission names, and
-- the closing line and voice of a battle won or lost.
Briefing = {}
Briefing.quietTime = 45  -- seconds of game time between two warnings

-- Makes the table `talk` a mission's briefing and returns it. Its fields: lines (text keys, in order), voices
-- (voice-over file names, in order), won and lost ({text key, voice-over file name} each), goal ({x, y, z} in
-- world units, y the ground's height there; none when absent), alarm ({x, z, radius, text}: the place whose
-- nearing enemy the player is warned of, with the text key of that warning; none when absent).
function Briefing.make(talk)
    talk.told, talk.over, talk.mark, talk.arrow = false, false, -1, false
    talk.men, talk.quiet = -1, 0

    -- The mission's own message area, made the mission's default for its lines. Making it again changes
    -- nothing in an area that is there.
    function talk.area()
        add_msg_area("mission", 0.03, 0.14, 20, 6, "", 0xFFF2E6B4)
        set_ex_params_for_msg_area("mission", true, 1, 0, false, 0)
        set_def_msg_area("mission")
    end

    -- The lines, the voices, the mark and the blinking button; once.
    function talk.start()
        if talk.told then return end
        talk.told = true
        talk.area()
        for _, key in ipairs(talk.lines) do add_msg(key) end
        play_sound_q(table.concat(talk.voices, "|"), 0)
        local g = talk.goal
        if g then talk.mark = add_indicator(g.x, g.y, g.z, 2) end
        set_tasks_question_blink(true)
    end

    -- A warning in the mission's area, at most one in Briefing.quietTime seconds of game time.
    function talk.warn(key)
        if talk.quiet > 0 then return end
        talk.quiet = Briefing.quietTime
        add_msg(key)
    end

    -- Every update (elapsed: the game time since the last, in seconds): the warnings once the briefing is told,
    -- and the arrow to the goal while the player drives a tank, gone when he leaves it.
    function talk.update(elapsed)
        -- A battle loaded from its save goes on with this table as it was, but the load has emptied the
        -- screen of message areas: without the mission's own its lines would fall to the engine's.
        if talk.told then talk.area() end
        if talk.over then return end
        -- The first call after loading brings a time far beyond the game's: it is not counted.
        if elapsed and elapsed < 1000 then talk.quiet = talk.quiet - elapsed end
        local men = get_units_count(0, 0, 0, 0, "")
        if talk.told then
            if talk.men >= 0 and men < talk.men then talk.warn("IDS_UNDER_FIRE") end
            local a = talk.alarm
            if a and get_units_count(1, a.x, a.z, a.radius, "") > 0 then talk.warn(a.text) end
        end
        talk.men = men
        local g = talk.goal
        if not g then return end
        local driving = get_dc_fuel() >= 0
        if driving and not talk.arrow then add_arrow_to_pos(g.x, g.y, g.z) end
        if not driving and talk.arrow then kill_arrow() end
        talk.arrow = driving
    end

    -- The battle's result (true: won): the mission's voices stop and the closing line is said; once.
    function talk.finish(won)
        if talk.over then return end
        talk.over = true
        set_tasks_question_blink(false)
        if talk.mark >= 0 then remove_indicator(talk.mark) end
        if talk.arrow then kill_arrow() end
        clear_mission_sounds()
        local closing = won and talk.won or talk.lost
        add_msg(closing[1])
        play_sound(closing[2])
    end

    return talk
end

-- The briefing of the map `name` as the first campaign words it: the text keys "IDS_<NAME>_BRIEFING" and
-- "IDS_<NAME>_GOAL" with the voice-overs "<name>_briefing.wav" and "<name>_goal.wav", and "_VICTORY" and
-- "_DEFEAT" for the result; goal as Briefing.make takes it.
function Briefing.of(name, goal)
    local key, file = "IDS_" .. string.upper(name) .. "_", string.lower(name) .. "_"
    return Briefing.make({
        lines = {key .. "BRIEFING", key .. "GOAL"},
        voices = {file .. "briefing.wav", file .. "goal.wav"},
        won = {key .. "VICTORY", file .. "victory.wav"},
        lost = {key .. "DEFEAT", file .. "defeat.wav"},
        goal = goal,
    })
end
