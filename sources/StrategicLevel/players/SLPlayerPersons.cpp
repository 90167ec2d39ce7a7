/** @file SLPlayerPersons.cpp A player's persons and prisoners: hiring, the main person, discharges, and the fates of captives. */
#include "StrategicLevel/players/SLPlayer.h"

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/objects/SLMovableGameObject.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLActionCommands.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/script/LuaCall.h"

#include <algorithm>
#include <cstring>

namespace {

// The political system a player falls into when nobody leads it.
constexpr int kAnarchism = 5;
// The type of the game messages about persons in the message log.
constexpr int kPersonMessage = 8;

// Declared ahead because the two overloads call each other: the queue version asks this one about
// each command, and this one goes back to the queue version for nested queues.
const AbstractCommand* findPlanned(const AbstractCommand* command, const char* type);

/// The first command of the type down the queue, the branches an IF has not yet queued included.
const AbstractCommand* findPlanned(const AbstractCmdQueue* queue, const char* type)
{
    // A missing queue counts as an empty one, so commands without a sub-queue and IFs without one
    // of their branches need no test of their own.
    if (!queue) return nullptr;
    // The search goes depth first in queue order: a match nested inside an early command is found
    // before a plain match that stands later in the queue.
    for (const AbstractCommand* command : queue->commands)
        if (const AbstractCommand* found = findPlanned(command, type)) return found;
    return nullptr;
}

const AbstractCommand* findPlanned(const AbstractCommand* command, const char* type)
{
    if (!command) return nullptr;
    // The type names are compared as text and must match exactly; callers cast the result to the
    // class that goes with the name.
    if (std::strcmp(command->getType(), type) == 0) return command;
    if (const AbstractCommand* found = findPlanned(command->subQueue, type)) return found;
    // An IF keeps its two branches apart from its sub-queue, so they need their own descent. The
    // true branch is searched first, and a match in the false branch counts only when the true one
    // has none.
    const auto* branch = dynamic_cast<const CommandIF*>(command);
    if (!branch) return nullptr;
    if (const AbstractCommand* found = findPlanned(branch->onTrue, type)) return found;
    return findPlanned(branch->onFalse, type);
}

SLPerson* captivesPerson(int id)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    return persons ? persons->getPerson(id) : nullptr;
}

// An id without a person gives an empty key, which leaves the log lines usable.
std::string captivesKey(int id)
{
    const SLPerson* person = captivesPerson(id);
    return person ? person->getKey() : std::string();
}

// Without a players manager the answer is false, the same as for a local player who plays by hand.
bool captorMyPlayerAI()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && players->isMyPlayerAIEnabled();
}

void captivesLog(const std::string& text) { OCC::LogStream::writeLine("MESSAGE", text); }

// The person's name as a message argument; a click on it shows the person.
SLPlayerGuiFace::Argument personArgument(const SLPerson& person)
{
    // The last field is script text to run on a click: for id 17 it reads
    // "sl_game_msg_log_on_person_name_click(17)".
    return {"person", person.getName(), "sl_game_msg_log_on_person_name_click(" + std::to_string(person.getId()) + ")"};
}

// Every player that lists the person must be its owner; a contradiction is logged.
bool personOwnerConsistent(const SLPerson& person)
{
    // Without a manager there are no lists to compare, which counts as consistent. Otherwise the
    // first contradiction is logged and ends the check.
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players) return true;
    for (int p = 0; p < players->getPlayerCount(); ++p) {
        const SLPlayer* player = players->getPlayer(p);
        if (!player) continue;
        const std::vector<int>& list = player->getPersons();
        if (std::find(list.begin(), list.end(), person.getId()) == list.end()) continue;
        if (person.getPlayerId() != player->getId()) {
            OCC::LogStream::writeLine("ERROR", "Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#Common\tSLCheckers::checkPersonOwnerFAILED");
            return false;
        }
    }
    return true;
}

}  // namespace

std::string SLPlayer::getUnitsNation() const
{
    const std::string units = slparams::getString(m_row, "UnitsNation");
    return units.empty() ? m_nation : units;
}

// A negative id means that nobody leads. An id the person manager does not know gives null as
// well, so callers cannot tell the two cases apart and treat both as "no leader".
SLPerson* SLPlayer::findMainPerson() const { return MainPersonId < 0 ? nullptr : captivesPerson(MainPersonId); }

SLPerson* SLPlayer::getPerson(const std::string& key) const
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPerson* person = persons ? persons->getPersonByName(key) : nullptr;
    if (!person || !person->isInGame()) return nullptr;
    // The lookup by key covers the persons of every player, so the player's own list decides
    // whether this one is its.
    return std::find(m_persons.begin(), m_persons.end(), person->getId()) != m_persons.end() ? person : nullptr;
}

bool SLPlayer::canHirePerson() const
{
    // The comparison is strict: with a limit of 10, the tenth person can still be hired and the
    // eleventh cannot. Prisoners are kept in a separate list and take up no room.
    return slparams::getBool(m_row, "IsPersonHiring", true) && int(m_persons.size()) < slcvars::ai_slMaxHiredPersons->getInt();
}

bool SLPlayer::canHire(const SLPerson* person) const
{
    if (!person) return false;
    if (SLPoliticsFace::get().isDissident(m_id, person->getPoliticType())) return false;
    // A cost of exactly 0 passes; a negative one marks a person this player cannot have. Whether
    // the player has the money is not looked at here.
    if (person->getHiringCost(this) < 0.0f) return false;
    const std::string only = slparams::getString(person->getParams(), "OnlyForNation");
    return only.empty() || only == m_nation;
}

// Neither `canHire` nor `canHirePerson` is asked here and no price is booked, so the caller has to
// settle both beforehand, as `processCaptives` does with the two tests.
void SLPlayer::hirePerson(SLPerson* person, const Vector3& position)
{
    if (!person) return;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    for (int p = 0; players && p < players->getPlayerCount(); ++p)
        if (p != m_id && SLPoliticsFace::get().withdrawPersonQuery(p, person->getId())) break;
    // An id is entered once even when the person is already listed. New ids go to the back, which
    // keeps the main person at the front.
    if (std::find(m_persons.begin(), m_persons.end(), person->getId()) == m_persons.end()) m_persons.push_back(person->getId());
    if (!person->getFish()) {
        person->createFish();
        person->addToScene();
    }
    person->setPlayer(this);
    // This compares the lists with the person's owner, so it has to follow both the list entry and
    // `setPlayer`. A contradiction leads to a log line but does not undo the hiring.
    if (m_prepared) personOwnerConsistent(*person);
    person->setPos(position);
    if (isRebel()) return;
    SLPlayerGuiFace::get().postGameMessage(kPersonMessage, "IDS_PERSON_HIRE_MSG",
                                           {personArgument(*person), {"nation", GetString("IDS_NATION_" + m_nation + "_RP"), ""}}, m_name);
}

void SLPlayer::removePerson(int personId)
{
    const auto it = std::find(m_persons.begin(), m_persons.end(), personId);
    // An id that is not listed ends the call without a log line, a quest call or a change of
    // leader, so removing somebody twice does no harm.
    if (it == m_persons.end()) return;
    const std::string key = captivesKey(personId);
    captivesLog("Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#Common\tPlayer#" + m_nation + "\t\tSLOperations#removePerson\tSLPerson#" + key);
    SLPlayerGuiFace& gui = SLPlayerGuiFace::get();
    // The quests hear of the departure while the person still stands in the list and, if it leads,
    // while `MainPersonId` still names it.
    if (gui.hasQuests()) gui.onPersonLeftPlayer(m_id, personId);
    // The position is searched afresh because a change to the list during the quest call would
    // invalidate `it`.
    m_persons.erase(std::find(m_persons.begin(), m_persons.end(), personId));
    if (personId != MainPersonId) return;
    writeAILog("AI\tRemoveMainPerson\t" + key);
    // Cleared before a successor is sought, for two reasons. With nobody leading,
    // `isMainPersonChangeBlocked` drops its timer instead of refusing the new leader, and the test
    // after the AI call can tell from the id whether a successor was found.
    MainPersonId = -1;
    if (isAIControlled()) SLPlayerAIFace::get().provideMainPerson(m_id);
    if (MainPersonId >= 0) return;
    // Reached when no successor took over, which includes a local player who plays by hand, since
    // the AI is not asked for one then.
    if (SLPoliticsFace::get().currentSystem(m_id) != kAnarchism) SLPoliticsFace::get().setPoliticalSystem(m_id, kAnarchism);
    if (isMyPlayer() && !captorMyPlayerAI()) gui.showMessageBox("IDS_MSG_OnRemoveMainPerson", "");
}

void SLPlayer::dischargePerson(SLPerson* person)
{
    if (!person || person->getPlayer() != this) return;
    // The block is asked about for the main person alone, because the question itself opens a
    // window for the local player.
    if (person->getId() == MainPersonId && isMainPersonChangeBlocked()) return;
    const std::string key = person->getKey();
    // If the main person is the one leaving, this call also settles the succession or the fall
    // into Anarchism, before the person is taken out of the game.
    removePerson(person->getId());
    person->removeFromGame();
    if (!isRebel())
        SLPlayerGuiFace::get().postGameMessage(kPersonMessage, "IDS_MSG_DischargePerson", {{"nation", m_name, ""}, personArgument(*person)},
                                               m_name);
    captivesLog("Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#Common\tPlayer#" + m_nation + "\t\tSLOperations#dischargePerson\tSLPerson#" + key);
}

void SLPlayer::setMainPerson(SLPerson* person)
{
    if (!person || person->getId() == MainPersonId || !person->getAbilities().hasProfession("Leader")) return;
    const auto it = std::find(m_persons.begin(), m_persons.end(), person->getId());
    // The block is tested last, so the local player is told of it only when the person could
    // otherwise have taken the lead.
    if (it == m_persons.end() || isMainPersonChangeBlocked()) return;
    MainPersonId = person->getId();
    if (!isNeutral() && !isRebel())
        SLPlayerGuiFace::get().postGameMessage(kPersonMessage, "IDS_MSG_SetMainPerson", {{"nation", m_name, ""}, personArgument(*person)},
                                               m_name);
    captivesLog("Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#AI\tPlayer#" + m_nation + "\tSLOperations#setMainPerson\tSLPerson#\t" + person->getKey());
    // The new leader trades places with whoever stood first and the others stay put: with ids 7,
    // 3, 9 and 9 as the new leader, the list becomes 9, 3, 7.
    std::iter_swap(m_persons.begin(), std::find(m_persons.begin(), m_persons.end(), person->getId()));
    if (!isRebel() && !isNeutral()) SLPoliticsFace::get().setPoliticalSystem(m_id, person->getPoliticType());
    // The scripts run last, when the id, the list order and the political system already agree on
    // the new leader. The quest function is called only while there are quests, the bonus function
    // in every case.
    if (SLPlayerGuiFace::get().hasQuests()) ScriptMgr::CallLuaGlobal("sl_quest_on_set_main_person", {person->getId()});
    ScriptMgr::CallLuaGlobal("sl_special_political_bonus_on_set_main_person", {person->getId()});
}

// Asking has side effects despite the const: a timer without a leader to guard is removed, and the
// local player gets a window at each call while the block holds. Call it when a change is really
// about to happen, not as a plain query.
bool SLPlayer::isMainPersonChangeBlocked() const
{
    const SLPlayerTimerCmd* timer = getTimer("MainPersonChangeBlocking");
    if (!timer) return false;
    if (!findMainPerson()) {
        // Nobody leads: there is no change to block, and the timer has nothing left to guard.
        const_cast<SLPlayer*>(this)->removeTimer("MainPersonChangeBlocking");
        return false;
    }
    if (isMyPlayer()) {
        GameDate until;
        if (const CStrategicLevel* level = CStrategicLevel::getInstance()) until = level->getCurrentDate();
        // The date shown is today plus the timer's `Duration` in days: a value of 10 on the 5th
        // names the 15th.
        until.addDays(timer->Duration);
        SLPlayerGuiFace::get().showHyperTextBox("", "IDS_MSG_OnMainPersonChangeBlocking", {{"date", until.toWString(true), ""}}, "");
    }
    return true;
}

void SLPlayer::teleportPersonsToHome(int ownerId, int zoneCityId, int homeCityId)
{
    if (!m_prepared) return;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!persons) return;
    // A copy: discharges change the list.
    const std::vector<int> ids = m_persons;
    if (isNeutral() && m_cities.empty()) {
        // Every army is disbanded before the first person leaves the list. The second pass uses
        // `removePerson` directly instead of `dischargePerson`, so neither the block on changing
        // the main person nor the discharge message applies.
        for (int id : ids) SLArmiesFace::get().disbandPersonArmy(id);
        for (int id : ids) {
            removePerson(id);
            if (SLPerson* person = persons->getPerson(id)) person->removeFromGame();
        }
        return;
    }
    const CStrategicMap* map = CStrategicMap::getInstance();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* owner = players ? players->getPlayer(ownerId) : nullptr;
    // The two tests look at the relation from opposite sides: `hostile` is the land owner's view
    // of this player, `enemyOrAlly` this player's view of the land owner. An unknown owner counts
    // as not hostile.
    const bool hostile = owner && owner->isEnemy(m_id);
    const bool enemyOrAlly = isEnemy(ownerId) || isAlly(ownerId);
    for (int id : ids) {
        SLPerson* person = persons->getPerson(id);
        if (!person || !person->isInGame() || person->getPlayer() != this) continue;
        if (zoneCityId >= 0 && person->getZoneCityId() != zoneCityId) continue;
        // Without a map nobody's territory can be told, so every person is passed over.
        if (!map || map->getPlayerIdOfTerritory(person->getPos()) != ownerId || person->isSeaMode()) continue;
        // The abilities' "active" value is read as the spy ability: armies and spies hold their ground in a
        // hostile land. Nothing gives the capture value, so nobody is taken prisoner here; the others go home.
        if (hostile && person->isArmedOrSpy()) continue;
        if (enemyOrAlly || person->hasSquads() || !person->isArmedOrProtected()) person->returnToCity(homeCityId);
    }
}

// Captivity changes neither the person's owner nor the owner's list. The captive is therefore in
// two lists at once, its owner's persons and the captor's captives, and whoever decides its fate
// has to deal with both.
bool SLPlayer::addCaptive(SLPerson* person)
{
    if (!person) return false;
    person->stop();
    if (std::find(m_captives.begin(), m_captives.end(), person->getId()) != m_captives.end()) return false;
    m_captives.push_back(person->getId());
    return true;
}

// An id that is not in the list is ignored, so the fate methods call this without checking first.
void SLPlayer::removeCaptive(int personId)
{
    const auto it = std::find(m_captives.begin(), m_captives.end(), personId);
    if (it != m_captives.end()) m_captives.erase(it);
}

int SLPlayer::findRefugeCity(const SLMovableGameObject& object, const SLPerson* person) const
{
    const int zoneCity = object.getZoneCityId();
    if (zoneCity < 0) return -1;
    std::vector<int> candidates = {zoneCity};
    std::vector<int> neighbours;
    if (const SLZoneBorders* borders = SLZoneBorders::getInstance()) borders->getNeighbourCities(zoneCity, neighbours);
    // The neighbours are appended in reverse: zone city 4 with neighbours 7, 2, 9 is tried in the
    // order 4, 9, 2, 7.
    candidates.insert(candidates.end(), neighbours.rbegin(), neighbours.rend());
    const SLCityFace& cities = SLCityFace::get();
    const float reach = person ? float(person->getMaxArmyRadius()) : 0.0f;
    for (int city : candidates) {
        const int owner = cities.getCityOwner(city);
        // Cities without an owner are passed over, as are those of players who are neither this
        // one nor its allies.
        if (owner < 0 || (owner != m_id && !isAlly(owner))) continue;
        // A city exactly at the radius is accepted; the test is skipped when no person is given.
        if (person && (cities.getCityPos(city) - person->getPos()).length() < reach) continue;
        return city;
    }
    return -1;
}

bool SLPlayer::tryRunAwayFromFate(SLPerson* captive)
{
    if (!captive) return false;
    const float chance = float(captive->getAbilities().getTotalLevel()) * 0.04f;
    // A total level of 5 gives a chance of 0.2: a draw of 0.15 lets the captive flee, one of 0.3
    // does not. The number is drawn before a refuge is looked for, so it is used up even when
    // there is nowhere to go.
    if (chance <= StrategicRandom::current().nextUnit()) return false;
    // A captive nobody serves any more has nowhere to run to.
    SLPlayer* owner = captive->getPlayer();
    // The refuge is sought among the cities of the captive's owner and that owner's allies, not
    // those of the captor. Passing no person switches off the distance test.
    const int city = owner ? owner->findRefugeCity(*captive, nullptr) : -1;
    if (city < 0) return false;
    writeAILog("AI\tTryRunAwayFromFate\t" + captive->getKey());
    removeCaptive(captive->getId());
    captive->returnToCity(city);
    showPersonMessage("IDS_MSG_OnCaptiveRunAway", *captive);
    return true;
}

void SLPlayer::executeCaptive(SLPerson* captive)
{
    if (!captive) return;
    writeAILog("AI\tExecuteCaptive\t" + captive->getKey());
    // A successful escape ends the matter: the relations stay as they are and the owner keeps the
    // person. The log line above is written either way.
    if (tryRunAwayFromFate(captive)) return;
    removeCaptive(captive->getId());
    SLPlayer* owner = captive->getPlayer();
    if (owner) SLRelationsFace::get().addMutualRelationValue(m_id, owner->getId(), slcvars::ai_slRelationDValueForExecute->getFloat());
    showPersonMessage("IDS_MSG_OnCaptiveExecute", *captive);
    // Besides taking the person off the list, this starts the owner's search for a new leader when
    // the executed captive was its main person.
    if (owner) owner->removePerson(captive->getId());
    captive->setPersonDead();
    captivesLog("Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#AI\tPlayer#" + m_nation + "\tSLObjects#SLPlayer\tSLOperations#executeCaptive\tSLPerson#" + captive->getKey());
}

void SLPlayer::pardonCaptive(SLPerson* captive)
{
    if (!captive) return;
    removeCaptive(captive->getId());
    // Unlike execution and watching, a pardon gives no escape roll. The person stays in its
    // owner's list and goes back to serve there.
    captive->returnToCity(-1);
    if (const SLPlayer* owner = captive->getPlayer())
        SLRelationsFace::get().addMutualRelationValue(m_id, owner->getId(), slcvars::ai_slRelationDValueForPardon->getFloat());
    showPersonMessage("IDS_MSG_OnCaptivePardon", *captive);
    captivesLog("Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#AI\tPlayer#" + m_nation + "\tSLObjects#SLPlayer\tSLOperations#pardonCaptive\tSLPerson#" + captive->getKey());
}

void SLPlayer::setWatchByPerson(SLPerson* captive)
{
    if (!captive || tryRunAwayFromFate(captive)) return;
    removeCaptive(captive->getId());
    // The person is no longer a captive here but stays in its owner's list; what the watch means
    // is left to the script, which gets the captor's id and the person's.
    ScriptMgr::CallLuaGlobal("sl_set_watch_by_person", {m_id, captive->getId()});
    captivesLog("Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#AI\tPlayer#" + m_nation + "\tSLObjects#SLPlayer\tSLOperations#setWatchByPerson\tSLPerson#" +
            captive->getKey());
}

void SLPlayer::hireCaptive(SLPerson* captive)
{
    if (!captive) return;
    removeCaptive(captive->getId());
    // The former owner gives the person up before `hirePerson` enters it here, so that no two
    // players list it. If it led that player, the succession runs there at this point.
    if (SLPlayer* owner = captive->getPlayer()) owner->removePerson(captive->getId());
    // The position is read before the person is taken out of the game, so that it enters the new
    // service on the spot where it was held.
    const Vector3 where = captive->getPos();
    captive->removeFromGame();
    hirePerson(captive, where);
    showPersonMessage("IDS_MSG_OnCaptiveHire", *captive);
    captivesLog("Level#SL\tDay#" + std::to_string(GetAILogDay()) + "\tSubType#AI\tPlayer#" + m_nation + "\tSLObjects#SLPlayer\tSLOperations#hireCaptive\tSLPerson#" + captive->getKey());
}

void SLPlayer::processCaptives()
{
    if (m_captives.empty() || isRebel()) return;
    if (!isAIControlled()) {
        // While another message box is open the dialog is not opened; the captives stay listed, so
        // a later call can offer them again.
        if (isMyPlayer() && !SLPlayerGuiFace::get().isMessageBoxShown()) SLPlayerGuiFace::get().openCaptivesDialog(m_id);
        return;
    }
    // Each fate changes the list: the decisions walk it as it stood.
    const std::vector<int> captives = m_captives;
    for (int id : captives) {
        SLPerson* captive = captivesPerson(id);
        if (!captive) {
            // A save may name a prisoner the campaign no longer has: it is let go.
            removeCaptive(id);
            continue;
        }
        // `x` is the lowest outcome the draw may reach: 0 leaves hiring open, 1 rules it out for
        // want of room, 2 because this person cannot be hired at all.
        int x = canHire(captive) ? 0 : 2;
        // Asked again for each captive, because a hiring earlier in this walk may have filled the
        // last place.
        if (!canHirePerson() && x < 1) x = 1;
        // The draw is spread over the range from `x` to 4 and truncated; 0 hires, 1 and 2 execute,
        // 3 pardons. For even draws from 0 up to 1 that means a quarter, a half and a quarter with
        // `x` = 0, two thirds execution with `x` = 1, and even odds with `x` = 2. With `x` = 1, a
        // draw of 0.6 gives 2.8, so 2: execution.
        const int c = int(float(x) + StrategicRandom::current().nextUnit() * float(4 - x));
        if (c == 0) hireCaptive(captive);
        else if (c == 3) pardonCaptive(captive);
        else executeCaptive(captive);
    }
}

void SLPlayer::showPersonMessage(const std::string& textKey, const SLPerson& person) const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const int mine = players ? players->getMyPlayerId() : -1;
    if (mine < 0 || (mine != m_id && mine != person.getPlayerId()) || captorMyPlayerAI()) return;
    // The country named is this player's, that is the captor's when a fate method calls, not the
    // home of the person.
    SLPlayerGuiFace::get().showHyperTextBox("", textKey, {{"person", person.getName(), ""}, {"country", m_name, ""}}, "");
}

void SLPlayer::writeAILog(const std::string& text) const { captivesLog("0\t" + m_nation + "\t" + text); }

void SLPlayer::expelPersons(int territoryOwnerId, int zoneCityId, int returnCityId)
{
    if (!m_prepared) return;
    // Captures, discharges and returns change the list: the walk runs over a copy of the ids.
    const std::vector<int> ids = m_persons;
    if (isNeutral() && m_cities.empty()) {
        for (int id : ids)
            if (SLPerson* person = captivesPerson(id)) {
                SLArmiesFace::get().disbandPersonArmy(id);
                // Here the discharge goes through `dischargePerson`, with its owner test, its
                // block on the main person and its message.
                dischargePerson(person);
            }
        return;
    }
    const CStrategicMap* map = CStrategicMap::getInstance();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* owner = players ? players->getPlayer(territoryOwnerId) : nullptr;
    if (!map || !owner) return;
    const SLRelationsFace& relations = SLRelationsFace::get();
    for (int id : ids) {
        SLPerson* person = captivesPerson(id);
        // Tested for each id as its turn comes, since the ids are a copy and earlier steps may
        // have changed who is in play or whom a person serves.
        if (!person || !person->isInGame() || person->getPlayer() != this) continue;
        if (zoneCityId >= 0 && person->getZoneCityId() != zoneCityId) continue;
        if (person->isSeaMode() || map->getPlayerIdOfTerritory(person->getPos()) != territoryOwnerId) continue;
        // The relation is the land owner's towards this player, and it alone decides between the
        // rules below.
        const int relation = relations.getRelationType(territoryOwnerId, m_id);
        if (relation == SLRelationsFace::Opponents) {
            if (person->isArmedOrSpy()) continue;
            // With a level rating of 0.3, a draw of 0.2 means capture and one of 0.5 the way home.
            if (person->getLevelRating() > StrategicRandom::current().nextUnit()) {
                // The prisoner goes to the owner of the land. It is not sent home and stays in
                // this player's list.
                owner->addCaptive(person);
                continue;
            }
        }
        // At war, the persons who come this far are unarmed, are no spies and have just escaped
        // capture.
        if (relation == SLRelationsFace::Opponents || relation == SLRelationsFace::Allies) person->returnToCity(returnCityId);
        else if (person->hasSquads() || !person->isArmedOrProtected()) person->returnToCity(returnCityId);
    }
}

void SLPlayer::leaveTerritoryOf(int playerId)
{
    // The attacks are stopped afterwards because the expulsion leaves armed persons and spies
    // standing in a hostile land, and because attackers may also stand outside that land.
    expelPersons(playerId, -1, -1);
    stopAttacksOn(playerId);
}

void SLPlayer::showUnselectedPaths(bool on)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!persons) return;
    const int selected = SLPlayerGuiFace::get().selectedPerson(m_id);
    for (int id : m_persons) {
        // The selected person's path is left as it is, whether `on` is true or false.
        if (id == selected) continue;
        if (SLPerson* person = persons->getPerson(id)) person->setShowPath(on);
    }
}

void SLPlayer::stopAttacksOn(int playerId)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!persons) return;
    const SLCityFace& cities = SLCityFace::get();
    // The loop runs over a temporary copy, which lives until the loop ends, so a change to the
    // list while a person stops cannot upset the walk.
    for (int id : std::vector<int>(m_persons)) {
        SLPerson* person = persons->getPerson(id);
        if (!person) continue;
        // Attacks are the last step of programs (a walk, then an IF on the city's owner): the
        // command is looked for down the whole queue, the branches not yet taken included.
        const ObjectCmdQueue<SLPerson>* actions = &person->getActions();
        if (const auto* onCity = dynamic_cast<const SLAttackCityActionCmd*>(findPlanned(actions, "SLAttackCityActionCmd"))) {
            // The city's owner is looked up now, not when the order was given, so a city that has
            // changed hands since counts for its present owner.
            if (cities.getCityOwner(onCity->City) == playerId) person->stop();
            // With an attack on a city in the queue, an attack on a person is not looked for,
            // whether or not the first one was stopped.
            continue;
        }
        const auto* onPerson = dynamic_cast<const SLAttackPersonActionCmd*>(findPlanned(actions, "SLAttackPersonActionCmd"));
        if (!onPerson) continue;
        const SLPerson* target = persons->getPerson(onPerson->TargetId);
        // A target that is gone or out of play stops the attacker whatever `playerId` is, since
        // there is nobody left to attack.
        if (!target || !target->isInGame() || target->getPlayerId() == playerId) person->stop();
    }
}
