/** @file UnitCommandsTest.cpp The general unit commands: delays, turning, script instructions, call-function steps. */
#include "units/commands/UnitCommands.h"

#include "units/UnitTestSupport.h"
#include "units/core/UnitEnv.h"
#include "engine/script/ScriptManager.h"
#include "units/commands/CmdCallFunction.h"
#include "engine/command/CommandSave.h"
#include "support/LogCapture.h"
#include "units/factory/TacticalRegistrations.h"

#include <cmath>

using namespace unittest;

/// A unit class of the global namespace, so its class name reads as the game's would.
class TLTestTank : public TestUnit {
public:
    TLTestTank() : TestUnit(UnitType::tank) {}
    // Keeps the last value set, so the entry test can watch when the path move is held and when it
    // is released.
    void setPathMoveFlag(bool on) override { pathMove = on; }
    bool pathMove = false;
};

namespace {

// Puts commands into a unit's main or second queue and checks how many updates they take and what
// they leave behind. Apart from the last test, which runs whole game steps, the queues are updated
// by hand, so nothing else moves the unit in between. Script instructions go into the second
// queue; the orders they give are collected in the test unit's `orders`, where their flags and
// points can be read.
class UnitCommands : public Battle {};

// Yaw from where the unit's front, −z at rest, points after its rotation. Left is positive: a
// front of (−1, 0, 0) gives atan2(1, 0) = π/2. Straight behind can come out as +π or −π, so
// compare its size and not its sign.
float yawOf(const TLBaseUnit& unit)
{
    const Vector3 f = unit.getRotation().rotate(Vector3(0, 0, -1));
    return std::atan2(-f.x, -f.z);
}

/// Updates the queue until it runs empty; the number of updates it took (at most `limit`).
int runQueue(AbstractCmdQueue& queue, int limit = 1000)
{
    int n = 0;
    while (n < limit && queue.update()) ++n;
    // `n` leaves out the last update, the one that returns false. Three updates give true, true,
    // false, so 2 + 1 = 3; a queue that was empty from the start gives 1.
    return n + 1;
}

}  // namespace

TEST_F(UnitCommands, DelaysLastTheirLengthAndEmptyOnesNeverRun)
{
    TestUnit* u = unit(UnitType::soldier, {100, 0, -100}, 0);
    AICommandsQueue& q = *u->getMainQueue();
    const float step = unitenv::stepTime();
    // Delays are counted in whole updates, so 4.5 steps of time need 5: after four, half a step is
    // still left. The empty delays expect 1 update because that is what `runQueue` returns for an
    // empty queue.
    const struct {
        const char* what;
        AbstractCommand* command;
        size_t queued;
        int updates;
    } cases[] = {
        {"zero seconds", new AICTimeDelay(0.0f), 0, 1},
        {"negative frames", new AICFrameDelay(-2), 0, 1},
        {"three frames", new AICFrameDelay(3), 1, 3},
        {"five steps of time", new AICTimeDelay(step * 4.5f), 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A delay of zero or less is dropped on being added, so the queue size must still be 0
        // before any update.
        q.addCommand(c.command);
        EXPECT_EQ(q.size(), c.queued);
        EXPECT_EQ(runQueue(q), c.updates);
        EXPECT_TRUE(q.isEmpty());
    }
    auto* delay = new AICTimeDelay(2.0f);
    q.addCommand(delay);
    q.update();
    std::string text;
    delay->getFullType(text);
    // One step has been taken off the 2 seconds. Matching only the start "1.9" works for any step
    // up to 0.1 s; at 1/30 s the text would start with 1.96. The initial time must not shrink with
    // it.
    EXPECT_EQ(text.rfind("AICTimeDelay: Time: 1.9", 0), 0u) << text;
    EXPECT_NE(text.find(", TimeInitial: 2.000000"), std::string::npos) << text;
}

TEST_F(UnitCommands, RotateToTurnsTowardsThePointAtMostItsSpeedPerStep)
{
    const float step = unitenv::stepTime();
    // The largest turn in one update, in radians. A half turn takes π / limit = 2 / step updates,
    // a quarter turn 1 / step; with a step of 1/30 s that is 60 and 30.
    const float limit = float(M_PI / 2) * step;
    const struct {
        const char* what;
        Vector3 point;
        bool reverse, waitOnly;
        int updates;      ///< until finished; 0: never
        float finalYaw;   ///< radians; the unit starts facing −z (yaw 0)
    } cases[] = {
        {"already facing", {100, 0, -300}, false, false, 1, 0.0f},
        {"straight behind turns the negative way", {100, 0, 100}, false, false, int(std::ceil(M_PI / limit)), float(-M_PI)},
        {"behind but reversed needs no turn", {100, 0, 100}, true, false, 1, 0.0f},
        {"to the left", {0, 0, -100}, false, false, int(std::ceil(M_PI / 2 / limit)), float(M_PI / 2)},
        {"wait only never turns", {0, 0, -100}, false, true, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestUnit* u = unit(UnitType::soldier, {100, 0, -100}, 0);
        u->addCommand(new AICRotateTo(c.point, c.reverse, float(M_PI / 2), c.waitOnly));
        // The lower cap is for the case that never finishes, which would otherwise use up the
        // default 1000 updates.
        const int updates = runQueue(*u->getMainQueue(), 200);
        if (c.updates > 0) {
            // The quotients inside `ceil` are whole numbers in theory, so float rounding can shift
            // the count by one either way.
            EXPECT_NEAR(updates, c.updates, 1);
            EXPECT_TRUE(u->getMainQueue()->isEmpty());
        } else {
            EXPECT_FALSE(u->getMainQueue()->isEmpty()) << "waits while nothing else turns the unit";
        }
        const float yaw = yawOf(*u);
        // +π and −π are the same heading, so only the size is compared here. The next line checks
        // the sign for the quarter turn, where left and right really differ.
        EXPECT_NEAR(std::fabs(yaw), std::fabs(c.finalYaw), 1e-3f);
        if (c.finalYaw > 0.1f && c.finalYaw < 3.0f) { EXPECT_GT(yaw, 0.0f); }
        // No turning speed may be left over, whether the command finished, had nothing to turn or
        // is still waiting.
        EXPECT_EQ(u->getTurningVelocity().squaredLength(), 0.0f);
    }
}

TEST_F(UnitCommands, TheRotationStepFollowsTheRotateSpeedParameterWhenNoSpeedIsGiven)
{
    TestUnit* u = unit(UnitType::soldier, {100, 0, -100}, 0);
    u->setParams(GetGameParam("Units", "rifle"));  // RotateSpeed 90 degrees a second
    // A speed of 0 means "take it from the unit's parameters". The point lies a quarter turn to
    // the left, far more than one step covers, so the single update turns by the full step and is
    // not cut short at the goal.
    u->addCommand(new AICRotateTo({0, 0, -100}, false, 0.0f, false));
    u->getMainQueue()->update();
    EXPECT_NEAR(yawOf(*u), float(M_PI / 2) * unitenv::stepTime(), 1e-4f);
}

TEST_F(UnitCommands, ScriptMovesRepeatFarAwayAndPathsBecomeOneMovePerPointInOrder)
{
    unitHost.paths["road"] = {{10, 0, -10}, {20, 0, -20}, {30, 0, -30}};
    const struct {
        const char* what;
        int type;
        std::string text;
        std::vector<std::string> following;  ///< the script commands after the first, in the second queue
    } cases[] = {
        {"mode 2 far away repeats", CMD_MOVE, "100 0 -200 2", {"3, 100 0 -200 2"}},
        {"mode 2 close by does not", CMD_MOVE, "100 0 -100 2", {}},
        {"mode 1 never repeats", CMD_MOVE, "100 0 -200 1", {}},
        {"a path gives its points first to last", CMD_MOVE_BY_PATH, "road 1", {"3, 10 0 -10 1", "3, 20 0 -20 1", "3, 30 0 -30 1"}},
        {"no such path gives nothing", CMD_MOVE_BY_PATH, "lane 1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At z = 0 the two goals lie 200 and 100 away, which puts them on either side of the
        // distance at which mode 2 repeats.
        TestUnit* u = unit(UnitType::soldier, {100, 0, 0}, 0);
        // Set beforehand so that the check below proves the instruction cleared it, even when the
        // named path does not exist.
        u->setFlag(UF_HOLD_POSITION, true);
        u->getSecondQueue()->addCommand(new AICScriptCommand(c.type, c.text));
        u->getSecondQueue()->update();
        // The commands that follow the instruction (the instruction itself stays while its order runs).
        std::vector<std::string> after;
        // Skips at most one command, and only at the front. A repeated move has exactly the same
        // text as the instruction it came from, so skipping by text alone would lose the repeat as
        // well.
        bool skipped = false;
        for (AbstractCommand* command : u->getSecondQueue()->commands) {
            std::string text;
            command->getFullType(text);
            if (!skipped && command == u->getSecondQueue()->commands.front() && text == std::to_string(c.type) + ", " + c.text) {
                skipped = true;
                continue;
            }
            after.push_back(text);
        }
        EXPECT_EQ(after, c.following);
        EXPECT_FALSE(u->hasFlag(UF_HOLD_POSITION));
        // After one update only a plain move has given its order. The moves made from a path are
        // still waiting in the second queue.
        if (c.type == CMD_MOVE) {
            ASSERT_EQ(u->orders.size(), 1u);
            EXPECT_TRUE(u->orders[0].hasFlag(TGT_SCRIPT_ORDER | TGT_POINT));
            // The last character of the text is the mode, and only mode 0 goes without the user
            // flag. The modes used here are 1 and 2, so the flag is expected each time.
            EXPECT_EQ(u->orders[0].hasFlag(TGT_USER_ORDER), c.text.back() != '0');
            EXPECT_FLOAT_EQ(u->orders[0].point.z, c.text.find("-200") != std::string::npos ? -200.0f : -100.0f);
        }
    }
}

TEST_F(UnitCommands, ScriptOrdersAimAtZonesGroupsAndSelection)
{
    unitHost.zones["ford"] = {500, 0, -500};
    TestUnit* enemy = unit(UnitType::soldier, {900, 0, -900}, 1);
    enemy->setMissionGroupId(7);
    TestUnit* dead = unit(UnitType::soldier, {910, 0, -900}, 1);
    dead->setMissionGroupId(7);
    dead->setFlag(UF_DEAD, true);
    TestUnit* u = unit(UnitType::soldier, {100, 0, 0}, 0);
    TLBaseSquad* s = squad("rifle", 0, {u});
    // Runs one instruction from a fresh start. Clearing `orders` makes an empty list mean "no
    // order given", and clearing the main queue and the attack flags keeps the previous order from
    // affecting this one. The second queue is not cleared, so the new instruction joins whatever
    // is left there.
    auto run = [&](int type, const std::string& text) {
        u->orders.clear();
        u->getMainQueue()->clear(false, false);
        u->setFlag(UF_USER_TARGET | UF_IN_ATTACK, false);
        u->getSecondQueue()->addCommand(new AICScriptCommand(type, text));
        u->getSecondQueue()->update();
    };
    run(CMD_ATTACK_ZONE, "ford 3");
    ASSERT_EQ(u->orders.size(), 1u);
    EXPECT_TRUE(u->orders[0].hasFlag(TGT_ATTACK_POINT | TGT_NUMBER));
    EXPECT_EQ(u->orders[0].number, 3);
    EXPECT_FLOAT_EQ(u->orders[0].point.x, 500.0f);
    run(CMD_ATTACK_ZONE, "marsh 3");
    EXPECT_TRUE(u->orders.empty()) << "no such zone: no order, no message";
    run(CMD_ATTACK_UNIT, "7 2");
    ASSERT_EQ(u->orders.size(), 1u);
    // Two units carry group id 7, but the second one has the dead flag and must not be aimed at.
    ASSERT_EQ(u->orders[0].getUnitCount(), 1);
    EXPECT_EQ(u->orders[0].getUnit(0), enemy) << "only the living member of the group";
    run(CMD_ATTACK_UNIT, "8 2");
    EXPECT_TRUE(u->orders.empty());
    u->setFlag(UF_SELECTED, true);
    run(CMD_ENABLE_SELECTION, "0");
    // Disabling also drops the current selection of the unit itself, while the ban on selecting it
    // is kept on the squad.
    EXPECT_FALSE(u->hasFlag(UF_SELECTED));
    EXPECT_TRUE(s->hasFlag(UF_NO_SELECTABLE));
    EXPECT_FALSE(u->hasFlag(UF_NO_SELECTABLE)) << "the change stays on the squad";
    run(CMD_ENABLE_SELECTION, "1");
    EXPECT_FALSE(s->hasFlag(UF_NO_SELECTABLE));
}

TEST_F(UnitCommands, EnteringAlongAPathPlacesTheUnitAndHoldsThePathMoveUntilTheDelayEnds)
{
    unitHost.paths["entry"] = {{0, 5, 0}, {0, 9, -300}};
    const struct {
        const char* what;
        float speed;       ///< the "Speed" parameter
        bool heldAtFirst;  ///< the flag still set after the first step
        // The entry leg is 300 long, 3 seconds at 100 a second, and the flag is expected to clear
        // after 2.7 s. With a step of 1/30 s that is 81 updates; one is taken off because the
        // update before the counting loop already used it.
        int steps;         ///< further steps until it is cleared
    } cases[] = {
        {"at 100 a second the flag waits out the delay", 100.0f, true, int(std::ceil(2.7f / unitenv::stepTime())) - 1},
        {"without speed nothing waits (no endless delay)", 0.0f, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* tank = new TLTestTank();
        tank->setOwnPlayerId(0);
        manager->addUnit(tank);
        // The tank without speed gets no parameters at all, and its speed then reads 0.
        if (c.speed > 0.0f) {
            tank->setParams(GetGameParam("Units", "rifle"));
            tank->setSpeedOverride(c.speed);
        }
        tank->getSecondQueue()->addCommand(new AICScriptCommand(CMD_MOVE_BY_PATH_INSIDE_MAP, std::string("entry")));
        tank->getSecondQueue()->update();
        EXPECT_EQ(tank->pathMove, c.heldAtFirst);
        // The tank stands on the first point of the path, height included; 9 would be the second
        // point. It faces −z, towards that second point, which is yaw 0.
        EXPECT_FLOAT_EQ(tank->getPosition().y, 5.0f);
        EXPECT_NEAR(yawOf(*tank), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(tank->getSpeed(), c.speed);
        int n = 0;
        while (tank->pathMove && n < 1000) {
            tank->getSecondQueue()->update();
            ++n;
        }
        EXPECT_NEAR(n, c.steps, 1);
        EXPECT_TRUE(tank->getSecondQueue()->isEmpty());
    }
}

TEST_F(UnitCommands, ScriptChunksRunInTheInterpreter)
{
    // The command is not handed an interpreter, so this one has to exist before the queue is
    // updated.
    ScriptMgr::ScriptManager scripts;
    TestUnit* u = unit(UnitType::soldier, {100, 0, 0}, 0);
    u->getSecondQueue()->addCommand(new AICScriptCommand(CMD_CALL_FUNC, std::string("marked = 41 + 1")));
    u->getSecondQueue()->update();
    // A failing assert makes the chunk return an error and not 0. It reads the global the
    // command's chunk wrote, so 42 also shows that both ran in the same interpreter.
    EXPECT_EQ(scripts.doString("assert(marked == 42)"), 0);
}

TEST_F(UnitCommands, CommandsNameTheClassOfTheirUnitAndCheckItsType)
{
    auto* tank = new TLTestTank();
    manager->addUnit(tank);
    auto* command = new AIUnitCommand<TLTestTank>();
    tank->addCommand(command);
    std::string name;
    command->getObjectType(name);
    EXPECT_EQ(name, "TLTestTank");
    EXPECT_EQ(command->getTypedUnit(), tank);
    TestUnit* soldier = unit(UnitType::soldier, {0, 0, 0}, 0);
    auto* other = new AIUnitCommand<TLTestTank>();
    soldier->addCommand(other);
    // The soldier is a `TestUnit` but not a `TLTestTank`, so the typed access gives null and not a
    // wrongly cast pointer.
    EXPECT_EQ(other->getTypedUnit(), nullptr);
    EXPECT_EQ(other->clone(), nullptr);
}

TEST_F(UnitCommands, CallFunctionStepsRepeatUntilTrueOrRunOnceAndOwnTheirObject)
{
    struct Counter {
        int calls = 0;
        bool tick(int limit) { return ++calls >= limit; }
    };
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
    Counter counter;
    // The counter lives on the stack, so the command must not own it. `tick(3)` returns false,
    // false, true: two repeats, and the third call ends the step.
    u->addCommand(new CmdCallFunctionN<Counter, int>(&Counter::tick, &counter, 3));
    EXPECT_EQ(runQueue(*u->getMainQueue()), 3);
    EXPECT_EQ(counter.calls, 3);

    // A local class cannot use the automatic variables of the function around it, so the
    // destructor needs a static to count in.
    static int destroyed;
    destroyed = 0;  // the test may run more than once in a process
    struct Owned {
        ~Owned() { ++destroyed; }
        void set(bool on) { value = on; }
        bool value = false;
    };
    auto* owned = new Owned();
    auto* once = new CmdCallFunctionGeneral1<Owned, void, bool>(&Owned::set, owned, true);
    // From here the command deletes the object when it goes, so the test must not delete it
    // itself.
    once->setOwnsObject(true);
    u->addCommand(once);
    EXPECT_EQ(runQueue(*u->getMainQueue()), 1);
    EXPECT_EQ(destroyed, 1) << "the object belonged to the command";
}

// The function and object a call step is bound to are not in a save: a loaded queue keeps the step in its place,
// and there it does nothing and ends, so the commands around it load and run.
TEST_F(UnitCommands, ALoadedCallFunctionStepIsKeptInItsPlaceAndDoesNothing)
{
    // Loading makes each command anew from its saved type name, so the types have to be registered
    // first.
    RegisterTacticalObjects();
    struct Counter {
        int calls = 0;
        // The limits of 100 make a step that still called its function return false again and
        // again, so it would hold up the queue and fail the update count below as well as the call
        // count.
        bool tick() { return ++calls > 100; }
        bool tickBy(int n) { return (calls += n) > 100; }
        bool tickTwo(int a, int b) { return (calls += a + b) > 100; }
        void touch() { ++calls; }
        void touchBy(int n) { calls += n; }
    };
    TestUnit* u = unit(UnitType::soldier, {0, 0, 0}, 0);
    Counter counter;
    AbstractCmdQueue& queue = *u->getMainQueue();
    queue.addCommand(new CmdCallFunctionN<Counter>(&Counter::tick, &counter));
    queue.addCommand(new CmdCallFunctionN<Counter, int>(&Counter::tickBy, &counter, 1));
    queue.addCommand(new CmdCallFunctionN<Counter, int, int>(&Counter::tickTwo, &counter, 1, 1));
    queue.addCommand(new CmdCallFunctionGeneral0<Counter, void>(&Counter::touch, &counter));
    queue.addCommand(new CmdCallFunctionGeneral1<Counter, void, int>(&Counter::touchBy, &counter, 1));
    queue.addCommand(new AICFrameDelay(2));
    std::vector<std::string> types;
    // Taken before saving, to be compared by position afterwards: a step that was dropped or moved
    // while loading would show.
    for (const AbstractCommand* c : queue.commands) types.push_back(c->getType());
    AttrHolder saved = AttrHolder::createObject("MainQueue");
    queue.save(saved);

    LogCapture log;
    // Loads into the very queue that was saved. The comparison below expects six commands and not
    // twelve, so the old contents must be replaced.
    ASSERT_TRUE(LoadCommandTree(saved, queue)) << log.text();
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    std::vector<std::string> loaded;
    for (const AbstractCommand* c : queue.commands) loaded.push_back(c->getType());
    EXPECT_EQ(loaded, types);
    // Six commands in at most five updates: the steps without a function must not each wait for an
    // update of their own, and the two-frame delay behind them still has to run out.
    EXPECT_LE(runQueue(queue), 5);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(counter.calls, 0) << "no loaded step calls anything";
}

// The quarter turn alone takes a second at the row's 90 degrees a second, while the script's delay
// is over after 0.2 s. The scripted move therefore arrives while the main queue is still busy,
// which is the situation this test is about.
TEST_F(UnitCommands, AUnitRunsItsQueuesToTheEndThroughTheGameStep)
{
    TestUnit* u = unit(UnitType::soldier, {100, 0, -100}, 0);
    squad("rifle", 0, {u});
    u->setParams(GetGameParam("Units", "rifle"));
    u->addCommand(new AICFrameDelay(3));
    u->addCommand(new AICRotateTo({0, 0, -100}, false, 0.0f, false));
    u->getSecondQueue()->addCommand(new AICTimeDelay(0.2f));
    u->getSecondQueue()->addCommand(new AICScriptCommand(CMD_MOVE, std::string("100 0 -400 0")));
    for (int i = 0; i < 200 && !(u->getMainQueue()->isEmpty() && u->getSecondQueue()->isEmpty()); ++i) steps(1);
    EXPECT_TRUE(u->getSecondQueue()->isEmpty());
    // The script's move replaced the earlier steps: the order stands in the main queue.
    ASSERT_EQ(u->orders.size(), 1u);
    EXPECT_FLOAT_EQ(u->orders[0].point.z, -400.0f);
}
