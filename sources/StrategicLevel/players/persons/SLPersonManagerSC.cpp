/** @file SLPersonManagerSC.cpp The methods of "SLPersMan": lookups, removal, killing and the choice of a person to hire. */
#include "StrategicLevel/players/persons/SLPersonManagerSC.h"

#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "gui/game/SLQuestManager.h"

#include <algorithm>
#include <vector>

namespace {

// Exposes the person manager to Lua: the constructor registers the methods and publishes the
// manager as a global, and the destructor sets that global back to nil. Methods that need the
// manager fetch the singleton when called, not the Lua self argument, and give nil, empty text or
// no effect when it is missing. Persons they find are wrapped by the owned person class. Both ways
// of picking a person for hire pass through isAvailableForHireToday, so the date and the age rules
// are decided in one place.
const char* const kPersonManagerGlobal = "SLPersMan";

SLPersonManager* personManager() { return SLPersonManager::getInstance(); }

}  // namespace

SLPersonManagerSC::SLPersonManagerSC(SLPersonManager& published) : m_personClass(std::make_unique<SLPersonSC>())
{
    registerMethod("get_person", this, &SLPersonManagerSC::get_person);
    registerMethod("get_person_by_name", this, &SLPersonManagerSC::get_person_by_name);
    registerMethod("get_selected_person", this, &SLPersonManagerSC::get_selected_person);
    registerMethod("remove_person_by_id", this, &SLPersonManagerSC::remove_person_by_id);
    registerMethod("remove_all", this, &SLPersonManagerSC::remove_all);
    registerMethod("reinit_manager", this, &SLPersonManagerSC::reinit_manager);
    registerMethod("kill_person", this, &SLPersonManagerSC::kill_person);
    registerMethod("get_person_name_for_hire", this, &SLPersonManagerSC::get_person_name_for_hire);
    // Set last, once the person class exists and the methods are registered. Without a script
    // manager nothing is published and only the registration remains.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->setGlobal(kPersonManagerGlobal, createObject(&published));
}

bool SLPersonManagerSC::isAvailableForHireToday(const SLPersonManager& persons, int id)
{
    const SLQuestManager* quests = SLQuestManager::getInstance();
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    const bool rulesOfAge = quests && !quests->isTutorialMode();
    // Without a strategic level the check still runs, but against a default-constructed date
    // instead of the campaign's.
    return persons.isPersonAvailableForHire(id, level ? level->getCurrentDate() : GameDate(), rulesOfAge);
}

std::unique_ptr<SLPersonManagerSC> SLPersonManagerSC::createFor(SLPersonManager& manager)
{
    const ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // The constructor tests only for a script manager, so the test for a Lua state is made here.
    if (!scripts || !scripts->getState()) return nullptr;
    return std::make_unique<SLPersonManagerSC>(manager);
}

SLPersonManagerSC::~SLPersonManagerSC()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // Lua may be gone by the time the manager is destroyed, so both are tested again; then there
    // is no global left to clear.
    if (scripts && scripts->getState()) scripts->setGlobal(kPersonManagerGlobal, scripts->createNilObject());
}

LuaPlus::LuaObject SLPersonManagerSC::get_person(LuaPlus::LuaObject, int id)
{
    const SLPersonManager* persons = personManager();
    return m_personClass->objectOf(persons ? persons->getPerson(id) : nullptr);
}

LuaPlus::LuaObject SLPersonManagerSC::get_person_by_name(LuaPlus::LuaObject, std::string key)
{
    const SLPersonManager* persons = personManager();
    return m_personClass->objectOf(persons && !key.empty() ? persons->getPersonByName(key) : nullptr);
}

LuaPlus::LuaObject SLPersonManagerSC::get_selected_person(LuaPlus::LuaObject)
{
    const SLPersonManager* persons = personManager();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Without a players manager the id stays -1. A negative id counts as nothing selected and
    // gives nil.
    const int id = players ? SLPlayerGuiFace::get().selectedPerson(players->getMyPlayerId()) : -1;
    return m_personClass->objectOf(persons && id >= 0 ? persons->getPerson(id) : nullptr);
}

void SLPersonManagerSC::remove_person_by_id(LuaPlus::LuaObject, int id)
{
    SLPersonManager* persons = personManager();
    SLPerson* person = persons ? persons->getPerson(id) : nullptr;
    if (!person) return;
    // A person in play leaves its player and the map (token, rings, orders) before it is deleted. The player lets
    // him go as it lets any person go, so a main person removed leaves it without one (or with the one its AI picks)
    // instead of naming a person no longer there.
    if (SLPlayer* owner = person->getPlayer()) owner->removePerson(id);
    // Asked after the owner has let the person go, so it sees the state that step left behind.
    if (person->isInGame()) persons->removePersonFromGame(id);
    // The pointer must not be used after this call.
    persons->removePerson(person);
}

void SLPersonManagerSC::remove_all(LuaPlus::LuaObject)
{
    SLPersonManager* persons = personManager();
    if (!persons) return;
    // By id: a hook run while a person leaves the map may remove others.
    std::vector<int> inGame;
    for (SLPerson* person : persons->getPersons()) {
        // Empties the owner's list in one go instead of removing person by person, so the owner
        // does not go through its single removal for each.
        if (SLPlayer* owner = person->getPlayer()) owner->persons().clear();
        if (person->isInGame()) inGame.push_back(person->getId());
    }
    for (int id : inGame) persons->removePersonFromGame(id);
    // Comes last, because the removals from the map above still look persons up by id.
    persons->removeAll();
}

// Accepts the call and changes nothing, so a script that makes it does not fail on an unknown
// method.
void SLPersonManagerSC::reinit_manager(LuaPlus::LuaObject, LuaPlus::LuaObject) {}

void SLPersonManagerSC::kill_person(LuaPlus::LuaObject, std::string key)
{
    SLPersonManager* persons = personManager();
    // The person dies through killSelf; unlike remove_person_by_id, nothing here deletes the
    // object from the manager.
    if (SLPerson* person = persons && !key.empty() ? persons->getPersonByName(key) : nullptr) person->killSelf();
}

// Tries the preferred keys in their order, then draws from the filtered list. Preferred keys are
// not checked against faction or profession: with "A|B", A dead and B free, the result is "B"
// whatever faction was asked for. A preferred hit also uses up no random number.
std::string SLPersonManagerSC::get_person_name_for_hire(LuaPlus::LuaObject, std::string profession, std::string faction,
                                                        std::string preferred)
{
    const SLPersonManager* persons = personManager();
    if (!persons) return {};
    if (!preferred.empty()) {
        for (const std::string& key : SplitString(preferred, "|")) {
            const SLPerson* person = persons->getPersonByName(key);
            if (person && isAvailableForHireToday(*persons, person->getId())) return key;
        }
    }
    std::vector<const SLPerson*> candidates;
    for (const SLPerson* person : persons->getPersons()) {
        if (!isAvailableForHireToday(*persons, person->getId())) continue;
        if (!faction.empty() && SLPoliticsFace::get().factionName(person->getPoliticType()) != faction) continue;
        if (!profession.empty() && !person->getAbilities().hasProfession(profession)) continue;
        candidates.push_back(person);
    }
    if (candidates.empty()) return {};
    // The list is not empty here, so the bound is at least 1; with three candidates the index is
    // 0, 1 or 2. Candidates stand in the manager's id order, so the same draw over the same list
    // gives the same person.
    return candidates[size_t(StrategicRandom::current().nextBelow(int(candidates.size())))]->getKey();
}
