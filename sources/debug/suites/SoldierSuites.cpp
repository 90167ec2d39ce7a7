/** @file SoldierSuites.cpp The soldier and trench suites: the test soldier fires or throws a grenade standing or lying; a fresh soldier crosses a trench running or walking. */
#include "debug/suites/ScenarioSupport.h"

#include "debug/autotest/ObjectRepository.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierGrenade.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

using namespace scenarios;

namespace TestsSoldiersnmspc {

/** The test soldier fires a clip or throws a grenade at a point 100 ahead, standing or lying. */
class TestsSoldiers : public TestSuiteEx {
public:
    TestsSoldiers() : TestSuiteEx("TestsSoldiers") {}

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("ShootTestSoldierStand", [](TestSuiteEx&) { shoot(false); });
        addInner("ShootTestSoldierLying", [](TestSuiteEx&) { shoot(true); });
        addInner("GrenadeTestSoldierStand", [](TestSuiteEx&) { throwGrenade(false); });
        addInner("GrenadeTestSoldierLying", [](TestSuiteEx&) { throwGrenade(true); });
    }

    /// The soldier faces ahead (−z) with his own commands dropped, in the posture asked; the point 100 ahead.
    static TLSkinnedUnit* prepare(bool lying, Vector3& target)
    {
        auto* soldier = dynamic_cast<TLSkinnedUnit*>(testUnitOfType(UnitType::soldier));
        if (!soldier) return nullptr;
        soldier->setRotation(Quaternion::IDENTITY);
        target = soldier->getPosition() - Vector3(0, 0, 100);
        soldier->getMainQueue()->clear(false, false);
        soldier->setUnitState(lying ? UnitState::LYING : UnitState::STAND);
        return soldier;
    }

    static void shoot(bool lying)
    {
        Vector3 target;
        TLSkinnedUnit* soldier = prepare(lying, target);
        if (!soldier) return;
        soldier->addCommand(new AICPlayAnimation(AnimationType::shoot_start, false, -1, false));
        soldier->addCommand(new AISoldierCommands::AICFire(target, -1));
        soldier->addCommand(new AICPlayAnimation(AnimationType::shoot_end, false, -1, false));
        probePerformed(soldier, lying, "AICFire");
    }

    static void throwGrenade(bool lying)
    {
        Vector3 target;
        TLSkinnedUnit* soldier = prepare(lying, target);
        if (!soldier) return;
        soldier->addCommand(new AISoldierCommands::AICThrowGrenade(target, 0));
        probePerformed(soldier, lying, "AICThrowGrenade");
    }

    /// Checked from the command line: the soldier performs what he was given and keeps the posture.
    static void probePerformed(TLBaseUnit* soldier, bool lying, const char* command)
    {
        const uint32_t number = soldier->getUnikalNumber();
        const int state = lying ? UnitState::LYING : UnitState::STAND;
        const auto find = [number]() -> TLBaseUnit* {
            TLUnitManager* units = TLUnitManager::getInstance();
            return units ? units->getUnitById(number) : nullptr;
        };
        probe(
            [find, command] {
                TLBaseUnit* u = find();
                return !u || u->isDead() || (!u->getMainQueue()->findCommand(command) && !u->getMainQueue()->findCommand("AICPlayAnimation"));
            },
            [find, state]() -> std::string {
                TLBaseUnit* u = find();
                if (!u || u->isDead()) return "the test soldier is gone";
                if (u->getUnitState() != state) return "the test soldier left his posture (" + std::to_string(u->getUnitState()) + ")";
                return {};
            });
    }
};

}  // namespace TestsSoldiersnmspc

namespace TrenchTestnmspc {

/** A fresh soldier of the test soldier's template crosses the trench of the trench test map, running or walking. */
class TrenchTest : public TestSuiteEx {
public:
    TrenchTest() : TestSuiteEx("TrenchTest") {}

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("trenchRun", [](TestSuiteEx&) { trenchOver(true); });
        addInner("trenchWalk", [](TestSuiteEx&) { trenchOver(false); });
    }

    void cleanUp() override { dropQueue(kQueue); }

    static constexpr const char* kQueue = "TrenchTestCmdQueue";

    static void trenchOver(bool run)
    {
        TLBaseUnit* soldier = testUnitOfType(UnitType::soldier);
        CTacticLevel* battle = level();
        if (!soldier || !battle) return;
        const std::string name = templateOf(soldier->getSquad());
        ObjectRepository::instance().cleanAll(false);
        battle->load("!test_trench.mpa", nullptr);
        if (TLCamera* cam = camera()) {
            cam->setMode(3);
            cam->setNearFar(3.0f, 2000.0f);
            cam->moveToPoint(castPoint("TrenchCamera", Vector3(850, 120, -900)));
            cam->setDistance(500.0f);
        }
        AbstractCmdQueue* queue = freshQueue(kQueue);
        if (!queue) return;
        const Vector3 start = castPoint("TrenchStart", Vector3(850, 100, -700));
        const Vector3 target = castPoint("TrenchTarget", Vector3(850, 100, -1300));
        queue->addCommand(new AICFrameDelay(20));
        queue->addCommand(once([name, run, start, target] {
            TLUnitManager* units = TLUnitManager::getInstance();
            TLBaseSquad* squad = makeSquad(name, -1, true);
            TLBaseUnit* unit = units && squad ? units->createUnit(name, -1) : nullptr;
            if (!unit) return;
            squad->addUnit(unit);
            ObjectRepository::instance().add(squad, "");
            unit->setPosition(onGround(start));
            orderSquad(squad, target, 0x22u | (run ? 0x1u : 0u));
        }));
        // Checked from the command line: the soldier made by the step stands at the far side.
        if (autotests::ProbeWanted())
            probe(
                [target] {
                    TLBaseUnit* u = testUnit();
                    return u && (u->isDead() || planarDistance(u->getPosition(), target) <= kArrived);
                },
                [target, start]() -> std::string {
                    TLBaseUnit* u = testUnit();
                    if (!u) return "no soldier was made for the trench run";
                    if (u->isDead()) return "the trench soldier died";
                    const float left = planarDistance(u->getPosition(), target);
                    if (left > kArrived)
                        return "the trench soldier stopped " + std::to_string(int(left)) + " short of the far side";
                    return {};
                });
    }

    /// How near the soldier must come to the target: a man stops within his formation's spacing.
    static constexpr float kArrived = 60.0f;
};

}  // namespace TrenchTestnmspc

void RegisterSoldierSuites()
{
    registerSuite<TrenchTestnmspc::TrenchTest>("TrenchTest", true);
    registerSuite<TestsSoldiersnmspc::TestsSoldiers>("TestsSoldiers", true);
}
