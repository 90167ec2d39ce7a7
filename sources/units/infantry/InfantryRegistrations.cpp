/*
 * Makes the infantry available by name and through hooks, so that factories, saves and other unit
 * code can create its objects without knowing the classes. A single function does it all: factory
 * keys first, then the saved commands, the two named cover steps and the hooks. Factory keys and
 * hooks are set only where nothing is present, so whatever was installed earlier wins.
 */
#include "units/infantry/InfantryRegistrations.h"

#include "engine/factory/ObjectFactory.h"
#include "units/cavalry/TLCavalryUnit.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCover.h"
#include "units/infantry/commands/SoldierGrenade.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/infantry/commands/SoldierPatrol.h"

namespace {

// Base selects the factory and Made the class it creates. A key already in the registry is left
// alone, whichever class it makes.
template <class Base, class Made>
void registerKey(const char* key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<Base>::registerClass(&ObjectFactory<Base>::template createInstance<Made>, key);
}

}  // namespace

void RegisterInfantry()
{
    // The same key serves twice without a clash, because units and squads have separate factories,
    // one for each Base.
    registerKey<TLBaseUnit, TLManUnit>("soldier");
    registerKey<TLBaseSquad, TLManSquad>("soldier");
    // Every command a soldier holds, under the key its saves write: commands whose type names other
    // unit kinds use too have keys of their own. Saves carry these keys: never rename one.
    using unitsave::registerCommand;
    registerCommand<AICPlayAnimation>("AICPlayAnimation");
    registerCommand<AISoldierCommands::AICStayAtPlace>("AICStayAtPlace");
    registerCommand<AISoldierCommands::AICWaitLeader>("AICWaitLeader");
    registerCommand<AISoldierCommands::AICSelectLeaderByPos>("AICSelectLeaderByPos");
    registerCommand<AISoldierCommands::AICMoveToEx>("AISoldierCommands::AICMoveToEx");
    registerCommand<AISoldierCommands::AICInAttack>("AISoldierCommands::AICInAttack");
    registerCommand<AISoldierCommands::CmdBool>("CmdBool");
    registerCommand<AISoldierCommands::AICChangeState>("AICChangeState");
    registerCommand<AISoldierCommands::AICRotateTo>("AISoldierCommands::AICRotateTo");
    registerCommand<AISoldierCommands::AICPanic>("AICPanic");
    registerCommand<AISoldierCommands::AICFlyOrDie>("AICFlyOrDie");
    // The key differs from the class name here; it is the key that saves carry, so renaming the
    // class must not change it.
    registerCommand<AISoldierCommands::AICSoldierGasMask>("AISoldierCommands::AICUseGasMask");
    registerCommand<AISoldierCommands::AICOfficerBinocular>("AICOfficerBinocular");
    registerCommand<AISoldierCommands::AICKnockOut>("AICKnockOut");
    registerCommand<AISoldierCommands::AICAnimationDemo>("AICAnimationDemo");
    registerCommand<AISoldierCommands::AICDigIn>("AISoldierCommands::AICDigIn");
    registerCommand<AISoldierCommands::AICFinishAnimation>("AICFinishAnimation");
    registerCommand<AISoldierCommands::AICJustMove>("AISoldierCommands::AICJustMove");
    registerCommand<AISoldierCommands::AICFire>("AISoldierCommands::AICFire");
    registerCommand<AISoldierCommands::AICOneShot>("AICOneShot");
    registerCommand<AISoldierCommands::AICFlamerOneShot>("AICFlamerOneShot");
    registerCommand<AISoldierCommands::AICCloseCombat>("AICCloseCombat");
    registerCommand<AISoldierCommands::AICThrowGrenade>("AICThrowGrenade");
    registerCommand<AISoldierCommands::AICMoveInTrench>("AICMoveInTrench");
    registerCommand<AISoldierCommands::AICInHouseAttack>("AICInHouseAttack");
    registerCommand<AISoldierCommands::AICHouseChangeLocator>("AICHouseChangeLocator");
    registerCommand<AISoldierCommands::AICPatrol>("AISoldierCommands::AICPatrol");
    registerCommand<AISoldierCommands::AICCaptureGun>("AICCaptureGun");
    registerCommand<AISoldierCommands::AICUnderAttack>("AICUnderAttack");
    registerCommand<AISoldierCommands::AICFleeStep>("AICFleeStep");
    // Units other than soldiers ignore the step. setHouse can leave the man outside, for example
    // when the house is dead, full, held by another side or too far away, and the step does not
    // report it.
    AICUnitStep::define("EnterHouse", [](TLBaseUnit& unit, int, bool, CHouse* house) {
        if (auto* man = dynamic_cast<TLManUnit*>(&unit)) man->setHouse(house);
    });
    // The trench orders queue this step by its name, so the string must match theirs. A null
    // trench takes the man out of his present one and frees his place; a full one makes setTrench
    // queue a move to another piece or a step aside.
    AICUnitStep::define("EnterTrench", [](TLBaseUnit& unit, int, bool, CHouse* trench) {
        if (auto* man = dynamic_cast<TLManUnit*>(&unit)) man->setTrench(trench);
    });
    UnitTypeHooks& hooks = UnitTypeHooks::instance();
    if (!hooks.makeSoldierMove)
        hooks.makeSoldierMove = [](const TLTarget& target) -> AbstractCommand* {
            // The second argument is the one where the cover orders pass the always-run flag, so
            // this move asks for running whatever the soldier's own flag says. The command is new
            // and in no queue yet, so the caller has to take it over.
            auto* move = new AISoldierCommands::AICMoveToEx(target, true, 4.0f, 4.0f, true);
            move->setFlag(AISoldierCommands::AICMoveToEx::MF_FOLLOW_COSTS, true);
            return move;
        };
    if (!hooks.makeSoldierGasMask)
        hooks.makeSoldierGasMask = [](bool on) -> AbstractCommand* { return new AISoldierCommands::AICSoldierGasMask(on); };
    // Horsemen patrol with the soldiers' patrol, which rides and charges as horsemen do.
    CavalryPatrolHooks& cavalry = CavalryPatrolHooks::instance();
    // Each call makes a new patrol from its first point; further points come through addPoint
    // below.
    if (!cavalry.patrol) cavalry.patrol = [](const Vector3& point) -> AbstractCommand* { return new AISoldierCommands::AICPatrol(point); };
    if (!cavalry.addPoint)
        cavalry.addPoint = [](AbstractCommand* patrol, const Vector3& point) {
            // The caller holds the patrol only as a general command, so its type is checked here.
            // A null or any other command is left untouched.
            if (auto* p = dynamic_cast<AISoldierCommands::AICPatrol*>(patrol)) p->addPoint(point);
        };
}
