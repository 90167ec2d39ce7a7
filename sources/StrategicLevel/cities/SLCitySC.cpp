/** @file SLCitySC.cpp The cities' script methods, registered in their fixed order. */
#include "StrategicLevel/cities/SLCitySC.h"

#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLArmySC.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/faces/SLArmyInfoFace.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/script/SLScriptValues.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/maths/MathUtil.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

// Flag bits of a city that scripts set; saves keep the word: never renumber.
constexpr uint32_t kInstantSquadFlag = 1;
// Each flag is a single bit, so one can change while the others stay as they are: a word of 5 has
// both production flags on (1 + 4) and the influence immunity off.
constexpr uint32_t kInstantBuildingFlag = 4;
constexpr uint32_t kInfluenceImmunityFlag = 8;
// The place a script gets for an object without a city.
constexpr float kNowhere = -111.0f;

// Changes one bit and leaves the rest of the word alone, so repeated calls do no harm. With word 5
// and bit 4, off gives 5 & ~4 = 1, and on again gives 1 | 4 = 5.
void setBit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }

// The nil has to come from the script manager. While the world has none, the caller gets a
// default-made LuaObject, so the getters can return the result without a check of their own.
LuaPlus::LuaObject nil(const SLCityWorld& world)
{
    ScriptMgr::ScriptManager* scripts = world.scripts();
    return scripts ? scripts->createNilObject() : LuaPlus::LuaObject();
}

// Wraps a narrow string as a script value, with the same fallback as nil() when there is no script
// manager.
LuaPlus::LuaObject text(const SLCityWorld& world, const std::string& value)
{
    ScriptMgr::ScriptManager* scripts = world.scripts();
    return scripts ? scripts->createStringObject(value) : LuaPlus::LuaObject();
}

// The by-name methods translate here and then make the same politics call as the ones that take an
// index, so both kinds reach the same value.
int systemIndex(const std::string& name) { return CPoliticSystem::getSystemId(name); }
// Mind the words: what scripts call a bloc is looked up with getFactionId, while the script
// methods with "faction" in their name take a political system and go through systemIndex. Mixing
// up the two helpers compiles, since both turn a string into an int.
int blocOf(const std::string& name) { return CPoliticSystem::getFactionId(name); }

}  // namespace

// Only the world is kept here. Managers, faces and lookups are asked from it anew in each call, so
// one that is absent now may be there later, and the methods test the pointers they get.
SLCitySC::SLCitySC(SLCityWorld& world) : m_world(world)
{
    trackObjects(true);
    // Scripts and saved overlays know the methods in this order.
    registerMethod("get_id", this, &SLCitySC::get_id);
    registerMethod("get_player_id", this, &SLCitySC::get_player_id);
    registerMethod("set_player_id", this, &SLCitySC::set_player_id);
    registerMethod("get_name", this, &SLCitySC::get_name);
    registerMethod("get_name_w", this, &SLCitySC::get_name_w);
    registerMethod("get_zone_name_w", this, &SLCitySC::get_zone_name_w);
    registerMethod("get_pos", this, &SLCitySC::get_pos);
    registerMethod("get_type", this, &SLCitySC::get_type);
    registerMethod("infect", this, &SLCitySC::infect);
    registerMethod("stop_epidemic", this, &SLCitySC::stop_epidemic);
    registerMethod("get_factors", this, &SLCitySC::get_factors);
    registerMethod("add_agent", this, &SLCitySC::add_agent);
    registerMethod("has_agent", this, &SLCitySC::has_agent);
    registerMethod("remove_agent", this, &SLCitySC::remove_agent);
    registerMethod("remove_all_agents", this, &SLCitySC::remove_all_agents);
    registerMethod("add_timer", this, &SLCitySC::add_timer);
    registerMethod("remove_timer", this, &SLCitySC::remove_timer);
    registerMethod("has_timer", this, &SLCitySC::has_timer);
    registerMethod("is_neutral", this, &SLCitySC::is_neutral);
    registerMethod("get_persons_in_zone", this, &SLCitySC::get_persons_in_zone);
    registerMethod("migrate_capital_to", this, &SLCitySC::migrate_capital_to);
    registerMethod("set_instant_squad_production_flag", this, &SLCitySC::set_instant_squad_production_flag);
    registerMethod("set_instant_building_production_flag", this, &SLCitySC::set_instant_building_production_flag);
    registerMethod("get_real_life_quality", this, &SLCitySC::get_real_life_quality);
    registerMethod("add_person_to_queue", this, &SLCitySC::add_person_to_queue);
    registerMethod("set_flashing", this, &SLCitySC::set_flashing);
    registerMethod("get_week_industry_income", this, &SLCitySC::get_week_industry_income);
    registerMethod("is_sea_city", this, &SLCitySC::is_sea_city);
    registerMethod("has_borders_on", this, &SLCitySC::has_borders_on);
    registerMethod("get_army", this, &SLCitySC::get_army);
    registerMethod("get_constructing_squads_count", this, &SLCitySC::get_constructing_squads_count);
    registerMethod("dismiss_selected_squads", this, &SLCitySC::dismiss_selected_squads);
    registerMethod("set_influences_immunity_flag", this, &SLCitySC::set_influences_immunity_flag);
    registerMethod("get_influences_immunity_flag", this, &SLCitySC::get_influences_immunity_flag);
    registerMethod("set_skill_influence", this, &SLCitySC::set_skill_influence);
    registerMethod("has_skill_influence", this, &SLCitySC::has_skill_influence);
    registerMethod("has_skill_influence_p", this, &SLCitySC::has_skill_influence_p);
    registerMethod("remove_all_skills_influences", this, &SLCitySC::remove_all_skills_influences);
    registerMethod("renew_all_influences", this, &SLCitySC::renew_all_influences);
    registerMethod("on_going_from_radius", this, &SLCitySC::on_going_from_radius);
    registerMethod("on_entry_in_radius", this, &SLCitySC::on_entry_in_radius);
    registerMethod("is_built", this, &SLCitySC::is_built);
    registerMethod("is_building", this, &SLCitySC::is_building);
    registerMethod("add_building", this, &SLCitySC::add_building);
    registerMethod("cancel_building", this, &SLCitySC::cancel_building);
    registerMethod("remove_building", this, &SLCitySC::remove_building);
    registerMethod("remove_random_building", this, &SLCitySC::remove_random_building);
    registerMethod("can_build", this, &SLCitySC::can_build);
    registerMethod("set_dissent_level", this, &SLCitySC::set_dissent_level);
    registerMethod("get_dissent_level", this, &SLCitySC::get_dissent_level);
    registerMethod("add_dissent_level", this, &SLCitySC::add_dissent_level);
    registerMethod("add_delta_dissent_level", this, &SLCitySC::add_delta_dissent_level);
    registerMethod("set_delta_dissent_level", this, &SLCitySC::set_delta_dissent_level);
    registerMethod("get_delta_dissent", this, &SLCitySC::get_delta_dissent);
    registerMethod("add_base_agitation_efficiency", this, &SLCitySC::add_base_agitation_efficiency);
    registerMethod("add_base_agitation_efficiency_by_name", this, &SLCitySC::add_base_agitation_efficiency_by_name);
    registerMethod("set_base_agitation_efficiency_by_name", this, &SLCitySC::set_base_agitation_efficiency_by_name);
    registerMethod("get_base_agitation_efficiency", this, &SLCitySC::get_base_agitation_efficiency);
    registerMethod("set_agitation_efficiency_factor_by_name", this, &SLCitySC::set_agitation_efficiency_factor_by_name);
    registerMethod("get_agitation_efficiency_factor_by_name", this, &SLCitySC::get_agitation_efficiency_factor_by_name);
    registerMethod("set_agitation_efficiency_factor", this, &SLCitySC::set_agitation_efficiency_factor);
    registerMethod("get_agitation_efficiency_factor", this, &SLCitySC::get_agitation_efficiency_factor);
    registerMethod("start_rebellion", this, &SLCitySC::start_rebellion);
    registerMethod("redistribute_faction", this, &SLCitySC::redistribute_faction);
    registerMethod("move_bloc_to_neutrals", this, &SLCitySC::move_bloc_to_neutrals);
    registerMethod("move_neutrals_to_bloc", this, &SLCitySC::move_neutrals_to_bloc);
    registerMethod("add_to_bloc", this, &SLCitySC::add_to_bloc);
    registerMethod("get_faction_percent", this, &SLCitySC::get_faction_percent);
    registerMethod("add_faction_percent", this, &SLCitySC::add_faction_percent);
    registerMethod("get_conformists_percent", this, &SLCitySC::get_conformists_percent);
    registerMethod("get_bloc_percent", this, &SLCitySC::get_bloc_percent);
    registerMethod("get_separatism", this, &SLCitySC::get_separatism);
    registerMethod("set_separatism", this, &SLCitySC::set_separatism);
    registerMethod("get_fort_pos", this, &SLCitySC::get_fort_pos);
    registerMethod("set_fortification_visible", this, &SLCitySC::set_fortification_visible);
    registerMethod("has_fortification", this, &SLCitySC::has_fortification);
    registerMethod("is_fortification_building", this, &SLCitySC::is_fortification_building);
    registerMethod("set_fort_art_strikes_count", this, &SLCitySC::set_fort_art_strikes_count);
    registerMethod("get_fortification_army", this, &SLCitySC::get_fortification_army);
    registerMethod("fast_build_fortification", this, &SLCitySC::fast_build_fortification);
    // A new method is registered after this one. Put in higher up, it would shift the place of
    // each method that follows it.
    registerMethod("select_fortification", this, &SLCitySC::select_fortification);
}

// The way from a script object to a city, used by each script method. It gives null when the class
// has no instance or the object is not one of its cities. The methods then do nothing or return a
// fixed answer, so a script holding a stale object gets that answer instead of an error.
SLCity* SLCitySC::city(const Self& self)
{
    // Other arguments than self come unchecked: only a city object this class made names a city.
    const SLCitySC* cities = getInstance();
    return cities ? cities->objectOf(self) : nullptr;
}

// --- identity

int SLCitySC::get_id(Self self)
{
    const SLCity* c = city(self);
    // -1 stands for "no city" here; migrate_capital_to passes the same value on when its target is
    // not a city.
    return c ? c->getId() : -1;
}

int SLCitySC::get_player_id(Self self)
{
    const SLCity* c = city(self);
    return c ? c->PlayerId : -1;
}

// PlayerId is not written directly. The change of owner goes through captureCity, so it is handled
// as a capture and not as a bare change of the field.
void SLCitySC::set_player_id(Self self, int playerId)
{
    if (const SLCity* c = city(self)) m_world.parts().captureCity(c->getId(), playerId, 6);
}

// Returns the key name as a narrow string, for scripts to compare. The name in wide characters
// comes from get_name_w, and the two should not be swapped.
LuaPlus::LuaObject SLCitySC::get_name(Self self)
{
    const SLCity* c = city(self);
    return c ? text(m_world, c->getKeyName()) : nil(m_world);
}

std::wstring SLCitySC::get_name_w(Self self)
{
    const SLCity* c = city(self);
    return c ? c->getName() : std::wstring();
}

std::wstring SLCitySC::get_zone_name_w(Self self)
{
    const SLCity* c = city(self);
    // The zone's name is looked up in the string table under its id plus a suffix: the zone id
    // "north" asks for the key "north_zone".
    return c ? GetString(c->getZoneId() + "_zone") : std::wstring();
}

// Without a city the script still gets a table, with kNowhere on all three axes, so it can read
// coordinates without testing for nil. get_fort_pos differs: it answers nil.
LuaPlus::LuaObject SLCitySC::get_pos(Self self)
{
    const SLCity* c = city(self);
    return luaconv::Vector3ToLuaTable(c ? c->getPos() : Vector3(kNowhere, kNowhere, kNowhere));
}

LuaPlus::LuaObject SLCitySC::get_type(Self self)
{
    const SLCity* c = city(self);
    return c ? text(m_world, c->getCityType()) : nil(m_world);
}

// --- epidemics and factors

void SLCitySC::infect(Self self)
{
    if (SLCity* c = city(self)) c->startEpidemic(0);
}

void SLCitySC::stop_epidemic(Self self)
{
    if (SLCity* c = city(self)) c->stopEpidemic();
}

LuaPlus::LuaObject SLCitySC::get_factors(Self self)
{
    SLCity* c = city(self);
    return c ? c->getFactorsScriptObject() : nil(m_world);
}

float SLCitySC::get_real_life_quality(Self self)
{
    const SLCity* c = city(self);
    return c ? c->getRealLifeQuality() : 0.0f;
}

int SLCitySC::get_week_industry_income(Self self)
{
    const SLCity* c = city(self);
    // The cast cuts the fraction toward zero: 12.9 becomes 12 and -0.5 becomes 0.
    return c ? int(c->getRealWeekIndustry()) : 0;
}

// --- agents and timers

void SLCitySC::add_agent(Self self, int playerId)
{
    if (SLCity* c = city(self)) c->addAgent(playerId);
}

bool SLCitySC::has_agent(Self self, int playerId)
{
    const SLCity* c = city(self);
    return c && c->hasAgent(playerId);
}

void SLCitySC::remove_agent(Self self, int playerId)
{
    if (SLCity* c = city(self)) c->removeAgent(playerId);
}

void SLCitySC::remove_all_agents(Self self)
{
    if (SLCity* c = city(self)) c->removeAllAgents();
}

// Name and player together identify a timer. If that pair already exists the call is ignored: the
// first timer keeps its days, function and params, and nothing is restarted. To replace a timer, a
// script has to remove it first.
void SLCitySC::add_timer(Self self, std::string name, int playerId, int days, std::string function, LuaPlus::LuaObject params)
{
    SLCity* c = city(self);
    if (!c || c->findTimer(name, playerId)) return;
    // The timer is created only after the duplicate check, so the early return leaves nothing to
    // free. The strings are moved last because findTimer still needed the name. From here on the
    // pointer is in the city's hands.
    c->addTimer(new SLCityTimerCmd(std::move(name), playerId, days, std::move(function), params));
}

void SLCitySC::remove_timer(Self self, std::string name, int playerId)
{
    if (SLCity* c = city(self)) c->removeTimer(name, playerId);
}

bool SLCitySC::has_timer(Self self, std::string name, int playerId)
{
    const SLCity* c = city(self);
    return c && c->findTimer(name, playerId);
}

// A city whose owner can't be found counts as not neutral, the same answer as for no city at all.
bool SLCitySC::is_neutral(Self self)
{
    const SLCity* c = city(self);
    const SLPlayer* owner = c ? c->getPlayer() : nullptr;
    return owner && owner->isNeutral();
}

// Ends each timer that belongs to a person skill, by running its function at once and then
// removing it. The name decides: the part before the first underscore must be an entry of
// "PersonSkills" in the game parameters. A script that picks such a name for its own timer will
// see it ended here too.
void SLCitySC::remove_all_skills_influences(Self self)
{
    SLCity* c = city(self);
    const SLPlayersManager* players = m_world.players();
    if (!c) return;
    const OIP::IAttribute* skills = slparams::child(players ? players->getGameParams() : nullptr, "PersonSkills");
    // A timer's function may remove timers itself: each one is looked for again before it is touched.
    auto stillThere = [c](SLCityTimerCmd* timer) {
        // The list is fetched afresh on each check and only pointer values are compared, so a
        // timer that has been deleted meanwhile is not read.
        const std::vector<SLCityTimerCmd*> now = c->getTimers();
        return std::find(now.begin(), now.end(), timer) != now.end();
    };
    for (SLCityTimerCmd* timer : c->getTimers()) {
        if (!stillThere(timer)) continue;
        // If "PersonSkills" has an entry "Speech", a timer "Speech_4_2" splits into "Speech", "4",
        // "2" and is ended, while "quest_4" yields "quest" and stays.
        const std::vector<std::string> pieces = SplitString(timer->Name, "_");
        // A timer that names no skill is a script's own: it keeps running.
        if (pieces.empty() || !slparams::child(skills, pieces.front())) continue;
        // Runs before the removal, as if the days were up, so that whatever the timer's function
        // does at its end still happens. Removing the timer alone would skip that.
        timer->onTimeOut();
        // The function just run may have removed this very timer, hence the second check before
        // the pointer is handed to the queue.
        if (stillThere(timer)) c->getDailyQueue().removeCommand(timer);
    }
}

// Runs the leaving and the entry hooks in one call, then ends the skill timers. The city is
// resolved again in between, because the hooks may change the world and c could point to a city
// that no longer exists.
void SLCitySC::renew_all_influences(Self self)
{
    SLCity* c = city(self);
    if (!c) return;
    // The first flag asks for the leaving hooks, the second for the entry hooks, as the two
    // methods below use them one at a time.
    c->runRadiusHooks(true, true);
    // The hooks may have set influences anew; a city gone meanwhile is not reached again.
    if (city(self) == c) remove_all_skills_influences(self);
}

void SLCitySC::on_going_from_radius(Self self)
{
    if (SLCity* c = city(self)) c->runRadiusHooks(true, false);
}

void SLCitySC::on_entry_in_radius(Self self)
{
    if (SLCity* c = city(self)) c->runRadiusHooks(false, true);
}

// --- persons

LuaPlus::LuaObject SLCitySC::get_persons_in_zone(Self self, int playerId)
{
    // The table is made before any check, so the script gets an empty list, not nil, when the city
    // or the person scripts are missing, and can walk it without a test.
    LuaPlus::LuaObject list = slscript::newTable();
    const SLCity* c = city(self);
    SLPersonSC* persons = m_world.personScripts();
    if (!c || !persons) return list;
    // Keys from 0, as the scripts that walk these lists count.
    const std::vector<SLPerson*> found = c->getPersonsInZone(playerId);
    // With three persons the keys are 0, 1 and 2. Lua's own ipairs starts at 1 and would pass over
    // the first of them.
    for (size_t i = 0; i < found.size(); ++i) slscript::setAt(list, int(i), persons->objectOf(found[i]));
    return list;
}

// --- capital, production flags, construction

bool SLCitySC::migrate_capital_to(Self self, LuaPlus::LuaObject target)
{
    SLCity* c = city(self);
    if (!c) return false;
    // The target is an argument like any other and may be anything a script passes; if it is not a
    // city, to is null.
    const SLCity* to = city(target);
    // A target that is no city is sent on as -1 and not turned away here, so the answer is still
    // migrateCapitalTo's.
    const bool moved = m_world.parts().migrateCapitalTo(c->getId(), to ? to->getId() : -1);
    // Whatever the answer, an open build panel follows the city the capital was to go to.
    if (to) m_world.buildPanel().showAgainFor(to->getId());
    return moved;
}

void SLCitySC::set_instant_squad_production_flag(Self self, bool on)
{
    if (SLCity* c = city(self)) setBit(c->Flags, kInstantSquadFlag, on);
}

void SLCitySC::set_instant_building_production_flag(Self self, bool on)
{
    if (SLCity* c = city(self)) setBit(c->Flags, kInstantBuildingFlag, on);
}

void SLCitySC::set_influences_immunity_flag(Self self, bool on)
{
    if (SLCity* c = city(self)) setBit(c->Flags, kInfluenceImmunityFlag, on);
}

bool SLCitySC::get_influences_immunity_flag(Self self)
{
    const SLCity* c = city(self);
    // The parentheses are needed: != binds tighter than &, so without them Flags would be masked
    // with the result of a comparison.
    return c && (c->Flags & kInfluenceImmunityFlag) != 0;
}

// The person is looked up by name but queued by id. A name that matches nobody queues nothing, and
// the script isn't told.
void SLCitySC::add_person_to_queue(Self self, std::string person)
{
    const SLCity* c = city(self);
    const SLPersonManager* persons = m_world.persons();
    const SLPerson* found = c && persons ? persons->getPersonByName(person) : nullptr;
    if (found) m_world.parts().addPersonQuery(c->getId(), found->getId());
}

void SLCitySC::set_flashing(Self self, bool on)
{
    if (SLCity* c = city(self)) c->setFlashing(on, plat::processMs());
}

bool SLCitySC::is_sea_city(Self self)
{
    const SLCity* c = city(self);
    return c && c->isSeaCity();
}

bool SLCitySC::has_borders_on(Self self, int playerId)
{
    const SLCity* c = city(self);
    return c && c->hasBordersOn(playerId);
}

// Returns the script object of the city's garrison. The city, the army lookup and the army scripts
// are all needed; if one is missing the answer is nil.
LuaPlus::LuaObject SLCitySC::get_army(Self self)
{
    const SLCity* c = city(self);
    SLArmyLookup* armies = m_world.armies();
    SLArmySC* scripts = m_world.armyScripts();
    if (!c || !armies || !scripts) return nil(m_world);
    return scripts->objectOf(armies->findArmy(SLArmyRef::garrison(c->getId()), true));
}

int SLCitySC::get_constructing_squads_count(Self self, std::string type)
{
    const SLCity* c = city(self);
    return c ? m_world.parts().countSquadQueries(c->getId(), type) : 0;
}

// Works on the squads selected in the army info panel, not on a list from the script, so the
// result depends on what the player has picked at that moment.
void SLCitySC::dismiss_selected_squads(Self self)
{
    SLCity* c = city(self);
    if (!c) return;
    std::vector<SLSquad*> picked;
    m_world.armyInfo().getSelectedSquads(picked);
    bool dismissed = false;
    // dismissSquad must stand on the left of ||. With dismissed first, the loop would stop calling
    // it after the first success: of three picked squads only one would go.
    for (SLSquad* squad : picked) dismissed = c->dismissSquad(squad) || dismissed;
    // The panel's icons must not keep squads that are gone: it shows what the garrison holds now.
    if (!dismissed) return;
    SLArmyLookup* armies = m_world.armies();
    const SLArmy* garrison = armies ? armies->findArmy(SLArmyRef::garrison(c->getId()), false) : nullptr;
    // Group 0 of the garrison is shown again. If no garrison is found, perhaps because the last
    // squad has just gone, the panel is given an empty list and so is cleared.
    m_world.armyInfo().refill(garrison ? garrison->getSquads().getGroup(0) : std::vector<SLSquad*>{});
}

// --- skills influences

void SLCitySC::set_skill_influence(Self self, std::string name, int firstKey, int secondKey, bool on)
{
    if (SLCity* c = city(self)) c->addSkillInfluence(name, firstKey, secondKey, on);
}

bool SLCitySC::has_skill_influence(Self self, std::string name)
{
    const SLCity* c = city(self);
    return c && c->hasSkillInfluence(name);
}

// The narrower form of has_skill_influence: the name has to match together with both keys that
// set_skill_influence was given.
bool SLCitySC::has_skill_influence_p(Self self, std::string name, int firstKey, int secondKey)
{
    const SLCity* c = city(self);
    return c && c->hasSkillInfluence(name, firstKey, secondKey);
}

// --- buildings

bool SLCitySC::is_built(Self self, std::string building)
{
    const SLCity* c = city(self);
    return c && m_world.parts().hasBuilding(c->getId(), building);
}

bool SLCitySC::is_building(Self self, std::string building)
{
    const SLCity* c = city(self);
    // Ordered is ordered: running here, or still waiting in the owner's queue for its turn.
    return c && (m_world.parts().isBuildingInProduction(c->getId(), building) || m_world.parts().isBuildingWaiting(c->getId(), building));
}

// Building changes go through parts() with the city's id. The city object only serves to prove
// that self is valid and to supply that id, hence the const pointer.
void SLCitySC::add_building(Self self, std::string building)
{
    if (const SLCity* c = city(self)) m_world.parts().addBuildingNow(c->getId(), building);
}

void SLCitySC::cancel_building(Self self, std::string building)
{
    if (const SLCity* c = city(self)) m_world.parts().cancelBuilding(c->getId(), building);
}

void SLCitySC::remove_building(Self self, std::string building)
{
    if (const SLCity* c = city(self)) m_world.parts().removeBuilding(c->getId(), building);
}

void SLCitySC::remove_random_building(Self self)
{
    const SLCity* c = city(self);
    if (!c) return;
    SLCityPartsFace& parts = m_world.parts();
    // A copy of the names, so the reference taken from it in the loop stays good while
    // removeBuilding changes the city.
    const std::vector<std::string> built = parts.getBuiltBuildings(c->getId());
    // The residence is never taken this way: a city made only of residences loses nothing.
    bool other = false;
    for (const std::string& name : built) other = other || name != "Residence";
    if (!other) return;
    // Draws until something other than a residence comes up. The check above guarantees that there
    // is one; without it this loop would not end for a city of residences only. With Residence, A
    // and B built, a draw of 0 is repeated, so A and B have equal chances.
    for (;;) {
        // Each repeated draw takes another number from the strategic random generator, so one call
        // may use up more than one.
        const std::string& name = built[size_t(StrategicRandom::current().nextBelow(int(built.size())))];
        if (name == "Residence") continue;
        parts.removeBuilding(c->getId(), name);
        return;
    }
}

bool SLCitySC::can_build(Self self, std::string building)
{
    const SLCity* c = city(self);
    return c && m_world.parts().canBuild(c->getId(), building);
}

// --- politics

void SLCitySC::set_dissent_level(Self self, int level)
{
    if (SLCity* c = city(self)) {
        c->getPolitics().setDissentLevel(float(level));
        // Comes after the new level is stored, so that the rebellion state is worked out from it
        // and not from the old one.
        c->updateRebellion();
    }
}

int SLCitySC::get_dissent_level(Self self)
{
    const SLCity* c = city(self);
    // Scripts see whole levels only: 49.8 is reported as 49.
    return c ? int(c->getPolitics().getDissentLevel()) : 0;
}

// Adds to the stored float, not to the whole number scripts read. At 49.8 a delta of 5 gives 54.8,
// while a script doing get, add and set would end at 54 and lose the fraction.
void SLCitySC::add_dissent_level(Self self, int delta)
{
    if (SLCity* c = city(self)) {
        c->getPolitics().setDissentLevel(c->getPolitics().getDissentLevel() + float(delta));
        c->updateRebellion();
    }
}

// Changes the constant part of the dissent's change and not the level itself, so unlike
// add_dissent_level it has no rebellion update to make.
void SLCitySC::add_delta_dissent_level(Self self, float delta)
{
    if (SLCity* c = city(self)) c->getPolitics().setDeltaDissentConstant(c->getPolitics().getDeltaDissentConstant() + delta);
}

void SLCitySC::set_delta_dissent_level(Self self, float value)
{
    if (SLCity* c = city(self)) c->getPolitics().setDeltaDissentConstant(value);
}

// Reads getDeltaDissent, not the constant that the two methods above write, so a script should not
// count on getting back exactly the value it has set.
float SLCitySC::get_delta_dissent(Self self)
{
    const SLCity* c = city(self);
    return c ? c->getPolitics().getDeltaDissent() : 0.0f;
}

void SLCitySC::add_base_agitation_efficiency(Self self, int index, float delta)
{
    if (SLCity* c = city(self)) c->getPolitics().addBaseAgitationEfficiency(index, delta);
}

void SLCitySC::add_base_agitation_efficiency_by_name(Self self, std::string system, float delta)
{
    if (SLCity* c = city(self)) c->getPolitics().addBaseAgitationEfficiency(systemIndex(system), delta);
}

void SLCitySC::set_base_agitation_efficiency_by_name(Self self, std::string system, float value)
{
    if (SLCity* c = city(self)) c->getPolitics().setBaseAgitationEfficiency(systemIndex(system), value);
}

// Takes a system's name although its own name lacks "_by_name". get_agitation_efficiency_factor,
// named in the same way, takes an index.
float SLCitySC::get_base_agitation_efficiency(Self self, std::string system)
{
    const SLCity* c = city(self);
    return c ? c->getPolitics().getBaseAgitationEfficiency(systemIndex(system)) : 0.0f;
}

void SLCitySC::set_agitation_efficiency_factor_by_name(Self self, std::string system, float value)
{
    if (SLCity* c = city(self)) c->getPolitics().setAgitationEfficiencyFactor(systemIndex(system), value);
}

float SLCitySC::get_agitation_efficiency_factor_by_name(Self self, std::string system)
{
    const SLCity* c = city(self);
    // Without a city the factor is 1, whereas the base efficiency falls back to 0.
    return c ? c->getPolitics().getAgitationEfficiencyFactor(systemIndex(system)) : 1.0f;
}

void SLCitySC::set_agitation_efficiency_factor(Self self, int index, float value)
{
    if (SLCity* c = city(self)) c->getPolitics().setAgitationEfficiencyFactor(index, value);
}

float SLCitySC::get_agitation_efficiency_factor(Self self, int index)
{
    // The factor, as its name and its by-name twin say, not the base efficiency.
    const SLCity* c = city(self);
    return c ? c->getPolitics().getAgitationEfficiencyFactor(index) : 1.0f;
}

void SLCitySC::start_rebellion(Self self, bool withBattle)
{
    if (const SLCity* c = city(self)) m_world.parts().startRebellion(c->getId(), withBattle);
}

void SLCitySC::redistribute_faction(Self self, std::string system, float percent, bool toNeutrals)
{
    if (SLCity* c = city(self)) c->getPolitics().redistributeFaction(systemIndex(system), percent, toNeutrals);
}

// Scripts give the bloc first and the percent second, but the politics call wants the amount
// first. Numbers convert into one another, so a swap would compile and go unnoticed. The next two
// methods turn the order round in the same way.
void SLCitySC::move_bloc_to_neutrals(Self self, std::string bloc, float percent)
{
    if (SLCity* c = city(self)) c->getPolitics().moveBlocToNeutrals(percent, blocOf(bloc));
}

void SLCitySC::move_neutrals_to_bloc(Self self, std::string bloc, float percent)
{
    if (SLCity* c = city(self)) c->getPolitics().moveNeutralsToBloc(percent, blocOf(bloc));
}

void SLCitySC::add_to_bloc(Self self, std::string bloc, float amount)
{
    if (SLCity* c = city(self)) c->getPolitics().addToBloc(amount, blocOf(bloc));
}

// "Faction" means a political system here, so the name goes through systemIndex; for a bloc's
// share there is get_bloc_percent.
float SLCitySC::get_faction_percent(Self self, std::string system)
{
    const SLCity* c = city(self);
    return c ? c->getPolitics().getFactionPercent(systemIndex(system)) : 0.0f;
}

void SLCitySC::add_faction_percent(Self self, std::string system, float delta)
{
    if (SLCity* c = city(self)) c->getPolitics().addFactionPercent(systemIndex(system), delta);
}

float SLCitySC::get_conformists_percent(Self self)
{
    const SLCity* c = city(self);
    // The same reading as in get_bloc_percent, with the bloc fixed and 0 as the system index.
    return c ? c->getPolitics().getBlocPercent(politics::kConformists, 0) : 0.0f;
}

float SLCitySC::get_bloc_percent(Self self, std::string bloc, std::string system)
{
    const SLCity* c = city(self);
    return c ? c->getPolitics().getBlocPercent(blocOf(bloc), systemIndex(system)) : 0.0f;
}

float SLCitySC::get_separatism(Self self)
{
    const SLCity* c = city(self);
    return c ? c->getFactors().Separatism : 0.0f;
}

void SLCitySC::set_separatism(Self self, float value)
{
    // Keeps separatism within 0 to 100 whatever the script passes: 130 is stored as 100 and -5 as
    // 0.
    if (SLCity* c = city(self)) SetClampedFloat(c->getFactors().Separatism, 0.0f, 100.0f, value);
}

// --- the fortification

LuaPlus::LuaObject SLCitySC::get_fort_pos(Self self)
{
    const SLCity* c = city(self);
    // The fortifications face is only read in these methods; changes to a fort go through parts().
    const SLFortificationsFace& forts = m_world.fortifications();
    if (!c || !forts.hasFortification(c->getId())) return nil(m_world);
    return luaconv::Vector3ToLuaTable(forts.getPos(c->getId()));
}

void SLCitySC::set_fortification_visible(Self self, bool on)
{
    const SLCity* c = city(self);
    if (c && m_world.fortifications().hasFortification(c->getId())) m_world.parts().setFortificationVisible(c->getId(), on);
}

// The flag picks one of two questions: whether the fort is finished, or whether it can be seen on
// the map. A fort that is visible with 3 days left gives false for finished = true and true for
// finished = false.
bool SLCitySC::has_fortification(Self self, bool finished)
{
    const SLCity* c = city(self);
    const SLFortificationsFace& forts = m_world.fortifications();
    if (!c || !forts.hasFortification(c->getId())) return false;
    return finished ? forts.getDaysLeft(c->getId()) == 0 : forts.isVisible(c->getId());
}

bool SLCitySC::is_fortification_building(Self self)
{
    const SLCity* c = city(self);
    const SLFortificationsFace& forts = m_world.fortifications();
    return c && forts.hasFortification(c->getId()) && forts.getDaysLeft(c->getId()) >= 0;
}

void SLCitySC::set_fort_art_strikes_count(Self self, float count)
{
    const SLCity* c = city(self);
    // The script's count is handed on as the fort's strength, and only for a city that has a
    // fortification.
    if (c && m_world.fortifications().hasFortification(c->getId())) m_world.parts().setFortificationStrength(c->getId(), count);
}

LuaPlus::LuaObject SLCitySC::get_fortification_army(Self self)
{
    const SLCity* c = city(self);
    SLArmyLookup* armies = m_world.armies();
    SLArmySC* scripts = m_world.armyScripts();
    // The city is tested first because isBuilt needs its id. A fort still under construction gives
    // nil: an entry in the fortifications is not enough here, it must be built.
    if (!c || !armies || !scripts || !m_world.fortifications().isBuilt(c->getId())) return nil(m_world);
    return scripts->objectOf(armies->findArmy(SLArmyRef::fortification(c->getId()), true));
}

// Returns true only if this call completed the fort. No fortification, or one with 0 days left,
// gives false, so a script can tell that nothing was done.
bool SLCitySC::fast_build_fortification(Self self)
{
    const SLCity* c = city(self);
    const SLFortificationsFace& forts = m_world.fortifications();
    if (!c || !forts.hasFortification(c->getId()) || forts.getDaysLeft(c->getId()) == 0) return false;
    m_world.parts().completeFortification(c->getId());
    return true;
}

void SLCitySC::select_fortification(Self self, bool keepRightPanel)
{
    const SLCity* c = city(self);
    // Like get_fortification_army, this asks for a built fort; for one still under construction
    // the selection stays as it was.
    if (c && m_world.fortifications().isBuilt(c->getId())) m_world.parts().selectFortification(c->getId(), keepRightPanel);
}
