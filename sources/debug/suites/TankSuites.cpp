/** @file TankSuites.cpp The tank suites: one tank ordered at another, every tank type's duel with every tank type, and tanks turned and driven across each other. */
#include "debug/suites/ScenarioSupport.h"

#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "core/maths/Quaternion.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestHelpers.h"
#include "engine/command/AbstractCommand.h"
#include "units/commands/AICommand.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/TankMoveCommands.h"

#include <memory>

using namespace scenarios;

namespace {

/// A squad of the template with its units, put at the point and owned by the player (−1: none).
TLBaseSquad* standSquad(const std::string& templateName, const Vector3& at, int player)
{
    // The squad is only made and placed here, not kept: the caller has to test for null and add it
    // to the repository if it is to be cleaned up later.
    TLBaseSquad* squad = makeSquad(templateName, -1, false);
    if (!squad) return nullptr;
    squad->placeAt(onGround(at));
    squad->updatePanelIcon(player);
    return squad;
}

// The squad is looked up by name at each use, so steps that run frames apart need not hold a
// pointer. Callers test the result for null.
TLBaseSquad* kept(const char* name) { return ObjectRepository::instance().get<TLBaseSquad>(name); }

/// Player 0 of the battle, made of the first nation when the battle has none.
void ensurePlayerZero()
{
    // The movement tests hand their tanks to player 0, so they call this before
    // updatePanelIcon(0). A player already there is left alone, and repeated runs add no further
    // one.
    CTacticLevel* battle = level();
    if (battle && !battle->getPlayer(0)) battle->createPlayer(castText("FirstNation", "Germany"));
}

}  // namespace

namespace TankTestnmspc {

/** One tank ordered to fight another, a free-standing queue waiting beside them. */
class TankTest : public TestSuiteEx {
public:
    TankTest() : TestSuiteEx("TankTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        // The callback receives the base type; the cast is valid because this suite adds the test
        // to itself, and it is needed to reach the shootQueue member.
        addInner("shootTest", [](TestSuiteEx& s) { static_cast<TankTest&>(s).shootTest(); });
    }
    void cleanUp() override
    {
        ObjectRepository::instance().cleanAll(false);
        // The queue goes back through the manager that owns it. Clearing the pointer afterwards
        // keeps a second clean-up from removing the same queue again.
        if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance(); queues && shootQueue) queues->removeQueue(shootQueue);
        shootQueue = nullptr;
    }

    void shootTest()
    {
        CTacticLevel* battle = level();
        CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
        if (!battle || !queues) return;
        const int me = battle->getMyPlayerId();
        TLBaseSquad* hunter = standSquad(castText("Tank", "A7V_Germany"), Vector3(2000, 100, -2000), me);
        // The prey goes to the player number after one's own, so with number 0 the prey belongs to
        // 1 and the two tanks stand on different sides, 400 apart along z.
        TLBaseSquad* prey = standSquad(castText("EnemyTank", "Garford_Russia"), Vector3(2000, 100, -2400), me + 1);
        // Each squad is added on its own, so if just one could be made, cleanUp() still reaches
        // it.
        if (hunter) ObjectRepository::instance().add(hunter, "");
        if (prey) ObjectRepository::instance().add(prey, "");
        // The order needs a first unit on both sides; if either is missing no fight is ordered,
        // yet the queue below is still set up.
        if (hunter && prey && hunter->getUnit(0) && prey->getUnit(0)) {
            TLTarget target;
            target.addUnit(prey->getUnit(0));
            hunter->getUnit(0)->giveOrder(target);
        }
        shootQueue = queues->addQueue(nullptr);
        if (!shootQueue) return;
        // Nothing in this queue touches the tanks: it waits 200 frames and then runs an empty step
        // while the fight ordered above goes its own way.
        shootQueue->addCommand(new AICFrameDelay(200));
        shootQueue->addCommand(once([] {}));
    }

    AbstractCmdQueue* shootQueue = nullptr;  ///< the queue manager's; forgotten by the next run
};

}  // namespace TankTestnmspc

namespace TankFightTestnmspc {

/** Every tank type against every tank type on the small test map, thirty seconds each, the winner logged. */
class TankFightTest : public TestSuiteEx {
public:
    TankFightTest() : TestSuiteEx("TankFightTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("startFight", [](TestSuiteEx& s) { static_cast<TankFightTest&>(s).startFight(); });
        // The types are gathered when the tests are built, so startFight() finds the list ready
        // and does not read the game parameters itself.
        collectTankTypes();
    }
    void cleanUp() override
    {
        if (CTacticLevel* battle = level()) battle->load("!test_map_small.mpa", nullptr);
        // Dropping the queue discards the duels still waiting in it; left there, they would load
        // the map again and set up further tanks.
        dropQueue(kQueue);
    }

    static constexpr const char* kQueue = "TanksFightQueue";

    void collectTankTypes()
    {
        const OIP::IAttribute* params = GetGameParams();
        const OIP::IAttribute* units = params ? params->findChild("Units") : nullptr;
        TLUnitManager* manager = TLUnitManager::getInstance();
        // The null tests sit in the loop condition, so without parameters or a unit manager the
        // body is never entered and no type is added.
        for (uint32_t i = 0; units && manager && i < units->childCount(); ++i) {
            const OIP::IAttribute* row = units->childAt(i);
            const char* kind = GetGameParamString(row->findChild("TableType"));
            const char* smu = GetGameParamString(row->findChild("SMU"));
            // A row counts only if its table type is exactly "tank" and the manager has the file
            // it names. The pointer tests must come first, since a std::string may not be built
            // from null.
            if (kind && std::string(kind) == "tank" && smu && manager->hasUnitFile(smu)) tankTypes.push_back(row->name().c_str());
        }
    }

    void startFight()
    {
        TestHelpers::moveRunnerWindows(300, 650);
        AbstractCmdQueue* queue = freshQueue(kQueue);
        if (!queue) return;
        placeCamera(Vector3(2000, 100, -2000), false, 500.0f);
        // startFight() returns long before the first duel ends. The queued steps and the check
        // share ownership of this list, so it lives until the last of them is gone.
        auto judged = std::make_shared<std::vector<std::string>>();
        // All ordered pairs are fought, a type against itself included: three types make nine
        // duels, with A against B and B against A both among them. Each duel is six queued steps,
        // and at thirty seconds apiece nine duels take at least 270 seconds.
        for (size_t i = 0; i < tankTypes.size(); ++i)
            for (size_t j = 0; j < tankTypes.size(); ++j) {
                // The names are copied into the step, which therefore does not depend on the
                // tankTypes list when it finally runs.
                queue->addCommand(once([first = tankTypes[j], second = tankTypes[i]] { prepare(first, second); }));
                queue->addCommand(new AICFrameDelay(3));
                // The level sets the sides' attack and defence up itself when their players change.
                queue->addCommand(new AICFrameDelay(3));
                // The AI is released only after both tanks stand and the two frame delays have
                // passed. The level is fetched again because this step runs on a later frame than
                // prepare().
                queue->addCommand(once([] {
                    if (CTacticLevel* battle = level()) battle->setAIStopped(false);
                }));
                // The time is fixed: a duel decided early still waits out the thirty seconds.
                queue->addCommand(new AICTimeDelay(30.0f));
                // Must come before the next pair's prepare(), which removes both squads from the
                // repository.
                queue->addCommand(once([judged] { judged->push_back(judge()); }));
            }
        // Checked from the command line: every duel was judged and named its winner.
        const size_t duels = tankTypes.size() * tankTypes.size();
        // With three types and eight results the message is "8 of 9 duels were judged". A draw
        // counts as a result, since only an empty name fails. The text given last repeats the
        // opening of the line judge() logs, so change both together.
        probe({}, [judged, duels]() -> std::string {
            if (judged->size() != duels) return std::to_string(judged->size()) + " of " + std::to_string(duels) + " duels were judged";
            for (const std::string& winner : *judged)
                if (winner.empty()) return "a duel had no tanks to judge";
            return {};
        }, {"Fight : "});
    }

    static void prepare(const std::string& first, const std::string& second)
    {
        CTacticLevel* battle = level();
        if (!battle) return;
        // The map is loaded before the players are made, so that they belong to the fresh level.
        battle->load("!test_map_small.mpa", nullptr);
        ObjectRepository& repository = ObjectRepository::instance();
        // The last duel's pair is taken out first, as the new squads go in under the same names
        // and judge() finds them by name alone.
        repository.remove<TLBaseSquad>("Tank1Squad", true);
        repository.remove<TLBaseSquad>("Tank2Squad", true);
        const std::string nation = castText("SecondNation", "Russia");
        // Both sides share one nation; what tells the opponents apart is the player number each
        // squad is given.
        const int a = battle->createPlayer(nation);
        const int b = battle->createPlayer(nation);
        // The view lies between the tanks, which stand 500 apart at z -1500 and -2000.
        placeCamera(Vector3(2000, 100, -1700), false, 500.0f);
        if (TLCamera* cam = camera()) cam->setDistance(1000.0f);
        TLBaseSquad* s1 = makeSquad(first, -1, false);
        TLBaseSquad* s2 = makeSquad(second, -1, false);
        // Each squad is handled separately: when one cannot be made, the other is still set up,
        // and judge() then reports a missing tank.
        if (s1) {
            repository.add(s1, "Tank1Squad");
            s1->placeAt(onGround(Vector3(2000, 100, -1500)));
            s1->updatePanelIcon(a);
        }
        if (s2) {
            repository.add(s2, "Tank2Squad");
            s2->placeAt(onGround(Vector3(2000, 100, -2000)));
            s2->updatePanelIcon(b);
        }
    }

    /// The duel's line in the log; the winner's name, "" when a tank is missing.
    static std::string judge()
    {
        TLBaseSquad* s1 = kept("Tank1Squad");
        TLBaseSquad* s2 = kept("Tank2Squad");
        TLBaseUnit* u1 = s1 ? s1->getUnit(0) : nullptr;
        TLBaseUnit* u2 = s2 ? s2->getUnit(0) : nullptr;
        const std::string first = templateOf(s1), second = templateOf(s2);
        std::string winner;
        // If both live after the thirty seconds it is a draw, "FRIENDSHIP !". Otherwise a dead
        // first tank makes the second one's template the winner, and a living first tank wins
        // itself. A missing tank leaves the name empty, which the check in startFight() looks for.
        if (u1 && u2) winner = !u1->isDead() && !u2->isDead() ? "FRIENDSHIP !" : u1->isDead() ? second : first;
        OCC::LogStream::writeLine("ERROR", "Fight : " + first + " vs " + second + "; and the winner is: " +
                                               (winner.empty() ? std::string("nobody, a tank is missing") : winner));
        return winner;
    }

    // Template names from the parameter rows, in row order; that order also sets the order of the
    // duels.
    std::vector<std::string> tankTypes;
};

}  // namespace TankFightTestnmspc

namespace TanksMovementTestnmspc {

/** A tank's cannons turned round, two tanks driven across each other's way, a selected unit put by the map's corner. */
class TanksMovementTest : public TestSuiteEx {
public:
    TanksMovementTest() : TestSuiteEx("TanksMovementTest") {}
    void rebuildTests() override
    {
        TestSuiteEx::rebuildTests();
        addInner("testCannon180", [](TestSuiteEx&) { testCannon180(); });
        addInner("setCam", [](TestSuiteEx&) {
            if (TLCamera* cam = camera()) cam->moveToPoint(castPoint("MoveCamera", Vector3(8000, 100, -8600)));
        });
        addInner("moveTwoTanksPerpendicular", [](TestSuiteEx&) { moveTwoTanksPerpendicular(); });
        addInner("moveOutsideMap", [](TestSuiteEx&) {
            TLBaseUnit* unit = selectedUnit(0);
            if (!unit) return;
            // The point is used as given, without onGround(), unlike the other placings in this
            // suite.
            putUnit(unit, Vector3(100, 100, -100), 0.0f);
            // The speed is set directly on the unit; no move command goes with it.
            unit->setSpeed(100.0f);
        });
    }

    static TLBaseSquad* tankSquad(const char* name)
    {
        // A repeated test takes the same tank again instead of making another. TankFightTest keeps
        // its squads under the same names, so one still held from there is used whatever its
        // template.
        if (TLBaseSquad* squad = kept(name)) return squad;
        TLBaseSquad* squad = makeSquad(castText("HeavyTank", "Pz_Kpfw-VI_Tiger_Germany"), -1, false);
        if (squad) ObjectRepository::instance().add(squad, name);
        return squad;
    }

    static void testCannon180()
    {
        TLBaseSquad* squad = tankSquad("Tank1Squad");
        ensurePlayerZero();
        TLBaseUnit* tank = squad ? squad->getUnit(0) : nullptr;
        if (!tank) return;
        const Vector3 at = onGround(castPoint("CannonPoint", Vector3(2800, 100, -2800)));
        squad->updatePanelIcon(0);
        squad->placeAt(at);
        // Placing the squad may spread its units round the point by formation, so the tank itself
        // is then put exactly there.
        tank->setPosition(at);
        if (TLCamera* cam = camera()) cam->moveToPoint(at);
        SubUnitsFilter filter;
        // The filter takes the type into account through this flag, so the flag and unitType are
        // set together.
        filter.addFlag(SubUnitsFilter::MATCH_TYPE);
        filter.unitType = UnitType::Cannon;
        PtrArray cannons;
        tank->findSubUnits(filter, &cannons);
        for (int i = 0; i < cannons.getCount(); ++i) {
            TLBaseUnit* cannon = cannons.get<TLBaseUnit>(i);
            // Earlier commands of the cannon are dropped, so the turn starts without waiting for
            // them.
            cannon->getMainQueue()->clear(false, false);
            // The aim point lies 30 units from the tank along +Z: for a tank at z -2800 that is z
            // -2770. With -Z as forward, this is straight behind it. The rotation without a point
            // is queued after this one and waits for it to finish.
            cannon->addCommand(new AICannonCommands::AICRotateTo(tank->getPosition() + Vector3(0, 0, 1) * 30.0f));
            cannon->addCommand(new AICannonCommands::AICRotateTo());
        }
    }

    // The first tank drives along z from -4100 to -5600 at x 3800, the second along x from 3200 to
    // 4800 at z -4700. Their ways cross at x 3800, z -4700, which is 600 from either start, so
    // tanks of equal speed come to the crossing together.
    static void moveTwoTanksPerpendicular()
    {
        TLBaseSquad* s1 = tankSquad("Tank1Squad");
        TLBaseSquad* s2 = tankSquad("Tank2Squad");
        ensurePlayerZero();
        TLBaseUnit* u1 = s1 ? s1->getUnit(0) : nullptr;
        TLBaseUnit* u2 = s2 ? s2->getUnit(0) : nullptr;
        if (!u1 || !u2) return;
        s1->updatePanelIcon(0);
        s2->updatePanelIcon(0);
        const Vector3 p1 = onGround(castPoint("MoveFirst", Vector3(3800, 100, -4100)));
        const Vector3 p2 = onGround(castPoint("MoveSecond", Vector3(3200, 100, -4700)));
        const Vector3 t1 = castPoint("MoveFirstTarget", Vector3(3800, 100, -5600));
        const Vector3 t2 = castPoint("MoveSecondTarget", Vector3(4800, 100, -4700));
        s1->placeAt(p1);
        u1->setPosition(p1);
        s2->placeAt(p2);
        u2->setPosition(p2);
        // A quarter turn of -90 degrees about the Y axis takes the forward direction -Z to +X, the
        // way the second tank is to drive.
        u2->setRotation(MakeQuaternionFromAngleAxis(-1.5707964f, Vector3(0, 1, 0)));
        // The x of the first tank's way and the z of the second's together give the crossing
        // point.
        if (TLCamera* cam = camera()) cam->moveToPoint(Vector3(p1.x, p1.y, p2.z));
        u1->getMainQueue()->clear(false, false);
        u2->getMainQueue()->clear(false, false);
        u1->addCommand(new AITankCommands::AICMoveToEx(t1, 40.0f, 10000, false));
        u2->addCommand(new AITankCommands::AICMoveToEx(t2, 40.0f, 10000, false));
        // Checked from the command line: both tanks pass the crossing and reach their ends.
        const uint32_t n1 = u1->getUnikalNumber(), n2 = u2->getUnikalNumber();
        // The tanks are looked up by number, as they may be gone by the time the check runs. A
        // distance cannot be negative, so -1 clearly marks a missing tank.
        const auto left = [](uint32_t n, const Vector3& t) -> float {
            TLUnitManager* units = TLUnitManager::getInstance();
            TLBaseUnit* u = units ? units->getUnitById(n) : nullptr;
            return u ? planarDistance(u->getPosition(), t) : -1.0f;
        };
        // The wait ends once both are within 120 of their ends. The -1 of a missing tank satisfies
        // this too, so the wait is cut short and the second function names the cause.
        probe(
            [left, n1, n2, t1, t2] { return left(n1, t1) <= 120.0f && left(n2, t2) <= 120.0f; },
            [left, n1, n2, t1, t2]() -> std::string {
                const float a = left(n1, t1), b = left(n2, t2);
                // Tested before the distances, because -1 would pass the comparison with 120 as an
                // arrival.
                if (a < 0 || b < 0) return "a tank is gone";
                if (a > 120.0f || b > 120.0f)
                    return "the tanks stopped " + std::to_string(int(a)) + " and " + std::to_string(int(b)) + " from their ends";
                return {};
            });
    }
};

}  // namespace TanksMovementTestnmspc

void RegisterTankSuites()
{
    registerSuite<TankTestnmspc::TankTest>("TankTest", false);
    registerSuite<TankFightTestnmspc::TankFightTest>("TankFightTest", true);
    registerSuite<TanksMovementTestnmspc::TanksMovementTest>("TanksMovementTest", false);
}
