/** @file PathSearchTest.cpp Routes on the path map: checked against a straightforward search, and the map's own rules. */
#include "core/maths/RandomTable.h"
#include "tacticai/path/PathCVars.h"
#include "tacticai/path/PathConnectivity.h"
#include "tacticai/path/TacticPassabilityMap.h"

#include "PathTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace pathtest;

namespace {

std::vector<std::string> openField(int width, int height)
{
    return std::vector<std::string>(height, std::string(width, '.'));
}

/// Walls every `spacing` columns, open alternately at the bottom and the top.
std::vector<std::string> serpentine(int width, int height, int spacing)
{
    std::vector<std::string> rows = openField(width, height);
    bool bottom = true;
    for (int x = spacing; x < width - 1; x += spacing, bottom = !bottom)
        for (int y = 0; y < height; ++y)
            if (bottom ? y < height - 2 : y > 1) rows[y][x] = '#';
    return rows;
}

std::vector<std::string> withWall(std::vector<std::string> rows, int column, int gapFrom, int gapTo)
{
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        if (y < gapFrom || y > gapTo) rows[y][column] = '#';
    return rows;
}

std::vector<std::string> withRing(std::vector<std::string> rows, int c, int r, int radius)
{
    for (int y = r - radius; y <= r + radius; ++y)
        for (int x = c - radius; x <= c + radius; ++x)
            if (std::max(std::abs(x - c), std::abs(y - r)) == radius) rows[y][x] = '#';
    return rows;
}

std::vector<std::string> withRiver(std::vector<std::string> rows, int firstRow, int lastRow, int bridgeColumn)
{
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) rows[y][x] = x == bridgeColumn ? 'b' : '~';
    return rows;
}

CPathFindUnit requestOf(PathUnitKind kind)
{
    CPathFindUnit request;
    initPathRequest(request, kind);
    return request;
}

/// The cell a route point lies in.
std::pair<int, int> cellOf(const CPathFindMap& map, const Vector3& p)
{
    int c = -1, r = -1;
    map.pointToCell(p, c, r);
    return {c, r};
}

class PathSearch : public ::testing::Test {
protected:
    void SetUp() override { RandomTable::init(44); }
    TestHost host;  // a running tactical level
};

}  // namespace

TEST_F(PathSearch, RoutesAgreeWithAStraightforwardSearch)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int sc, sr, gc, gr;
        PathUnitKind kind;
        bool reachable;
    } cases[] = {
        {"open field", openField(40, 20), 1, 1, 38, 18, PathUnitKind::Soldier, true},
        {"open field, gun", openField(40, 20), 38, 1, 2, 17, PathUnitKind::Artillery, true},
        {"wall with one gap", withWall(openField(40, 20), 20, 15, 15), 5, 3, 35, 4, PathUnitKind::Soldier, true},
        {"maze", serpentine(41, 21, 4), 1, 1, 39, 19, PathUnitKind::Soldier, true},
        {"maze, cavalry", serpentine(41, 21, 4), 39, 19, 1, 10, PathUnitKind::Cavalry, true},
        {"unreachable island", withRing(openField(40, 20), 30, 10, 4), 2, 2, 30, 10, PathUnitKind::Soldier, false},
        {"river with one bridge", withRiver(openField(40, 30), 12, 16, 25), 3, 2, 35, 27, PathUnitKind::Soldier, true},
        {"river with one bridge, cavalry", withRiver(openField(40, 30), 12, 16, 25), 35, 27, 3, 2, PathUnitKind::Cavalry, true},
        {"narrow pass, soldier", withWall(openField(40, 21), 20, 9, 11), 3, 3, 35, 18, PathUnitKind::Soldier, true},
        {"narrow pass, gun", withWall(openField(40, 21), 20, 9, 11), 3, 3, 35, 18, PathUnitKind::Artillery, true},
        {"narrow pass, tank", withWall(openField(40, 21), 20, 9, 11), 3, 3, 35, 18, PathUnitKind::Tank, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPathFindMap map;
        ASSERT_TRUE(initFromText(map, c.rows));
        const CPathFindUnit request = requestOf(c.kind);
        const std::vector<int64_t> reference = referenceCosts(map, request, c.sc, c.sr);
        const int t = request.tolerance;
        bool referenceReaches = false;
        for (int r = std::max(0, c.gr - t); r <= std::min(map.getHeight() - 1, c.gr + t); ++r)
            for (int col = std::max(0, c.gc - t); col <= std::min(map.getWidth() - 1, c.gc + t); ++col)
                referenceReaches |= reference[col + r * map.getWidth()] >= 0;
        ASSERT_EQ(referenceReaches, c.reachable) << "the fixture is not what it claims";

        Route route;
        const Vector3 start = cellCentre(c.sc, c.sr), goal = cellCentre(c.gc, c.gr);
        const int result = map.find(request, start, goal, route, false);
        EXPECT_EQ(result == FIND_OK, c.reachable) << result;
        if (!c.reachable) {
            EXPECT_TRUE(route.empty());
            continue;
        }
        ASSERT_FALSE(route.empty());
        const auto [ec, er] = cellOf(map, route.back());
        EXPECT_LE(std::abs(ec - c.gc), t);
        EXPECT_LE(std::abs(er - c.gr), t);
        // Every leg is a straight line the unit can walk.
        Vector3 at = start;
        for (const Vector3& p : route) {
            EXPECT_TRUE(lineIsOpen(map, request, at, p)) << at.x << "," << at.z << " -> " << p.x << "," << p.z;
            at = p;
        }
        // As short as the cheapest cell path to the same cell, give or take the smoothing.
        const float best = reference[ec + er * map.getWidth()] / 10.0f * kCell;
        const float length = routeLength(start, route);
        EXPECT_LE(length, best * 1.02f + 1) << "best " << best;
        EXPECT_GE(length, std::hypot(route.back().x - start.x, route.back().z - start.z) - 0.01f);
    }
}

TEST_F(PathSearch, StartAndGoalInOneCellGiveTheGoalPoint)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, openField(10, 10)));
    Route route;
    const Vector3 goal = cellCentre(5, 5) + Vector3(3, 7, -2);
    EXPECT_EQ(map.find(requestOf(PathUnitKind::Soldier), cellCentre(5, 5), goal, route, false), FIND_OK);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0], goal);
}

TEST_F(PathSearch, OpenGroundGivesOneLegToTheGoalCellCentre)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, openField(64, 64)));
    CPathFindUnit request = requestOf(PathUnitKind::Soldier);
    request.tolerance = 0;
    for (const auto& goal : {std::make_pair(10, 0), std::make_pair(40, 30)}) {
        Route route;
        EXPECT_EQ(map.find(request, cellCentre(0, 0), cellCentre(goal.first, goal.second), route, false), FIND_OK);
        ASSERT_EQ(route.size(), 1u);
        EXPECT_EQ(route[0], cellCentre(goal.first, goal.second));
    }
}

TEST_F(PathSearch, NoSqueezingBetweenTwoBlockedCorners)
{
    CPathFindMap map;
    std::vector<std::string> rows = openField(20, 20);
    rows[11][10] = rows[10][11] = '#';
    ASSERT_TRUE(initFromText(map, rows));
    CPathFindUnit request = requestOf(PathUnitKind::Soldier);
    request.tolerance = 0;
    Route route;
    ASSERT_EQ(map.find(request, cellCentre(10, 10), cellCentre(11, 11), route, false), FIND_OK);
    ASSERT_GE(route.size(), 2u);  // round one of the blocks
    EXPECT_EQ(route.back(), cellCentre(11, 11));
    Vector3 at = cellCentre(10, 10);
    for (const Vector3& p : route) {
        EXPECT_TRUE(lineIsOpen(map, request, at, p));
        at = p;
    }
}

TEST_F(PathSearch, ABlockedGoalMovesToAFreeNeighbourOrTheAreaAroundItDecides)
{
    const struct { const char* name; int houseRadius; bool useNei; bool found; } cases[] = {
        {"3 x 3 house, moved to a neighbour", 1, true, true},
        {"3 x 3 house, most of the area is free", 1, false, true},
        {"5 x 5 house, the area is mostly house", 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = openField(30, 30);
        for (int y = 15 - c.houseRadius; y <= 15 + c.houseRadius; ++y)
            for (int x = 15 - c.houseRadius; x <= 15 + c.houseRadius; ++x) rows[y][x] = 'h';
        CPathFindMap map;
        ASSERT_TRUE(initFromText(map, rows));
        CVarScope nei(AI::Path::cvars::d_useNei, c.useNei);
        Route route;
        const int result = map.find(requestOf(PathUnitKind::Soldier), cellCentre(2, 2), cellCentre(15, 15), route, false);
        EXPECT_EQ(result == FIND_OK, c.found) << result;
        if (c.found) {
            ASSERT_FALSE(route.empty());
            const auto [ec, er] = cellOf(map, route.back());
            EXPECT_LE(std::max(std::abs(ec - 15), std::abs(er - 15)), 2 + c.houseRadius);
            EXPECT_FALSE(map.getWord(ec, er, 0) & Word::Houses);
        }
    }
}

TEST_F(PathSearch, AUnitOnABlockedCellStepsToTheNearestFreeCellFirst)
{
    std::vector<std::string> rows = openField(30, 30);
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) rows[y][x] = 'h';
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, rows, 500000));
    const CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    Route route;
    ASSERT_EQ(map.find(soldier, cellCentre(5, 5), cellCentre(25, 5), route, false), FIND_OK);
    ASSERT_GE(route.size(), 2u);
    // Breadth first from (5, 5): its neighbours are all house, then (4, 5)'s first free neighbour westwards.
    EXPECT_EQ(cellOf(map, route[0]), std::make_pair(3, 5));

    // A search cut short by the iteration limit still leads the unit out of the house.
    CPathFindMap limited;
    ASSERT_TRUE(initFromText(limited, serpentine(41, 21, 4), 5));
    rows = serpentine(41, 21, 4);
    limited.setBits(1, 1, Word::Houses, 0x100, 0);
    route.clear();
    EXPECT_EQ(limited.find(soldier, cellCentre(1, 1), cellCentre(39, 19), route, false), FIND_OK);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(cellOf(limited, route[0]), std::make_pair(0, 1));

    // Without a level (the strategic map) the start is searched from where it is.
    TacticHost::install(nullptr);
    route.clear();
    EXPECT_EQ(map.find(soldier, cellCentre(5, 5), cellCentre(25, 5), route, false), FIND_FAILED);
    TacticHost::install(&host);
}

TEST_F(PathSearch, AnIterationLimitEndsTheSearchWithoutARoute)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, serpentine(41, 21, 4), 100));
    Route route;
    EXPECT_EQ(map.find(requestOf(PathUnitKind::Soldier), cellCentre(1, 1), cellCentre(39, 19), route, false),
              FIND_ITERATION_LIMIT);
    EXPECT_TRUE(route.empty());
    EXPECT_EQ(map.getLastExpanded(), 101);
}

TEST_F(PathSearch, ABudgetSettlesForTheNodeNearestTheGoal)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, withRing(openField(40, 40), 30, 30, 3)));
    CPathFindUnit request = requestOf(PathUnitKind::Soldier);
    request.budget = 50;
    Route route;
    ASSERT_EQ(map.find(request, cellCentre(2, 2), cellCentre(30, 30), route, false), FIND_OK);
    EXPECT_EQ(map.getLastExpanded(), 51);
    ASSERT_FALSE(route.empty());
    const auto [ec, er] = cellOf(map, route.back());
    EXPECT_LT(std::abs(ec - 30) + std::abs(er - 30), 56);
    // Exact: no route at all.
    request.budget = 0;
    route.clear();
    EXPECT_EQ(map.find(request, cellCentre(2, 2), cellCentre(30, 30), route, false), FIND_FAILED);
}

TEST_F(PathSearch, PointsOffTheGridGiveNoRoute)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, openField(10, 10)));
    const CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    const Vector3 inside = cellCentre(5, 5);
    for (const Vector3& outside : {Vector3(-20, 0, -20), Vector3(20, 0, 20), Vector3(200, 0, -20), Vector3(NAN, 0, 0)}) {
        Route route;
        EXPECT_EQ(map.find(soldier, outside, inside, route, false), FIND_FAILED);
        EXPECT_EQ(map.find(soldier, inside, outside, route, false), FIND_FAILED);
        EXPECT_TRUE(route.empty());
    }
    CPathFindUnit bad = soldier;
    bad.layer = 7;
    Route route;
    EXPECT_EQ(map.find(bad, inside, cellCentre(1, 1), route, false), FIND_FAILED);
    EXPECT_FALSE(map.isPassableAt(inside, bad));
}

TEST_F(PathSearch, MasksDecideWhoCrossesWhat)
{
    // A band across the map: who gets from the top to the bottom.
    const struct { char band; bool arrange; bool soldier, cavalry, gun, tank; } cases[] = {
        {'s', false, true, false, false, false},  // the gentlest slope
        {'t', false, true, true, false, true},    // trees
        {'m', false, false, false, false, true},  // misc objects
        {'t', true, false, false, false, false},  // while deploying, trees close to everyone
        {'h', false, false, false, false, false}, // houses
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.band) + (c.arrange ? " deploying" : ""));
        std::vector<std::string> rows = openField(20, 30);
        for (int y = 14; y <= 16; ++y) rows[y] = std::string(20, c.band);
        CPathFindMap map;
        ASSERT_TRUE(initFromText(map, rows));
        host.arrange = c.arrange;
        const std::pair<PathUnitKind, bool> kinds[] = {{PathUnitKind::Soldier, c.soldier}, {PathUnitKind::Cavalry, c.cavalry},
                                                       {PathUnitKind::Artillery, c.gun}, {PathUnitKind::Tank, c.tank}};
        for (const auto& [kind, crosses] : kinds) {
            Route route;
            EXPECT_EQ(map.find(requestOf(kind), cellCentre(10, 2), cellCentre(10, 27), route, false) == FIND_OK, crosses)
                << static_cast<int>(kind);
        }
        host.arrange = false;
    }
}

TEST_F(PathSearch, ABridgeCrossingKeepsItsFirstAndLastDeckCells)
{
    // A river crossed by a bridge that turns four times (fewer deck cells than a first pass may use).
    std::vector<std::string> rows = withRiver(openField(30, 30), 8, 14, -1);
    for (int y = 8; y <= 10; ++y) rows[y][6] = 'b';
    for (int x = 6; x <= 10; ++x) rows[10][x] = 'b';
    for (int y = 10; y <= 12; ++y) rows[y][10] = 'b';
    for (int x = 10; x <= 14; ++x) rows[12][x] = 'b';
    for (int y = 12; y <= 14; ++y) rows[y][14] = 'b';
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, rows));
    const CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    Route route;
    ASSERT_EQ(map.find(soldier, cellCentre(1, 2), cellCentre(28, 27), route, false), FIND_OK);
    std::vector<size_t> deck;
    for (size_t i = 0; i < route.size(); ++i)
        if (route[i].y == kBridgeDeckY) deck.push_back(i);
    ASSERT_EQ(deck.size(), 2u) << route.size();
    EXPECT_EQ(deck[1], deck[0] + 1);
    EXPECT_LE(cellOf(map, route[deck[0]]).second, 10);
    EXPECT_GE(cellOf(map, route[deck[1]]).second, 12);
}

TEST_F(PathSearch, ALongFirstCrossingMakesASecondPassToTheBridgeEnd)
{
    // A river 33 cells wide: a route over the bridge uses more deck cells than a first pass may.
    TestLandscape land(16, 20, 100);
    for (int r = 2; r <= 17; ++r)
        for (int c = 0; c < 16; ++c) land.setTileHeight(c, r, 20);
    TestSources sources;
    TestBridge bridge("Stone_bridge", {cellCentre(15, 2), cellCentre(15, 37)}, cellCentre(15, 0), cellCentre(15, 39));
    int piece;
    sources.addHouse(&piece, PathHouse::Bridge, Vector3(14 * kCell, 0, -584), Vector3(17 * kCell, 0, -48));
    sources.houses.back().bridge = &bridge;
    sources.bridges.push_back(&bridge);
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.setSources(&sources);
    holder.build();
    const CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    Route route;
    ASSERT_TRUE(holder.findRoute(soldier, cellCentre(4, 1), cellCentre(26, 38), route));
    const auto far = std::find(route.begin(), route.end(), cellCentre(15, 39));
    ASSERT_NE(far, route.end());
    ASSERT_NE(far, route.begin());
    EXPECT_EQ(*(far - 1), cellCentre(15, 0));
    for (const Vector3& p : route) EXPECT_NE(p.y, kBridgeDeckY);

    // A broken bridge is no way across, and a unit on its deck leaves by the end nearer its goal.
    route.clear();
    ASSERT_TRUE(holder.findRoute(soldier, cellCentre(15, 20), cellCentre(26, 38), route));
    EXPECT_EQ(route.front(), cellCentre(15, 39));
    // Also when the goal lies on the deck itself: the route starts at the end its search started from.
    ASSERT_TRUE(holder.findRoute(soldier, cellCentre(15, 20), cellCentre(16, 33), route));
    EXPECT_EQ(route.front(), cellCentre(15, 39));
    holder.closeBridge(bridge);
    bridge.destroyed = true;
    EXPECT_FALSE(holder.findRoute(soldier, cellCentre(4, 1), cellCentre(26, 38), route));
}

TEST_F(PathSearch, AFirstPassToldToTakeBridgesCrossesTheDeckAndLeavesTheSoldiersBridgeCostAlone)
{
    // Three deck cells on the straight way: a soldier pays 30 a deck cell and steps round them,
    // unless his first pass is told to take bridges whatever they cost.
    std::vector<std::string> rows = openField(30, 20);
    for (int x = 14; x <= 16; ++x) rows[10][x] = 'b';
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, rows));
    CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    soldier.tolerance = 0;
    const int setting = AI::Path::cvars::w_pmSoldierBridgeCost->getInt();
    // The cost of the route found, as its goal node holds it: below zero only across the deck.
    auto routeCost = [&](bool forced) {
        CVarScope force(AI::Path::cvars::d_needForceBridgeFirstPass, forced ? 1 : 0);
        Route route;
        EXPECT_EQ(map.find(soldier, cellCentre(2, 10), cellCentre(27, 10), route, false), FIND_OK);
        return map.getNode(27, 10)->g;
    };
    const int64_t around = routeCost(false);
    EXPECT_GT(around, 250);
    EXPECT_LT(around, 250 + 3 * 30);
    EXPECT_EQ(routeCost(true), 250 - 3 * 10000);
    // The setting itself is never changed, and after the search a deck cell costs a soldier what it says.
    EXPECT_EQ(AI::Path::cvars::w_pmSoldierBridgeCost->getInt(), setting);
    EXPECT_EQ(map.getCost(map.getNode(15, 10), soldier), setting);
    EXPECT_EQ(routeCost(false), around);
}

TEST_F(PathSearch, NegativeBridgeCostsDoNotOverflowTheRouteCosts)
{
    // A maze whose corridors are all bridge deck at −300000 a cell: the route's cost sums past 32 bits.
    std::vector<std::string> rows = serpentine(128, 128, 2);
    for (std::string& row : rows) std::replace(row.begin(), row.end(), '.', 'b');
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, rows));
    CVarScope forced(AI::Path::cvars::d_useForcedBridgeCost, 1);
    CPathFindUnit rider = requestOf(PathUnitKind::Cavalry);
    rider.tolerance = 0;
    Route route;
    ASSERT_EQ(map.find(rider, cellCentre(0, 0), cellCentre(127, 127), route, false), FIND_OK);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), Vector3(cellCentre(127, 127).x, kBridgeDeckY, cellCentre(127, 127).z));
    EXPECT_LT(map.getNode(127, 127)->g, int64_t(INT32_MIN));
    EXPECT_EQ(route.size(), 2u);  // all of it is one crossing: its first and last deck cell
}

TEST_F(PathSearch, RouteLengthsRunFromTheStartThroughEveryPoint)
{
    TestLandscape land(16, 16, 100);
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.build();
    CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    soldier.tolerance = 0;
    const Vector3 start = cellCentre(1, 1) + Vector3(0, 30, 0);
    EXPECT_FLOAT_EQ(holder.getRouteLength(soldier, start, cellCentre(20, 1)), start.distance(cellCentre(20, 1)));
    EXPECT_EQ(holder.getRouteLength(soldier, start, Vector3(-100, 0, 100)), 1e9f);
}

TEST_F(PathSearch, TwoSearchesInARowFindTheSameRoute)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, serpentine(41, 21, 4)));
    const CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    Route first, second;
    ASSERT_EQ(map.find(soldier, cellCentre(1, 1), cellCentre(39, 19), first, false), FIND_OK);
    Route other;
    map.find(soldier, cellCentre(39, 1), cellCentre(2, 18), other, false);
    ASSERT_EQ(map.find(soldier, cellCentre(1, 1), cellCentre(39, 19), second, false), FIND_OK);
    EXPECT_EQ(first, second);
}

// --- connectivity labels -------------------------------------------------------------------------

TEST_F(PathSearch, UnreachableGoalsAreAnsweredWithoutSearching)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, withRing(openField(64, 64), 40, 40, 5)));
    const CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    Route route;
    EXPECT_EQ(map.find(soldier, cellCentre(2, 2), cellCentre(40, 40), route, false), FIND_FAILED);
    EXPECT_EQ(map.getLabelAnswers(), 1);
    map.setUseLabels(false);
    EXPECT_EQ(map.find(soldier, cellCentre(2, 2), cellCentre(40, 40), route, false), FIND_FAILED);
    EXPECT_EQ(map.getLastExpanded(), 64 * 64 - 11 * 11);  // the whole outside of the ring
    EXPECT_EQ(map.getLabelAnswers(), 1);
}

TEST_F(PathSearch, LabelsFollowTheMapAsHousesFallAndBridgesBreak)
{
    // A wall of houses across the map whose one gap holds a last house, and a river with a bridge.
    TestLandscape land(20, 20, 100);
    for (int c = 0; c < 20; ++c) land.setTileHeight(c, 14, 20);  // cells 28, 29 and their ring
    TestSources sources;
    int houses[20];
    for (int i = 0; i < 20; ++i) sources.addHouse(&houses[i], PathHouse::Habitation, Vector3(i * 32.0f + 1, 0, -330), Vector3(i * 32.0f + 31, 0, -300));
    sources.houses[0].position.x = 48;  // counted in the play area, which starts at the second tile
    TestBridge bridge("Stone_bridge", {cellCentre(20, 25), cellCentre(20, 32)}, cellCentre(20, 23), cellCentre(20, 34));
    sources.bridges.push_back(&bridge);
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.setSources(&sources);
    holder.build();
    CPathFindMap& map = *holder.getMap();
    PathConnectivity& labels = map.getConnectivity();
    const CPathFindUnit soldier = requestOf(PathUnitKind::Soldier);
    Route route;
    EXPECT_FALSE(holder.findRoute(soldier, cellCentre(10, 2), cellCentre(10, 24), route));
    EXPECT_EQ(map.getLabelAnswers(), 1);
    const int builds = labels.getBuildCount();
    holder.removeHouse(&houses[7]);  // the wall opens: areas join without labelling afresh
    EXPECT_TRUE(holder.findRoute(soldier, cellCentre(10, 2), cellCentre(10, 24), route));
    EXPECT_TRUE(holder.findRoute(soldier, cellCentre(10, 2), cellCentre(10, 36), route));
    EXPECT_EQ(labels.getBuildCount(), builds);
    holder.closeBridge(bridge);  // the far bank falls away
    EXPECT_FALSE(holder.findRoute(soldier, cellCentre(10, 2), cellCentre(10, 36), route));
    EXPECT_EQ(map.getLabelAnswers(), 2);
    EXPECT_GT(labels.getBuildCount(), builds);
}

TEST_F(PathSearch, LabelsNeverChangeARouteOrItsAnswer)
{
    // A map of walls, islands and a crowd of standing units (which the labels leave out).
    std::vector<std::string> rows = withRing(withRing(withWall(serpentine(60, 40, 9), 30, 18, 20), 45, 20, 4), 12, 30, 3);
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, rows));
    for (int y = 0; y < 40; ++y) map.raiseCounter(52, y, Word::Occupied, 0);  // a line of soldiers cutting off the east
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % n);
    };
    for (PathUnitKind kind : {PathUnitKind::Soldier, PathUnitKind::Tank}) {
        const CPathFindUnit request = requestOf(kind);
        for (int i = 0; i < 80; ++i) {
            const Vector3 start = cellCentre(next(60), next(40)), goal = cellCentre(next(60), next(40));
            Route with, without;
            map.setUseLabels(true);
            RandomTable::init(7);
            const int a = map.find(request, start, goal, with, false);
            map.setUseLabels(false);
            RandomTable::init(7);
            const int b = map.find(request, start, goal, without, false);
            EXPECT_EQ(a == FIND_OK, b == FIND_OK) << i;
            EXPECT_EQ(with, without) << i;
        }
    }
    EXPECT_GT(map.getLabelAnswers(), 10);
}

TEST_F(PathSearch, SmoothingKeepsExactlyTheNodesTheLineRuleKeeps)
{
    // The route is rebuilt from the node chain the search left behind, by the plain rule: a node
    // stays when the straight line past it is blocked or dearer than the chain.
    std::vector<std::string> rows = withWall(withRing(serpentine(60, 40, 7), 30, 20, 3), 52, 5, 8);
    for (int x = 10; x < 20; ++x) rows[30][x] = 'm';
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, rows));
    for (int x = 40; x < 48; ++x) map.getNode(x, 12)->cost = 25;  // a stretch dearer to cross
    const struct { int sc, sr, gc, gr; } cases[] = {{1, 1, 58, 38}, {58, 1, 2, 37}, {20, 35, 45, 2}, {5, 20, 55, 20}};
    for (const auto& c : cases) {
        CPathFindUnit request = requestOf(PathUnitKind::Soldier);
        request.tolerance = 0;
        Route route;
        ASSERT_EQ(map.find(request, cellCentre(c.sc, c.sr), cellCentre(c.gc, c.gr), route, false), FIND_OK) << c.sc << "," << c.sr;
        const PFNode* last = map.getCell(route.back());
        Route expected{map.getCellCentre(last, request)};
        const PFNode* anchor = last;
        const PFNode* q = map.getParent(last);
        int64_t a = map.getCost(q, request) + map.getCost(last, request);
        for (const PFNode* s = map.getParent(q); s; s = map.getParent(s)) {
            const int64_t d = map.getCost(s, request);
            int64_t lineCost = 0;
            const bool clear = map.checkLine(request, map.getColumn(anchor), map.getRow(anchor), map.getColumn(s), map.getRow(s), lineCost);
            if (!clear || a + d < lineCost) {
                anchor = q;
                expected.push_back(map.getCellCentre(anchor, request));
                a = map.getCost(s, request) + map.getCost(anchor, request);
            } else {
                a = lineCost;
            }
            q = s;
        }
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(route, expected) << c.sc << "," << c.sr;
        EXPECT_GT(route.size(), 2u);
    }
}

// --- the search's answers, pinned --------------------------------------------------------------

namespace {

/// FNV-1a over the bytes of a value.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    template <class T> void add(const T& v)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    /// A search's answer, its expanded count and every point of its route.
    template <class Map, class Route> void addSearch(int result, const Map& map, const Route& route)
    {
        add(result);
        add(map.getLastExpanded());
        add(route.size());
        for (const Vector3& p : route) {
            add(p.x);
            add(p.y);
            add(p.z);
        }
    }
};

/// A 96 × 96 field of walls, water with a bridge, slopes, houses and trees, drawn by a fixed generator.
std::vector<std::string> mixedField(uint32_t seed)
{
    std::vector<std::string> rows = openField(96, 96);
    auto next = [&](int n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 40; ++i) {
        const int w = 2 + next(6), h = 2 + next(6), c = next(96 - w), r = next(96 - h);
        const char kind = "#hst"[next(4)];
        for (int y = r; y < r + h; ++y)
            for (int x = c; x < c + w; ++x) rows[y][x] = kind;
    }
    for (int i = 0; i < 300; ++i) rows[next(96)][next(96)] = '#';
    return withRiver(rows, 60, 63, 30);
}

}  // namespace

// Routes, answers and expanded counts of many searches folded into one number: any change to the order
// in which the search takes its ties, its costs or its smoothing shows here, however it came about.
TEST_F(PathSearch, ManySearchesGiveThePinnedRoutes)
{
    CPathFindMap map;
    ASSERT_TRUE(initFromText(map, mixedField(5)));
    const PathUnitKind kinds[] = {PathUnitKind::Soldier, PathUnitKind::Cavalry, PathUnitKind::Artillery,
                                  PathUnitKind::Tank};
    uint32_t seed = 11;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    Digest digest;
    int found = 0;
    for (int q = 0; q < 400; ++q) {
        const CPathFindUnit request = requestOf(kinds[q % 4]);
        // Mostly short hops, some across the map.
        const int sc = next(96), sr = next(96), reach = q % 5 == 0 ? 96 : 12;
        const int gc = std::clamp(sc + next(2 * reach + 1) - reach, 0, 95);
        const int gr = std::clamp(sr + next(2 * reach + 1) - reach, 0, 95);
        Route route;
        const int result = map.find(request, cellCentre(sc, sr), cellCentre(gc, gr), route, false);
        found += result == FIND_OK;
        digest.addSearch(result, map, route);
    }
    EXPECT_GT(found, 200) << "the field should let most searches through";
    EXPECT_EQ(digest.h, 0x246796a04563c85bull) << std::hex << digest.h;
}

namespace {

/// A grid of scattered walls, slopes, houses, trees and bridge-deck cells, and dearer stretches.
struct ScatteredGrid {
    const char* name;
    int width, height;
    int wallPercent;
    uint64_t pinned;
};

void scatter(CPathFindMap& map, const ScatteredGrid& grid, uint32_t seed)
{
    auto next = [&](int n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    std::vector<std::string> rows = openField(grid.width, grid.height);
    for (std::string& row : rows)
        for (char& cell : row) {
            const int roll = next(100);
            cell = roll < grid.wallPercent ? '#' : roll < grid.wallPercent + 3 ? "hstb"[next(4)] : '.';
        }
    ASSERT_TRUE(initFromText(map, rows));
    for (int i = 0; i < grid.width * grid.height / 50; ++i) map.getNode(next(grid.width), next(grid.height))->cost = 5 + next(40);
}

}  // namespace

// Grids of many shapes, from one column to long strips, so that every edge, every row step and
// the largest node numbers take part: routes, answers, expanded counts and the cost of the last
// node, for every kind of unit, between random cells and from corner to corner.
TEST_F(PathSearch, SearchesOnGridsOfManyShapesGiveThePinnedRoutes)
{
    const ScatteredGrid grids[] = {
        {"one column", 1, 40, 5, 0xda5faffbac16dfa5ull},    {"two columns", 2, 33, 10, 0xcc4a38dcb073db7cull},
        {"tiny", 7, 5, 15, 0xbdc56b4fd90ca822ull},          {"tall", 61, 97, 20, 0x71d24d57377032a2ull},
        {"wide", 97, 61, 20, 0x6fe80e47656f9e4eull},        {"odd strip", 255, 130, 25, 0x0ef83187697e79b2ull},
        {"long strip", 1024, 24, 15, 0x9cb98c28a20b2062ull}, {"high strip", 24, 1024, 15, 0x071516ded1540ba7ull},
        {"open square", 128, 128, 2, 0x373b0a6f86ceced6ull},
    };
    const PathUnitKind kinds[] = {PathUnitKind::Soldier, PathUnitKind::Cavalry, PathUnitKind::Artillery,
                                  PathUnitKind::Tank};
    for (const ScatteredGrid& grid : grids) {
        CPathFindMap map;
        scatter(map, grid, 900 + uint32_t(grid.width) * 7 + uint32_t(grid.height));
        uint32_t seed = 5;
        auto next = [&](int n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
        };
        const int w = grid.width, h = grid.height;
        const std::pair<int, int> corners[4] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        Digest digest;
        int found = 0;
        for (int q = 0; q < 160; ++q) {
            CPathFindUnit request = requestOf(kinds[q % 4]);
            if (q % 3 == 0) request.tolerance = 0;
            int sc, sr, gc, gr;
            if (q < 16) {
                std::tie(sc, sr) = corners[q / 4];
                std::tie(gc, gr) = corners[(q + 1 + q / 4) % 4];
            } else {
                sc = next(w), sr = next(h);
                const int reach = q % 4 == 0 ? std::max(w, h) : 10;
                gc = std::clamp(sc + next(2 * reach + 1) - reach, 0, w - 1);
                gr = std::clamp(sr + next(2 * reach + 1) - reach, 0, h - 1);
            }
            Route route;
            const int result = map.find(request, cellCentre(sc, sr), cellCentre(gc, gr), route, false);
            digest.addSearch(result, map, route);
            found += result == FIND_OK;
            if (result == FIND_OK && !route.empty()) {
                const PFNode* end = map.getCell(route.back());
                ASSERT_NE(end, nullptr) << grid.name << " query " << q;
                digest.add(end->g);
            }
        }
        EXPECT_GT(found, 40) << grid.name << ": the grid should let a good share of the searches through";
        EXPECT_EQ(digest.h, grid.pinned) << grid.name << ": 0x" << std::hex << digest.h;
    }
}

// The search reads the rows around a node several words at a time; next to the grid's last cells
// such a read reaches past them, which must stay within the map's own memory (the sanitizer build
// sees any read beyond it) and must never let a route step off the grid.
TEST_F(PathSearch, RoutesIntoEveryCornerStayOnTheMap)
{
    const std::pair<int, int> shapes[] = {{3, 3}, {4, 9}, {9, 4}, {17, 16}, {64, 33}};
    for (auto [w, h] : shapes) {
        CPathFindMap map;
        ASSERT_TRUE(initFromText(map, openField(w, h)));
        const std::pair<int, int> corners[4] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        for (PathUnitKind kind : {PathUnitKind::Soldier, PathUnitKind::Artillery, PathUnitKind::Tank}) {
            CPathFindUnit request = requestOf(kind);
            request.tolerance = 0;
            for (int from = 0; from < 4; ++from)
                for (int to = 0; to < 4; ++to) {
                    if (from == to) continue;
                    const auto [sc, sr] = corners[from];
                    const auto [gc, gr] = corners[to];
                    Route route;
                    ASSERT_EQ(map.find(request, cellCentre(sc, sr), cellCentre(gc, gr), route, false), FIND_OK)
                        << w << "x" << h << " " << from << "->" << to;
                    EXPECT_EQ(cellOf(map, route.back()), corners[to]) << w << "x" << h << " " << from << "->" << to;
                    for (const Vector3& p : route) {
                        const auto [c, r] = cellOf(map, p);
                        EXPECT_TRUE(c >= 0 && c < w && r >= 0 && r < h) << w << "x" << h << " " << from << "->" << to;
                    }
                }
        }
    }
}

// Rows of node indices come from a multiply, not a division: exact for every width the map takes
// and every index of a map that wide. The row steps at the first index of each row and holds up to
// the last, and the product grows with the index, so checking both ends of every row covers all.
TEST(PathRows, TheRowOfEveryIndexIsExactForEveryWidth)
{
    for (int width = 1; width <= CPathFindMap::kMaxSide; ++width) {
        const RowDivider rows(width);
        const int64_t height = std::min<int64_t>(CPathFindMap::kMaxSide, CPathFindMap::kMaxCells / width);
        for (int64_t row = 0; row < height; ++row) {
            const uint32_t first = static_cast<uint32_t>(row * width), last = first + static_cast<uint32_t>(width - 1);
            if (rows.rowOf(first) != row || rows.rowOf(last) != row) {
                ADD_FAILURE() << "width " << width << " row " << row << ": " << rows.rowOf(first) << ", " << rows.rowOf(last);
                return;
            }
        }
    }
}
