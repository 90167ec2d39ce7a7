/** @file SLScriptControl.cpp The scripts' selections and skill targets on the map's selection and control states. */
#include "StrategicLevel/control/SLScriptControl.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLControlWorld.h"
#include "StrategicLevel/control/SLSkillTargetStates.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"

namespace {

/// The map's selection when it is the given player's; null otherwise.
CSLSelectHelper* scriptedSelection(const SLControlWorld& world, int playerId)
{
    // Three cases give null: no selection, a selection without a player, and a selection of
    // another player. A script acting for another player therefore can't move what the local
    // player sees selected.
    CSLSelectHelper* selection = world.selection();
    if (!selection || !selection->getPlayer() || selection->getPlayer()->getId() != playerId) return nullptr;
    return selection;
}

// Null covers both a missing person manager and an id it does not know, so callers need a single
// test.
SLPerson* scriptedPerson(const SLControlWorld& world, int personId)
{
    const SLPersonManager* persons = world.persons();
    return persons ? persons->getPerson(personId) : nullptr;
}

/// The target states take the nations' keys as one text separated by "|".
std::string targetNationsText(const std::vector<std::string>& nations)
{
    // {"A", "B"} becomes "A|B". An empty list becomes an empty text, which the target states take
    // as any player, not as nobody.
    std::string joined;
    for (const std::string& nation : nations) {
        if (!joined.empty()) joined += '|';
        joined += nation;
    }
    return joined;
}

}  // namespace

// From here on script calls reach this object, and the world is held by reference, so it must
// outlive this object.
SLScriptControl::SLScriptControl(SLControlWorld& world) : m_world(world) { SLScriptControlFace::install(this); }

SLScriptControl::~SLScriptControl()
{
    // Uninstalls only itself: if another control was installed in the meantime, that one stays in
    // place.
    if (&SLScriptControlFace::get() == this) SLScriptControlFace::install(nullptr);
}

// Takes ownership of the state. A state still waiting is deleted unused, so the last request
// before applyPending wins. Deleting a waiting skill-target state runs its destructor, which
// cancels that skill if it is still chosen.
void SLScriptControl::runState(SLControlState* state) { m_pending.reset(state); }

void SLScriptControl::applyPending()
{
    // Without a level the state stays pending and is tried again at the next call. release() gives
    // ownership away, so m_pending is empty afterwards and the same state can't be handed over
    // twice.
    CStrategicLevel* level = m_world.level();
    if (m_pending && level) level->setControlState(m_pending.release(), false);
}

// Both the selection and the city are looked up before anything changes, so a wrong id leaves the
// selection and the pending state untouched.
void SLScriptControl::selectCity(int playerId, int cityId, bool flag)
{
    CSLSelectHelper* selection = scriptedSelection(m_world, playerId);
    const SLCityManager* cities = m_world.cities();
    SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    if (!selection || !city) return;
    selection->selectCity(city, flag, true);
    runState(new SLCommonControlState(m_world));
}

// Requests no new state; one already pending stays pending.
void SLScriptControl::deselectCity(int playerId)
{
    if (CSLSelectHelper* selection = scriptedSelection(m_world, playerId)) selection->deselectCity();
}

void SLScriptControl::selectPerson(int playerId, int personId, bool flag)
{
    CSLSelectHelper* selection = scriptedSelection(m_world, playerId);
    SLPerson* person = scriptedPerson(m_world, personId);
    if (!selection || !person) return;
    // The old selection is cleared first, but only once the person is known to exist; an unknown
    // id must not cost the player the current selection.
    selection->clearSelection(false);
    selection->selectPerson(person, flag);
    runState(new SLCommonControlState(m_world));
}

void SLScriptControl::resetPanelsForDischarge()
{
    // The middle and right panels that would show their first pages are not on the map yet; the
    // discharged person's selection goes with the person (the selection keeps ids).
}

// Takes no player id, so unlike selectPerson it does not compare the selection's player; the
// person merely has to exist.
void SLScriptControl::selectPersonForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                           bool inProfRadius)
{
    if (SLPerson* person = scriptedPerson(m_world, personId))
        runState(new SLSelectPersonForSkillState(m_world, person, skill, targetNationsText(nations), inProfRadius));
}

// onlyCapital arrives in the state as residenceOnly, so what is tested is whether the city has a
// "Residence" building.
void SLScriptControl::selectCityForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                         bool inProfRadius, bool onlyCapital)
{
    if (SLPerson* person = scriptedPerson(m_world, personId))
        runState(new SLSelectCityForSkillState(m_world, person, skill, targetNationsText(nations), inProfRadius, onlyCapital));
}

// onlyCapital narrows the cities alone; a person under the cursor stays a valid target whatever
// its value.
void SLScriptControl::selectCityOrPersonForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                                 bool inProfRadius, bool onlyCapital)
{
    if (SLPerson* person = scriptedPerson(m_world, personId))
        runState(new SLSelectCityOrPersonForSkillState(m_world, person, skill, targetNationsText(nations), inProfRadius, onlyCapital));
}
