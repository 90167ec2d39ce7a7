/** @file SLSquadCommandsAI.cpp The computer players' squad commands: collecting, reinforcements, transfers. */
#include "StrategicLevel/players/commands/SLSquadCommandsAI.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "engine/command/CommandBlocks.h"

namespace {

// True at steps 0, 40, 80 and so on of the person's own counter. The step methods using it return
// 0 in between, which keeps the command in the queue without doing any work.
bool isAIStep(const SLPerson& actor) { return actor.getStep() % 40 == 0; }

// The name is the only link between a helper's task and the person it helps. It is built here both
// when the task is added and when the destructor looks for it, so the two cannot drift apart.
std::string reinforcementTaskName(const SLPerson& helper, const SLPerson& actor) { return helper.getKey() + " - " + actor.getKey(); }

}  // namespace

// --- transfers

int SLTransferSquadsForAIActionCmd::step()
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    const SLPlayer* land = map ? map->getPlayerOfTerritory(m_actor->getPos()) : nullptr;
    const SLPlayer* owner = m_actor->getPlayer();
    // Land belonging to no player also ends the command with nothing moved.
    if (!land || !owner) return 1;
    // No squads change hands on the land of a player the actor's is neutral to.
    if (land != owner && owner->isNeutralTo(land->getId())) return 1;
    SLWarAIFace& ai = SLWarAIFace::get();
    const int me = m_actor->getId();
    // A negative city means the other side is a person, who may have gone since the command was
    // queued.
    if (TargetCity < 0) {
        if (TargetPersonId < 0 || !slcmd::person(TargetPersonId)) return 1;
        // Giving and taking swap the order of the two armies in the call: the source comes first,
        // then the receiver. Both 0 and the default mode 2 take.
        if (Mode == 1) ai.giveSquads(owner->getId(), me, SLArmyRef::person(TargetPersonId), MaxSquadsCount);
        else ai.takeSquads(owner->getId(), SLArmyRef::person(TargetPersonId), me, MaxSquadsCount);
        m_actor->clearPath();
        return 1;
    }
    // Checked on arrival, since the city may have changed hands or the actor lost its army during
    // the walk.
    if (!SLForcesFace::get().hasArmy(SLArmyRef::person(me)) || SLCityFace::get().getCityOwner(TargetCity) != owner->getId()) return 1;
    if (IsFortification && !SLFortificationsFace::get().hasFortification(TargetCity)) return 1;
    const SLArmyRef other = IsFortification ? SLArmyRef::fortification(TargetCity) : SLArmyRef::garrison(TargetCity);
    if (Mode == 1) ai.giveSquads(owner->getId(), me, other, MaxSquadsCount);
    else ai.takeSquads(owner->getId(), other, me, MaxSquadsCount);
    return 1;
}

void SLTransferSquadsForAIActionCmd::save(const AttrHolder& attr)
{
    SLTargetActionCmd::save(attr);
    slcmd::setInt(attr, "Mode", Mode);
    slcmd::setInt(attr, "MaxSquadsCount", MaxSquadsCount);
}

bool SLTransferSquadsForAIActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLTargetActionCmd::load(attr);
    Mode = slcmd::readInt(attr, "Mode", 0);
    MaxSquadsCount = slcmd::readInt(attr, "MaxSquadsCount", 0);
    return actor;
}

// --- collecting

bool SLCollectSquadsForAIActionCmd::setCollectionTask(SLPerson* actor, AbstractCmdQueue& queue)
{
    const SLPlayer* owner = actor ? actor->getPlayer() : nullptr;
    if (!owner) return false;
    const SLWarAIFace& ai = SLWarAIFace::get();
    const SLCityFace& cities = SLCityFace::get();
    for (int city : ai.getCitiesByThreat(owner->getId())) {
        // The garrison is asked first and the fortification only when the garrison has nothing.
        // With 0 spare in the garrison and 3 in a built fortification, the plan takes 3 from the
        // fortification.
        int spare = ai.getSpareSquads(owner->getId(), SLArmyRef::garrison(city));
        bool fromFort = false;
        if (spare < 1) {
            if (!SLFortificationsFace::get().isBuilt(city)) continue;
            spare = ai.getSpareSquads(owner->getId(), SLArmyRef::fortification(city));
            fromFort = true;
            if (spare < 1) continue;
        }
        const Vector3 at = cities.getCityPos(city);
        // An unreachable city is passed over in favour of the next, so the plan holds the first
        // city that has both spare squads and a path.
        if (!actor->checkPathTo(at, SLFastPathFinder::All)) continue;
        // The walk shares its block with a check given the city's owner as of now, and the exit
        // code the block leaves decides whether the transfer runs. The transfer must therefore
        // stay directly behind it.
        auto* approach = new CommandBlockOR;
        approach->addCommand(new SLGoToPointActionCmd(actor, at, actor->getMaxArmyRadius(), "SLCollectSquadsForAIActionCmd::setCollectionTask"));
        approach->addCommand(new SLCheckCityPlayerCmd(city, cities.getCityOwner(city)));
        queue.addCommand(approach);
        auto* condition = new CommandBlockSerial;
        condition->addCommand(new LastCmdExitCode(1, false));
        auto* transfer = new CommandBlockSerial;
        // Mode 0 takes from the city. The limit is the spare count measured now, before the walk,
        // not on arrival.
        transfer->addCommand(new SLTransferSquadsForAIActionCmd(actor, 0, city, fromFort, spare));
        queue.addCommand(new CommandIF(condition, transfer, nullptr));
        return true;
    }
    return false;
}

int SLCollectSquadsForAIActionCmd::step()
{
    if (!isAIStep(*m_actor)) return 0;
    // Tested before the inner plan is advanced, so a full army ends the command even in the middle
    // of a walk.
    if (!SLForcesFace::get().hasRoom(SLArmyRef::person(m_actor->getId()))) return 1;
    AbstractCmdQueue* plan = getQueue(true);
    // A new city is chosen only once the previous plan has emptied; until then the same walk and
    // transfer go on.
    if (plan->isEmpty()) {
        if (!setCollectionTask(m_actor, *plan)) return 1;
        writeAILog("");
    }
    return plan->update() ? 0 : 1;
}

int SLCollectSquadsBeforeAttackForAIActionCmd::step()
{
    const SLPlayer* owner = m_actor->getPlayer();
    // Without cities there is nowhere to collect from, so this ends at once instead of waiting for
    // the 40th step.
    if (!owner || owner->getCities().empty()) return 1;
    if (!isAIStep(*m_actor)) return 0;
    const SLArmyRef mine = SLArmyRef::person(m_actor->getId());
    if (!SLForcesFace::get().hasRoom(mine)) return 1;
    const SLArmyRef theirs = getTargetArmy();
    if (theirs.isNone()) return 1;
    const SLPlayer* enemy = slcmd::player(SLForcesFace::get().getArmyPlayer(theirs));
    if (!enemy) return 1;
    // Collecting goes on only against an enemy, the rebels or a neutral player; if relations
    // change to anything else, the command finishes.
    if (!owner->isEnemy(enemy->getId()) && !enemy->isRebel() && !enemy->isNeutral()) return 1;
    // Asked again at each 40th step, so collecting stops as soon as the actor is strong enough,
    // even with a plan half done.
    if (SLWarAIFace::get().hasSuperiority(owner->getId(), mine, theirs, false)) return 1;
    AbstractCmdQueue* plan = getQueue(true);
    if (plan->isEmpty()) {
        if (!SLCollectSquadsForAIActionCmd::setCollectionTask(m_actor, *plan)) return 1;
        writeAILog("");
    }
    // The plan's result is ignored, unlike in the plain collection: the command stays, and the
    // next round weighs the armies again and plans another city if needed.
    if (!plan->isEmpty()) plan->update();
    return 0;
}

// --- reinforcements

SLGetReinforcementForAIActionCmd::~SLGetReinforcementForAIActionCmd()
{
    SLPerson* actor = actorToCleanUp();
    const SLPlayer* owner = actor ? actor->getPlayer() : nullptr;
    if (!owner || !SLPlayersManager::getInstance()) return;
    // The loop runs over a copy of the list, so releasing a task cannot disturb the iteration.
    for (int id : std::vector<int>(owner->getPersons())) {
        SLPerson* helper = slcmd::person(id);
        const SLTaskAI* task = helper ? helper->getTaskAI() : nullptr;
        // The full name must match: for actor B, helper A's task "A - B" is released while a task
        // "A - C" for someone else stays.
        if (task && task->type == ttReinforcement && task->name == reinforcementTaskName(*helper, *actor)) helper->setTaskAI(nullptr);
    }
    writeAILog("\tDestructor");
}

int SLGetReinforcementForAIActionCmd::step()
{
    if (!isAIStep(*m_actor)) return 0;
    const SLArmyRef theirs = getTargetArmy();
    if (theirs.isNone()) return 1;
    if (m_actor->getKey() == kRebelGeneralKey) return 1;
    const SLPlayer* owner = m_actor->getPlayer();
    if (!owner) return 1;
    SLWarAIFace& ai = SLWarAIFace::get();
    // Finishing here leaves the exit code alone, so a following command can tell enough strength
    // from the failure at the end.
    if (ai.hasSuperiority(owner->getId(), SLArmyRef::person(m_actor->getId()), theirs, true)) return 1;
    if (ReinforcingPersonId >= 0) {
        const SLPerson* helper = slcmd::person(ReinforcingPersonId);
        const float d2 = helper ? (helper->getPos() - m_actor->getPos()).squaredLength() : 0.0f;
        // Squared distances avoid a root. The sign test matters because squaring would turn a
        // radius of -1 into 1 and make a very close helper count as arrived.
        auto inReach = [d2](int radius) { return radius >= 0 && d2 < float(radius) * float(radius); };
        const bool onItsWay = helper && helper->isInGame() && helper->getPlayer() == owner && !inReach(m_actor->getMaxArmyRadius()) &&
                              !inReach(helper->getMaxArmyRadius());
        // A helper who arrived, left the game or changed player is forgotten, but no other is
        // called yet. The next 40th step first compares the armies again, so a new call goes out
        // only if the actor is still too weak.
        if (!onItsWay) ReinforcingPersonId = -1;
        return 0;
    }
    for (int id : ai.getPersonsForTask(owner->getId(), ttReinforcement)) {
        SLPerson* helper = slcmd::person(id);
        if (!helper || helper == m_actor || !helper->checkPathTo(m_actor->getPos(), SLFastPathFinder::All)) continue;
        helper->stop();
        helper->setTaskAI(ai.addTask(owner->getId(), reinforcementTaskName(*helper, *m_actor), ttReinforcement));
        // The order matters: the helper fills its own army first and only then goes to escort the
        // actor.
        helper->getActions().addCommand(new SLCollectSquadsForAIActionCmd(helper));
        helper->getActions().addCommand(new SLEscortActionCmd(helper, m_actor->getId()));
        ReinforcingPersonId = helper->getId();
        writeAILog("\tReinforcingPerson\t" + helper->getKey());
        return 0;
    }
    // Nobody could come. A player without cities gets a plain finish, with the exit code
    // untouched.
    if (!owner->getCities().empty()) exitCode = 1;
    return 1;
}

// Keeping the helper's id lets a loaded game go on waiting for the same person instead of calling
// a second one.
void SLGetReinforcementForAIActionCmd::save(const AttrHolder& attr)
{
    SLTargetActionCmd::save(attr);
    slcmd::setInt(attr, "ReinforcingPersonId", ReinforcingPersonId);
}

bool SLGetReinforcementForAIActionCmd::load(const AttrHolder& attr)
{
    if (!attr) return false;
    const bool actor = SLTargetActionCmd::load(attr);
    ReinforcingPersonId = slcmd::readInt(attr, "ReinforcingPersonId", 0);
    return actor;
}
