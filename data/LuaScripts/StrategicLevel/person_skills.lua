-- The effects of the persons' skills, and the local player's aiming of his spy's. The bonus actions call
-- sl_set_skill_bonus_<skill> when the person has reached its target, with the person (its id or
-- its script object) and the city's script object, or the target person (id or object);
-- selecting a skill at once calls sl_on_select_person_skill_<skill> with the person.
-- The numbers are ours and modest: a skill tips a city or a person, it does not decide a war.

local function person_of(p)
    if type(p) == "number" then return SLPersMan:get_person(p) end
    return p
end

local function player_of_city(city)
    return SLLevel:get_player(city:get_player_id())
end

-- The local player's spy, once his skill has acted: the skill is done and reloads before it can be used again. The
-- computer players' spies draw their skills day by day by their own rules and are left as they are.
local function used_by_player(person, skill)
    if person:get_player_id() ~= sl_get_my_player_id() then return end
    person:on_skill_success(skill)
    person:set_skill_state(skill, false)
    person:init_skill_reloading(skill)
end

-- An agent of the person's player in the city: it opens the city to that player's other skills.
-- A city under a purge hires nobody (add_agent refuses itself).
function sl_set_skill_bonus_HireAgent(person, city)
    person = person_of(person)
    if not person or not city then return end
    city:add_agent(person:get_player_id())
    used_by_player(person, "HireAgent")
end

-- One technology the city's owner has developed and the thief's player has not, developed at once at home.
function sl_set_skill_bonus_TechnologyTheft(person, city)
    person = person_of(person)
    if not person or not city then return end
    local thief, victim = person:get_player(), player_of_city(city)
    if not thief or not victim then return end
    local tech = victim:get_science():get_random_developed_tech(thief:get_id())
    if tech ~= "" then thief:get_science():fast_develop(tech) end
    used_by_player(person, "TechnologyTheft")
end

-- Half the progress of one technology in the owner's research is lost.
function sl_set_skill_bonus_ScienceSabotage(person, city)
    person = person_of(person)
    if not person or not city then return end
    local victim = player_of_city(city)
    if not victim then return end
    local science = victim:get_science()
    local tech = science:get_random_developing_tech()
    if tech ~= "" then science:rollback_research(tech, 50) end
    used_by_player(person, "ScienceSabotage")
end

-- The attempt on the target's life: the spy's level, ten per cent a level, against the target's guard.
function sl_set_skill_bonus_Assassination(person, target)
    person, target = person_of(person), person_of(target)
    if not person or not target then return end
    person:try_assassinate_person(target, 10.0)
    used_by_player(person, "Assassination")
end

-- The watch: the player chooses the skill, then points at a person of another nation; the spy goes to him, and from
-- then on his player sees where the watched one goes (the watch flag and the "WatchMode" timer of the spy's player,
-- which the watched one's plate shows as an eye) for as many days as the skill takes to reload. Each watch counts down
-- the uses the quest "Pool_Watch" asks for.
local kWatchDays = 30

function sl_set_skill_bonus_Watch(person, target)
    person, target = person_of(person), person_of(target)
    if not person or not target then return end
    target:set_watch_mode_flag(true)
    target:add_timer("WatchMode", person:get_player_id(), kWatchDays, "", nil)
    person:on_skill_success("Watch")
    person:set_skill_state("Watch", false)
    person:init_skill_reloading("Watch")
    local quest = sl_get_quest_tmp_script_params and sl_get_quest_tmp_script_params("Pool_Watch")
    if type(quest) == "table" and type(quest.Watch) == "number" then quest.Watch = quest.Watch - 1 end
end

-- Unrest stirred up; a city already near revolt rises.
function sl_set_skill_bonus_InciteRebellion(person, city)
    person = person_of(person)
    if not person or not city then return end
    city:add_dissent_level(25)
    if city:get_dissent_level() >= 90 then city:start_rebellion(false) end
    used_by_player(person, "InciteRebellion")
end

-- The foreign operations in one of our cities are rooted out: the agents, and the skills' timed influences ended now.
function sl_set_skill_bonus_SpecOperation(person, city)
    person = person_of(person)
    if not person or not city then return end
    city:remove_all_agents()
    city:remove_all_skills_influences()
    used_by_player(person, "SpecOperation")
end

-- Every agent in the city is taken, and for a month none can be hired there.
function sl_set_skill_bonus_Purge(person, city)
    person = person_of(person)
    if not person or not city then return end
    city:remove_all_agents()
    city:add_timer("Purge", person:get_player_id(), 30, "", nil)
    used_by_player(person, "Purge")
end

-- The work of a foreign city slowed: its squads take half as long again for as many days as the skill reloads, then
-- the city works as before (also when it changes hands first: a capture ends the timer and runs its end).
local kSabotageSlowdown = 50
local kSabotageDays = 20

function sl_set_skill_bonus_Sabotage(person, city)
    person = person_of(person)
    if not person or not city then return end
    if not city:has_timer("Sabotage", person:get_player_id()) then
        local factors = city:get_factors()
        factors:set_production_speed(factors:get_production_speed() - kSabotageSlowdown)
        city:add_timer("Sabotage", person:get_player_id(), kSabotageDays, "sl_on_sabotage_over", nil)
    end
    used_by_player(person, "Sabotage")
end

function sl_on_sabotage_over(city)
    if not city then return end
    local factors = city:get_factors()
    factors:set_production_speed(factors:get_production_speed() + kSabotageSlowdown)
end

-- The spy's skills the local player aims on the map. Ticked on the spy's page, each waits for him to point at its
-- target; the spy goes there and the skill's effect above follows. A target is one the computer players' spies would
-- choose for the skill: a city or person of another nation that is not an ally for the skills against a nation (the
-- capital, where its science is, for those against its research), one of his own cities for the skills that root
-- out foreign work there. Any other target is refused, and the map goes on waiting.
local function is_rival(person, player_id)
    if player_id == person:get_player_id() then return false end
    local own = person:get_player()
    return own ~= nil and not own:is_ally(player_id)
end

local function rival_city(person, city)
    return is_rival(person, city:get_player_id())
end

local function own_city(person, city)
    return city:get_player_id() == person:get_player_id()
end

-- The science of a rival's capital, where the skills against his research act.
local function rival_science(person, city)
    if not rival_city(person, city) or not city:is_built("Residence") then return nil end
    local owner = player_of_city(city)
    return owner and owner:get_science()
end

local kSpyCityTargets = {
    HireAgent = { allows = function(person, city) return rival_city(person, city) and not city:has_agent(person:get_player_id()) end },
    TechnologyTheft = { capital = true, allows = function(person, city)
        local science = rival_science(person, city)
        return science ~= nil and science:get_random_developed_tech(person:get_player_id()) ~= "" end },
    ScienceSabotage = { capital = true, allows = function(person, city)
        local science = rival_science(person, city)
        return science ~= nil and science:get_research_list_size() > 0 end },
    Sabotage = { allows = rival_city },
    InciteRebellion = { allows = rival_city },
    SpecOperation = { allows = own_city },
    Purge = { allows = own_city },
}

-- Asked by the map before a city click reaches a skill's hook; a skill without rules here is not refused.
function sl_skill_check_target_city(city, person, skill)
    person = person_of(person)
    local rule = kSpyCityTargets[skill]
    if not rule then return true end
    return person ~= nil and city ~= nil and rule.allows(person, city) == true
end

-- The skills aimed at a person: the Watch at anyone of another nation, an assassination at a rival's person.
local kSpyPersonTargets = {
    Watch = function(person, target) return target:get_player_id() ~= person:get_player_id() end,
    Assassination = function(person, target) return is_rival(person, target:get_player_id()) end,
}

-- Only the local player aims with the mouse; the map's pointer is his.
local function chosen_by_player(person)
    person = person_of(person)
    if person and person:get_player_id() == sl_get_my_player_id() then return person end
    return nil
end

for skill, rule in pairs(kSpyCityTargets) do
    _G["sl_on_select_person_skill_" .. skill] = function(person)
        person = chosen_by_player(person)
        if person then person:set_select_city_for_skill_state(skill, { isOnlyCapital = rule.capital == true }) end
    end
    _G["sl_on_select_target_for_skill_" .. skill] = function(person, city)
        person = person_of(person)
        if not person or not city or not rule.allows(person, city) then return end
        person:create_apply_skill_bonus_action_for_city(city, skill, "sl_set_skill_bonus_" .. skill)
    end
end

for skill, allows in pairs(kSpyPersonTargets) do
    _G["sl_on_select_person_skill_" .. skill] = function(person)
        person = chosen_by_player(person)
        if person then person:set_select_person_for_skill_state(skill, "", false) end
    end
    _G["sl_on_select_target_for_skill_" .. skill] = function(person, target)
        person, target = person_of(person), person_of(target)
        if not person or not target or not allows(person, target) then return end
        person:create_apply_skill_bonus_action_for_person(target, skill, "sl_set_skill_bonus_" .. skill)
    end
end

-- The leader's call in peace time: the cities in his reach calm down. Used at once, then reloads.
function sl_on_select_person_skill_ChiefCall(person)
    person = person_of(person)
    if not person then return end
    local cities = person:get_cities_in_prof_radius("Leader")
    local own = person:get_player_id()
    for _, city in pairs(cities) do
        if city:get_player_id() == own then city:add_dissent_level(-10) end
    end
    person:set_skill_state("ChiefCall", false)
    person:init_skill_reloading("ChiefCall")
end

-- The general raises his city's fortification at once and shows it; it stays while the skill is on.
function sl_on_select_person_skill_AllRoundDefense(person)
    person = person_of(person)
    if not person then return end
    local city = person:get_city()
    if not city or city:get_player_id() ~= person:get_player_id() then return end
    city:fast_build_fortification()
    city:set_fortification_visible(true)
end

function sl_on_cancel_person_skill_AllRoundDefense(person)
    person = person_of(person)
    if not person then return end
    local city = person:get_city()
    if city and city:get_player_id() == person:get_player_id() then city:set_fortification_visible(false) end
end
