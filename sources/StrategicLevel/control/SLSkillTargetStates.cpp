/** @file SLSkillTargetStates.cpp Pointing at a skill's target person or city, and handing it to the scripts. */
#include "StrategicLevel/control/SLSkillTargetStates.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlWorld.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/persons/SLSkill.h"
#include "engine/script/LuaCall.h"

namespace {

// Without the script registry an empty Lua object is passed, so the hooks are still called but
// receive no person.
LuaPlus::LuaObject scriptOf(const SLControlWorld& world, SLPerson* person)
{
    SLPersonSC* scripts = world.personScripts();
    return scripts ? scripts->objectOf(person) : LuaPlus::LuaObject();
}

// -1 stands for no owner. isTargetPlayer accepts it only when no target players were named.
int ownerOf(const SLPlayer* player) { return player ? player->getId() : -1; }

}  // namespace

// --- a person target --------------------------------------------------------------------------

SLSelectPersonForSkillState::SLSelectPersonForSkillState(SLControlWorld& world, SLPerson* person, std::string skill, const std::string& names,
                                                         bool radius)
    : SLBasePersonSelectedState(world, person), skillName(std::move(skill)), checkRadius(radius)
{
    const SLPlayersManager* players = m_world.players();
    // For "A|B" the first pass reads from 0 to the bar at 1 and moves start to 2; the second finds
    // no bar, takes "B" and breaks. An empty text never enters the loop and leaves targetPlayers
    // empty, which admits any player.
    for (size_t start = 0; !names.empty() && start <= names.size();) {
        const size_t bar = names.find('|', start);
        const std::string name = names.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // A name that is not found is still stored, as -1. Dropping it could leave the list empty,
        // and an empty list would admit everybody instead of nobody.
        targetPlayers.push_back(players ? players->getPlayerIdByName(name) : -1);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

// Runs however the state ends, also when it is deleted while still pending in SLScriptControl. The
// person is looked up again and may be gone; a skill no longer selected is left alone.
SLSelectPersonForSkillState::~SLSelectPersonForSkillState()
{
    SLPerson* person = getPerson();
    const SLSkill* skill = person ? person->getAbilities().getSkill(skillName) : nullptr;
    if (skill && skill->selected) person->getAbilities().selectSkillByName(skillName, false, true);
}

void SLSelectPersonForSkillState::activate()
{
    if (CSLSelectHelper* helper = m_world.selection()) helper->selectPerson(getPerson(), false);
}

// The id >= 0 test keeps an unknown name, stored as -1, from matching a target without an owner,
// whose id is also -1.
bool SLSelectPersonForSkillState::isTargetPlayer(int playerId) const
{
    if (targetPlayers.empty()) return true;
    for (int id : targetPlayers)
        if (id >= 0 && id == playerId) return true;
    return false;
}

// With the check on, a missing person or a skill the person lacks counts as out of reach. The
// radius belongs to the skill's profession and is measured by the person's abilities.
bool SLSelectPersonForSkillState::isInSkillRadius(const Vector3& point) const
{
    if (!checkRadius) return true;
    const SLPerson* person = getPerson();
    const SLSkill* skill = person ? person->getAbilities().getSkill(skillName) : nullptr;
    return skill && person->getAbilities().isPointInProfessionRadius(skill->profession, point);
}

// Evaluated afresh on each call, so the cursor picture and the click apply the same tests. A
// person at sea is refused even when owner and radius fit.
SLPerson* SLSelectPersonForSkillState::getTargetPerson() const
{
    SLPerson* target = CSLSelectHelper::getPersonUnderCursor(nullptr, false);
    if (!target || target->isSeaMode() || !isTargetPlayer(ownerOf(target->getPlayer())) || !isInSkillRadius(target->getPos()))
        return nullptr;
    return target;
}

// Same owner and radius tests as for persons. The residence test goes through the virtual
// needsResidence, so this one method serves the derived city states too.
SLCity* SLSelectPersonForSkillState::getTargetCity() const
{
    SLCity* city = CSLSelectHelper::getCityUnderCursor(false);
    if (!city || !isTargetPlayer(ownerOf(city->getPlayer())) || !isInSkillRadius(city->getPos())) return nullptr;
    if (needsResidence() && !m_world.cityParts().hasBuilding(city->getId(), "Residence")) return nullptr;
    return city;
}

const char* SLSelectPersonForSkillState::getCursorName() const { return getTargetPerson() ? "attack" : "skill"; }

// The person is fetched again because the Lua hook has just run and may have changed the game; if
// the person is gone, the common state follows. The fortification check lies with the callers,
// before their hooks.
SLControlState* SLSelectPersonForSkillState::finishClick()
{
    SLPerson* person = getPerson();
    if (!person) return new SLCommonControlState(m_world);
    // A program the hook queued starts at once.
    person->getActions().update();
    return new SLPersonSelectedState(m_world, person);
}

// The city must not be null. Only a true answer from the script allows it; any other answer
// refuses.
bool SLSelectPersonForSkillState::cityAllowed(SLCity* city)
{
    return ScriptMgr::CallLuaGlobal("sl_skill_check_target_city", {city->getScriptObject(), scriptOf(m_world, getPerson()), skillName}).isTrue();
}

// The point is ignored, since the target comes from the cursor. Null means no new state: a click
// on nothing valid, or during fortification building, runs no hook.
SLControlState* SLSelectPersonForSkillState::onLeftClick(const Vector3&)
{
    SLPerson* target = getTargetPerson();
    if (!target || !getPerson()) return nullptr;
    if (!checkNotInFortMode()) return nullptr;
    // The skill's name completes the hook's name: a skill "Spy" calls
    // "sl_on_select_target_for_skill_Spy" with the acting person first and the target second.
    ScriptMgr::CallLuaGlobal("sl_on_select_target_for_skill_" + skillName, {scriptOf(m_world, getPerson()), scriptOf(m_world, target)});
    return finishClick();
}

SLControlState* SLSelectPersonForSkillState::onRightClick(const Vector3&) { return new SLCommonControlState(m_world); }

// --- a city target ----------------------------------------------------------------------------

SLSelectCityForSkillState::SLSelectCityForSkillState(SLControlWorld& world, SLPerson* person, std::string skill, const std::string& names,
                                                     bool radius, bool residence)
    : SLSelectPersonForSkillState(world, person, std::move(skill), names, radius), residenceOnly(residence)
{
}

const char* SLSelectCityForSkillState::getCursorName() const { return getTargetCity() ? "attack" : "skill"; }

SLControlState* SLSelectCityForSkillState::onLeftClick(const Vector3&)
{
    SLCity* city = getTargetCity();
    if (!city || !getPerson()) return nullptr;
    if (!checkNotInFortMode()) return nullptr;
    // The order flag spans both the script's check and the hook, and is taken back on the refused
    // path as well. A refused city still ends the pointing: finishClick returns the
    // person-selected state and the destructor cancels the skill if it is still chosen.
    setOrderFlag(true);
    if (cityAllowed(city))
        ScriptMgr::CallLuaGlobal("sl_on_select_target_for_skill_" + skillName, {scriptOf(m_world, getPerson()), city->getScriptObject()});
    setOrderFlag(false);
    return finishClick();
}

// Unlike the person state, which drops to the common state, this keeps the person selected. The
// skill is cancelled here, before the next state is made, and not left to the destructor.
SLControlState* SLSelectCityForSkillState::onRightClick(const Vector3&)
{
    SLPerson* person = getPerson();
    if (!person) return new SLCommonControlState(m_world);
    person->getAbilities().selectSkillByName(skillName, false, true);
    return new SLPersonSelectedState(m_world, person);
}

// --- either -----------------------------------------------------------------------------------

const char* SLSelectCityOrPersonForSkillState::getCursorName() const
{
    // The conditional binds weaker than ||, so this reads as (city or person) ? "attack" :
    // "skill".
    return getTargetCity() || getTargetPerson() ? "attack" : "skill";
}

SLControlState* SLSelectCityOrPersonForSkillState::onLeftClick(const Vector3&)
{
    // Both targets are determined before any hook runs. A city and a person may both be valid
    // under one cursor, and then both hooks are called, the city's first.
    SLCity* city = getTargetCity();
    SLPerson* target = getTargetPerson();
    if ((!city && !target) || !getPerson()) return nullptr;
    if (!checkNotInFortMode()) return nullptr;
    setOrderFlag(true);
    // The script's check concerns the city alone; when it refuses, a valid person target still
    // gets its hook.
    if (city && cityAllowed(city))
        ScriptMgr::CallLuaGlobal("sl_on_select_target_for_skill_" + skillName + "_City", {scriptOf(m_world, getPerson()), city->getScriptObject()});
    if (target) ScriptMgr::CallLuaGlobal("sl_on_select_target_for_skill_" + skillName, {scriptOf(m_world, getPerson()), scriptOf(m_world, target)});
    setOrderFlag(false);
    return finishClick();
}
