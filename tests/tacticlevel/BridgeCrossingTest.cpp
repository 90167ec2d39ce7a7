/** @file BridgeCrossingTest.cpp Squads ordered over the bridge of a campaign map reach the far bank by the bridge. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "CampaignBattle.h"
#include "core/maths/RandomTable.h"
#include "map/bridges/Bridge.h"
#include "map/houses/HouseManager.h"
#include "render/draw/DebugDraw.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/path/PathFindUnit.h"
#include "tacticai/path/PathMapSources.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/infantry/commands/SoldierMove.h"

namespace {

using campaigntest::CampaignBattle;

/// Tollbridge's river runs north to south under the bridge; the road crosses it at z −4096.
constexpr float kRoadZ = -4096;
constexpr float kWestBank = 3700, kEastBank = 4400;
/// East of this the river's closed cells end: a man there has crossed.
constexpr float kFarBank = 4170;

CTacticPassabilityMap& pathMap(CampaignBattle& b) { return *b.level->getParts().path->passability(); }

bool living(const TLBaseUnit* u) { return u && !u->hasFlag(UF_DEAD); }

/// The local player's rifle squad nearest to the point.
TLBaseSquad* nearestRiflemen(const Vector3& point)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    TLBaseSquad* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < units->getSquadCount(); ++i) {
        TLBaseSquad* s = units->getSquad(i);
        if (s->getPlayerId() != 0 || s->getUnitCount() < 2 || s->getUnit(0)->getUnitType() != UnitType::soldier) continue;
        const float d = (s->calcCenter(true) - point).length();
        if (d < bestDistance) bestDistance = d, best = s;
    }
    return best;
}

/// Every man of the squad alive stands on the far bank.
bool across(TLBaseSquad* squad)
{
    int men = 0;
    for (int u = 0; u < squad->getUnitCount(); ++u)
        if (TLBaseUnit* man = squad->getUnit(u); living(man)) {
            if (man->getPosition().x < kFarBank) return false;
            ++men;
        }
    return men > 0;
}

/// The local player's men go when ordered, and nobody fights: only the way decides.
void holdFire()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    campaigntest::liftLocalHoldPosition(*units);
    for (int i = 0; i < units->getSquadCount(); ++i) units->getSquad(i)->setNoAutoAttack(true);
}

/// What the bridges and the ground lay on the soldiers' layer of the path map, cell by cell: the deck, bank and water
/// fields of the word, and (bit 0, a field no object uses) whether the cell records a bridge over it.
std::vector<uint32_t> objectCells(const CTacticPassabilityMap& map)
{
    std::vector<uint32_t> cells;
    const AI::Path::CPathFindMap* grid = map.getMap();
    if (!grid) return cells;
    using namespace AI::Path::Word;
    for (int r = 0; r < grid->getHeight(); ++r)
        for (int c = 0; c < grid->getWidth(); ++c) {
            const AI::Path::PFNode* cell = grid->getNode(c, r);
            cells.push_back((grid->wordOf(cell, 0) & (Blocked | BridgeDeck)) | (grid->getBridge(cell) ? 1u : 0u));
        }
    return cells;
}

/// Once the battle is set up, the player's run order over the bridge for his rifle squad nearest to the west bank's
/// road, nobody fighting; that squad, or null when it is not on the west bank.
TLBaseSquad* sendOver(CampaignBattle& b)
{
    b.play(10);  // the path map is built half a second into the battle
    holdFire();
    TLBaseSquad* squad = nearestRiflemen(Vector3(kWestBank, 0, kRoadZ));
    if (!squad || squad->calcCenter(true).x >= kWestBank) return nullptr;
    TLTarget order;
    order.setPoint(Vector3(kEastBank, 0, kRoadZ));
    order.setFlag(TF_USER_ORDER | TF_RUN, true);
    squad->giveOrder(order);
    return squad;
}

}  // namespace

// The river is closed from bank to bank on the path map; the bridge's deck is the one way over it, so a soldier's
// route from one bank to the other exists and every point of it lies on the deck's line or on dry land.
TEST(BridgeCrossing, ASoldiersRouteFromBankToBankRunsOverTheDeck)
{
    RandomTable::init(20261216u);
    CampaignBattle b("Tollbridge");
    b.play(10);  // the path map is built half a second into the battle
    CTacticPassabilityMap& map = pathMap(b);
    ASSERT_TRUE(map.getMap());
    AI::Path::CPathFindUnit soldier;
    AI::Path::initPathRequest(soldier, AI::Path::PathUnitKind::Soldier);
    // Beside the bridge the river stays closed; on the road it is the deck.
    EXPECT_FALSE(map.isPassable(soldier, Vector3(4050, 0, kRoadZ + 200)));
    EXPECT_TRUE(map.isPassable(soldier, Vector3(4050, 0, kRoadZ)));
    EXPECT_TRUE(map.getMap()->wordOf(map.getCell(Vector3(4050, 0, kRoadZ)), 0) & AI::Path::Word::BridgeDeck);
    struct Case {
        const char* name;
        Vector3 from, to;
    } cases[] = {{"west to east", {kWestBank, 0, kRoadZ}, {kEastBank, 0, kRoadZ}},
                 {"east to west", {kEastBank, 0, kRoadZ + 100}, {kWestBank, 0, kRoadZ - 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AI::Path::Route route;
        ASSERT_TRUE(map.findRoute(soldier, c.from, c.to, route));
        EXPECT_LT(std::fabs(route.back().x - c.to.x), 40.0f);
        // Every leg that crosses the river runs along the road.
        Vector3 previous = c.from;
        for (const Vector3& p : route) {
            for (float t = 0; t <= 1.0f; t += 0.05f) {
                const Vector3 q = previous + (Vector3(p.x, 0, p.z) - previous) * t;
                EXPECT_TRUE(map.isPassable(soldier, q)) << q.x << " " << q.z;
            }
            previous = Vector3(p.x, 0, p.z);
        }
    }
}

// A squad ordered over the bridge runs over it and reaches the far bank; neither side fights, so only the way
// decides.
TEST(BridgeCrossing, ARifleSquadOrderedOverTheBridgeReachesTheFarBank)
{
    RandomTable::init(20261216u);
    CampaignBattle b("Tollbridge");
    TLBaseSquad* squad = sendOver(b);
    ASSERT_TRUE(squad);
    int steps = 0;
    for (; steps < 6000 && !across(squad) && !b.level->isFinished(); ++steps) b.step(true);
    std::printf("[ bridge ] %s across after %d steps\n", squad->getName().c_str(), steps);
    for (int u = 0; u < squad->getUnitCount(); ++u)
        if (TLBaseUnit* man = squad->getUnit(u); living(man)) {
            EXPECT_GT(man->getPosition().x, kFarBank) << man->getPosition().x << " " << man->getPosition().z;
        }
    EXPECT_TRUE(across(squad));
}

// A battle saved while the squad runs for the bridge and loaded again goes on with the order: the men's walks come
// back with their goal, the loaded battle's path map has the deck again, and the squad reaches the far bank.
TEST(BridgeCrossing, ACrossingSavedOnTheWayGoesOnAfterTheLoad)
{
    RandomTable::init(20261216u);
    CampaignBattle b("Tollbridge");
    TLBaseSquad* squad = sendOver(b);
    ASSERT_TRUE(squad);
    const std::string name = squad->getName();
    const Vector3 goal(kEastBank, 0, kRoadZ);
    // On the way: the first man has come within a hundred of the river.
    auto leading = [](TLBaseSquad* s) {
        float x = -1e9f;
        for (int u = 0; u < s->getUnitCount(); ++u)
            if (living(s->getUnit(u))) x = std::max(x, s->getUnit(u)->getPosition().x);
        return x;
    };
    int steps = 0;
    for (; steps < 6000 && leading(squad) < 3860 && !b.level->isFinished(); ++steps) b.step(true);
    ASSERT_GE(leading(squad), 3860.0f);
    ASSERT_FALSE(across(squad));
    const std::vector<uint32_t> saved = objectCells(pathMap(b));
    const std::string save = (std::filesystem::current_path() / "crossing.sav").string();
    ASSERT_TRUE(b.level->saveGame(save, nullptr));
    std::wstring error;
    ASSERT_TRUE(b.level->loadGame(save, &error));
    squad = nullptr;
    TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; i < units->getSquadCount(); ++i)
        if (units->getSquad(i)->getName() == name) squad = units->getSquad(i);
    ASSERT_TRUE(squad) << name << " is not in the loaded battle";
    ASSERT_LT(leading(squad), kFarBank);
    // Each man's walk is back with the order's goal.
    int walking = 0;
    for (int u = 0; u < squad->getUnitCount(); ++u)
        if (TLBaseUnit* man = squad->getUnit(u); living(man))
            if (auto* walk = dynamic_cast<AISoldierCommands::AICMoveToEx*>(man->getMainQueue()->getCurrentCommand())) {
                ++walking;
                if (man == squad->getLeader(false)) {
                    EXPECT_LT((walk->getTarget() - goal).length(), 100.0f);
                }
            }
    EXPECT_GT(walking, 0);
    const int loadedAt = steps;
    // The loaded battle's path map has the decks, the banks and the bridges' cells the saved one had.
    EXPECT_EQ(objectCells(pathMap(b)), saved);
    for (; steps < 6000 && !across(squad) && !b.level->isFinished(); ++steps) b.step(true);
    std::printf("[ bridge ] %s saved after %d steps, across %d steps after the load\n", name.c_str(), loadedAt, steps - loadedAt);
    EXPECT_TRUE(across(squad));
}

// A bridge broken in the battle closes its deck on the path map: no soldier's route crosses the river there any more.
TEST(BridgeCrossing, ABrokenBridgeClosesTheCrossing)
{
    RandomTable::init(20261216u);
    CampaignBattle b("Tollbridge");
    b.play(10);
    CTacticPassabilityMap& map = pathMap(b);
    AI::Path::CPathFindUnit soldier;
    AI::Path::initPathRequest(soldier, AI::Path::PathUnitKind::Soldier);
    AI::Path::Route route;
    ASSERT_TRUE(map.findRoute(soldier, Vector3(kWestBank, 0, kRoadZ), Vector3(kEastBank, 0, kRoadZ), route));
    int broken = 0;
    for (CHouse* house : CHouseManager::getInstance()->getHouses())
        if (auto* piece = dynamic_cast<TLBridge*>(house); piece && piece->getPosition().x < 4050) {
            piece->setDestroyed();
            ++broken;
        }
    ASSERT_EQ(broken, 1);
    EXPECT_FALSE(map.isPassable(soldier, Vector3(4000, 0, kRoadZ)));
    EXPECT_FALSE(map.findRoute(soldier, Vector3(kWestBank, 0, kRoadZ), Vector3(kEastBank, 0, kRoadZ), route));
}

// The player's tank ordered over the bridge drives over it and stops on the far bank within its arrival tolerance.
TEST(BridgeCrossing, ATankOrderedOverTheBridgeDrivesOverItToTheFarBank)
{
    RandomTable::init(20261216u);
    CampaignBattle b("Tollbridge");
    b.play(10);
    holdFire();
    TLUnitManager* units = TLUnitManager::getInstance();
    TLBaseUnit* tank = nullptr;
    for (int i = 0; i < units->getSquadCount() && !tank; ++i)
        if (TLBaseSquad* s = units->getSquad(i); s->getPlayerId() == 0 && s->getUnit(0)->getUnitType() == UnitType::tank)
            tank = s->getUnit(0);
    ASSERT_TRUE(tank);
    ASSERT_LT(tank->getPosition().x, kWestBank);
    TLTarget order;
    order.setPoint(Vector3(kEastBank, 0, kRoadZ));
    order.setFlag(TF_USER_ORDER, true);
    ASSERT_TRUE(tank->getSquad()->giveOrder(order));
    int steps = 0;
    for (; steps < 4000 && !(tank->getPosition().x > kFarBank && tank->getMainQueue()->isEmpty()) && !b.level->isFinished(); ++steps)
        b.step(true);
    std::printf("[ bridge ] the tank stopped at %.0f, %.0f after %d steps\n", tank->getPosition().x, tank->getPosition().z, steps);
    EXPECT_GT(tank->getPosition().x, kFarBank);
    EXPECT_LT((tank->getPosition() - Vector3(kEastBank, tank->getPosition().y, kRoadZ)).length(), 100.0f);
}

// The player's order to a point on the bridge's deck sends his squad beyond the bridge end nearer to that point, a
// hundred along the bridge; with the check off the squad goes to the point on the deck itself. A point off the bridge
// stays where it is.
TEST(BridgeCrossing, AnOrderPointOnTheDeckMovesBeyondTheNearerEnd)
{
    RandomTable::init(20261216u);
    CampaignBattle b("Tollbridge");
    b.play(10);
    holdFire();
    CTacticPassabilityMap& map = pathMap(b);
    ASSERT_TRUE(map.getMap());
    const Vector3 deck(4100, 0, kRoadZ);
    const AI::Path::PathBridge* bridge = map.getMap()->getBridge(map.getCell(deck));
    ASSERT_TRUE(bridge) << "no bridge recorded on the deck's cell";
    const int near = bridge->getNearestEnd(deck);
    const Vector3 end = bridge->getEnd(near), other = bridge->getEnd(1 - near);
    const Vector3 beyond = end + (end - other).normalizedCopy() * 100.0f;
    ASSERT_GT((end - other).length(), 100.0f);

    Vector3 moved = deck;
    ASSERT_TRUE(b.level->getParts().path->snapOffBridge(moved));
    EXPECT_LT((moved - beyond).length(), 0.01f) << moved.x << " " << moved.z;
    Vector3 ground(kWestBank - 200, 0, kRoadZ);
    EXPECT_FALSE(b.level->getParts().path->snapOffBridge(ground));
    EXPECT_EQ(ground, Vector3(kWestBank - 200, 0, kRoadZ));

    TLBaseSquad* squad = nearestRiflemen(Vector3(kWestBank, 0, kRoadZ));
    ASSERT_TRUE(squad);
    CTLSelect* selection = b.level->getSelection(b.level->getMyPlayerId());
    ASSERT_TRUE(selection);
    // Where the squad's leader walks to (the others follow him), once he has his walk.
    auto walkGoal = [&](Vector3& goal) {
        TLBaseUnit* leader = squad->getLeader(false);
        auto* walk = leader ? dynamic_cast<AISoldierCommands::AICMoveToEx*>(leader->getMainQueue()->getCurrentCommand()) : nullptr;
        if (!walk) return false;
        goal = Vector3(walk->getTarget().x, 0, walk->getTarget().z);
        return true;
    };
    struct Case {
        const char* what;
        const char* check;
        Vector3 goal;
    } cases[] = {{"the check on", "true", beyond}, {"the check off", "false", deck}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leveltest::VariableScope check(CVar_Find("d_checkBridgeAtTarget"), c.check);
        // The walk of the case before is over first.
        squad->stopAll();
        Vector3 goal;
        for (int i = 0; i < 50 && walkGoal(goal); ++i) b.step(true);
        ASSERT_FALSE(walkGoal(goal));
        selection->clearSelection();
        selection->addSquad(squad);
        TLLevelOrders::getInstance()->sendOrder(deck, 0);
        int steps = 0;
        for (; steps < 200 && !walkGoal(goal); ++steps) b.step(true);
        ASSERT_LT(steps, 200) << "the squad did not set off";
        EXPECT_LT((goal - Vector3(c.goal.x, 0, c.goal.z)).length(), 60.0f) << goal.x << " " << goal.z;
    }
}

// The ground pick's box view: a segment straight down onto the bridge draws the bridge piece's box in blue and its
// body's in red for the frame; one onto open ground draws nothing. The ground pick draws none while not asked.
TEST(BridgeCrossing, ThePickedBoxesOfABridgePiece)
{
    RandomTable::init(20261216u);
    CampaignBattle b("Tollbridge");
    b.play(10);
    TLBridge* piece = nullptr;
    for (CHouse* house : CHouseManager::getInstance()->getHouses())
        if (auto* p = dynamic_cast<TLBridge*>(house); p && p->getPosition().x < 4050) piece = p;
    ASSERT_TRUE(piece);
    Vector3 low, high;
    ASSERT_TRUE(piece->getBounds(low, high));
    const Vector3 middle((low.x + high.x) * 0.5f, 0, (low.z + high.z) * 0.5f);
    const uint32_t blue = Colour(0, 0, 1, 1).getAsARGB(), red = Colour(1, 0, 0, 1).getAsARGB();
    struct Case {
        const char* what;
        Vector3 at;
        size_t lines;
    } cases[] = {{"the bridge", middle, 24}, {"the west bank's meadow", Vector3(kWestBank - 600, 0, kRoadZ - 600), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = DebugDraw::lines().size();
        CTacticLevel::showPickedBoxes(c.at + Vector3(0, 5000, 0), c.at - Vector3(0, 5000, 0));
        const std::vector<DebugDraw::Line> lines(DebugDraw::lines().begin() + long(before), DebugDraw::lines().end());
        ASSERT_EQ(lines.size(), c.lines);
        if (lines.empty()) continue;
        EXPECT_EQ(lines.front().start.colour, blue);
        EXPECT_EQ(lines.back().start.colour, red);
        // The first box is the piece's own.
        float x0 = 1e9f, x1 = -1e9f;
        for (size_t i = 0; i < 12; ++i) x0 = std::min({x0, lines[i].start.x, lines[i].end.x}), x1 = std::max({x1, lines[i].start.x, lines[i].end.x});
        EXPECT_FLOAT_EQ(x0, low.x);
        EXPECT_FLOAT_EQ(x1, high.x);
    }
    // With the view switched off the ground pick draws nothing.
    leveltest::VariableScope boxes(tlvars::find("tl_ShowAABBShapes"), "false");
    const size_t before = DebugDraw::lines().size();
    Vector3 picked;
    const Vector3 screen(0, 0, 0);
    b.level->pickGroundPoint(picked, &screen);
    EXPECT_EQ(DebugDraw::lines().size(), before);
}
