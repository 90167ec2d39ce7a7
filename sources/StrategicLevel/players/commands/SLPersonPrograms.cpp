/** @file SLPersonPrograms.cpp A person's programs of commands: attacks, exchanges, the way home; war declarations, fortifications, the AI task. */
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/commands/SLActionCommands.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/command/CommandBlocks.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>

namespace {

// Reads the type and name from the task itself, so it must be called while the task still exists.
void taskLogLine(const SLPerson& person, const char* operation, const SLTaskAI& task)
{
    const SLPlayer* owner = person.getPlayer();
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#AI\tPlayer#" << (owner ? owner->getNationKey() : std::string()) << "\tSLObjects#SLTaskAI\tSLOperations#"
        << operation << "\t" << GetTaskTypeName(task.type) << "\t" << task.name << "\tSLPerson#" << person.getKey();
    OCC::LogStream::endl(log);
}

}  // namespace

// The only step that ties a person to a task here: the old one is logged and taken from the war
// AI, then the new one is stored and logged. Null just releases. A person without a player has the
// pointer replaced with no log line and no call to the war AI.
void SLPerson::setTaskAI(SLTaskAI* task)
{
    if (m_task && m_player) {
        // Logged before removeTask, since the line needs the task's type and name and the task may
        // not outlast its removal.
        taskLogLine(*this, "removePersonTask", *m_task);
        SLWarAIFace::get().removeTask(m_player->getId(), m_task);
    }
    m_task = task;
    if (m_task && m_player) taskLogLine(*this, "setPersonTask", *m_task);
}

// Queues two entries: an OR block of the walk and the owner watch, then an IF that looks at the
// block's exit code. If the walk arrives, the code is 0 and the action runs. If the city's owner
// is no longer watchedOwner, the watch ends the block with 1 and the action is skipped.
void SLPerson::queueProgram(SLGoToPointActionCmd* go, int watchedCity, int watchedOwner, AbstractCommand* action, AbstractCmdQueue& queue)
{
    // The walk stands in the OR block itself: the block takes the exit code of the child that ended,
    // and a block around the walk would hide its giving up.
    auto* approach = new CommandBlockOR;
    approach->addCommand(go);
    approach->addCommand(new SLCheckCityPlayerCmd(watchedCity, watchedOwner));
    queue.addCommand(approach);
    // Without an action the program is just the watched walk, and nothing needs to test its
    // outcome.
    if (!action) return;
    // The action runs unless the walk gave up or the city changed hands first (exit code 1).
    auto* condition = new CommandBlockSerial;
    // The condition reads the exit code of the command that ended last, so the IF must directly
    // follow the approach block. A command queued between them would replace the code being
    // tested.
    condition->addCommand(new LastCmdExitCode(1, false));
    auto* then = new CommandBlockSerial;
    then->addCommand(action);
    // There is no else branch: a failed approach simply lets the queue go on to its next command.
    queue.addCommand(new CommandIF(condition, then, nullptr));
}

void SLPerson::declareWar(int playerId)
{
    SLPlayer* owner = m_player;
    const SLPlayer* target = SLPlayersFace::get().getPlayer(playerId);
    // Nothing happens for a person without a player, an unknown target player, one's own player or
    // an existing enemy. Attack orders can therefore call this each time without declaring a war
    // twice.
    if (!owner || !target || target == owner || owner->isEnemy(playerId)) return;
    if (target->isNeutral()) {
        // Attacking the neutral lands costs the attacker everyone's good will; it is no war.
        SLRelationsFace::get().addRelationValueWithAll(owner->getId(), slcvars::ai_slRelationDValueOnAttack->getFloat());
        return;
    }
    if (owner->isMyPlayer()) {
        const std::string video = SLCommandGuiFace::get().getWarStartVideoCommand();
        if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance(); scripts && !video.empty()) scripts->doString(video);
    }
    SLWarDiplomacyFace& diplomacy = SLWarDiplomacyFace::get();
    if (target->isAlly(owner->getId())) {
        // Every player listed as the owner's ally falls back to Neutral, not just the target. This
        // comes before the declaration, since a target in that list would otherwise be set from
        // war back to Neutral.
        for (int ally : SLRelationsFace::get().getPlayersWithRelation(owner->getId(), SLRelationsFace::Allies))
            diplomacy.setMutualRelationType(owner->getId(), ally, SLRelationsFace::Neutral, 0.0f);
        diplomacy.declareWar(owner->getId(), playerId, false);
    } else if (owner->isMyPlayer()) {
        diplomacy.declareWar(owner->getId(), playerId, true);
    }
}

bool SLPerson::addAttackCityAction(int cityId)
{
    const SLCityFace& cities = SLCityFace::get();
    // Valid ids run from 0 to the count less one: with 40 cities, 39 is accepted and 40 is refused
    // with a warning.
    if (cityId < 0 || cityId >= cities.getCityCount()) {
        OCC::LogStream::writeLine("WARNING", "SLPerson::addAttackCityAction: person " + m_key + " was sent against city " + std::to_string(cityId) +
                                                 ", which does not exist; the order is refused");
        return false;
    }
    if (!m_player) return false;
    declareWar(cities.getCityOwner(cityId));
    const int radius = getMaxArmyRadius();
    if (radius < 0) return false;
    // An AI player's order goes to the war AI and nothing is queued here. True then means that the
    // order was handed over, not that a walk has begun.
    if (m_player->isAIControlled()) {
        SLWarAIFace::get().attackCity(m_player->getId(), m_id, cityId);
        return true;
    }
    // This check can itself queue a voyage, so it must come before queueProgram: the voyage then
    // stands ahead of the walk in m_actions.
    if (!canReachCity(cityId)) return false;
    // The owner at this moment is the one watched. If the city passes to anyone else during the
    // walk, the attack is dropped.
    queueProgram(new SLGoToPointActionCmd(this, cities.getCityPos(cityId), radius, "SLPerson::addAttackCityAction"), cityId,
                 cities.getCityOwner(cityId), new SLAttackCityActionCmd(this, cityId), *m_actions);
    // Runs the queue once now, so the order starts with the call. A walk that gives up in this
    // pass still leaves the return value true; the failure shows only in the queue's exit codes.
    m_actions->update();
    return true;
}

// Unlike the attack on a city, an AI player's order is queued here too and not passed to the war
// AI. The walk leads to the fortification's own position, while the watch is on the owner of its
// city.
bool SLPerson::addAttackFortAction(int cityId)
{
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    if (cityId < 0 || !forts.hasFortification(cityId) || !m_player) return false;
    const SLCityFace& cities = SLCityFace::get();
    declareWar(cities.getCityOwner(cityId));
    const int radius = getMaxArmyRadius();
    if (radius < 0) return false;
    // Called for the voyage it may queue; without a way there the walk gives up by itself.
    canReachCity(cityId);
    queueProgram(new SLGoToPointActionCmd(this, forts.getPos(cityId), radius, "SLPerson::addAttackFortAction"), cityId,
                 cities.getCityOwner(cityId), new SLAttackCityActionCmd(this, cityId), *m_actions);
    m_actions->update();
    return true;
}

SLAttackPersonActionCmd* SLPerson::addAttackPersonAction(SLPerson* target)
{
    // A target at sea is refused, as are no target, oneself and an attacker without a player. The
    // null result tells the caller that nothing was queued.
    if (!target || target == this || target->isSeaMode() || !m_player) return nullptr;
    declareWar(target->getPlayerId());
    const int radius = getMaxArmyRadius();
    if (radius < 0) return nullptr;
    // An AI person first gets a separate approach with the same radius. Otherwise the attack
    // command is queued alone.
    if (m_player->isAIControlled()) m_actions->addCommand(new SLGoToPersonForAIActionCmd(this, target->getId(), radius));
    auto* attack = new SLAttackPersonActionCmd(this, target->getId(), radius);
    m_actions->addCommand(attack);
    // Only the local human player's queue is run at once. In the other cases the attack waits for
    // the queue's next update, so the pointer returned is still in the queue.
    if (m_player->isMyPlayer() && !m_player->isAIControlled()) {
        m_actions->update();
        // The attack may already have ended (caught or lost at once): the caller gets nothing to hold.
        const auto& running = m_actions->commands;
        if (std::find(running.begin(), running.end(), attack) == running.end()) return nullptr;
    }
    return attack;
}

// A target person takes precedence over the city, which is then ignored. No branch runs the queue
// here, unlike the attack orders; the commands start with its next update.
void SLPerson::addForcesExchangeActions(SLPerson* target, int cityId, bool fortification, int tolerance)
{
    if (target) {
        if (target->getPlayer() != m_player) {
            OCC::LogStream::writeLine("WARNING", "SLPerson::addForcesExchangeActions: person " + m_key + " may not exchange squads with " +
                                                     target->getKey() + ", a person of another player; the order is refused");
            return;
        }
        // The approach and the exchange are queued as plain neighbours: there is no city whose
        // owner could be watched.
        m_actions->addCommand(new SLGoToPersonForAIActionCmd(this, target->getId(), tolerance));
        m_actions->addCommand(new SLForcesExchangeActionCmd(this, target->getId()));
        return;
    }
    if (cityId < 0 || !m_player) return;
    const Vector3 point = fortification ? SLFortificationsFace::get().getPos(cityId) : SLCityFace::get().getCityPos(cityId);
    // Called for the voyage it may queue, as an attack's is: a city (or its works) that only the sea
    // reaches is sailed to first, where the walk alone would give up at once on the shore.
    canReachCity(cityId);
    // Only a Leader or a General exchanges squads. Anyone else gets a null action, which makes
    // queueProgram queue the walk alone.
    const bool exchanges = m_abilities->hasProfession("Leader") || m_abilities->hasProfession("General");
    // The watched owner is the person's own player, so the walk is cancelled if the city is lost
    // on the way, and ends at once if the city was not the player's to begin with.
    queueProgram(new SLGoToPointActionCmd(this, point, tolerance, "SLPerson::addForcesExchangeActions"), cityId, m_player->getId(),
                 exchanges ? new SLForcesExchangeActionCmd(this, cityId, fortification) : nullptr, *m_actions);
}

void SLPerson::goToHome()
{
    // Meant for idle persons: a queued command or an AI task keeps the person where it is, so this
    // never cuts into an order.
    if (!m_inGame || hasFlag(FlagMoveDisabled) || !m_actions->isEmpty() || m_task || !m_player) return;
    const CStrategicMap* map = CStrategicMap::getInstance();
    // Without a map the land counts as −1, which the next test treats like land of no player: the
    // person stays.
    const int land = map ? map->getPlayerIdOfTerritory(getPos()) : -1;
    if (land < 0 || !m_player->isEnemy(land)) return;
    // A spy without squads may stay on enemy land; with squads the spy goes home like the others.
    if (m_abilities->hasSpyAbility() && !hasSquads()) return;
    const int city = m_player->getNearestCity(getPos(), true);
    if (city < 0) return;
    m_actions->addCommand(new SLGoToPointActionCmd(this, SLCityFace::get().getCityPos(city), 50, "SLPerson::goToHome"));
}

void SLPerson::returnToCity(int cityId)
{
    if (!m_inGame || !m_player) return;
    // A negative id asks for the nearest city; if the player has none to offer, the person stays
    // put.
    if (cityId < 0) cityId = m_player->getNearestCity(getPos(), false);
    if (cityId < 0) return;
    // The stop comes while the person still stands at the old place, and the position is changed
    // last, so no earlier order is left to act from the new place.
    stop();
    onMove();
    // A return home is a move at once: the border rules of a walk (questions, refusals) would leave it where it stands.
    placeAt(SLCityFace::get().getCityPos(cityId));
}

bool SLPerson::canStartFortification() const
{
    if (!SLForcesFace::get().hasArmy(SLArmyRef::person(m_id)) || !m_player) return false;
    const CStrategicMap* map = CStrategicMap::getInstance();
    // The person must stand on land of its own player; no map counts as a refusal.
    if (!map || map->getPlayerIdOfTerritory(getPos()) != m_player->getId()) return false;
    const int city = getZoneCityId();
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    // Negative days left mean that no building is under way. So 3 days left refuses, −1 with a
    // visible fortification refuses, and −1 with none visible allows the start.
    return city >= 0 && forts.hasFortification(city) && forts.getDaysLeft(city) < 0 && !forts.isVisible(city);
}

bool SLPerson::startFortification()
{
    // The flag marks a person already building and blocks a second start, which would charge the
    // cost twice.
    if (hasFlag(FlagFortBuilding) || !m_player) return false;
    const int city = getZoneCityId();
    if (city < 0 || SLCityFace::get().getCityOwner(city) != m_player->getId()) return false;
    SLFortificationsFace& forts = SLFortificationsFace::get();
    // Zero days left still counts as a building under way; only a negative value lets a new one
    // start.
    if (!forts.hasFortification(city) || forts.getDaysLeft(city) >= 0) return false;
    setFlag(FlagFortBuilding, true);
    forts.startBuilding(city, m_id);
    // The callers check that the player can pay; one that did not empties what it has, which is told.
    if (!m_player->canAffordFortification())
        OCC::LogStream::writeLine("WARNING", "SLPerson::startFortification: player " + m_player->getNationKey() +
                                                 " pays a fortification it cannot afford; what it has for it is spent");
    m_player->addResource(resIndustry, -slcvars::ai_slFortIndustryCost->getFloat(), biFort);
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "0\t" << m_player->getNationKey() << "\tWarAI\tPerson\t" << m_key << "\tStartFortification\t" << SLCityFace::get().getCityName(city);
    OCC::LogStream::endl(log);
    return true;
}

void SLPerson::cancelFortification()
{
    // The flag is cleared below, so a second call returns here and the refund is paid only once.
    if (!hasFlag(FlagFortBuilding)) return;
    // Only a fortification task is released; a task of another type stays with the person.
    if (m_task && m_task->type == ttFort) setTaskAI(nullptr);
    setFlag(FlagFortBuilding, false);
    // The city is looked up again from the person's zone, not remembered from the start. If none
    // is found, the flag is already cleared but nothing is refunded or reset.
    const int city = getZoneCityId();
    SLFortificationsFace& forts = SLFortificationsFace::get();
    if (city < 0 || !forts.hasFortification(city)) return;
    if (m_player) {
        // A building time of no days counts as built: nothing comes back (and nothing divides by zero).
        const int total = forts.getTotalDays(city);
        const int left = forts.getDaysLeft(city);
        // With 10 days in total and 4 left, progress is 100 * (1 - 0.4) = 60, and the refund is
        // 0.4 of the cost. With all 10 left the whole cost comes back.
        float progress = total > 0 && left >= 0 ? 100.0f * (1.0f - float(left) / float(total)) : 100.0f;
        // More days left than the total would give a negative progress, for example 12 of 10 gives
        // −20. The clamp makes that 0, so the refund never exceeds the cost.
        progress = std::min(std::max(progress, 0.0f), 100.0f);
        m_player->addResource(resIndustry, slcvars::ai_slFortIndustryCost->getFloat() * (1.0f - progress * 0.01f), biFort);
    }
    // Reset only after the days have been read, since the refund depends on the progress that the
    // reset discards.
    forts.resetBuilding(city);
    // Only the log line depends on the person being in play; the refund and the reset are done for
    // one that has left as well.
    if (m_inGame) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Level#SL\tDay#" << GetAILogDay() << "\tSubType#Common\tPlayer#" << (m_player ? m_player->getNationKey() : std::string())
            << "\tSLObjects#Person\tSLOperations#cancelFortification\tSLPerson#" << m_key << "\tSLCity#" << SLCityFace::get().getCityName(city);
        OCC::LogStream::endl(log);
    }
}
