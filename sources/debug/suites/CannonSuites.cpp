/** @file CannonSuites.cpp The cannon suites: each cannon of the test unit swept through a whole turn, or fired once. */
#include "debug/suites/ScenarioSupport.h"

#include "core/maths/Quaternion.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/factory/EnumTables.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/vehicles/TLCannonUnit.h"

#include <cmath>
#include <memory>

using namespace scenarios;

namespace {

/// The test unit's sub-units of the type, at every depth, in the order found.
std::vector<TLBaseUnit*> partsOfType(TLBaseUnit* unit, int type)
{
    std::vector<TLBaseUnit*> parts;
    if (!unit) return parts;
    SubUnitsFilter filter;
    filter.addFlag(SubUnitsFilter::MATCH_TYPE);
    filter.unitType = type;
    PtrArray found;
    unit->findSubUnits(filter, &found);
    for (int i = 0; i < found.getCount(); ++i) parts.push_back(found.get<TLBaseUnit>(i));
    return parts;
}

/// The cannon of the number among the parts of the unit of the owner's number while both live, else null:
/// the lists hold cannons by number, not by pointer, and only whole units are listed by the unit manager.
TLBaseUnit* cannonOf(uint32_t owner, uint32_t number)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    TLBaseUnit* unit = units && owner ? units->getUnitById(owner) : nullptr;
    for (TLBaseUnit* part : partsOfType(unit, UnitType::Cannon))
        if (part->getUnikalNumber() == number) return part;
    return nullptr;
}

void clearMain(TLBaseUnit* unit)
{
    if (unit && unit->getMainQueue()) unit->getMainQueue()->clear(false, false);
}

}  // namespace

namespace UnitCannonsTest_Rotatenmspc {

/** One test per cannon of the test unit: the cannon turned through −180 … 180 degrees in 5-degree steps and back. */
class UnitCannonsTest_Rotate : public TestSuiteEx {
public:
    UnitCannonsTest_Rotate() : TestSuiteEx("UnitCannonsTest_Rotate") { setDynamic(true); }

    struct TestDescriptor {
        uint32_t owner = 0, cannon = 0;
        Vector3 forward;
    };

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        TLBaseUnit* unit = testUnit();
        for (TLBaseUnit* cannon : partsOfType(unit, UnitType::Cannon)) {
            const TestDescriptor d{unit->getUnikalNumber(), cannon->getUnikalNumber(), cannon->getRotation().rotate(Vector3(0, 0, -1))};
            addTest(new TestInner(cannon->getName(), [d](TestSuiteEx&) { runTest(d); }, *this));
        }
    }
    void cleanUp() override
    {
        if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) queues->clear();
    }

    static void runTest(const TestDescriptor& d)
    {
        TLBaseUnit* cannon = cannonOf(d.owner, d.cannon);
        if (!cannon) return;
        clearMain(cannon);
        AbstractCmdQueue* queue = freshQueue(cannon->getName());
        if (!queue) return;
        const uint32_t owner = d.owner, number = d.cannon;
        const Vector3 p = cannon->getPosition();
        const Vector3 forward = d.forward;
        auto aim = [owner, number](const Vector3& point) {
            if (TLBaseUnit* c = cannonOf(owner, number)) c->addCommand(new AICannonCommands::AICRotateTo(point));
        };
        queue->addCommand(once([aim, p, forward] { aim(p + forward * 500.0f); }));
        auto settled = std::make_shared<int>(0);
        for (int degrees = -180; degrees <= 180; degrees += 5) {
            const Vector3 d2 = MakeQuaternionFromAngleAxis(float(degrees) * 0.017453292f, Vector3(0, 1, 0)).rotate(forward);
            queue->addCommand(once([aim, p, d2] { aim(p + d2 * 500.0f); }));
            // Settled when the rotation no longer changes between two updates.
            auto last = std::make_shared<Quaternion>(Quaternion{10, 10, 10, 10});
            queue->addCommand(until([owner, number, last, settled] {
                TLBaseUnit* c = cannonOf(owner, number);
                if (!c) return true;
                const Quaternion q = c->getRotation();
                const float dx = q.x - last->x, dy = q.y - last->y, dz = q.z - last->z, dw = q.w - last->w;
                if (std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw) < 0.01f) {
                    ++*settled;
                    return true;
                }
                *last = q;
                return false;
            }));
            queue->addCommand(once([owner, number] { clearMain(cannonOf(owner, number)); }));
        }
        queue->addCommand(once([owner, number, forward] {
            TLBaseUnit* c = cannonOf(owner, number);
            clearMain(c);
            if (c) c->addCommand(new AICannonCommands::AICRotateTo(c->getPosition() + forward * 500.0f));
        }));
        // Checked from the command line: the cannon settled at each of the 73 angles.
        probe({}, [settled]() -> std::string {
            if (*settled != 73) return "the cannon settled at " + std::to_string(*settled) + " of 73 angles";
            return {};
        });
    }
};

}  // namespace UnitCannonsTest_Rotatenmspc

namespace UnitCannonsTest_Shootnmspc {

/** One test per cannon of the test unit: the cannon fires once, at once, ahead of where it points. */
class UnitCannonsTest_Shoot : public TestSuiteEx {
public:
    UnitCannonsTest_Shoot() : TestSuiteEx("UnitCannonsTest_Shoot") { setDynamic(true); }

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        TLBaseUnit* unit = testUnit();
        for (TLBaseUnit* cannon : partsOfType(unit, UnitType::Cannon)) {
            const uint32_t owner = unit->getUnikalNumber(), number = cannon->getUnikalNumber();
            addTest(new TestInner(cannon->getName(), [owner, number](TestSuiteEx&) { shoot(owner, number); }, *this));
        }
    }

    static void shoot(uint32_t owner, uint32_t number)
    {
        TLBaseUnit* cannon = cannonOf(owner, number);
        if (!cannon || partsOfType(cannon, UnitType::CannonRecoil).empty()) return;
        clearMain(cannon);
        // The order without a point of its own: where the barrel points.
        const Vector3 ahead = cannon->getPosition() + cannon->getRotation().rotate(Vector3(0, 0, -1)) * 500.0f;
        cannon->addCommand(new AICannonCommands::AICFire(ahead, true, true));
        probe(
            [owner, number] {
                TLBaseUnit* c = cannonOf(owner, number);
                return !c || !c->getMainQueue()->findCommand("AICFire");
            },
            [] { return std::string(); });
    }
};

}  // namespace UnitCannonsTest_Shootnmspc

void RegisterCannonSuites()
{
    registerSuite<UnitCannonsTest_Rotatenmspc::UnitCannonsTest_Rotate>("UnitCannonsTest_Rotate", true);
    registerSuite<UnitCannonsTest_Shootnmspc::UnitCannonsTest_Shoot>("UnitCannonsTest_Shoot", true);
}
