/** @file CommanderTest.cpp Each campaign mission fought to its end headless by a commander who gives his squads the orders a player gives: won on Normal. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <set>

#include "CampaignBattle.h"
#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "core/text/StringTable.h"
#include "engine/command/GameTimer.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "support/LogCapture.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "engine/factory/EnumTables.h"
#include "units/infantry/InfantryMaths.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"
#include "physics/game/PhysicObject.h"

namespace {

using campaigntest::CampaignBattle;

/** How the commander fights one mission: where his riflemen go, when, and how long the battle may last. */
struct CommandPlan {
    const char* map;
    const char* goalField;  ///< the script table's field with the place the battle is about ({x, z})
    bool defend;            ///< the riflemen man the trench pieces near the goal and hold them
    float advanceAt;        ///< attack: seconds of game time the guns work before the riflemen go in
    float staging;          ///< attack: the riflemen first stand this fraction of the way to the goal
    float limit;            ///< seconds of game time before the test gives up
    float ordersAt = 0;     ///< seconds of game time the commander takes over the briefing before his first orders
    int speed = 1;          ///< game steps a rendered frame: the fast speed runs several
    bool riflemenStay = false;  ///< the riflemen get no orders: the tank and the guns fight alone
};

/// The plan's name: its map, and how late the first orders come when they wait.
std::string planName(const CommandPlan& plan)
{
    return std::string(plan.map) + (plan.ordersAt > 0 ? "WithOrdersAfter" + std::to_string(int(plan.ordersAt)) + "s" : "") +
           (plan.speed > 1 ? "AtTheFastSpeed" : "");
}

void PrintTo(const CommandPlan& plan, std::ostream* out) { *out << planName(plan); }

/// The campaigns' missions and the commander's plan for each.
const std::vector<CommandPlan>& plans()
{
    static const std::vector<CommandPlan> all = {
        {"Ashford", "line", true, 0, 0, 900},
        // A player in the window reads the briefing and gives his orders in the pause: his men reach the line about
        // half a minute later than orders at the first step would.
        {"Ashford", "line", true, 0, 0, 900, 40},
        // The window's fast speed: twelve steps a frame, the frame's own update after the twelfth.
        {"Ashford", "line", true, 0, 0, 900, 40, 12},
        {"Tollbridge", "place", false, 120, 0.45f, 1900},
        {"Harrowby", "place", false, 200, 0.45f, 1900},
        {"Marlmere", "place", false, 120, 0.45f, 1300},
        {"Kingsford", "place", false, 120, 0.45f, 1900},
        {"Hollowdale", "place", false, 200, 0.45f, 1900},
    };
    return all;
}

/// The battle's random table; COMMANDER_SEED tries another.
uint32_t seed()
{
    const char* other = std::getenv("COMMANDER_SEED");
    return other ? uint32_t(std::strtoul(other, nullptr, 10)) : 20261216u;
}

/// The states of the mission's primary tasks (0 open, 1 completed, 2 failed), in the order the script added them.
std::vector<int> primaryTaskStates()
{
    std::vector<int> states;
    if (MissionTaskList* tasks = MissionTaskList::getInstance())
        for (const auto& task : tasks->getTasks())
            if (task->kind == 0) states.push_back(task->state);
    return states;
}

bool alive(const TLBaseSquad* squad) { return squad && !squad->hasFlag(UF_DEAD) && squad->getUnitCount() > 0; }

/// The row of a squad, read as the kind of squad the commander sees: riflemen, guns or a tank.
bool isRow(const TLBaseSquad* squad, const char* part) { return squad->getTemplateName().find(part) != std::string::npos; }

/**
 * The orders a player gives with the mouse, given to his squads as the selection's order gives them (the
 * player's own order flag), and what he sees: the enemy squads whose men are in his sight.
 */
struct Commander {
    CampaignBattle& battle;
    const CommandPlan& plan;
    Vector3 goal;
    std::map<TLBaseSquad*, TLBaseSquad*> targets;  ///< the enemy squad each of ours was last sent at
    std::set<TLBaseSquad*> sent;                    ///< riflemen sent on their way

    std::vector<TLBaseSquad*> squadsOf(int player) const
    {
        std::vector<TLBaseSquad*> out;
        TLUnitManager* units = TLUnitManager::getInstance();
        for (int i = 0; i < units->getSquadCount(); ++i)
            if (TLBaseSquad* s = units->getSquad(i); alive(s) && s->getPlayerId() == player && !s->getUnit(0)->hasFlag(UF_SUB_UNIT))
                out.push_back(s);
        return out;
    }
    static bool seen(const TLBaseSquad* squad)
    {
        for (int u = 0; u < squad->getUnitCount(); ++u)
            if (!squad->getUnit(u)->hasFlag(UF_DEAD) && squad->getUnit(u)->hasFlag(UF_VISIBLE)) return true;
        return false;
    }
    static Vector3 centre(TLBaseSquad* squad) { return squad->calcCenter(true); }
    static float ground(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, 0, a.z - b.z).length(); }

    void move(TLBaseSquad* squad, const Vector3& point, CHouse* cover = nullptr)
    {
        TLTarget order;
        order.setPoint(point);
        order.setFlag(TF_USER_ORDER | TF_RUN, true);
        if (cover) order.setHouse(cover);
        squad->setTargetSquad(nullptr, false);
        squad->giveOrder(order);
        targets.erase(squad);
    }
    void attack(TLBaseSquad* squad, TLBaseSquad* enemy)
    {
        if (targets[squad] == enemy && alive(enemy)) return;
        TLTarget order;
        order.setPoint(centre(enemy));
        order.setFlag(TF_USER_ORDER, true);
        order.setSquad(enemy);
        squad->setTargetSquad(nullptr, false);
        squad->giveOrder(order);
        targets[squad] = enemy;
    }
    /// The nearest enemy squad in sight within the range, those of the preferred row first; null when none.
    TLBaseSquad* nearestEnemy(TLBaseSquad* from, float range, const char* preferred) const
    {
        TLBaseSquad* best = nullptr;
        float bestScore = 1e30f;
        for (TLBaseSquad* e : squadsOf(1)) {
            if (!seen(e)) continue;
            const float d = ground(centre(e), centre(from));
            if (d > range) continue;
            const float score = d - (preferred && isRow(e, preferred) ? 1e6f : 0.0f);
            if (score < bestScore) bestScore = score, best = e;
        }
        return best;
    }
    std::vector<CHouse*> trenchesNearGoal() const
    {
        std::vector<CHouse*> out;
        if (CHouseManager* houses = CHouseManager::getInstance())
            for (CHouse* h : houses->getHouses())
                if (h->getKind() == infantry::kTrenchKind && ground(h->getPosition(), goal) < 600) out.push_back(h);
        return out;
    }

    /// One look at the battle and the orders it asks for; `t` is the game time in seconds.
    void think(float t)
    {
        if (t < plan.ordersAt) return;
        const std::vector<TLBaseSquad*> own = squadsOf(0);
        int rifle = 0;
        const std::vector<CHouse*> trenches = plan.defend ? trenchesNearGoal() : std::vector<CHouse*>();
        for (TLBaseSquad* s : own) {
            if (isRow(s, "fieldgun")) {
                // The guns fire at the tank first, else at whatever they see.
                if (TLBaseSquad* e = nearestEnemy(s, 2500, "tank")) {
                    if (std::getenv("COMMANDER_TRACE") && targets[s] != e)
                        std::printf("  t %4.0f %s at %s, %.0f away\n", t, s->getName().c_str(), e->getName().c_str(), ground(centre(s), centre(e)));
                    attack(s, e);
                }
            } else if (isRow(s, "tank")) {
                if (TLBaseSquad* e = nearestEnemy(s, 1400, "hmg")) attack(s, e);
                else if (!plan.defend && t >= plan.advanceAt && ground(centre(s), goal) > 200) move(s, goal);
            } else if (plan.riflemenStay) {
                // The riflemen stand where they began; they fight only what comes to them.
            } else if (plan.defend) {
                // Each squad takes a trench piece of the line and fights from it.
                if (!sent.count(s)) {
                    CHouse* piece = trenches.empty() ? nullptr : trenches[size_t(rifle) % trenches.size()];
                    move(s, piece ? piece->getPosition() : goal, piece);
                    sent.insert(s);
                }
                ++rifle;
            } else {
                const Vector3 start = centre(s);
                if (t < plan.advanceAt) {
                    if (!sent.count(s)) move(s, start + (goal - start) * plan.staging);
                    sent.insert(s);
                } else if (TLBaseSquad* e = nearestEnemy(s, 1000, "hmg")) {
                    attack(s, e);
                } else if (ground(start, goal) > 150 && (targets.count(s) || int(t) % 20 < 5)) {
                    move(s, goal);
                }
            }
        }
    }
};

/**
 * The game's logic steps as long as the test's: the units move, aim and reload by the step the game's tick rate
 * gives (`g_ticksBySec`), the mission's clock and timers by the step the test hands the level. With the game's 30
 * ticks a second and the test's 0.1 s steps, the script's clock ran three times as fast as the fight, and a
 * mission's timings read here were not the ones a player meets.
 */
class GameClockScope {
public:
    GameClockScope() : ticks(CVar_Find("g_ticksBySec"))
    {
        if (!ticks) ticks = CVar_Register("g_ticksBySec", CVAR_INT, "30", 1, "max ticks by second");
        scope = std::make_unique<leveltest::VariableScope>(ticks, std::to_string(int(std::lround(1.0f / campaigntest::kStep))));
    }

private:
    CVar* ticks;
    std::unique_ptr<leveltest::VariableScope> scope;
};

/// Plays the battle with the commander's looks and orders until it is decided or the plan's time is up; the game time
/// it ended at. The trace counts the shots by shooter in `shotsBy`.
float fightToTheEnd(CampaignBattle& b, Commander& commander, const std::map<std::string, int>& shotsBy = {})
{
    const CommandPlan& plan = commander.plan;
    float t = campaigntest::kStep;
    int steps = 0;
    while (t < plan.limit && !b.level->isResultDecided()) {
        if (int(t * 10) % 50 == 0) commander.think(t);
        if (std::getenv("COMMANDER_TRACE") && int(t * 10) % 300 == 0) {
            int n[2] = {0, 0}, trench = 0;
            TLUnitManager* units = TLUnitManager::getInstance();
            for (int i = 0; i < units->getUnitCount(); ++i) {
                TLBaseUnit* u = units->getUnit(i);
                if (!u || u->hasFlag(UF_DEAD) || u->hasFlag(UF_SUB_UNIT) || u->getPlayerId() > 1) continue;
                ++n[u->getPlayerId()];
                trench += u->getPlayerId() == 0 && u->getUnitState() == UnitState::TRENCH;
            }
            std::printf("  t %4.0f ours %d (%d in trenches) theirs %d;", t, n[0], trench, n[1]);
            for (const auto& [k, v] : shotsBy) std::printf(" %s=%d", k.c_str(), v);
            std::printf("\n");
        }
        b.step(++steps % plan.speed == 0);
        t += campaigntest::kStep;
    }
    return t;
}

class CommanderPlays : public ::testing::TestWithParam<CommandPlan> {};

}  // namespace

// A commander who plays each mission as its briefing tells him wins it on Normal, the profile's default difficulty:
// the defenders man the trench line and their guns fire at the tank; the attackers let their guns and tank work, then
// take the place with their riflemen. The game time each took is printed.
TEST_P(CommanderPlays, TheMissionIsWonByOrdersAlone)
{
    const CommandPlan& plan = GetParam();
    LogCapture log;
    const GameClockScope clock;
    ASSERT_FLOAT_EQ(GameTimerManager::getStepLength(), campaigntest::kStep);
    RandomTable::init(seed());
    CampaignBattle b(plan.map);
    b.play(1);  // the script runs with the first step
    Commander commander{b, plan, Vector3(float(b.luaNumber(plan.map, plan.goalField, "x")), 0,
                                         float(b.luaNumber(plan.map, plan.goalField, "z"))),
                        {},
                        {}};
    ASSERT_FALSE(std::isnan(commander.goal.x)) << plan.goalField;
    std::map<std::string, int> shotsBy;
    b.shell.speed = plan.speed;
    std::map<bool, int> trenchShots;  ///< shots of our men, by whether the shooter fought from a trench
    CShotManager::getInstance()->setFinishedObserver([&](const CShot& shot) {
        const TLBaseUnit* shooter = shot.getParams().getShooter();
        if (shooter && shooter->getPlayerId() == 0 && shooter->getUnitType() == UnitType::soldier)
            ++trenchShots[shooter->getUnitState() == UnitState::TRENCH];
        if (shooter && std::getenv("COMMANDER_TRACE"))
            ++shotsBy[std::to_string(shooter->getPlayerId()) + ":" + std::to_string(int(shooter->getUnitType())) +
                      (shot.getLastHitKind() == Physics::OwnerSoldier ? " hit" : "")];
    });
    const float t = fightToTheEnd(b, commander, shotsBy);
    if (CShotManager* shots = CShotManager::getInstance()) shots->setFinishedObserver(nullptr);
    if (std::getenv("COMMANDER_TRACE"))
        for (TLBaseSquad* e : commander.squadsOf(0))
            std::printf("  ours: %s with %d at %.0f from the goal\n", e->getName().c_str(), e->getUnitCount(),
                        Commander::ground(Commander::centre(e), commander.goal));
    if (std::getenv("COMMANDER_TRACE"))
        for (TLBaseSquad* e : commander.squadsOf(1))
            std::printf("  left: %s with %d at %.0f from the goal, %s\n", e->getName().c_str(), e->getUnitCount(),
                        Commander::ground(Commander::centre(e), commander.goal), Commander::seen(e) ? "seen" : "unseen");
    std::printf("[ commander] %s: %s after %.0f s of game time; ours %d squads, theirs %d\n", plan.map,
                b.level->isResultDecided() ? (b.level->isWon() ? "won" : "lost") : "undecided", t, int(commander.squadsOf(0).size()),
                int(commander.squadsOf(1).size()));
    ASSERT_TRUE(b.level->isResultDecided());
    EXPECT_TRUE(b.level->isWon());
    // The result says what the tasks say: the mission's goal is done.
    EXPECT_EQ(primaryTaskStates(), std::vector<int>{1});
    // The men in the trench line fight from it, at every speed: a frame's several steps are theirs too.
    if (plan.defend) {
        EXPECT_GT(trenchShots[true], trenchShots[false]) << "fired from the trenches, from the open";
    }
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
}

INSTANTIATE_TEST_SUITE_P(Campaigns, CommanderPlays, ::testing::ValuesIn(plans()),
                         [](const ::testing::TestParamInfo<CommandPlan>& info) { return planName(info.param); });

// A player who gives no orders loses the first mission: his men stay behind the trench line, the attackers walk into
// it, or the relief finds it empty.
TEST(CommanderIdle, TheFirstMissionIsLostByAPlayerWhoGivesNoOrders)
{
    LogCapture log;
    const GameClockScope clock;
    RandomTable::init(seed());
    CampaignBattle b("Ashford");
    float t = 0;
    for (; t < 480 && !b.level->isResultDecided(); t += campaigntest::kStep) b.play(1);
    std::printf("[ commander] Ashford without orders: %s after %.0f s of game time\n",
                b.level->isResultDecided() ? (b.level->isWon() ? "won" : "lost") : "undecided", t);
    ASSERT_TRUE(b.level->isResultDecided());
    EXPECT_FALSE(b.level->isWon());
}

// A player who gives no orders loses each mission whose goal is a place to take: his men wait at the start until
// the time allowed has passed, or until the enemy has come for them; the key point in the enemy's hands does not end
// the battle before that.
class CommanderIdlePlaces : public ::testing::TestWithParam<const char*> {};

TEST_P(CommanderIdlePlaces, TheMissionIsLostByAPlayerWhoGivesNoOrders)
{
    LogCapture log;
    const GameClockScope clock;
    RandomTable::init(seed());
    CampaignBattle b(GetParam());
    b.play(1);
    float t = campaigntest::kStep;
    for (; t < 1900 && !b.level->isResultDecided(); t += campaigntest::kStep) b.play(1);
    std::printf("[ commander] %s without orders: %s after %.0f s of game time\n", GetParam(),
                b.level->isResultDecided() ? (b.level->isWon() ? "won" : "lost") : "undecided", t);
    ASSERT_TRUE(b.level->isResultDecided());
    EXPECT_FALSE(b.level->isWon());
    EXPECT_EQ(primaryTaskStates(), std::vector<int>{2});
    EXPECT_GT(t, 120.0f) << "lost before the armies could meet";
    // The result says what ended it: the time allowed, while our squads stand; the enemy, once they are gone.
    lua_State* L = b.lua();
    lua_getglobal(L, "get_squads_count");
    lua_pushnumber(L, 0);
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
    const bool ourSquadsStand = lua_tonumber(L, -1) > 0;
    lua_pop(L, 1);
    EXPECT_EQ(b.level->getResultText(), ourSquadsStand ? "IDS_MISSION_TIME_OUT" : "IDS_YOU_LOSE_THIS_BATTLE");
    CStringTable strings;
    ASSERT_TRUE(strings.load((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/strings.st").c_str()));
    std::wstring text;
    EXPECT_GT(strings.findText("IDS_MISSION_TIME_OUT", text), 0) << "the game has a text for it";
}

INSTANTIATE_TEST_SUITE_P(Campaigns, CommanderIdlePlaces, ::testing::Values("Tollbridge", "Harrowby", "Marlmere", "Kingsford", "Hollowdale"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The tank and the guns alone do not win a mission whose briefing sends the riflemen to the place: the riflemen wait
// at the start while the tank drives to the place and the guns fire at what they see, and the place is not taken.
class CommanderWithoutRiflemen : public ::testing::TestWithParam<CommandPlan> {};

TEST_P(CommanderWithoutRiflemen, TheTankAndTheGunsAloneDoNotTakeThePlace)
{
    const CommandPlan& plan = GetParam();
    LogCapture log;
    const GameClockScope clock;
    RandomTable::init(seed());
    CampaignBattle b(plan.map);
    b.play(1);
    Commander commander{b, plan, Vector3(float(b.luaNumber(plan.map, plan.goalField, "x")), 0,
                                         float(b.luaNumber(plan.map, plan.goalField, "z"))),
                        {},
                        {}};
    const float t = fightToTheEnd(b, commander);
    std::printf("[ commander] %s without the riflemen: %s after %.0f s of game time\n", plan.map,
                b.level->isResultDecided() ? (b.level->isWon() ? "won" : "lost") : "undecided", t);
    EXPECT_FALSE(b.level->isResultDecided() && b.level->isWon());
    EXPECT_NE(primaryTaskStates(), std::vector<int>{1}) << "the place is taken";
}

INSTANTIATE_TEST_SUITE_P(Campaigns, CommanderWithoutRiflemen,
                         ::testing::Values(CommandPlan{"Tollbridge", "place", false, 0, 0, 900, 0, 1, true},
                                           CommandPlan{"Hollowdale", "place", false, 0, 0, 900, 0, 1, true}),
                         [](const ::testing::TestParamInfo<CommandPlan>& info) { return std::string(info.param.map); });

// The far ridge of the vale is held as its briefing says: the ridge's two squads stay on its crest, in its houses,
// and fight there, instead of walking off to the village and leaving the crest to a tank that drives up.
TEST(CommanderIdle, TheRidgesSquadsHoldTheCrestOfTheVale)
{
    LogCapture log;
    const GameClockScope clock;
    RandomTable::init(seed());
    CampaignBattle b("Hollowdale");
    b.play(1);
    lua_State* L = b.lua();
    auto enemyRiflemenNearThePlace = [&] {
        EXPECT_EQ(luaL_dostring(L, "return get_units_count(1, Hollowdale.place.x, Hollowdale.place.z, 600, 'infantry')"), 0);
        const int n = int(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return n;
    };
    const int atStart = enemyRiflemenNearThePlace();
    EXPECT_GE(atStart, 16) << "two squads of eight stand on the crest";
    // Some of the crest's houses stand a little beyond the ground the task must have clear; none lies far off.
    for (float t = 0; t < 180 && !b.level->isResultDecided(); t += campaigntest::kStep) b.play(1);
    EXPECT_EQ(enemyRiflemenNearThePlace(), atStart) << "after three minutes on the crest";
}

// The difficulty the player chose makes a difference: the first mission left alone is lost later on Easy (the line
// falls only after theirs have stood in it for a while) and sooner on Hard; a mission whose goal is a place gives
// half as much time again on Easy and a quarter less on Hard.
TEST(CommanderIdle, EasyGivesMoreTimeAndHardLess)
{
    const GameClockScope clock;
    std::map<int, float> lostAt;
    for (int difficulty : {0, 1, 2}) {
        LogCapture log;
        RandomTable::init(seed());
        CampaignBattle b("Ashford", difficulty);
        float t = 0;
        for (; t < 480 && !b.level->isResultDecided(); t += campaigntest::kStep) b.play(1);
        std::printf("[ commander] Ashford without orders, difficulty %d: %s after %.0f s of game time\n", difficulty,
                    b.level->isResultDecided() ? (b.level->isWon() ? "won" : "lost") : "undecided", t);
        ASSERT_TRUE(b.level->isResultDecided());
        EXPECT_FALSE(b.level->isWon());
        lostAt[difficulty] = t;
    }
    EXPECT_GT(lostAt[0], lostAt[1] + 10) << "Easy leaves more time";
    EXPECT_LT(lostAt[2], lostAt[1] - 4) << "Hard leaves less";
    const struct {
        int difficulty;
        double limit;
    } places[] = {{0, 2700}, {1, 1800}, {2, 1350}};
    for (const auto& c : places) {
        LogCapture log;
        CampaignBattle b("Tollbridge", c.difficulty);
        b.play(1);
        lua_State* L = b.lua();
        ASSERT_EQ(luaL_dostring(L, "return Tollbridge.timeLimit"), 0);
        EXPECT_DOUBLE_EQ(lua_tonumber(L, -1), c.limit) << "difficulty " << c.difficulty;
        lua_pop(L, 1);
    }
}
