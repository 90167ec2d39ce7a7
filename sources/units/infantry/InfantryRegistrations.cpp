#include "units/infantry/InfantryRegistrations.h"

#include "engine/factory/ObjectFactory.h"
#include "units/cavalry/TLCavalryUnit.h"
#include "units/commands/PlayAnimation.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/infantry/commands/SoldierPatrol.h"

namespace {

template <class Base, class Made>
void registerKey(const char* key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<Base>::registerClass(&ObjectFactory<Base>::template createInstance<Made>, key);
}

}  // namespace

void RegisterInfantry()
{
    registerKey<TLBaseUnit, TLManUnit>("soldier");
    registerKey<TLBaseSquad, TLManSquad>("soldier");
    // Saved queues restore a playing animation by its type alone (its fields are not saved).
    registerKey<AbstractCommand, AICPlayAnimation>("AICPlayAnimation");
    // The idle command most soldiers hold; made by name it stands where the loaded soldier stands.
    registerKey<AbstractCommand, AISoldierCommands::AICStayAtPlace>("AICStayAtPlace");
    registerKey<AbstractCommand, AISoldierCommands::AICWaitLeader>("AICWaitLeader");
    registerKey<AbstractCommand, AISoldierCommands::AICSelectLeaderByPos>("AICSelectLeaderByPos");
    // The walk and the attack share their type names with other unit kinds' commands: saved under keys of their own.
    registerKey<AbstractCommand, AISoldierCommands::AICMoveToEx>("AISoldierCommands::AICMoveToEx");
    registerKey<AbstractCommand, AISoldierCommands::AICInAttack>("AISoldierCommands::AICInAttack");
    UnitTypeHooks& hooks = UnitTypeHooks::instance();
    if (!hooks.makeSoldierMove)
        hooks.makeSoldierMove = [](const TLTarget& target) -> AbstractCommand* {
            auto* move = new AISoldierCommands::AICMoveToEx(target, true, 4.0f, 4.0f, true);
            move->setFlag(AISoldierCommands::AICMoveToEx::MF_FOLLOW_COSTS, true);
            return move;
        };
    if (!hooks.makeSoldierGasMask)
        hooks.makeSoldierGasMask = [](bool on) -> AbstractCommand* { return new AISoldierCommands::AICSoldierGasMask(on); };
    // Horsemen patrol with the soldiers' patrol, which rides and charges as horsemen do.
    CavalryPatrolHooks& cavalry = CavalryPatrolHooks::instance();
    if (!cavalry.patrol) cavalry.patrol = [](const Vector3& point) -> AbstractCommand* { return new AISoldierCommands::AICPatrol(point); };
    if (!cavalry.addPoint)
        cavalry.addPoint = [](AbstractCommand* patrol, const Vector3& point) {
            if (auto* p = dynamic_cast<AISoldierCommands::AICPatrol*>(patrol)) p->addPoint(point);
        };
}
