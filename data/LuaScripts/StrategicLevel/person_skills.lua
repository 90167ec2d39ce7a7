-- The effects of the persons' skills the computer players use. The bonus actions call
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

-- An agent of the person's player in the city: it opens the city to that player's other skills.
-- A city under a purge hires nobody (add_agent refuses itself).
function sl_set_skill_bonus_HireAgent(person, city)
    person = person_of(person)
    if not person or not city then return end
    city:add_agent(person:get_player_id())
end

-- One technology the city's owner has developed and the thief's player has not, developed at once at home.
function sl_set_skill_bonus_TechnologyTheft(person, city)
    person = person_of(person)
    if not person or not city then return end
    local thief, victim = person:get_player(), player_of_city(city)
    if not thief or not victim then return end
    local tech = victim:get_science():get_random_developed_tech(thief:get_id())
    if tech ~= "" then thief:get_science():fast_develop(tech) end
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
end

-- The attempt on the target's life: the spy's level, ten per cent a level, against the target's guard.
function sl_set_skill_bonus_Assassination(person, target)
    person, target = person_of(person), person_of(target)
    if not person or not target then return end
    person:try_assassinate_person(target, 10.0)
end

-- The watch: the player chooses the skill, then points at a person of another nation; the spy goes to him, and from
-- then on his player sees where the watched one goes (the watch flag and the "WatchMode" timer of the spy's player,
-- which the watched one's plate shows as an eye) for as many days as the skill takes to reload. Each watch counts down
-- the uses the quest "Pool_Watch" asks for.
local kWatchDays = 30

function sl_on_select_person_skill_Watch(person)
    person = person_of(person)
    -- Only the local player aims with the mouse; the map's pointer is his.
    if not person or person:get_player_id() ~= sl_get_my_player_id() then return end
    person:set_select_person_for_skill_state("Watch", "", false)
end

function sl_on_select_target_for_skill_Watch(person, target)
    person, target = person_of(person), person_of(target)
    if not person or not target or target:get_player_id() == person:get_player_id() then return end
    person:create_apply_skill_bonus_action_for_person(target, "Watch", "sl_set_skill_bonus_Watch")
end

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
end

-- The foreign operations in one of our cities are rooted out: the agents, and the skills' timed influences ended now.
function sl_set_skill_bonus_SpecOperation(person, city)
    person = person_of(person)
    if not person or not city then return end
    city:remove_all_agents()
    city:remove_all_skills_influences()
end

-- Every agent in the city is taken, and for a month none can be hired there.
function sl_set_skill_bonus_Purge(person, city)
    person = person_of(person)
    if not person or not city then return end
    city:remove_all_agents()
    city:add_timer("Purge", person:get_player_id(), 30, "", nil)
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
