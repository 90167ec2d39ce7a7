/** @file SLActionCommands.cpp Attacks, guards, fortifications and squad exchanges of persons. */
#include "StrategicLevel/players/commands/SLActionCommands.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "engine/script/LuaCall.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs from command destructors, where the actor may be null. The type is compared first, so a
// command that goes after its actor has taken up another kind of task leaves that task alone.
void releaseTaskOfType(SLPerson* actor, int type)
{
    // Nothing is touched without an actor in play or once there is no players manager.
    if (!actor || !actor->isInGame() || !SLPlayersManager::getInstance()) return;
    if (const SLTaskAI* task = actor->getTaskAI(); task && task->type == type) actor->setTaskAI(nullptr);
}

SLPlayer* landOwner(const Vector3& point)
{
    // Without a map the answer is null, which the squad exchange takes as a reason to end.
    const CStrategicMap* map = CStrategicMap::getInstance();
    return map ? map->getPlayerOfTerritory(point) : nullptr;
}

/// The actor's land is that of a player its own is neutral to, and it has no squads to show for itself.
bool mustWalkOn(const SLPerson& actor, const SLPlayer& land)
{
    const SLPlayer* owner = actor.getPlayer();
    // An actor with squads never walks on, and neither does one without a player or on its own
    // player's land.
    return owner && &land != owner && owner->isNeutralTo(land.getId()) && !actor.hasSquads();
}

// Truncates to whole units: points 25 apart give 12.
int halfDistance(const Vector3& a, const Vector3& b) { return int((a - b).length() * 0.5f); }

}  // namespace

// --- attacks

SLAttackCityActionCmd::~SLAttackCityActionCmd() { releaseTaskOfType(actorToCleanUp(), ttAttackCity); }

int SLAttackCityActionCmd::step()
{
    const SLPlayer* me = m_actor->getPlayer();
    const int ownerId = SLCityFace::get().getCityOwner(City);
    const SLPlayer* owner = slcmd::player(ownerId);
    // One of three grounds is enough. A "Rebel" owner, for example, may be attacked without a war,
    // even by an actor that has no player, while a city of an ordinary owner needs a war or a
    // "Neutral" attacker.
    const bool fight = (me && me->isNeutral()) || (me && ownerId >= 0 && me->isEnemy(ownerId)) || (owner && (owner->isNeutral() || owner->isRebel()));
    if (City >= 0 && fight) {
        const std::string name = SLCityFace::get().getCityName(City);
        writeAILog("\tSLCity#" + name);
        SLBattlesFace::get().attackCity(City, m_actor->getId(), false, false, false);
        if (SLPlayerGuiFace::get().isTutorial()) ScriptMgr::CallLuaGlobal("sl_set_active_quest_tmp_script_param", {name + m_actor->getKey(), ""});
    }
    // The command ends whether or not a clash was handed over, so a refused attack is not tried
    // again on the next step.
    return 1;
}

void SLAttackCityActionCmd::save(const AttrHolder& attr)
{
    SLPersonActionCmd::save(attr);
    SLCmdCityProperty::save(attr);
}

bool SLAttackCityActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLPersonActionCmd::load(attr);
    SLCmdCityProperty::load(attr);
    // The result speaks for the actor only; what was read for the city does not change it.
    return actor;
}

SLAttackPersonActionCmd::~SLAttackPersonActionCmd() { releaseTaskOfType(actorToCleanUp(), ttAttackPerson); }

int SLAttackPersonActionCmd::step()
{
    const SLPerson* target = getValidTarget();
    // A target also counts as lost when a territory list is set and it stands on land of no listed
    // player.
    if (!target || target->isSeaMode()) return giveUp();
    // Contact is measured in three dimensions and strictly: with a tolerance of 10, a squared
    // distance of 99 is contact and 100 is not.
    const Vector3 p = target->getPos();
    if (isReaimStep()) reaim(p);
    // While a battle window is open the attacker waits beside its target.
    if (SLIsWithin((m_actor->getPos() - p).squaredLength(), Tolerance) && !SLBattlesFace::get().isBattleWindowShown()) {
        // Also drops a route that the re-aim above may have set in this same step.
        m_actor->clearPath();
        SLBattlesFace::get().attackPerson(m_actor->getId(), TargetId);
        return 1;
    }
    return 0;
}

// --- guards

int SLEscortActionCmd::step()
{
    const SLPerson* target = slcmd::person(TargetId);
    if (!target || !target->isInGame()) return 1;
    const float reach = float(m_actor->getMaxArmyRadius()) * 0.5f;
    const float distance = (m_actor->getPos() - target->getPos()).length();
    const float targetRadius = float(target->getMaxArmyRadius());
    // Either radius is enough to stay put. With an actor radius of 40 and a target radius of 100
    // the limits are 20 and 50, so at a distance of 30 the guard does not move. A chase already in
    // the queue is kept but not stepped.
    if (distance < reach || distance < targetRadius * 0.5f) return 0;
    AbstractCmdQueue* follow = getQueue(true);
    // A new chase is made only when the last one has left the queue. Its tolerance is the smaller
    // of half the actor's radius and the target's whole radius: 20 for radii of 40 and 100.
    if (follow->isEmpty()) follow->addCommand(new SLGoToPersonForAIActionCmd(m_actor, TargetId, int(std::min(reach, targetRadius))));
    // The result is ignored on purpose of the guard: a chase that ends or fails does not end the
    // escort, which lasts until the target leaves play.
    follow->update();
    return 0;
}

void SLEscortActionCmd::save(const AttrHolder& attr)
{
    SLPersonActionCmd::save(attr);
    slcmd::setInt(attr, "TargetId", TargetId);
}

bool SLEscortActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLPersonActionCmd::load(attr);
    TargetId = slcmd::readInt(attr, "TargetId", 0);
    return actor;
}

int SLRemoveEscortActionCmd::step()
{
    const SLPlayer* owner = m_actor->getPlayer();
    if (!owner) return 1;
    writeAILog("\tupdate");
    // The list may change while guards stop: walk a copy.
    const std::vector<int> persons = owner->getPersons();
    for (int id : persons) {
        SLPerson* guard = slcmd::person(id);
        if (!guard) continue;
        const auto* escort = dynamic_cast<const SLEscortActionCmd*>(guard->getActions().findCommandInTree("SLEscortActionCmd"));
        // The cast passes a null search result through, so this one test covers both a person
        // without an escort command and one that guards somebody else.
        if (escort && escort->TargetId == m_actor->getId()) guard->stop();
    }
    return 1;
}

// --- fortifications

int SLBuildFortificationActionCmd::step()
{
    if (const SLPlayer* owner = m_actor->getPlayer(); owner && owner->canAffordFortification()) m_actor->startFortification();
    // Done in either case: a player that cannot pay is not asked again on later steps.
    return 1;
}

// --- squad exchanges

int SLForcesExchangeActionCmd::step()
{
    const SLPlayer* land = landOwner(m_actor->getPos());
    if (!land) return 1;
    const bool walkOn = mustWalkOn(*m_actor, *land);
    const SLPlayer* owner = m_actor->getPlayer();
    SLCommandGuiFace& gui = SLCommandGuiFace::get();
    // A city id takes precedence; the target person is looked at only when no city is set.
    if (TargetCity < 0) {
        SLPerson* target = TargetPersonId >= 0 ? slcmd::person(TargetPersonId) : nullptr;
        if (!target || !target->isInGame()) return 1;
        // A new approach only where one can start: one refused at once would come straight back here.
        if (walkOn && m_actor->checkPathTo(target->getPos(), SLFastPathFinder::All))
            m_actor->addForcesExchangeActions(target, -1, false, halfDistance(m_actor->getPos(), target->getPos()));
        else if (owner && SLForcesFace::get().hasArmy(SLArmyRef::person(target->getId())) && SLForcesFace::get().hasArmy(SLArmyRef::person(m_actor->getId())))
            gui.openArmiesSwap(owner->getId(), SLArmyRef::person(target->getId()), SLArmyRef::person(m_actor->getId()));
        // Reached after a new approach, after opening the window and when neither was possible.
        m_actor->clearPath();
        return 1;
    }
    // The army test comes before the choice to walk on, so an actor without an army gets neither a
    // window nor a new approach to a city. The city must also belong to the actor's own player.
    if (!SLForcesFace::get().hasArmy(SLArmyRef::person(m_actor->getId())) || !owner ||
        SLCityFace::get().getCityOwner(TargetCity) != owner->getId())
        return 1;
    if (IsFortification) {
        const SLFortificationsFace& forts = SLFortificationsFace::get();
        // Checked before the position is asked for; a fortification that is gone ends the
        // exchange.
        if (!forts.hasFortification(TargetCity)) return 1;
        if (walkOn) m_actor->addForcesExchangeActions(nullptr, TargetCity, true, halfDistance(forts.getPos(TargetCity), m_actor->getPos()));
        else gui.openArmiesSwap(owner->getId(), SLArmyRef::fortification(TargetCity), SLArmyRef::person(m_actor->getId()));
        return 1;
    }
    // The garrison takes the same choice, measured from the city's position.
    if (walkOn) m_actor->addForcesExchangeActions(nullptr, TargetCity, false, halfDistance(SLCityFace::get().getCityPos(TargetCity), m_actor->getPos()));
    else gui.openArmiesSwap(owner->getId(), SLArmyRef::garrison(TargetCity), SLArmyRef::person(m_actor->getId()));
    return 1;
}
