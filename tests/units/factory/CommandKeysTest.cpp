/** @file CommandKeysTest.cpp Every command a unit can hold is saved under a key of its own, and a loaded one saves back as it was. */
#include "units/factory/TacticalRegistrations.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/command/AbstractCommand.h"
#include "support/LogCapture.h"
#include "units/air/AirWeapons.h"
#include "units/air/PlaneCommands.h"
#include "units/air/TLBalloneUnit.h"
#include "units/animals/AnimalCommands.h"
#include "units/artillery/ArtilleryCommands.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/cavalry/CavalryCommands.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/PlayAnimationKF.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLTarget.h"
#include "units/effects/TLRotateUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierCover.h"
#include "units/infantry/commands/SoldierGrenade.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/infantry/commands/SoldierPatrol.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/TLTruckUnits.h"
#include "units/vehicles/TankAttackCommands.h"
#include "units/vehicles/TankMoveCommands.h"
#include "units/weapons/TLCannonRecoilUnit.h"

namespace {

/// Every node of a saved tree, one line each: path, kind, text.
void dump(const AttrHolder& object, const std::string& path, std::string& out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string here = path + "/" + it->first;
        // The kind is written beside the text, so a value that comes back as another type shows up
        // even when both print the same. The full path keeps equal names at different depths
        // apart.
        out += here + "\t" + it->second->getTypeName() + "\t" + it->second->getText() + "\n";
        // The holder is empty for an attribute that is not an object, and this ends the recursion
        // at plain values. An object's own line is written before those of its children.
        if (const AttrHolder inner = AttrHolder::fromAttribute(it->second)) dump(inner, here, out);
    }
}

// Gives the save in two forms: the tree, which can be loaded from again, and its text, which can
// be compared. Whatever the tree held before is replaced by a new object, so nothing from an
// earlier save gets into the text.
std::string saved(AbstractCommand& command, AttrHolder& tree)
{
    tree = AttrHolder::createObject("Command");
    command.save(tree);
    std::string text;
    dump(tree, "", text);
    return text;
}

// Unit commands are registered under getSavedType(), and commands that are not AICommand under
// getType(). The difference matters because several classes here share a plain name, such as the
// AICRotateTo of units, soldiers and mounts, and each needs a key of its own.
const char* keyOf(const AbstractCommand& command)
{
    // The cast gives null for a command outside the AICommand family, and the plain type name is
    // used for it.
    const auto* unitCommand = dynamic_cast<const AICommand*>(&command);
    return unitCommand ? unitCommand->getSavedType() : command.getType();
}

// Builds a target that is a point on the map with no unit behind it. The attack commands in the
// table can therefore be made, saved and loaded without any unit or battle existing.
TLTarget attackAt(const Vector3& point)
{
    TLTarget t;
    t.cursorName.clear();
    t.setPoint(point);
    // Both flags are set in one call, so the target counts as an attack on a point and as an order
    // from the user.
    t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
    return t;
}

}  // namespace

// Every command class of the units, made as its makers make it (with values of its own, not its defaults):
// its key makes a command of that very class, no two classes share a key, and a command loaded from its save
// writes the same save again, field for field.
TEST(CommandKeys, EveryUnitCommandHasAKeyOfItsOwnAndALoadedOneSavesBackAsItWas)
{
    // The factory knows a key only after its class is registered, so this must come before the
    // first createObject() or createFromAttribute().
    RegisterTacticalObjects();
    // The points differ from each other in each coordinate, and within a point the three values
    // differ too. A coordinate that is dropped, swapped or taken from the other point therefore
    // changes the saved text.
    const Vector3 p(310.0f, 12.0f, -470.0f), q(-80.0f, 0.0f, 95.0f);
    using Make = std::function<AbstractCommand*()>;
    // The table holds makers and not finished commands, so each command is created in its own turn
    // of the loop and freed at the end of it. The lambdas refer to p and q of this test and must
    // not be kept beyond it. The labels are only for failure messages, with a prefix where several
    // classes have the same name. A new command class needs a line here and a registration under a
    // key not yet used.
    const std::vector<std::pair<const char*, Make>> commands = {
        // every unit
        {"AICJustMove", [] { auto* c = new AICJustMove; c->speed = 7.5f; return c; }},
        {"AICTimeDelay", [] { return new AICTimeDelay(1.5f); }},
        {"AICFrameDelay", [] { return new AICFrameDelay(7); }},
        {"AICRotateTo", [&] { return new AICRotateTo(p, true, 2.0f, true); }},
        {"AICDelayRotateTo", [&] { return new AICDelayRotateTo(p, 1.25f, nullptr); }},
        {"AICScriptCommand", [] { return new AICScriptCommand(CMD_ATTACK_ZONE, "zone_north"); }},
        {"AICUnitStep", [] { return new AICUnitStep("SetFlags", 16, true); }},
        {"AICUseGasMask", [] { return new AICUseGasMask(false); }},
        {"AICPlayAnimation", [] { return new AICPlayAnimation(3, true, 2, true); }},
        {"AICPlayAnimationKF", [] { return new AICPlayAnimationKF(4, true, true, 9, true); }},
        {"AICWaitSubunitsQueue", [] { return new AIArtilleryCommands::AICWaitSubunitsQueue; }},
        // soldiers
        {"CmdBool", [] { return new AISoldierCommands::CmdBool(false); }},
        {"AICChangeState", [] { return new AISoldierCommands::AICChangeState(2); }},
        {"soldier AICRotateTo", [&] { return new AISoldierCommands::AICRotateTo(p, 0.5f); }},
        {"AICWaitLeader", [] { return new AISoldierCommands::AICWaitLeader; }},
        {"AICSelectLeaderByPos", [&] { return new AISoldierCommands::AICSelectLeaderByPos(p); }},
        {"AICPanic", [] { return new AISoldierCommands::AICPanic(true); }},
        {"soldier AICStayAtPlace", [&] { return new AISoldierCommands::AICStayAtPlace(p, false, false); }},
        {"AICFlyOrDie", [] { return new AISoldierCommands::AICFlyOrDie(2); }},
        {"soldier gas mask", [] { return new AISoldierCommands::AICSoldierGasMask(false); }},
        {"AICOfficerBinocular", [] { return new AISoldierCommands::AICOfficerBinocular; }},
        {"AICKnockOut", [] { return new AISoldierCommands::AICKnockOut(nullptr); }},
        {"AICAnimationDemo", [] { return new AISoldierCommands::AICAnimationDemo; }},
        {"digging in", [] { return new AISoldierCommands::AICDigIn; }},
        {"AICFinishAnimation", [] { return new AISoldierCommands::AICFinishAnimation; }},
        {"soldier AICJustMove", [] { return new AISoldierCommands::AICJustMove; }},
        {"soldier AICMoveToEx", [&] { return new AISoldierCommands::AICMoveToEx(p, true, 4.0f, 9.0f, false); }},
        {"soldier AICFire", [&] { return new AISoldierCommands::AICFire(p, 1); }},
        {"AICOneShot", [] { return new AISoldierCommands::AICOneShot(nullptr, true); }},
        {"AICFlamerOneShot", [] { return new AISoldierCommands::AICFlamerOneShot; }},
        {"AICCloseCombat", [] { return new AISoldierCommands::AICCloseCombat; }},
        {"AICThrowGrenade", [&] { return new AISoldierCommands::AICThrowGrenade(p, 1); }},
        {"soldier AICInAttack", [&] { return new AISoldierCommands::AICInAttack(attackAt(p)); }},
        {"AICMoveInTrench",
         [&] { return new AISoldierCommands::AICMoveInTrench({{nullptr, p, Vector3(0, 0, 1)}, {nullptr, q, Vector3(1, 0, 0)}}, true, 6.0f); }},
        {"AICInHouseAttack", [&] { return new AISoldierCommands::AICInHouseAttack(attackAt(p)); }},
        {"AICHouseChangeLocator", [] { return new AISoldierCommands::AICHouseChangeLocator; }},
        {"soldier AICPatrol",
         [&] {
             // The constructor takes the first point of the patrol and addPoint() adds another.
             // With two different points the save has to carry a list, in order, and not just a
             // single place.
             auto* c = new AISoldierCommands::AICPatrol(p);
             c->addPoint(q);
             return c;
         }},
        {"AICCaptureGun", [] { return new AISoldierCommands::AICCaptureGun; }},
        {"AICUnderAttack", [] { return new AISoldierCommands::AICUnderAttack(Vector3(1, 0, 0)); }},
        {"AICFleeStep", [&] { return new AISoldierCommands::AICFleeStep(q); }},
        // vehicles and their mounts
        {"tank AICMoveTo", [&] { return new AITankCommands::AICMoveTo(p, 30.0f); }},
        {"tank AICMoveToEx", [&] { return new AITankCommands::AICMoveToEx(p, 40.0f, 500, false); }},
        {"tank AICInAttack", [&] { return new AITankCommands::AICInAttack(attackAt(p)); }},
        {"tank AICPatrol",
         [&] {
             // As for the soldiers' patrol, a second point makes the route longer than what the
             // constructor alone sets up, so loading has to restore the added point too.
             auto* c = new AITankCommands::AICPatrol(p);
             c->addPatrolPoint(q);
             return c;
         }},
        {"anti-aircraft AICInAttack", [&] { return new AAGunCommands::AICInAttack(attackAt(p)); }},
        {"AICJustFire", [&] { return new AAGunCommands::AICJustFire(p); }},
        {"mount AICRotateTo", [&] { return new AICannonCommands::AICRotateTo(p); }},
        {"mount AICFire", [&] { return new AICannonCommands::AICFire(p, false, true); }},
        {"AICShootBurst", [&] { return new AICannonRecoilCommands::AICShootBurst(p); }},
        // guns
        {"gun AICFire", [&] { return new AIArtilleryCommands::AICFire(p, 4); }},
        {"AICRotateAtPlace", [&] { return new AIArtilleryCommands::AICRotateAtPlace(p); }},
        {"gun AICStayAtPlace", [] { return new AIArtilleryCommands::AICStayAtPlace; }},
        {"gun AICMoveToEx", [&] { return new AIArtilleryCommands::AICMoveToEx(p, 6.0f, true); }},
        {"AICMoveByPath", [&] { return new AIArtilleryCommands::AICMoveByPath(p, 7.0f); }},
        {"gun AICMoveTo", [&] { return new AIArtilleryCommands::AICMoveTo(p, 30.0f); }},
        {"AICMoveStraight", [&] { return new AIArtilleryCommands::AICMoveStraight(p); }},
        // horsemen
        {"horse AICStayAtPlace", [] { return new AICavalryCommands::AICStayAtPlace; }},
        {"horse AICJustMove", [] { return new AICavalryCommands::AICJustMove(3.0f); }},
        {"horse AICMoveToEx", [&] { return new AICavalryCommands::AICMoveToEx(p, true, true, false, 50.0f, 60.0f, true); }},
        {"AICRotate", [&] { return new AICavalryCommands::AICRotate(p, true); }},
        {"AICAttack", [] { return new AICavalryCommands::AICAttack(nullptr); }},
        // aircraft and balloons
        {"AICPitchTo", [] { return new AIPlaneCommands::AICPitchTo(0.3f, false); }},
        {"AICFlyPitchTo", [] { return new AIPlaneCommands::AICFlyPitchTo(-0.5f); }},
        {"AICRollTo", [] { return new AIPlaneCommands::AICRollTo(0.7f); }},
        {"AICFlyRollTo", [] { return new AIPlaneCommands::AICFlyRollTo(0.2f); }},
        {"AICFlyStraight", [&] { return new AIPlaneCommands::AICFlyStraight(p); }},
        {"AICJustFlyDistance", [] { return new AIPlaneCommands::AICJustFlyDistance(500.0f); }},
        {"AICDiveClimb", [] { return new AIPlaneCommands::AICDiveClimb(700.0f, false); }},
        {"AICFlatRotateToPoint", [&] { return new AIPlaneCommands::AICFlatRotateToPoint(p); }},
        {"AICFlatRotateFromPoint", [&] { return new AIPlaneCommands::AICFlatRotateFromPoint(p, 2.0f); }},
        {"AICFlyAtDistanceToRotate", [&] { return new AIPlaneCommands::AICFlyAtDistanceToRotate(p, 1000.0f); }},
        {"AICMoveToMoving", [] { return new AIPlaneCommands::AICMoveToMoving(nullptr); }},
        {"plane AICMoveTo", [&] { return new AIPlaneCommands::AICMoveTo(p); }},
        {"AICFireMachineGun", [] { return new AIPlaneCommands::AICFireMachineGun(nullptr); }},
        {"AICAttackPlane", [] { return new AIPlaneCommands::AICAttackPlane(nullptr); }},
        {"AICAttackSoldier", [] { return new AIPlaneCommands::AICAttackSoldier(nullptr); }},
        {"AICAttackBallone", [] { return new AIPlaneCommands::AICAttackBallone(nullptr); }},
        {"AICDropBomb", [] { return new AIPlaneCommands::AICDropBomb(7, 10); }},
        {"AICDiveBombing", [&] { return new AIPlaneCommands::AICDiveBombing(p); }},
        {"AICDiveBombingMoving", [] { return new AIPlaneCommands::AICDiveBombingMoving(nullptr); }},
        {"AICLevelBombing", [&] { return new AIPlaneCommands::AICLevelBombing(p); }},
        {"AICWaitOnBase", [] { return new AIPlaneCommands::AICWaitOnBase; }},
        {"AICReturnToBase", [] { return new AIPlaneCommands::AICReturnToBase; }},
        {"plane AICStayAtPlace", [&] { return new AIPlaneCommands::AICStayAtPlace(p); }},
        {"AICAirScoutPoint", [&] { return new AIPlaneCommands::AICAirScoutPoint(p); }},
        {"AICAirReinforcement", [&] { return new AIPlaneCommands::AICAirReinforcement(p); }},
        {"AICDeadFall", [] { return new AIPlaneCommands::AICDeadFall; }},
        {"AICCreateEffect", [] { return new AIPlaneCommands::AICCreateEffect(2, true); }},
        {"AICFireGuns", [] { return new AIPlaneCommands::AICFireGuns; }},
        {"AICBalloneMove", [] { return new AICBalloneMove; }},
        {"AICBalloneLook", [] { return new AICBalloneLook("binocular"); }},
        // animals and birds, effect parts
        {"animal AICMoveToEx", [&] { return new AIAnimalCommands::AICMoveToEx(p, true); }},
        {"AICFlyToEx", [&] { return new AIAnimalCommands::AICFlyToEx(q, false); }},
        {"AIFrontWheelUpdate", [] { return new AIRotateUnitCommands::AIFrontWheelUpdate; }},
    };
    // Lives across the whole loop, since a key can clash with that of any command before it.
    std::set<std::string> keys;
    // The EXPECT checks let the loop go on to the next command. The ASSERT checks end the whole
    // test at the first command that cannot be made or loaded, because the lines after them use
    // the pointer.
    for (const auto& [what, make] : commands) {
        SCOPED_TRACE(what);
        // The maker hands over a new object, and the unique_ptr frees it at the end of the turn,
        // also when an ASSERT leaves the test early.
        const std::unique_ptr<AbstractCommand> command(make());
        const std::string key = keyOf(*command);
        // insert() reports false in second when the key is already there. Two classes under one
        // key would make a saved command come back as the wrong one of them.
        EXPECT_TRUE(keys.insert(key).second) << "\"" << key << "\" is another command's key";
        // Made from the key alone, so it has none of the values given in the table. Only its class
        // is compared, and the values are checked further down through the save.
        const std::unique_ptr<AbstractCommand> made(ObjectFactory<AbstractCommand>::createObject(key));
        ASSERT_TRUE(made) << "no command is made by \"" << key << "\"";
        // typeid on the dereferenced pointers gives the actual class, not AbstractCommand. One
        // side is wrapped in a std::string so that the names are compared by their characters; two
        // plain char pointers would be compared by address.
        EXPECT_EQ(std::string(typeid(*made).name()), typeid(*command).name()) << "\"" << key << "\" makes another class";
        // Two trees are needed: first is the source for loading, and again only receives the
        // second save.
        AttrHolder first, again;
        const std::string text = saved(*command, first);
        // Started after the first save, so the messages counted below come from loading and from
        // saving the loaded command.
        LogCapture log;
        // Here the class is not named by the test. It has to be found from the saved tree itself,
        // which is how a command comes back from a saved game.
        const std::unique_ptr<AbstractCommand> loaded(AbstractCommand::createFromAttribute(first));
        ASSERT_TRUE(loaded) << log.text();
        // The comparison covers what save() writes. For example, an AICTimeDelay(1.5f) whose
        // loading skipped the time would save a different number and fail here. A field added to a
        // command takes part once save() writes it and its maker gives it a value other than the
        // default.
        EXPECT_EQ(saved(*loaded, again), text);
        // Both counts must be zero for the sum to be zero. A load that reaches the right result
        // but logs a warning on the way fails as well, and the captured log is printed with the
        // failure.
        EXPECT_EQ(log.count("ERROR") + log.count("WARNING"), 0u) << log.text();
    }
}
