/** @file GameTimerTest.cpp Game timers: flags, steps, firing, removal, and changes made from call-backs. */
#include "engine/command/GameTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Steps a GameTimerManager by hand and records in which steps its timers call back. The rows of
// kTimers each drive one timer with given flags, period and step length; the tests after them
// cover several timers at once, changes made from call-backs, timer numbers, the sub-step loop and
// the configured step length. Owner notes the current step at each firing and then runs the row's
// hook, so the test loop has to set the step before it calls update(). Managers are locals that
// register as the singleton while they live.
struct Owner {
    std::vector<int> fired;  ///< the steps (from 1) in which the call-back ran
    int step = 0;
    std::function<void(Owner&)> onFire;
    void fire()
    {
        fired.push_back(step);
        if (onFire)
            onFire(*this);
    }
};

// One row: the timer's settings, how long to drive it, and what must come of it. The hooks have
// default values, so rows that need none leave them off.
struct TimerCase {
    const char* what;
    // A sum of bits, as the row texts show: 4 running, 1 remove when stopped, 2 periodic, 16
    // suspended. So 21 is 16 + 4 + 1, a suspended one-shot.
    unsigned char flags;
    float period;
    float dt;
    int steps;
    std::vector<int> fired;  ///< steps in which it fires
    int removedAt;           ///< step after which the manager no longer holds it; 0 = kept
    std::function<void(GameTimer<Owner>*, int step)> before = {};  ///< runs before each step
    std::function<void(Owner&)> onFire = {};
};

// The timer of the running case, for onFire hooks, which are handed only the Owner. It dangles
// once that timer is removed.
GameTimer<Owner>* g_timer = nullptr;

// In the overshoot row 1.0 falls to 0.6, 0.2 and -0.2, so the timer fires in step 3 and starts
// again from 1.0, firing in step 6; carrying the -0.2 over would fire it in step 5. In the row
// above it 1/30 has no exact float value, yet the firing must still come in step 30, not 31.
const TimerCase kTimers[] = {
    {"one-shot fires when remaining reaches exactly 0 and goes in that step", 5, 1.0f, 0.25f, 6, {4}, 4},
    {"periodic fires every 30 steps of 1/30 s and is kept", 6, 1.0f, 1.0f / 30, 90, {30, 60, 90}, 0},
    {"periodic drops the overshoot below 0", 6, 1.0f, 0.4f, 6, {3, 6}, 0},
    {"suspended never fires until the owner clears the bit, then runs as a one-shot", 21, 1.0f, 0.25f, 12, {8}, 8,
     [](GameTimer<Owner>* t, int step) {
         // Steps 1 to 4 take nothing off. With the bit cleared, steps 5 to 8 take 0.25 each, hence
         // the firing in step 8.
         if (step == 5)
             t->removeFlag(GTF_SUSPENDED);
     }},
    {"created stopped with remove-when-stopped goes at the first update without firing", 1, 1.0f, 0.25f, 3, {}, 1},
    {"running without remove-when-stopped fires once and stays", 4, 1.0f, 0.5f, 5, {2}, 0},
    {"a stopped timer set running again counts on from where it stopped", 4, 1.0f, 0.25f, 8, {6}, 0,
     [](GameTimer<Owner>* t, int step) {
         // Step 1 leaves 0.75, steps 2 and 3 pass while it is stopped, and steps 4, 5 and 6 use up
         // the rest.
         if (step == 2)
             t->removeFlag(GTF_RUNNING);
         if (step == 4)
             t->addFlag(GTF_RUNNING);
     }},
    {"a call-back that restarts its own one-shot keeps it alive for another firing", 5, 0.5f, 0.25f, 5, {2, 3}, 3,
     nullptr,
     [](Owner& owner) {
         // Setting the bit does not reload the period: the time is already used up, so the second
         // firing comes in step 3, not 0.5 s later. The size check allows one restart; without it
         // the timer would be restarted at each firing and never go.
         if (owner.fired.size() == 1)
             g_timer->addFlag(GTF_RUNNING);
     }},
};

class GameTimerCase : public ::testing::TestWithParam<TimerCase> {};

// GoogleTest finds this by argument-dependent lookup and names a row by its text instead of
// dumping its bytes.
void PrintTo(const TimerCase& c, std::ostream* out)
{
    *out << c.what;
}

TEST_P(GameTimerCase, FiresAndGoesAsItsFlagsSay)
{
    const TimerCase& c = GetParam();
    GameTimerManager manager;
    Owner owner;
    owner.onFire = c.onFire;
    GameTimer<Owner>* timer = manager.addTimer(&owner, &Owner::fire, c.period, c.flags);
    g_timer = timer;
    const GameTimerId id = timer->getId();
    EXPECT_EQ(timer->remaining, c.period);
    EXPECT_EQ(timer->flags, c.flags);
    int removedAt = 0;
    for (int step = 1; step <= c.steps; ++step) {
        owner.step = step;
        // The pointer dangles once the timer is removed, so the hook runs only while the number is
        // still found.
        if (c.before && manager.findTimer(id))
            c.before(timer, step);
        manager.update(c.dt);
        // Keeps the first step in which the timer is missing; later steps must not overwrite it.
        if (!removedAt && !manager.findTimer(id))
            removedAt = step;
    }
    EXPECT_EQ(owner.fired, c.fired);
    EXPECT_EQ(removedAt, c.removedAt);
    EXPECT_EQ(manager.getTimerCount(), c.removedAt ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Timers, GameTimerCase, ::testing::ValuesIn(kTimers));

// An owner that appends its letter to a shared string, which shows the order among several timers.
// The letter is written before the hook runs, so it stands even if the hook removes the timer.
struct Recorder {
    std::string* out;
    char name;
    std::function<void()> then;
    void fire()
    {
        *out += name;
        if (then)
            then();
    }
};

TEST(GameTimerManager, FiresInCreationOrderWhateverTheAddresses)
{
    GameTimerManager manager;
    std::string order;
    // Sized up front, because the timers are given the addresses of the elements and a growing
    // vector would move them.
    std::vector<Recorder> owners(8);
    // Created back to front, so creation order and address order differ.
    for (int i = 7; i >= 0; --i) {
        owners[i] = {&order, char('a' + i), nullptr};
        manager.addTimer(&owners[i], &Recorder::fire, 0.1f, 5);
    }
    manager.update(0.1f);
    EXPECT_EQ(order, "hgfedcba");
    EXPECT_EQ(manager.getTimerCount(), 0u);
}

TEST(GameTimerManager, CallBacksMayRemoveOthersAndThemselvesAndAddNewOnes)
{
    GameTimerManager manager;
    std::string order;
    Recorder a{&order, 'a', nullptr}, b{&order, 'b', nullptr}, c{&order, 'c', nullptr}, d{&order, 'd', nullptr},
        e{&order, 'e', nullptr};
    GameTimer<Recorder>* ta = manager.addTimer(&a, &Recorder::fire, 0.1f, 6);
    GameTimer<Recorder>* tb = manager.addTimer(&b, &Recorder::fire, 0.1f, 6);
    GameTimer<Recorder>* tc = manager.addTimer(&c, &Recorder::fire, 0.1f, 6);
    manager.addTimer(&d, &Recorder::fire, 0.1f, 6);
    b.then = [&] {
        manager.removeTimer(ta);  // already fired this step
        manager.removeTimer(tc);  // not yet: must not fire
        manager.removeTimer(tb);  // its own timer
        manager.addTimer(&e, &Recorder::fire, 0.1f, 6);  // first advanced next step
        b.then = nullptr;
    };
    manager.update(0.1f);
    // a fired before b removed it, c was removed before its turn, and e has to wait a step. That
    // leaves d and e, which fire next in creation order.
    EXPECT_EQ(order, "abd");
    EXPECT_EQ(manager.getTimerCount(), 2u);
    order.clear();
    manager.update(0.1f);
    EXPECT_EQ(order, "de");
}

TEST(GameTimerManager, ClearDestroysEverythingAndStaleRemovalsDoNothing)
{
    GameTimerManager manager;
    Owner owner;
    GameTimer<Owner>* old = manager.addTimer(&owner, &Owner::fire, 1.0f, 6);
    const GameTimerId oldId = old->getId();
    manager.addTimer(&owner, &Owner::fire, 1.0f, 21);
    manager.clear();
    EXPECT_EQ(manager.getTimerCount(), 0u);
    manager.removeTimer(old);  // gone already: ignored
    manager.removeTimer(static_cast<BaseGameTimer*>(nullptr));
    // A new timer may reuse the old address; its number never repeats, so the old
    // number cannot remove it.
    GameTimer<Owner>* fresh = manager.addTimer(&owner, &Owner::fire, 1.0f, 6);
    EXPECT_FALSE(manager.removeTimer(oldId));
    EXPECT_EQ(manager.findTimer(oldId), nullptr);
    EXPECT_EQ(manager.findTimer(fresh->getId()), fresh);
    // Numbers go on rising across clear(), which is why a kept number is a better handle than a
    // pointer.
    EXPECT_GT(fresh->getId(), oldId);
    EXPECT_TRUE(manager.removeTimer(fresh->getId()));
    EXPECT_EQ(manager.getTimerCount(), 0u);
}

TEST(GameTimerManager, ATimerWithoutOwnerFiresWithoutACall)
{
    GameTimerManager manager;
    // A bare nullptr carries no owner type, so the type is spelled out. The one-shot must still
    // run out and be removed.
    manager.addTimer<Owner>(nullptr, &Owner::fire, 0.5f, 5);
    manager.update(0.5f);
    EXPECT_EQ(manager.getTimerCount(), 0u);
}

// The inner scope ends the manager before the second check: its destructor has to reset the
// instance, or getInstance() would return a dangling pointer.
TEST(GameTimerManager, RegistersAsTheSingleton)
{
    {
        GameTimerManager manager;
        EXPECT_EQ(GameTimerManager::getInstance(), &manager);
    }
    EXPECT_EQ(GameTimerManager::getInstance(), nullptr);
}

} // namespace

#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/EngineLogicStep.h"

namespace {

TEST(EngineLogicStep, AdvancesTimersByTheFixedStepPerSubStepAndNotWhilePaused)
{
    // RunEngineLogicSubSteps() is handed neither manager, so both must exist before it is called.
    CommonCmdQueueManager queues;
    GameTimerManager timers;
    Owner owner;
    const float step = GameTimerManager::getStepLength();
    GameTimer<Owner>* timer = timers.addTimer(&owner, &Owner::fire, 1.0f, 6);
    std::string order;
    struct Mark : AbstractCommand {
        std::string* out;
        explicit Mark(std::string* o) : out(o) {}
        int update() override
        {
            *out += 'q';
            // Answering 0 keeps the command in its queue, so it marks every sub-step.
            return 0;
        }
    };
    queues.createQueue("q")->addCommand(new Mark(&order));
    // The shell's call-back is skipped too: an "s" written here would show up in the final order.
    EXPECT_EQ(RunEngineLogicSubSteps(3, true, [&] { order += 's'; }), 0);  // paused: nothing moves
    EXPECT_FLOAT_EQ(timer->remaining, 1.0f);
    EXPECT_EQ(RunEngineLogicSubSteps(3, false, [&] { order += 's'; }), 3);  // triple speed
    EXPECT_FLOAT_EQ(timer->remaining, 1.0f - 3 * step);
    EXPECT_EQ(order, "qsqsqs");  // queues first, then the shell's own updates, per sub-step
}

} // namespace

#include "core/config/CVar.h"

namespace {

TEST(GameTimerManager, TakesTheStepLengthFromTicksPerSecond)
{
    CVar* ticks = CVar_Find("g_ticksBySec");
    if (!ticks)
        ticks = CVar_Register("g_ticksBySec", CVAR_INT, "30", CVAR_GROUP_GENERAL, "logic steps per second");
    // The variable outlives this test, so its value is put back at the end for the tests that step
    // by it.
    const int saved = ticks->getInt();
    ticks->setInt(30);
    EXPECT_FLOAT_EQ(GameTimerManager::getStepLength(), 1.0f / 30);
    ticks->setInt(60);
    EXPECT_FLOAT_EQ(GameTimerManager::getStepLength(), 1.0f / 60);
    // Zero cannot be divided by, so the step falls back to 1/30 s.
    ticks->setInt(0);
    EXPECT_FLOAT_EQ(GameTimerManager::getStepLength(), 1.0f / 30);
    ticks->setInt(saved);
}

} // namespace
