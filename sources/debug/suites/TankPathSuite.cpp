/** @file TankPathSuite.cpp The tank path suite: the selected units put at fixed starts and sent over roads, bridges and crossings; one route driven ten times and timed. */
#include "debug/suites/ScenarioSupport.h"

#include "core/config/CVar.h"
#include "core/maths/Quaternion.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "platform/Clock.h"
#include "tacticlevel/camera/TLCamera.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/manager/TLUnitManager.h"

#include <cstdio>

using namespace scenarios;

namespace TankPathTestnmspc {

namespace {

// Registered on the first call and held in a static, so each later call hands back the same
// variable and its present value is read anew through getInt().
CVar* iterations()
{
    static CVar* count = CVar_Register("d_IterCount111", CVAR_INT, "100", 32, "");
    return count;
}

/// The start of the route being timed and the time summed over the runs (one of each for the program).
uint32_t& routeStart()
{
    // Kept outside the suite object because the queued steps of go() capture nothing to carry it:
    // one step writes the start, a later step reads it.
    static uint32_t ticks = 0;
    return ticks;
}
float& routeTotal()
{
    static float seconds = 0.0f;
    return seconds;
}

// Milliseconds in 32 unsigned bits. Callers only subtract two readings, and unsigned subtraction
// stays right across one wrap of the counter. Readings of 5250 and 7750 give 2500, which the
// callers scale by 0.001 to 2.5 seconds.
uint32_t ticks() { return plat::processMs(); }

std::string secondsText(float seconds)
{
    // "%g" keeps six significant digits and drops trailing zeros, so 2.5 is written "2.5". That
    // fits the 32 characters with room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

}  // namespace

/** Routes for the selected unit (and a second one) over the test map's roads, bridge and crossings. */
class TankPathTest : public TestSuiteEx {
public:
    TankPathTest() : TestSuiteEx("TankPathTest") {}

    struct Route {
        const char* test;
        Vector3 start, target;
    };

    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("justGo", [](TestSuiteEx&) { go(false); });
        addInner("goForOptimize", [](TestSuiteEx&) { route(0, {4980.06f, 100, -2143.13f}, {4593.46f, 100, -2153.63f}); });
        addInner("goAndProfile", [](TestSuiteEx&) { go(true); });
        addInner("goForRoad", [](TestSuiteEx&) { route(0, {4388.52f, 100, -4229.2f}, {2969.03f, 100, -4224.82f}); });
        addInner("goForBridge", [](TestSuiteEx&) { route(0, {2950.24f, 100, -2826.4f}, {4710.39f, 100, -2705.34f}); });
        // Two units sent against each other: the first from x 2885 to 5440, the second from x 5048
        // to 2930. With only one unit selected the second call does nothing, and the first route
        // is still driven and checked.
        addInner("goForBridgeTwoTanks", [](TestSuiteEx&) {
            route(0, {2885.06f, 100.13f, -2787.09f}, {5440.92f, 100, -2509.26f});
            route(1, {5048.53f, 100, -2759.9f}, {2930.31f, 100, -2911.02f});
        });
        // By default the second unit's target, x 6400, lies short of the first one's start at
        // 6200. The long variant below sends it to x 5200, right past that start.
        addInner("goForIntersection", [](TestSuiteEx&) { headOn(castPoint("HeadOnSecondTarget", Vector3(6400, 100, -4300))); });
        addInner("goForIntersectionLong", [](TestSuiteEx&) { headOn(Vector3(5200, 100, -4300)); });
        addInner("setPos1", [](TestSuiteEx&) { putUnit(selectedUnit(0), onGround(Vector3(4000, 100, -4000)), 0.0f); });
        addInner("goSoldierGo", [](TestSuiteEx&) { route(0, {4030.96f, 100, -4901.67f}, {5699.36f, 100, -5114.69f}); });
        addInner("goSoldierGo1", [](TestSuiteEx&) { timePaths(); });
        addInner("goTankGo", [](TestSuiteEx&) { route(0, {4480.98f, 100, -6013.93f}, {5489.21f, 100, -5953.92f}); });
        addInner("goTankGo2", [](TestSuiteEx&) { route(0, {4899.75f, 100.17f, -4397.24f}, {5506.63f, 100.28f, -4323.67f}); });
        addInner("goTankGo3", [](TestSuiteEx&) { route(0, {5460.34f, 100, -5871.61f}, {4140.73f, 100, -5492.88f}); });
        addInner("goTankGo4", [](TestSuiteEx&) { route(0, {4267.74f, 100, -5067.15f}, {5572.1f, 100, -4983.3f}); });
        addInner("goTankGo5", [](TestSuiteEx&) { route(0, {4311.55f, 99.98f, -4716.75f}, {5830.19f, 100, -4509.39f}); });
        addInner("goTankGo6Special", [](TestSuiteEx&) { route(0, {4469.95f, 100, -5876.68f}, {5549.5f, 100, -5426.97f}); });
    }

    /// The selected unit (or the second) put at the start and sent to the target; checked when it is the first.
    static void route(int which, const Vector3& start, const Vector3& target)
    {
        TLBaseUnit* unit = selectedUnit(which);
        // With fewer units selected than asked for, nothing is moved and no check is set up.
        if (!unit) return;
        putUnit(unit, onGround(start), 0.0f);
        // Ordered only after being put down, so the route begins at the given start and not where
        // the unit was selected.
        orderUnit(unit, target, 0);
        if (which == 0) probeArrival(unit, target, 120.0f, "the route to the target");
    }

    // Two units on one line, z -4300, drive at each other: the first from x 6200 to 7700, the
    // second from x 6800 towards a smaller x. They must get round one another to arrive. Only the
    // first is checked.
    static void headOn(const Vector3& secondTarget)
    {
        TLBaseUnit* first = selectedUnit(0);
        if (!first) return;
        const Vector3 firstStart = castPoint("HeadOnFirst", Vector3(6200, 100, -4300));
        const Vector3 firstTarget = castPoint("HeadOnFirstTarget", Vector3(7700, 100, -4300));
        // A unit holding its position refuses orders that are not the player's own, and the order
        // below carries flags 0, so the hold is lifted first.
        first->removeFlag(UF_HOLD_POSITION);
        first->setPosition(onGround(firstStart));
        // The turn leads from -Z, taken as the unit's forward direction, to +X, the way it will
        // drive. The second unit is turned to -X, so they start face to face.
        first->setRotation(Vector3(0, 0, -1).getRotationTo(Vector3(1, 0, 0)));
        // Commands left from an earlier run would otherwise stand ahead of the new order.
        first->getMainQueue()->clear(false, false);
        orderUnit(first, firstTarget, 0);
        probeArrival(first, firstTarget, 120.0f, "the head-on route");
        TLBaseUnit* second = selectedUnit(1);
        if (!second) return;
        second->removeFlag(UF_HOLD_POSITION);
        second->setPosition(onGround(castPoint("HeadOnSecond", Vector3(6800, 100, -4300))));
        second->setRotation(Vector3(0, 0, -1).getRotationTo(Vector3(-1, 0, 0)));
        second->getMainQueue()->clear(false, false);
        orderUnit(second, secondTarget, 0);
    }

    /// The route search of a soldier's move timed over "d_IterCount111" starts, inside one call.
    static void timePaths()
    {
        TLBaseUnit* unit = selectedUnit(0);
        if (!unit) return;
        putUnit(unit, onGround(Vector3(3969.38f, 100, -5005.54f)), 0.0f);
        const Vector3 target(5617.89f, 100, -5054.05f);
        const uint32_t t0 = ticks();
        // The count is read again on each pass; zero or less means no pass at all, and just the
        // log line follows.
        for (int i = 0; i < iterations()->getInt(); ++i) {
            auto* move = new AISoldierCommands::AICMoveToEx(target, false, 4.0f, 4.0f, true);
            // The previous pass's move is dropped so that the new one stands first, and update()
            // is called by hand so it begins inside the timed span, not on a later frame. The last
            // pass's move is not cleared here.
            unit->getMainQueue()->clear(false, false);
            unit->addCommand(move);
            unit->getMainQueue()->update();
        }
        // This is the sum over all passes, not the time of one: 100 passes taking 250 ms together
        // log 0.25, or 2.5 ms a pass.
        logMessage("Tick: " + secondsText(float(ticks() - t0) * 0.001f));
    }

    static constexpr const char* kQueue = "TankPathQueue";

    /// One fixed route driven once, or ten times with each route's time and their mean logged.
    static void go(bool profile)
    {
        TLBaseUnit* unit = selectedUnit(0);
        CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
        if (!unit || !queues) return;
        unit->removeFlag(UF_HOLD_POSITION);
        AbstractCmdQueue* queue = queues->getQueue(kQueue);
        if (!queue) queue = queues->createQueue(kQueue);
        // The named queue is reused between runs. Clearing it drops the steps of a run still under
        // way, which would otherwise mix with the new ones.
        queue->clear(false, false);
        if (profile)
            if (TLCamera* cam = camera())
                cam->lookFrom(Vector3(5947.29f, 438.57f, -2594.56f), Vector3(5948.33f, 20, -2131.33f), Vector3(0, 1, 0), true);
        // The total lives as long as the program, so an earlier run's sum has to be wiped.
        routeTotal() = 0.0f;
        // The steps run on later frames, when the unit may be gone. They carry its number and look
        // it up each time instead of holding a pointer; find is captured by value because go() has
        // returned by then.
        const uint32_t number = unit->getUnikalNumber();
        const auto find = [number]() -> TLBaseUnit* {
            TLUnitManager* units = TLUnitManager::getInstance();
            return units ? units->getUnitById(number) : nullptr;
        };
        // Nothing is driven in this loop: it only lines up steps. A profiled run queues three for
        // each of ten cycles, 30 in all, and the closing log line after them.
        for (int cycle = 0; cycle < 10; ++cycle) {
            queue->addCommand(once([find] {
                TLBaseUnit* u = find();
                if (!u) return;
                putUnit(u, onGround(Vector3(5620.16f, 100, -2429.95f)), 0.0f);
                // Taken after the unit is put down and before the order, so the placing is not
                // counted but the order's own work is.
                routeStart() = ticks();
                orderUnit(u, Vector3(5781.92f, 100, -4322.73f), 0);
            }));
            if (!profile) break;
            // Arrival is judged by the unit's command queue running empty. A unit that no longer
            // exists ends the wait too, or the steps behind this one would never run.
            queue->addCommand(until([find] {
                TLBaseUnit* u = find();
                return !u || u->getMainQueue()->isEmpty();
            }));
            queue->addCommand(once([] {
                const float elapsed = float(ticks() - routeStart()) * 0.001f;
                logMessage("Path time is " + secondsText(elapsed) + " sec");
                routeTotal() += elapsed;
            }));
        }
        // The factor 0.1 is one over the ten cycles and must change with the loop's bound. A total
        // of 420 seconds gives 42.
        queue->addCommand(once([] { logMessage("Average time is " + secondsText(routeTotal() * 0.1f) + " sec"); }));
    }
};

}  // namespace TankPathTestnmspc

void RegisterTankPathSuite()
{
    (void)TankPathTestnmspc::iterations();
    registerSuite<TankPathTestnmspc::TankPathTest>("TankPathTest", false);
}
