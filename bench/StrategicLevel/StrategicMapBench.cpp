/** @file StrategicMapBench.cpp The strategic map's costs: a campaign's start, a land route across the map, the sea routes of 30 ports. */
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/session/SLMapView.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "StrategicMapMaker.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"

#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SideBySide.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

/// Run from the game root (the checkout): the shipped campaign's files are read from data/.
const OIP::IAttribute* shippedParams()
{
    // The flag lives as long as the process, so the benchmarks that ask for the parameters share
    // one load, whichever of them runs first.
    static bool loaded = false;
    if (!loaded) {
        LoadGameParams("data/xmlFiles/GameParams.xml");
        loaded = true;
    }
    return GetGameParams();
}

/// The shipped campaign started headless, its sea routes from the cache (one start beforehand writes it).
void BM_CampaignStart(benchmark::State& state)
{
    std::string why;
    // The returned level is a temporary and dies at the end of this condition, so no campaign is
    // left standing when the measurement begins.
    if (!StartStrategicCampaign(shippedParams(), "Northmark", nullptr, "cache", why)) {
        state.SkipWithError(("the campaign does not start: " + why).c_str());
        return;
    }
    std::unique_ptr<CStrategicLevel> level;
    bench::sideBySide(
        state,
        [&] {
            // Assignment would destroy an old level only after the new one had started, leaving
            // two alive at once. The last callable passed below empties the pointer for that
            // reason.
            level = StartStrategicCampaign(shippedParams(), "Northmark", nullptr, "cache", why);
            benchmark::DoNotOptimize(level.get());
        },
        [&] { benchmark::DoNotOptimize(bench::readFolder("data/StrategicMap/Northmark")); }, 1.0, [&] { level.reset(); });
    // Drops a level that may still be held after the last pass.
    level.reset();
    state.SetLabel("Northmark started headless, against reading its map folder's files whole");
}
BENCHMARK(BM_CampaignStart)->Unit(benchmark::kMillisecond);

/// The ground mesh with its colours, what the first frame adds to the start.
void BM_GroundMesh(benchmark::State& state)
{
    std::string why;
    // Must outlive the whole measurement: the map instance and the height map reference below are
    // taken while this campaign is running.
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(shippedParams(), "Northmark", nullptr, "cache", why);
    if (!level) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::map<std::string, uint32_t> colours{{"Alvenia", 0xFF3070D0u}, {"Borovia", 0xFFC03030u}};
    // The reference: a vertex a height-map cell, its place, its height and a colour, written to a plain array.
    const CStrategicHeightMap& heights = CStrategicMap::getInstance()->getHeightMap();
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    std::vector<Vertex> plain;
    // The ground object is built and destroyed inside its lambda, so a pass pays for both.
    bench::sideBySide(
        state,
        [&] {
            SLGroundRenderObject ground(nullptr, *CStrategicMap::getInstance(), colours);
            benchmark::DoNotOptimize(ground.vertices().data());
        },
        [&] {
            // Clearing keeps the capacity, so only the early passes pay for growing the array.
            plain.clear();
            for (int r = 0; r < heights.getRows(); ++r)
                for (int c = 0; c < heights.getColumns(); ++c) {
                    float h = 0;
                    heights.getHeight(float(c), float(r), h);
                    // Columns run along x and rows along negative z. Cell c = 3, r = 2 lands at
                    // three cell widths and minus two cell depths, and its odd sum picks the first
                    // colour.
                    plain.push_back({float(c) * heights.getCellWidth(), h, -float(r) * heights.getCellDepth(), (c + r) % 2 ? 0xFF3070D0u : 0xFFC03030u});
                }
            benchmark::DoNotOptimize(plain.data());
        });
    state.SetLabel("Northmark's ground mesh with its colours, against a vertex a height-map cell in a plain array");
}
BENCHMARK(BM_GroundMesh)->Unit(benchmark::kMillisecond);

/// A land route from the north-west city to the south-east one, with the territory hooks on.
void BM_LandPathAcrossTheMap(benchmark::State& state)
{
    std::string why;
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(shippedParams(), "Northmark", nullptr, "cache", why);
    if (!level) {
        state.SkipWithError(why.c_str());
        return;
    }
    CStrategicMap& map = *CStrategicMap::getInstance();
    const SLCityFace& cities = SLCityFace::get();
    const Vector3 from = cities.getCityPos(cities.getCityIdByName("Alvmark"));
    const Vector3 to = cities.getCityPos(cities.getCityIdByName("Quellin"));
    std::vector<Vector3> route;
    // Stays false after a single failed search, since the && then skips the later ones. It is
    // checked after the measurement, where a failure turns the result into an error.
    bool found = true;
    auto height = [&](const Vector3& p) {
        // Starts at 0 so that the value returned is defined even if the call leaves it untouched.
        float h = 0;
        map.getHeightAt(p, h);
        return h;
    };
    const float step = map.getHeightMap().getCellWidth();
    bench::sideBySide(
        state,
        [&] {
            // The same vector serves each pass, so the previous route is emptied before the
            // search.
            route.clear();
            found = found && map.findLandPath(from, to, route);
            benchmark::DoNotOptimize(route.data());
        },
        [&] { bench::straightLine(from, to, step, height); });
    if (!found) state.SkipWithError("no land route");
    state.SetLabel("Northmark, Alvmark to Quellin by land, against the heights sampled a cell apart along the straight line");
}
BENCHMARK(BM_LandPathAcrossTheMap)->Unit(benchmark::kMicrosecond);

/// 30 ports round one sea of a 128-cell map: every route between them searched (870 searches).
void BM_SeaPathTable30Ports(benchmark::State& state)
{
    slmaker::MapPlan plan;
    plan.waters = {{4000, -4000, 3000, 3000, 0.05f}};
    for (int i = 0; i < 30; ++i) {
        // Ports stand 12 degrees apart on a circle of radius 3300 round (4000, -4000), the point
        // also given to the waters. Port 0 is at (7300, -4000). The nations alternate round the
        // ring.
        const float a = float(i) * 6.2831853f / 30.0f;
        plan.cities.push_back({"Port" + std::to_string(i), i % 2 ? "Red" : "Blue", 4000 + 3300 * std::cos(a),
                               -4000 + 3300 * std::sin(a), true, false, ""});
    }
    const slmaker::MadeMap made = slmaker::makeMap(plan);
    // Written to disk because the height map, the zone grid and the passability below are all
    // given as file paths.
    slmaker::writeMap(made, "cache/StrategicBench");
    // The wrapper's name is the one findChild looks up when the map is constructed.
    const ParamsTree params("<object name=\"StrategicCitiesStartParams\">" + slmaker::startParamsXml(made) + "</object>");
    // A city source straight over the made map: an id is the index into its cities. It installs
    // itself on construction and uninstalls on destruction. It keeps only a reference, so the made
    // map must outlive it, and being declared before the strategic map it is still installed while
    // that map is torn down.
    struct Ports : SLCityFace {
        explicit Ports(const slmaker::MadeMap& m) : map(m) { install(this); }
        ~Ports() override { install(nullptr); }
        int getCityCount() const override { return int(map.cities.size()); }
        // Even and odd ids match the Blue and Red of the plan.
        int getCityOwner(int id) const override { return id % 2; }
        void setCityAutoBuilding(int, bool) override {}
        int getCityIdByName(const std::string& name) const override
        {
            for (size_t i = 0; i < map.cities.size(); ++i)
                if (map.cities[i].plan.name == name) return int(i);
            // An unknown name gives -1, which must not be passed on to the getters that index by
            // id.
            return -1;
        }
        std::string getCityName(int id) const override { return map.cities[size_t(id)].plan.name; }
        Vector3 getCityPos(int id) const override { return {map.cities[size_t(id)].x, 0, map.cities[size_t(id)].z}; }
        std::string getCityNationKey(int) const override { return {}; }
        std::string getCityZoneId(int id) const override { return map.cities[size_t(id)].zoneId; }
        bool isCityPort(int) const override { return true; }
        const slmaker::MadeMap& map;
    } ports(made);
    // Set before the map is constructed, so the made zones are already named by then.
    slcvars::ai_slZoneMap->setString("cache/StrategicBench/ZoneGrid.zmp");
    CStrategicMap map(0, params.root()->findChild("StrategicCitiesStartParams"));
    map.loadHeightMap("cache/StrategicBench/HeightMap.shm", 1.0f);
    auto passability = std::make_unique<CStrategicPassabilityMap>();
    const CStrategicHeightMap& h = map.getHeightMap();
    // The corners come from the height map, so it has to be loaded before this call. Ownership of
    // the passability then moves into the map, and the local pointer is empty afterwards.
    passability->init(&h, "cache/StrategicBench/Land.pas", "cache/StrategicBench/Sea.pas", h.getMinCorner(), h.getMaxCorner(), 0.0f);
    map.setPassabilityMap(std::move(passability));
    size_t routes = 0;
    auto height = [&](const Vector3& p) {
        // This h is a height and hides the height map reference of the same name outside the
        // lambda.
        float h = 0;
        map.getHeightAt(p, h);
        return h;
    };
    const float step = h.getCellWidth();
    bench::sideBySide(
        state,
        [&] {
            map.computeSeaPathTable();
            // Reset each pass, so the counter reports the routes of one table and not a total over
            // the iterations.
            routes = 0;
            // An empty entry counts as no route.
            for (const auto& row : map.getSeaPathTable())
                for (const auto& route : row) routes += !route.empty();
        },
        [&] {
            // Ordered pairs without the diagonal, 30 * 29 = 870 lines, so each pair is walked in
            // both directions.
            for (int a = 0; a < ports.getCityCount(); ++a)
                for (int b = 0; b < ports.getCityCount(); ++b)
                    if (a != b) bench::straightLine(ports.getCityPos(a), ports.getCityPos(b), step, height);
        });
    state.counters["routes"] = double(routes);
    state.SetLabel("30 ports round one sea of a made 128-cell map, every route, against the heights along each straight line");
}
BENCHMARK(BM_SeaPathTable30Ports)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
