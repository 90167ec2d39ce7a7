/** @file VehicleSaveTest.cpp A saved battle brings back the vehicles' moves and attacks with the units they name. */
#include "VehicleTestSupport.h"

#include "engine/command/CommandSave.h"
#include "support/LogCapture.h"
#include "units/commands/UnitCommands.h"

#include <sstream>

using namespace vehicletest;

namespace {

class VehicleSave : public VehicleBattle {
protected:
    /**
     * The unit's main queue written as a game save writes it and read back into the emptied queue,
     * as a loaded battle does; the units in `kept` are loaded again (under their own numbers here),
     * any other unit a command names is gone. False when the queue was refused.
     */
    bool reload(TLBaseUnit* unit, std::initializer_list<TLBaseUnit*> kept)
    {
        AttrHolder saved = AttrHolder::createObject("MainQueue");
        unit->getMainQueue()->save(saved);
        for (TLBaseUnit* k : kept) manager->noteSavedNumber(k->getUnikalNumber(), k);
        unit->getMainQueue()->clear(false, false);
        return LoadCommandTree(saved, *unit->getMainQueue());
    }
};

}  // namespace

// Named rather than unnamed: the unit tests are also compiled as one file, beside other save tables.
namespace vehiclesave {

/// One command of the table: what the vehicle is given, and what of it must come back.
struct Case {
    const char* key;  ///< the key it is saved under
    const char* row;
    std::function<void(TLTankUnit* vehicle, TestUnit* enemy)> give;
    std::function<std::string(const AbstractCommand&)> state;
};

TLTarget attackOn(TLBaseUnit* target)
{
    TLTarget t;
    t.addUnit(target);
    t.setFlag(TGT_USER_ORDER, true);
    t.cursorName.clear();
    return t;
}

std::string point(const Vector3& p)
{
    std::ostringstream text;
    text << std::lround(p.x) << "," << std::lround(p.y) << "," << std::lround(p.z);
    return text.str();
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"AITankCommands::AICInAttack", "tank",
         [](TLTankUnit* tank, TestUnit* enemy) {
             TLTarget order = attackOn(enemy);
             ASSERT_TRUE(tank->giveOrder(order));
         },
         [](const AbstractCommand& c) {
             const auto& attack = dynamic_cast<const AITankCommands::AICInAttack&>(c);
             const TLTankUnit* tank = attack.getTypedUnit();
             const TLBaseSquad* target = tank->getSquad()->getTargetSquad();
             auto* turret = dynamic_cast<TLCannonUnit*>(tank->getTurret());
             return "at " + (attack.getTargetUnit() ? attack.getTargetUnit()->getName() : std::string("nobody")) +
                    (attack.isPlayerOrder() ? " by the player" : "") + ", the squad's target " +
                    (target ? target->getName() : std::string("none")) + (tank->hasFlag(UF_IN_ATTACK) ? ", attacking" : "") +
                    (turret && turret->getMainQueue()->isExecuting("AICFire") ? ", the turret fires" : "");
         }},
        {"AITankCommands::AICMoveToEx", "tank",
         [](TLTankUnit* tank, TestUnit*) { tank->addCommand(new AITankCommands::AICMoveToEx({500, 0, -1100}, 30.0f, 5000, false)); },
         [](const AbstractCommand& c) {
             const auto& move = dynamic_cast<const AITankCommands::AICMoveToEx&>(c);
             return "to " + point(move.getTarget()) + (move.getRoute().empty() ? " without a route" : " along its route") +
                    (move.getTypedUnit()->hasFlag(TLTankUnit::UF_VEHICLE_MOVING) ? ", moving" : "");
         }},
        {"AITankCommands::AICMoveTo", "tank",
         [](TLTankUnit* tank, TestUnit*) { tank->addCommand(new AITankCommands::AICMoveTo({500, 0, -900}, 40.0f)); },
         [](const AbstractCommand& c) {
             const auto& leg = dynamic_cast<const AITankCommands::AICMoveTo&>(c);
             return "to " + point(leg.getPoint()) + " within " + std::to_string(int(leg.getRadius())) +
                    (leg.isStarted() ? ", driving" : "");
         }},
        {"AAGunCommands::AICInAttack", "aa_truck",
         [](TLTankUnit* truck, TestUnit*) {
             TLTarget t;
             t.point = Vector3(650, 40, -900);
             t.setFlag(TGT_ATTACK_POINT, true);
             t.cursorName.clear();
             truck->getMainQueue()->clear(false, false);
             // Held in place by a delay queued first: the volley is saved before it is fired.
             truck->addCommand(new AICTimeDelay(60.0f));
             truck->addCommand(new AAGunCommands::AICInAttack(t));
         },
         [](const AbstractCommand& c) { return "at " + point(dynamic_cast<const AAGunCommands::AICInAttack&>(c).getAimPoint()); }},
    };
    return all;
}

}  // namespace vehiclesave

// Each command comes back from the save under its own key with its target, its point and the unit it aims at,
// and goes on at its start: the attack hands its target to the mounts again, the move finds its route again.
TEST_F(VehicleSave, ALoadedVehicleCommandComesBackWithWhatItAimsAtAndGoesOn)
{
    for (const vehiclesave::Case& c : vehiclesave::cases()) {
        SCOPED_TRACE(c.key);
        TLTankUnit* vehicle = this->vehicle(c.row, 1, {500, 0, -500});
        TestUnit* enemy = soldier({500, 0, -800}, 0);
        ASSERT_TRUE(vehicle && enemy);
        c.give(vehicle, enemy);
        drive(1);
        AbstractCommand* before = vehicle->getMainQueue()->findCommandInTree("AICInAttack", false);
        if (!before) before = vehicle->getMainQueue()->findCommandInTree("AICMoveToEx", false);
        if (!before) before = vehicle->getMainQueue()->findCommandInTree("AICMoveTo", false);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(std::string(dynamic_cast<AICommand*>(before)->getSavedType()), c.key);
        const std::string type = before->getType();
        const std::string saved = c.state(*before);

        LogCapture log;
        ASSERT_TRUE(reload(vehicle, {vehicle, enemy})) << log.text();
        drive(1);
        const AbstractCommand* after = vehicle->getMainQueue()->findCommandInTree(type.c_str(), false);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(c.state(*after), saved);
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        vehicle->getMainQueue()->clear(false, false);
        manager->clear();
    }
}

// An attack whose target was not loaded again ends at its start, and leaves the tank and its mounts at rest.
TEST_F(VehicleSave, ALoadedAttackWhoseTargetIsGoneEndsAtItsStart)
{
    TLTankUnit* tank = vehicle("tank", 1, {500, 0, -500});
    TestUnit* enemy = soldier({500, 0, -800}, 0);
    ASSERT_TRUE(tank && enemy);
    TLTarget order = vehiclesave::attackOn(enemy);
    ASSERT_TRUE(tank->giveOrder(order));
    drive(2);
    ASSERT_TRUE(tank->getMainQueue()->isExecuting("AICInAttack"));
    LogCapture log;
    ASSERT_TRUE(reload(tank, {tank}));
    drive(2);
    EXPECT_FALSE(tank->getMainQueue()->isExecuting("AICInAttack"));
    EXPECT_FALSE(tank->hasFlag(UF_IN_ATTACK));
    EXPECT_EQ(tank->getSquad()->getTargetSquad(), nullptr);
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}
