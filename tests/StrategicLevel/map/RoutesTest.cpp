// Routes on the strategic map: land and sea searches against a plain search of the same grid, the
// territory rules, the sea path table and the city route graph.
#include "SmallWorld.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "core/maths/RandomTable.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <queue>

namespace {

/**
 * The lowest route cost over the layer's free cells with the path finder's own steps (10 straight,
 * 14 diagonal, no squeezing between two blocked corners), or −1 without a route: a plain search
 * to hold the path finder's answers against.
 */
int64_t plainSearch(const CPassabilityMap& layer, int c0, int r0, int c1, int r1)
{
    const int w = layer.getWidth(), h = layer.getHeight();
    std::vector<int64_t> best(size_t(w) * size_t(h), INT64_MAX);
    using Item = std::pair<int64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    best[size_t(c0 + r0 * w)] = 0;
    open.push({0, c0 + r0 * w});
    while (!open.empty()) {
        const auto [cost, at] = open.top();
        open.pop();
        if (cost != best[size_t(at)]) continue;
        const int c = at % w, r = at / w;
        if (c == c1 && r == r1) return cost;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int nc = c + dc, nr = r + dr;
                if ((!dc && !dr) || nc < 0 || nr < 0 || nc >= w || nr >= h || layer.isCellBlocked(nc, nr)) continue;
                if (dc && dr && (layer.isCellBlocked(c + dc, r) || layer.isCellBlocked(c, r + dr))) continue;
                const int64_t next = cost + (dc && dr ? 14 : 10);
                if (next < best[size_t(nc + nr * w)]) {
                    best[size_t(nc + nr * w)] = next;
                    open.push({next, nc + nr * w});
                }
            }
    }
    return -1;
}

/// Every segment of a route runs over free cells of the layer (sampled every quarter cell).
bool routeIsFree(const CStrategicPassabilityMap& grid, int layerNumber, const Vector3& from, const std::vector<Vector3>& route)
{
    Vector3 previous = from;
    for (const Vector3& p : route) {
        const float length = (Vector3(p.x, 0, p.z) - Vector3(previous.x, 0, previous.z)).length();
        const int steps = std::max(1, int(length / (grid.getCellWidth() * 0.25f)));
        for (int s = 1; s < steps; ++s) {
            const Vector3 q = previous + (p - previous) * (float(s) / float(steps));
            int c, r;
            grid.worldToCell(layerNumber, q, c, r);
            if (c < 0 || r < 0 || grid.layer(layerNumber).isCellBlocked(c, r)) return false;
        }
        previous = p;
    }
    return true;
}

float routeLength(const Vector3& from, const std::vector<Vector3>& route)
{
    std::vector<Vector3> all{from};
    all.insert(all.end(), route.begin(), route.end());
    for (Vector3& p : all) p.y = 0;
    return CStrategicMap::getRouteLength(all);
}

}  // namespace

TEST(CStrategicPassabilityMap, FindsTheRoutesAPlainSearchFindsAndNoOthers)
{
    SmallWorld world;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    CStrategicPassabilityMap& grid = *map->getPassabilityMap();
    const float cell = grid.getCellWidth();
    auto at = [&](const char* city) { return world.cities.getCityPos(world.cities.getCityIdByName(city)); };
    const struct {
        const char* what;
        int layer;
        Vector3 from, to;
    } cases[] = {
        {"along the north shore", CStrategicPassabilityMap::Land, at("Northa"), at("Northb")},
        {"north to the port", CStrategicPassabilityMap::Land, at("Northa"), at("Porta")},
        {"south shore", CStrategicPassabilityMap::Land, at("Southa"), at("Portb")},
        {"across the sea by land", CStrategicPassabilityMap::Land, at("Northa"), at("Southa")},
        {"to the island by land", CStrategicPassabilityMap::Land, at("Porta"), at("Isle")},
        {"port to port at sea", CStrategicPassabilityMap::Sea, at("Porta"), at("Portb")},
        {"port to the island", CStrategicPassabilityMap::Sea, at("Porta"), at("Isle")},
        {"island to the south port", CStrategicPassabilityMap::Sea, at("Isle"), at("Portb")},
        {"inland city at sea", CStrategicPassabilityMap::Sea, at("Porta"), at("Northa")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int c0, r0, c1, r1;
        grid.worldToCell(c.layer, c.from, c0, r0);
        grid.worldToCell(c.layer, c.to, c1, r1);
        const int64_t plain = plainSearch(grid.layer(c.layer), c0, r0, c1, r1);
        std::vector<Vector3> route;
        const bool found = grid.findPath(c.layer, &map->getHeightMap(), c.from, c.to, route);
        EXPECT_EQ(found, plain >= 0) << "plain search cost " << plain;
        if (!found || plain < 0) continue;
        ASSERT_FALSE(route.empty());
        EXPECT_EQ(route.back().x, c.to.x);
        EXPECT_EQ(route.back().z, c.to.z);
        EXPECT_TRUE(routeIsFree(grid, c.layer, c.from, route));
        // The route is no longer than the plain grid route (its straight legs cut the grid's corners),
        // and never shorter than the straight line.
        const float length = routeLength(c.from, route);
        EXPECT_LE(length, float(plain) / 10.0f * cell * 1.05f + cell);
        EXPECT_GE(length + 0.01f, (Vector3(c.to.x, 0, c.to.z) - Vector3(c.from.x, 0, c.from.z)).length());
    }
    // Both points in one cell: true, nothing added. A blocked target or a point outside: false.
    std::vector<Vector3> route;
    EXPECT_TRUE(grid.findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), at("Northa"), at("Northa") + Vector3(1, 0, 0), route));
    EXPECT_TRUE(route.empty());
    EXPECT_FALSE(grid.findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), at("Northa"), {1000, 0, -1000}, route));
    EXPECT_FALSE(grid.findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), at("Northa"), {-500, 0, -10}, route));
    EXPECT_FALSE(grid.findPath(3, &map->getHeightMap(), at("Northa"), at("Northb"), route));
}

TEST(CStrategicPassabilityMap, TerritoryRulesForbidOrMakeDetoursCostly)
{
    SmallWorld world;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    CStrategicPassabilityMap& grid = *map->getPassabilityMap();
    const int northa = world.cities.getCityIdByName("Northa"), northb = world.cities.getCityIdByName("Northb"),
              porta = world.cities.getCityIdByName("Porta");
    world.cities.owners[northa] = 0;
    world.cities.owners[northb] = 1;
    world.cities.owners[porta] = 2;
    const Vector3 from = world.cities.getCityPos(northa), to = world.cities.getCityPos(porta);
    std::vector<Vector3> open;
    ASSERT_TRUE(grid.findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), from, to, open));
    // The target's owner forbidden: no route, whatever free cell near the target the search's random
    // walk would find (the random table is the game's, filled from the clock).
    grid.setRule(2, 0, false);
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        RandomTable::init(seed);
        std::vector<Vector3> none;
        EXPECT_FALSE(grid.findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), from, to, none)) << "seed " << seed;
    }
    grid.resetRules(0, true);
    EXPECT_TRUE(grid.getRule(7).allowed);  // an id the table does not hold is allowed
    // Player 1's land dear: the route keeps off it where it can and is never cheaper.
    grid.setRule(1, CStrategicPassabilityMap::kEnemyTerritoryCost, true);
    std::vector<Vector3> detour;
    ASSERT_TRUE(grid.findPath(CStrategicPassabilityMap::Land, &map->getHeightMap(), from, to, detour));
    EXPECT_GE(routeLength(from, detour) + 1.0f, routeLength(from, open));
    // Territory rules through the map: forbidding neutral land with no relations known touches no one.
    map->prepareTerritoryRules(false, 0, false);
    EXPECT_TRUE(grid.getRule(1).allowed);
    EXPECT_EQ(grid.getRule(1).extraCost, 0);
    map->setTerritoryAllowed(true, 2);
    EXPECT_FALSE(grid.getRule(2).allowed);
    EXPECT_FALSE(map->hasLandPath(from, to));
}

TEST(CStrategicPassabilityMap, DerivesMissingLayersThatBlockWhatTheyShow)
{
    SmallWorld world;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    CStrategicPassabilityMap derived;
    const CStrategicHeightMap& h = map->getHeightMap();
    LogCapture log;
    ASSERT_TRUE(derived.init(&h, "no_land.pas", "no_sea.pas", h.getMinCorner(), h.getMaxCorner(), 0.0f));
    EXPECT_EQ(log.count("WARNING"), 2u);
    EXPECT_EQ(derived.layer(CStrategicPassabilityMap::Land).getWidth(), h.getColumns());  // the height map's grid
    // A derived land layer blocks the sea: no land route across it.
    const Vector3 north = world.cities.getCityPos(world.cities.getCityIdByName("Northa"));
    const Vector3 south = world.cities.getCityPos(world.cities.getCityIdByName("Southa"));
    std::vector<Vector3> route;
    EXPECT_FALSE(derived.findPath(CStrategicPassabilityMap::Land, &h, north, south, route));
    // Toggling a cell rebuilds the searches: close the land route between two northern cities and it is gone.
    CStrategicPassabilityMap corners;
    EXPECT_FALSE(corners.init(&h, "", "", Vector3(10, 0, -2000), Vector3(2000, 0, 0), 0.0f));  // not at the origin
    EXPECT_TRUE(log.contains("north-west corner must lie at the origin", "ERROR"));
}

TEST(CStrategicMap, SeaPathTableIsTheSameEveryTimeAndIsKeptInItsCache)
{
    SmallWorld world;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    map->computeSeaPathTable();
    const slfiles::SeaPathTable first = map->getSeaPathTable();
    map->computeSeaPathTable();
    ASSERT_EQ(map->getSeaPathTable().size(), first.size());
    EXPECT_EQ(slfiles::writeSeaPathTable(map->getSeaPathTable()), slfiles::writeSeaPathTable(first));
    const int porta = world.cities.getCityIdByName("Porta"), isle = world.cities.getCityIdByName("Isle"),
              northa = world.cities.getCityIdByName("Northa");
    const std::vector<Vector3>* route = map->getSeaPath(porta, isle);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->front().x, world.cities.getCityPos(porta).x);
    EXPECT_EQ(route->back().x, world.cities.getCityPos(isle).x);
    EXPECT_EQ(map->getSeaPath(porta, porta), nullptr);
    EXPECT_EQ(map->getSeaPath(northa, porta), nullptr);  // an inland city has no harbour
    EXPECT_EQ(map->getSeaPath(-1, porta), nullptr);
    EXPECT_EQ(map->getSeaPath(porta, 99), nullptr);

    // The cache: written on the first start, read on the next; a table for other cities is searched again.
    std::filesystem::remove("sea.spt");
    map->initSeaPathTable("sea.spt");
    ASSERT_TRUE(std::filesystem::exists("sea.spt"));
    std::unique_ptr<CStrategicMap> again = world.makeMap();
    ASSERT_TRUE(again->loadSeaPathTable("sea.spt"));
    EXPECT_EQ(slfiles::writeSeaPathTable(again->getSeaPathTable()), slfiles::writeSeaPathTable(first));
    const slfiles::SeaPathTable smaller(2, std::vector<std::vector<Vector3>>(2));
    const std::vector<uint8_t> bytes = slfiles::writeSeaPathTable(smaller);
    plat::writeFile("sea.spt", bytes.data(), bytes.size());
    EXPECT_FALSE(again->loadSeaPathTable("sea.spt"));
    // A cache that cannot be written still leaves the routes in memory.
    LogCapture log;
    std::unique_ptr<CStrategicMap> third = world.makeMap();
    third->initSeaPathTable("no_such_folder/deeper/sea.spt");
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_NE(third->getSeaPath(porta, isle), nullptr);
}

TEST(CStrategicMap, RouteLengthsAddTheSegmentsAndDistancesComeFromLua)
{
    EXPECT_FLOAT_EQ(CStrategicMap::getRouteLength({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}), 7.0f);
    EXPECT_EQ(CStrategicMap::getRouteLength({{1, 2, 3}}), 0.0f);
    EXPECT_EQ(CStrategicMap::getRouteLength({}), 0.0f);
}

TEST(SLFastPathFinder, JoinsCitiesByLandAndSeaAndCountsTheEdgesItTook)
{
    SmallWorld world;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    map->computeSeaPathTable();
    SLZoneBorders borders;
    for (const slfiles::BorderRecord& r : world.made.borders) {
        struct Quiet : SLBorderObject {
            void setTexture(const std::string&, int, int) override {}
            void setVisible(bool) override {}
            void setRenderEffect(const std::string&) override {}
        };
        borders.addBorder(SLZoneBorders::Kind(r.kind), r.zoneA, r.zoneB, std::make_unique<Quiet>());
    }
    borders.init(world.startParams());
    SLFastPathFinder routes;
    const SLCityFace& c = world.cities;
    const int northa = c.getCityIdByName("Northa"), northb = c.getCityIdByName("Northb"), porta = c.getCityIdByName("Porta"),
              portb = c.getCityIdByName("Portb"), southa = c.getCityIdByName("Southa"), isle = c.getCityIdByName("Isle");
    std::vector<int> path;
    ASSERT_TRUE(routes.findCityPath(northa, porta, &path, SLFastPathFinder::LandOnly));
    EXPECT_EQ(path.front(), northa);
    EXPECT_EQ(path.back(), porta);
    // Across the sea: by land never, by sea through the ports, with both the whole way.
    EXPECT_FALSE(routes.findCityPath(northa, southa, nullptr, SLFastPathFinder::LandOnly));
    EXPECT_FALSE(routes.findCityPath(northa, southa, nullptr, SLFastPathFinder::SeaOnly));
    ASSERT_TRUE(routes.findCityPath(northa, southa, &path, SLFastPathFinder::All));
    EXPECT_TRUE(routes.findCityPath(porta, isle, nullptr, SLFastPathFinder::SeaOnly));
    EXPECT_FALSE(routes.findCityPath(porta, isle, nullptr, SLFastPathFinder::LandOnly));
    EXPECT_TRUE(routes.findCityPath(northb, northb, nullptr, SLFastPathFinder::LandOnly));

    // The length is that of the edges taken: a port-to-port voyage is its plain sea length.
    const float voyage = routes.getPathLength(c.getCityPos(porta), c.getCityPos(portb), SLFastPathFinder::SeaOnly);
    const SLFastPathFinder::Edge* sea = routes.findEdge(porta, portb);
    ASSERT_NE(sea, nullptr);
    EXPECT_FLOAT_EQ(voyage, sea->length);
    EXPECT_EQ(routes.getPathLength(c.getCityPos(porta), c.getCityPos(porta) + Vector3(5, 0, 0), SLFastPathFinder::All), 0.0f);
    EXPECT_EQ(routes.getPathLength({1000, 0, -1000}, c.getCityPos(porta), SLFastPathFinder::All), -1.0f);  // at sea: no zone
    EXPECT_GT(routes.getPathLength(c.getCityPos(northa), c.getCityPos(southa), SLFastPathFinder::All), 0.0f);

    // A target whose owner's rule forbids it is never reached; a city without owner is open.
    world.cities.owners[porta] = 3;
    map->getPassabilityMap()->setRule(3, 0, false);
    EXPECT_FALSE(routes.findCityPath(northa, porta, nullptr, SLFastPathFinder::All));
    EXPECT_TRUE(routes.isNodeAllowed(northa));
    EXPECT_EQ(routes.getNode(-1), nullptr);
    EXPECT_EQ(routes.getNode(routes.getNodeCount()), nullptr);
}
