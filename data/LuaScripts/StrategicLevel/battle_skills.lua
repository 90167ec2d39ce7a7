-- The skills a general may use in a battle handed over from the campaign. The battle's abilities
-- panel offers every skill of "PersonSkills" marked "IsTLExist"; a click calls
-- tl_on_select_person_skill_<skill> with the general's id, and the button stays usable while
-- tl_is_person_skill_enabled_<skill> answers true. A skill used in a battle reloads for its "Time"
-- in campaign days, so it serves once a battle at most. The numbers are ours.

local function general_side(person_id)
    local person = SLPersMan:get_person(person_id)
    if not person then return nil, -1 end
    return person, get_tl_player_id_by_sl_id(person:get_player_id())
end

local function call_support(person_id, skill, kind, reload_days)
    local person, side = general_side(person_id)
    if not person or side < 0 then return end
    set_support_cnt(side, kind, get_support_cnt(side, kind) + 1)
    person:init_skill_reloading(skill, reload_days)
end

-- The march's outriders: one more scouting flight over the battlefield.
function tl_on_select_person_skill_ForcedMarch(person_id)
    call_support(person_id, "ForcedMarch", support_scout, 14)
end

-- The ground prepared before the battle: one more barrage of the side's artillery.
function tl_on_select_person_skill_Entrench(person_id)
    call_support(person_id, "Entrench", support_artillery, 10)
end

-- Neither is of use to a side the battle does not know.
function tl_is_person_skill_enabled_ForcedMarch(person_id)
    local _, side = general_side(person_id)
    return side >= 0
end

function tl_is_person_skill_enabled_Entrench(person_id)
    local _, side = general_side(person_id)
    return side >= 0
end
