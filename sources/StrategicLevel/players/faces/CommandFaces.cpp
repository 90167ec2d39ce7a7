/** @file CommandFaces.cpp The installed subsystems of the commands' faces and their recording null objects. */
#include "StrategicLevel/players/faces/CommandFaces.h"

#include <algorithm>
#include <string>

namespace {

// Puts a blank before each value, so numbers("attackCity", {3, 7}) gives "attackCity 3 7" and an
// empty list gives the bare name.
std::string numbers(const char* what, std::initializer_list<int> values)
{
    std::string out = what;
    for (int v : values) out += " " + std::to_string(v);
    return out;
}

// The leading blank lets the callers append the flag directly to a record line.
const char* flagText(bool on) { return on ? " true" : " false"; }

}  // namespace

// Each line pairs a face with the null object that its get() falls back on while nothing is
// installed.
SL_DEFINE_FACE_SLOT(SLBattlesFace, SLNullBattles)
SL_DEFINE_FACE_SLOT(SLWarAIFace, SLNullWarAI)
SL_DEFINE_FACE_SLOT(SLForcesFace, SLNullForces)
SL_DEFINE_FACE_SLOT(SLFortificationsFace, SLNullFortifications)
SL_DEFINE_FACE_SLOT(SLWarDiplomacyFace, SLNullWarDiplomacy)
SL_DEFINE_FACE_SLOT(SLCommandGuiFace, SLNullCommandGui)

const char* GetTaskTypeName(int type)
{
    // Indexed by SLTaskType, so the order must follow the enum. The bound below comes from the
    // table's length: 8 gives "ttMinister", 9 gives "ttInvalid".
    static const char* const names[] = {"ttAttackCity", "ttAttackPerson", "ttDissentChange", "ttFort", "ttApplySkill",
                                        "ttForcesRedeployment", "ttReinforcement", "ttAgitation", "ttMinister"};
    return type >= 0 && type < int(sizeof names / sizeof names[0]) ? names[type] : "ttInvalid";
}

int GetTaskDefaultPriority(int type)
{
    // Runs parallel to the names above; a new task type needs an entry in both tables.
    // SLTaskAI::hasLowerPriority compares these numbers: a ttFort task (1) yields to
    // ttReinforcement (3), but a ttAttackCity task (2) does not yield to ttFort.
    static constexpr int priorities[] = {2, 3, 0, 1, 1, 1, 3, 0, 0};
    return type >= 0 && type < int(sizeof priorities / sizeof priorities[0]) ? priorities[type] : -1;
}

std::string SLArmyRef::text() const
{
    switch (kind) {
    case Person: return "person " + std::to_string(id);
    case Garrison: return "garrison " + std::to_string(id);
    case Fortification: return "fortification " + std::to_string(id);
    case None: break;
    }
    return "none";
}

// The army is checked first, so count and limit are not asked for one that does not exist. With a
// limit of 60, 48 squads leave room for two more, while 50 squads leave none.
bool SLForcesFace::hasRoom(const SLArmyRef& army) const
{
    // An army never holds more than 50 squads, whatever its own limit says.
    return hasArmy(army) && std::min(getSquadLimit(army), 50) - getSquadCount(army) > 0;
}

void SLNullBattles::attackCity(int cityId, int personId, bool first, bool second, bool third)
{
    record.add(numbers("attackCity", {cityId, personId}) + flagText(first) + flagText(second) + flagText(third));
}

void SLNullBattles::attackPerson(int attackerId, int targetId) { record.add(numbers("attackPerson", {attackerId, targetId})); }

// The loyalists' army is neither changed nor recorded; false tells the caller that no battle was
// fought.
bool SLNullBattles::attackCityWithLoyalists(int cityId, SLArmy&)
{
    record.add(numbers("attackCityWithLoyalists", {cityId}));
    return false;
}

bool SLNullWarAI::attackCity(int playerId, int personId, int cityId)
{
    record.add(numbers("attackCity", {playerId, personId, cityId}));
    return false;
}

// Null means that no task was made, so callers must check before using the result. The line puts
// the type before the name, unlike the parameters: "addTask 2 0 Rome".
SLTaskAI* SLNullWarAI::addTask(int playerId, const std::string& name, int type)
{
    record.add(numbers("addTask", {playerId, type}) + " " + name);
    return nullptr;
}

// Accepts a null task, recorded as "none". The task is only read for its name, not deleted.
void SLNullWarAI::removeTask(int playerId, SLTaskAI* task)
{
    record.add(numbers("removeTask", {playerId}) + " " + (task ? task->name : std::string("none")));
}

void SLNullWarAI::giveSquads(int playerId, int personId, const SLArmyRef& to, int maxSquads)
{
    record.add(numbers("giveSquads", {playerId, personId}) + " " + to.text() + " " + std::to_string(maxSquads));
}

// The source army stands before the person here, as in the parameters: "takeSquads 1 garrison 2 4
// 10" moves at most 10 squads from garrison 2 to person 4.
void SLNullWarAI::takeSquads(int playerId, const SLArmyRef& from, int personId, int maxSquads)
{
    record.add(numbers("takeSquads", {playerId}) + " " + from.text() + " " + std::to_string(personId) + " " + std::to_string(maxSquads));
}

// Replaces the face's silent default, so that the call leaves a line in the record;
// putDownRebellion below does the same.
void SLNullWarAI::leaveGarrison(int playerId, int cityId, int personId) { record.add(numbers("leaveGarrison", {playerId, cityId, personId})); }

void SLNullWarAI::putDownRebellion(int playerId, int cityId) { record.add(numbers("putDownRebellion", {playerId, cityId})); }

// Only recorded: getDaysLeft keeps answering −1 afterwards, so a caller never sees a building
// under way.
void SLNullFortifications::startBuilding(int cityId, int builderId) { record.add(numbers("startBuilding", {cityId, builderId})); }

void SLNullFortifications::resetBuilding(int cityId) { record.add(numbers("resetBuilding", {cityId})); }

// std::to_string writes six decimals, so a change of -5 is recorded as "-5.000000".
void SLNullWarDiplomacy::setMutualRelationType(int a, int b, int type, float valueChange)
{
    record.add(numbers("setMutualRelationType", {a, b, type}) + " " + std::to_string(valueChange));
}

void SLNullWarDiplomacy::declareWar(int playerId, int targetId, bool withCurrentOffer)
{
    record.add(numbers("declareWar", {playerId, targetId}) + flagText(withCurrentOffer));
}

// The left army is recorded before the right one, for example "openArmiesSwap 1 person 3 garrison
// 2".
void SLNullCommandGui::openArmiesSwap(int playerId, const SLArmyRef& left, const SLArmyRef& right)
{
    record.add(numbers("openArmiesSwap", {playerId}) + " " + left.text() + " " + right.text());
}
