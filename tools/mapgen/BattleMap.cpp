/** @file BattleMap.cpp Placing houses, trees, objects and squads on a landscape and writing the map's files. */
#include "BattleMap.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/attr/AttrVectors.h"
#include "core/attr/AttrXml.h"
#include "core/attr/XmlValues.h"
#include "core/memory/MemoryBuffer.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/camera/Camera.h"
#include "tacticlevel/map/MapDataFile.h"
#include "world/Landscape.h"

namespace {

// Lower ground counts as water, both when placeBridge looks for a run to span and when the
// mini-map is coloured.
constexpr float kWaterLevel = 50.0f;
// Houses and trees need at least this height, and squads are moved until they have it. Ground from
// 50 up to 54 is therefore neither water to bridge nor land to build on.
constexpr float kShore = 54.0f;
// The world has 12.5 units a metre: soldiers stand two metres apart.
constexpr float kSoldierGap = 25.0f;
constexpr float kLevelStep = 5.0f;  ///< the most the ground may rise over forty units where a village starts
// writeDescription alternates the two by the house's index: houses 0, 2, 4 are barns and 1, 3, 5
// cottages.
const char* const kHouseTypes[] = {"barn", "cottage"};
constexpr const char* kTrenchType = "trench_straight";
constexpr float kTrenchLength = 100.0f;  ///< one trench piece, end to end along its z
constexpr const char* kBridgeType = "bridge_span";
// A bridge is made of two spans, so 200 units is the widest water it can cross.
constexpr float kSpan = 100.0f;           ///< one bridge span, end to end along its length
constexpr float kRoadClearance = 40.0f;  ///< trees keep this far from the road's centre line
constexpr float kMachineGap = 80.0f;     ///< tanks and guns of one detachment stand this far apart
// The game's tree types ("TreesTypes"): pine and birch, the bush, the grass; a record's state is shown and standing.
constexpr uint16_t kPine = 1, kBirch = 2, kBush = 3, kGrass = 4;
constexpr uint8_t kTreeShownStanding = 3;
// The game's misc types (misc.xml): crate, barrel, fence.
constexpr uint16_t kMiscTypes[] = {1, 2, 1, 3};

/** The game's generator (multiplier 214013, increment 2531011), seeded by the plan. */
struct Random {
    // Unsigned, so the multiplication wraps modulo 2^32 as the generator needs; a signed type
    // would make the overflow undefined.
    uint32_t state;
    // Drops the weak low bits and returns 0 to 32767. Seed 0 steps to state 2531011, whose upper
    // half gives 38. Each call moves the state on, so a draw added or removed anywhere in place()
    // shifts everything placed after it.
    int next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
    // From 0 up to 32767/32768, so 1 is not reached.
    float unit() { return float(next()) / 32768.0f; }
    float range(float a, float b) { return a + (b - a) * unit(); }
};

/** The play area in world units: x from x0 to x0 + width, z from −z0 down to −(z0 + depth). */
struct Area {
    // u runs from west to east and v from north to south, which is why z falls as v grows. The
    // points come back with y at zero; whoever stores one as a placed thing fills in the ground
    // height itself.
    float x0, z0, width, depth;
    Vector3 at(float u, float v) const { return Vector3(x0 + width * u, 0.0f, -(z0 + depth * v)); }
};

// Centres the play area within the whole grid: with 100 columns of which 80 are playable, x0 lies
// 10 tiles in. The halving comes before the cast to float, so with whole cell counts an odd spare
// cell falls on the far side.
Area playArea(const CLandscape& land)
{
    const float tile = land.tileSize();
    return {float((land.cellColumns() - land.playWidth()) / 2) * tile, float((land.cellRows() - land.playHeight()) / 2) * tile,
            land.worldWidth(), land.worldDepth()};
}

float groundAt(const CLandscape& land, const Vector3& p) { return land.GetHeight(p); }

/// Dry ground whose height changes by less than `step` over forty units each way (a house's half width).
bool dryAndLevel(const CLandscape& land, const Vector3& p, float step)
{
    // Only the centre is held against the shore height; the four points around it are compared
    // with the centre for slope alone. A difference of exactly `step` still passes.
    const float h = groundAt(land, p);
    if (h < kShore) return false;
    for (const Vector3 d : {Vector3(40, 0, 0), Vector3(-40, 0, 0), Vector3(0, 0, 40), Vector3(0, 0, -40)})
        if (std::fabs(groundAt(land, p + d) - h) > step) return false;
    return true;
}

// Measures along the ground: stored points carry their terrain height while a candidate still has
// y at zero, and that difference must not count as distance. An empty list gives true, so callers
// can pass lists that have nothing in them yet.
bool farFrom(const std::vector<Vector3>& points, const Vector3& p, float distance)
{
    for (const Vector3& q : points)
        if ((Vector3(q.x, 0, q.z) - Vector3(p.x, 0, p.z)).length() < distance) return false;
    return true;
}

/// True when the point lies at least `distance` from every leg of the road (ground distances).
bool clearOfRoad(const std::vector<Vector3>& road, const Vector3& p, float distance)
{
    // Starts at 1 because a leg needs two points; a road with none or one has no legs and is clear
    // of everything.
    for (size_t i = 1; i < road.size(); ++i) {
        const Vector3 a(road[i - 1].x, 0, road[i - 1].z), b(road[i].x, 0, road[i].z), q(p.x, 0, p.z);
        const Vector3 ab = b - a;
        const float len2 = ab.squaredLength();
        // The point's shadow on the leg, as a fraction held between its ends. For a leg from (0,
        // 0) to (100, 0) and a point at (130, 40) the fraction 1.3 becomes 1, and the distance is
        // 50, to the leg's end. Two equal points in a row give a zero length; t is then 0, which
        // avoids the division and measures to that point.
        const float t = len2 > 0 ? std::clamp((q - a).dotProduct(ab) / len2, 0.0f, 1.0f) : 0.0f;
        if ((a + ab * t - q).length() < distance) return false;
    }
    return true;
}

// Low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Copies the float's bits rather than converting its value, and memcpy does so without breaking
// the aliasing rules. 1.0 is stored as 00 00 80 3F.
void putFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(out, bits);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const bool ok = plat::writeFile(path, bytes.data(), bytes.size());
    if (!ok) std::fprintf(stderr, "genmap: cannot write %s\n", path.c_str());
    return ok;
}

bool writeTree(const std::string& path, const AttrHolder& root)
{
    const bool ok = Attr::saveToXmlFile(path.c_str(), root, false, true);
    if (!ok) std::fprintf(stderr, "genmap: cannot write %s\n", path.c_str());
    return ok;
}

// What place() decides and the writers read, so that the map's files agree with one another. Some
// lists run in step and must grow together: houses with houseTurns, trees with treeTypes, and
// detachments with the plan's own list, which writeUnits walks by the same index.
struct Placed {
    BridgePlacement bridge;
    std::vector<Vector3> bridgeSpans;  ///< the spans' centres, their length along x
    std::vector<Vector3> houses;
    std::vector<float> houseTurns;
    std::vector<Vector3> trenches;  ///< pieces end to end along z
    std::vector<Vector3> road;      ///< the road's points, from the defenders through the villages
    std::vector<std::vector<Vector3>> roads;  ///< the plan's other roads
    std::vector<Vector3> trees;
    std::vector<uint16_t> treeTypes;
    std::vector<Vector3> miscs;
    std::vector<std::vector<Vector3>> squads[2];
    std::vector<std::vector<Vector3>> detachments;  ///< the units of each of the plan's detachments
};

/// The bridge over the widest run of water across the map at depth v: false when no water runs there.
bool placeBridge(const CLandscape& land, const Area& area, float v, Placed& out)
{
    // One row of constant z is searched, so the water is measured from west to east and the deck
    // lies along x.
    const float z = area.at(0, v).z;
    // Walks the row in steps of four units. A run starts at its first wet sample and ends at the
    // first dry one after it, so water that reaches the east edge is not closed and does not
    // count. Of equally wide runs the western one wins. Wet from 400 and dry again at 520 gives a
    // width of 120 and a middle of 460.
    float bestFrom = 0, bestTo = 0, from = 0;
    bool inWater = false;
    for (float x = area.x0; x <= area.x0 + area.width; x += 4.0f) {
        const bool wet = groundAt(land, Vector3(x, 0, z)) < kWaterLevel;
        if (wet && !inWater) from = x;
        if (!wet && inWater && x - from > bestTo - bestFrom) bestFrom = from, bestTo = x;
        inWater = wet;
    }
    // Nothing is added to `out` before this test, so a refusal leaves the bridge unbuilt and the
    // span list empty.
    if (bestTo <= bestFrom || bestTo - bestFrom > 2.0f * kSpan) return false;
    const float x = (bestFrom + bestTo) * 0.5f;
    // The deck lies level with the higher bank; a span's origin is four units below its deck.
    const float bank = std::max(groundAt(land, Vector3(x - kSpan, 0, z)), groundAt(land, Vector3(x + kSpan, 0, z)));
    // The two centres lie 50 units either side of the middle, so the spans meet there. For a
    // middle at 460 they stand at 410 and 510 and the deck runs from 360 to 560.
    for (const float dx : {-kSpan * 0.5f, kSpan * 0.5f}) out.bridgeSpans.push_back(Vector3(x + dx, bank - 4.0f, z));
    // The ends are noted four units beyond the deck, here 356 and 564. The road, the areas tied to
    // a bridge end and the mini-map all use these.
    out.bridge = {true, x, z, x - kSpan - 4.0f, x + kSpan + 4.0f};
    return true;
}

// Works in stages that lean on one another: the bridge and the plan's roads first, then villages,
// houses, trenches, the main road, trees and objects, and last the squads. Each stage keeps clear
// of things already in `out`, so moving one changes what it can see as well as the random numbers
// it draws.
Placed place(const CLandscape& land, const BattleMapPlan& plan)
{
    Random rnd{plan.seed};
    const Area area = playArea(land);
    Placed out;
    const float kHouseGap = plan.houseGap;
    // Villages: a centre on dry level ground, houses around it at least ten units apart.
    if (plan.bridgeAt >= 0.0f && !placeBridge(land, area, plan.bridgeAt, out))
        std::fprintf(stderr, "genmap: no water to bridge across %s at depth %g\n", plan.name.c_str(), plan.bridgeAt);
    // West end, middle and east end in that order; the main road picks its ends by index 0 and 2.
    // Without a bridge the list stays empty and the distance tests against it pass.
    std::vector<Vector3> crossing;
    if (out.bridge.built)
        for (const float x : {out.bridge.westEnd, out.bridge.x, out.bridge.eastEnd}) crossing.push_back(Vector3(x, 0, out.bridge.z));
    std::vector<Vector3> villages;
    // Spots named by the plan are taken as they are, with no test of the ground, and they switch
    // off the random search below, whatever number of villages is asked for.
    for (const MapSpot& spot : plan.villageSpots) villages.push_back(area.at(spot.u, spot.v));
    // The limit on tries ends the search on maps with too little level ground; there may then be
    // fewer villages than planned. Random centres keep 15% away from the edges and 30% of the
    // map's width from each other.
    for (int tries = 0; plan.villageSpots.empty() && int(villages.size()) < plan.villages && tries < 2000; ++tries) {
        Vector3 c = area.at(rnd.range(0.15f, 0.85f), rnd.range(0.15f, 0.85f));
        if (dryAndLevel(land, c, kLevelStep) && farFrom(villages, c, area.width * 0.3f)) villages.push_back(c);
    }
    // The houses are dealt out by a remainder over this list, so it must not be empty.
    if (villages.empty()) villages.push_back(area.at(0.5f, 0.5f));
    // Houses leave the ground where the riflemen start free.
    std::vector<Vector3> squadGround = {area.at(plan.starts[0].u, plan.starts[0].v), area.at(plan.starts[1].u, plan.starts[1].v)};
    // Detachments count as well as the two starts, so no house or object is put where a machine is
    // to stand.
    for (const BattleDetachment& d : plan.detachments) squadGround.push_back(area.at(d.at.u, d.at.v));
    // 200 units, or a tenth of the map's width where that is less: on a map 1000 wide the
    // clearance is 100, which leaves small maps room for houses.
    const float squadClearance = std::min(kSoldierGap * 8.0f, area.width * 0.1f);
    for (const std::vector<MapSpot>& spots : plan.roads) {
        std::vector<Vector3> road;
        for (const MapSpot& spot : spots) road.push_back(area.at(spot.u, spot.v));
        out.roads.push_back(road);
    }
    // Tests the plan's own roads. The main road is not among them: it is laid through the villages
    // after the houses stand.
    auto clearOfRoads = [&](const Vector3& p, float distance) {
        for (const std::vector<Vector3>& road : out.roads)
            if (!clearOfRoad(road, p, distance)) return false;
        return true;
    };
    // Gives up after a thousand tries a house, so a crowded or wet map ends with fewer than
    // planned.
    for (int tries = 0; int(out.houses.size()) < plan.houses && tries < plan.houses * 1000; ++tries) {
        // The village follows the count of tries, not of houses, so one with no room left does not
        // hold up the others.
        const Vector3& c = villages[size_t(tries) % villages.size()];
        // Villages grow outwards as they fill; a crowded map runs them into each other.
        const float spread = kHouseGap * (1.0f + float(out.houses.size()) * 0.15f) + float(tries) * 0.05f;
        // The spread widens with each house placed and slowly with each try. With a gap of 60, ten
        // houses standing and 200 tries made, it is 60 * 2.5 + 10 = 160 units each way.
        Vector3 p(c.x + rnd.range(-spread, spread), 0, c.z + rnd.range(-spread, spread));
        const float margin = kHouseGap * 0.5f;
        // z is negative inside the map: the north edge is −z0 and the south edge −(z0 + depth),
        // hence the reversed signs. Houses stay half a gap inside all four.
        if (p.x < area.x0 + margin || p.x > area.x0 + area.width - margin || p.z > -area.z0 - margin ||
            p.z < -(area.z0 + area.depth) + margin)
            continue;
        // The reach is a share of the map's width, and zero or less means no limit. It cuts the
        // square spread to a circle round the village's centre.
        if (plan.villageReach > 0.0f && std::hypot(p.x - c.x, p.z - c.z) > plan.villageReach * area.width) continue;
        // A house accepts twice the slope that a random village centre does: up to ten units over
        // forty.
        if (!dryAndLevel(land, p, kLevelStep * 2) || !farFrom(out.houses, p, kHouseGap) || !farFrom(crossing, p, kHouseGap) ||
            !farFrom(squadGround, p, squadClearance) || !clearOfRoads(p, kHouseGap * 0.5f))
            continue;
        p.y = groundAt(land, p);
        out.houses.push_back(p);
        // Quarter turns in radians: 0, 90, 180 or 270 degrees. It is drawn for accepted houses
        // only, which keeps this list in step with the houses.
        out.houseTurns.push_back(float(rnd.next() % 4) * 1.5707963f);
    }
    // The two sides start in opposite corners; each squad stands in rows two metres apart.
    const Vector3 bases[2] = {area.at(plan.starts[0].u, plan.starts[0].v), area.at(plan.starts[1].u, plan.starts[1].v)};
    // The defenders' trench line, across the way the attackers come, and the road from their corner
    // over the bridge and through the villages nearest first.
    const Vector3 line = plan.trenchLine.u >= 0.0f ? area.at(plan.trenchLine.u, plan.trenchLine.v)
                                                   : bases[0] + Vector3(kSoldierGap * 16.0f, 0, -kSoldierGap * 16.0f);
    // The pieces are centred on the line's point: three lie at −100, 0 and 100 units from it, two
    // at −50 and 50. Each takes the ground height at its own centre.
    for (int i = 0; i < plan.trenches; ++i) {
        const float along = (float(i) - float(plan.trenches - 1) * 0.5f) * kTrenchLength;
        Vector3 p = line + (plan.trenchAcross ? Vector3(along, 0, 0) : Vector3(0, 0, along));
        p.y = groundAt(land, p);
        out.trenches.push_back(p);
    }
    if (plan.road) {
        out.road.push_back(bases[0]);
        if (out.bridge.built) {
            // The nearer end comes first, so the road crosses the bridge once instead of passing
            // it and doubling back.
            const bool westFirst = std::fabs(bases[0].x - out.bridge.westEnd) < std::fabs(bases[0].x - out.bridge.eastEnd);
            out.road.push_back(crossing[westFirst ? 0 : 2]);
            out.road.push_back(crossing[westFirst ? 2 : 0]);
        }
        // A copy to use up: from the road's last point the nearest remaining village is added and
        // struck off, until none is left. This is a greedy order and not the shortest tour.
        std::vector<Vector3> left = villages;
        while (!left.empty()) {
            const Vector3 from = out.road.back();
            auto nearest = std::min_element(left.begin(), left.end(), [&](const Vector3& a, const Vector3& b) {
                return (a - from).squaredLength() < (b - from).squaredLength();
            });
            // The point must be stored before the erase, which invalidates the iterator.
            out.road.push_back(*nearest);
            left.erase(nearest);
        }
    }
    // Woods: a few patches of pines and birches with bushes round their rims, and grass over the
    // fields; they keep clear of houses, the trenches, the road, where the squads start and water.
    const std::vector<Vector3> starts(std::begin(bases), std::end(bases));
    // 250 units, or 15% of the map's width where that is less. It applies to the two sides' starts
    // and not to the detachments.
    const float startClearance = std::min(kSoldierGap * 10.0f, area.width * 0.15f);
    // Without spots in the plan six centres are drawn anywhere, even in water, as each tree is
    // tested for itself. Either way the list is not empty, which the remainder in the loop below
    // needs.
    std::vector<Vector3> woods;
    for (const MapSpot& spot : plan.woodSpots) woods.push_back(area.at(spot.u, spot.v));
    if (woods.empty())
        for (int i = 0; i < 6; ++i) woods.push_back(area.at(rnd.unit(), rnd.unit()));
    const float woodRadius = area.width * 0.09f;
    for (int tries = 0; int(out.trees.size()) < plan.trees && tries < plan.trees * 50; ++tries) {
        // Counts trees that stand, not tries, so a refused place is tried again with the same
        // kind. Each eight in a row are three pines, three birches, one bush and one grass.
        const int kind = int(out.trees.size() % 8);
        uint16_t type = kind < 3 ? kPine : kind < 6 ? kBirch : kind == 6 ? kBush : kGrass;
        const Vector3& c = woods[size_t(tries) % woods.size()];
        const float a = rnd.range(0, 6.2831853f);
        // The square root spreads trees evenly over the disc: a draw of 0.25 gives half the
        // radius, and half the radius holds a quarter of the area. A plain draw would crowd them
        // in the middle. Bushes take a ring from 0.9 to 1.15 of the radius instead.
        const float r = type == kBush ? woodRadius * rnd.range(0.9f, 1.15f) : woodRadius * std::sqrt(rnd.unit());
        // Grass ignores the wood and falls anywhere in the play area, but its angle and radius
        // have been drawn by then and still use up random numbers.
        Vector3 p = type == kGrass ? area.at(rnd.unit(), rnd.unit()) : Vector3(c.x + r * std::cos(a), 0, c.z + r * std::sin(a));
        if (p.x < area.x0 || p.x > area.x0 + area.width || p.z > -area.z0 || p.z < -(area.z0 + area.depth)) continue;
        if (groundAt(land, p) < kShore || !farFrom(out.houses, p, kHouseGap * 0.7f) ||
            !farFrom(out.trenches, p, kTrenchLength) || !clearOfRoad(out.road, p, kRoadClearance) || !clearOfRoads(p, kRoadClearance) ||
            !farFrom(starts, p, startClearance) || !farFrom(crossing, p, kSpan))
            continue;
        p.y = groundAt(land, p);
        out.trees.push_back(p);
        out.treeTypes.push_back(type);
    }
    // `i` counts attempts: an object refused below is not tried again, so fewer than planned may
    // stand. Without houses there are none, which also keeps the remainder from dividing by zero.
    for (int i = 0; i < plan.miscs && !out.houses.empty(); ++i) {
        const Vector3& h = out.houses[size_t(i) % out.houses.size()];
        Vector3 p(h.x + rnd.range(-kHouseGap, kHouseGap) * 0.6f, 0, h.z + rnd.range(-kHouseGap, kHouseGap) * 0.6f);
        // An object too near a house goes to a fixed corner of its own house instead. With a gap
        // of 60 that is 30 units along both axes, about 42 from the house's centre and so beyond
        // the limit of 30.
        if (!farFrom(out.houses, p, kHouseGap * 0.5f)) p = Vector3(h.x + kHouseGap * 0.5f, 0, h.z + kHouseGap * 0.5f);
        // Nothing to climb on where the squads start.
        if (!farFrom(squadGround, p, squadClearance)) continue;
        p.y = groundAt(land, p);
        out.miscs.push_back(p);
    }
    for (int side = 0; side < 2; ++side)
        for (int s = 0; s < plan.squadsPerSide + (side ? plan.extraAttackerSquads : plan.extraFirstSquads); ++s) {
            // Squads stand 150 units apart, three to a row at −150, 0 and 150 from the base.
            // Further rows go south for the first side and north for the second. A centre on wet
            // ground is then shifted diagonally, south-east or north-west, for at most forty
            // steps.
            const float squadGap = kSoldierGap * 6.0f;
            Vector3 centre = bases[side] + Vector3(float(s % 3) * squadGap - squadGap, 0, float(s / 3) * squadGap * (side ? 1 : -1));
            for (int tries = 0; tries < 40 && groundAt(land, centre) < kShore; ++tries)
                centre = centre + Vector3(side ? -kSoldierGap : kSoldierGap, 0, side ? kSoldierGap : -kSoldierGap);
            // Four to a row at −37.5, −12.5, 12.5 and 37.5 units, with rows 25 apart, so eight
            // soldiers are centred on the squad's point. Heights stay at zero here, since
            // writeUnits leaves them to the loader.
            std::vector<Vector3> units;
            for (int u = 0; u < plan.unitsPerSquad; ++u)
                units.push_back(centre + Vector3((float(u % 4) - 1.5f) * kSoldierGap, 0, (float(u / 4) - 0.5f) * kSoldierGap));
            out.squads[side].push_back(units);
        }
    for (const BattleDetachment& d : plan.detachments) {
        // Machines stand in a row across the way to the other side, on dry ground.
        Vector3 centre = area.at(d.at.u, d.at.v);
        // Player 0 belongs to the first base and any other number to the second. A detachment on
        // wet ground walks towards that base in steps of 25 units until it is dry or has taken
        // forty.
        const int side = d.player == 0 ? 0 : 1;
        for (int tries = 0; tries < 40 && groundAt(land, centre) < kShore; ++tries)
            centre = centre + (bases[side] - centre).normalizedCopy() * kSoldierGap;
        // Soldiers stand in rows as the squads do. Anything else stands in one row along x: three
        // machines at −80, 0 and 80 units.
        std::vector<Vector3> units;
        for (int u = 0; u < d.units; ++u)
            units.push_back(d.commonType == "soldier"
                                ? centre + Vector3((float(u % 4) - 1.5f) * kSoldierGap, 0, (float(u / 4) - 0.5f) * kSoldierGap)
                                : centre + Vector3((float(u) - float(d.units - 1) * 0.5f) * kMachineGap, 0, 0));
        // Added even when empty, so that the index still matches the plan's detachment.
        out.detachments.push_back(units);
    }
    return out;
}

// Builds the content in the order it is to be read: the version byte, the landscape block, the
// filler, the trees and the objects, each list led by its count. The whole is packed at the end.
bool writeMapData(const CLandscape& land, const Placed& placed, const std::string& path)
{
    MemoryBuffer block;
    land.Save(block);
    std::vector<uint8_t> content{mapdata::kVersion};
    content.insert(content.end(), block.data(), block.data() + block.size());
    // The filler's length is worked out from the bytes gathered so far, so this has to come after
    // the landscape and before the tree count.
    mapdata::appendFiller(content, mapdata::fillerCount(content.data(), content.size(), 1));
    put32(content, uint32_t(placed.trees.size()));
    // A tree takes 20 bytes: a lead byte, the type with its low byte first, four floats and the
    // state. The fourth float follows the index, from 0 to 6.27 and round again, so no random
    // number is drawn here.
    for (size_t i = 0; i < placed.trees.size(); ++i) {
        const Vector3& p = placed.trees[i];
        const uint16_t type = placed.treeTypes[i];
        content.push_back(6);
        content.push_back(uint8_t(type));
        content.push_back(uint8_t(type >> 8));
        for (float f : {p.x, p.y, p.z, float(i % 628) / 100.0f}) putFloat(content, f);
        content.push_back(kTreeShownStanding);
    }
    put32(content, uint32_t(placed.miscs.size()));
    for (size_t i = 0; i < placed.miscs.size(); ++i) {
        const Vector3& p = placed.miscs[i];
        // The types repeat by index, so in each four objects there are two of type 1 and one each
        // of types 2 and 3.
        const uint16_t type = kMiscTypes[i % (sizeof(kMiscTypes) / sizeof(kMiscTypes[0]))];
        for (float f : {p.x, p.y, p.z}) putFloat(content, f);
        content.push_back(uint8_t(type));
        content.push_back(uint8_t(type >> 8));
        content.push_back(0);  // flag
        for (float f : {0.0f, float(i % 7) * 0.4f, 0.0f}) putFloat(content, f);
        putFloat(content, 0.0f);
    }
    std::vector<uint8_t> file;
    // When packing fails nothing is written, and a file from an earlier run stays as it was.
    return mapdata::pack(content.data(), content.size(), file) && writeBytes(path, file);
}

// Writes the map's XML. Trenches and bridge spans go into the same House list as the buildings and
// differ from them by type name, turn and number.
bool writeDescription(const BattleMapPlan& plan, const Placed& placed, const std::string& path)
{
    TiXmlDocument doc;
    TiXmlElement* all = CreateXmlDocumentRoot(doc);
    SaveStringToXml(all, "Name", plan.name, false, true);
    SaveStringToXml(all, "MapName", plan.name + ".mpa", false, true);
    TiXmlElement* houses = AddXmlElement("HousesManager", all);
    auto addHouse = [&](const char* type, const Vector3& at, float turn, long number) {
        TiXmlElement* house = AddXmlElement("House", houses);
        SaveBoolToXml(house, "Visible", true, false, true);
        SaveVectorToXml(house, "Pos", at, false, true);
        SaveStringToXml(house, "Name", type, false, true);
        SaveNumberToXml(house, "TimeToDead", 0, false, true);
        SaveNumberToXml(house, "CurrentDeadTime", 0, false, true);
        SaveBoolToXml(house, "Dead", false, false, true);
        SaveBoolToXml(house, "DeadAndClear", false, false, true);
        SaveLongToXml(house, "UserObjectPlayer", 0, false, true);
        SaveLongToXml(house, "UserObjectNum", number, false, true);
        SaveVectorToXml(house, "Rotate", Vector3(0, turn, 0), false, true);
    };
    // The numbers run on through the three loops so that no two entries share one: with ten houses
    // and three trenches, the trenches are 10 to 12 and the spans 13 and 14.
    for (size_t i = 0; i < placed.houses.size(); ++i) addHouse(kHouseTypes[i % 2], placed.houses[i], placed.houseTurns[i], long(i));
    for (size_t i = 0; i < placed.trenches.size(); ++i) addHouse(kTrenchType, placed.trenches[i], plan.trenchAcross ? 1.5707964f : 0.0f, long(placed.houses.size() + i));
    for (size_t i = 0; i < placed.bridgeSpans.size(); ++i)
        addHouse(kBridgeType, placed.bridgeSpans[i], 1.5707964f, long(placed.houses.size() + placed.trenches.size() + i));
    TiXmlElement* splines = AddXmlElement("SplineManager", all);
    // Pointers into `placed`, which outlives this list. Roads with fewer than two points are left
    // out here, so the count written below agrees with the elements Spline0, Spline1 and so on.
    std::vector<const std::vector<Vector3>*> roads;
    if (placed.road.size() > 1) roads.push_back(&placed.road);
    for (const std::vector<Vector3>& road : placed.roads)
        if (road.size() > 1) roads.push_back(&road);
    SaveLongToXml(splines, "SplinesCount", long(roads.size()), false, true);
    for (size_t i = 0; i < roads.size(); ++i) {
        // A dirt road: its points relative to its first.
        const std::vector<Vector3>& points = *roads[i];
        TiXmlElement* road = AddXmlElement(("Spline" + std::to_string(i)).c_str(), splines);
        // The first point is therefore written as zero. A road from (300, −200) to (450, −260) has
        // its Pos at (300, 0, −200) and its Point1 at (150, 0, −60).
        const Vector3 origin(points.front().x, 0, points.front().z);
        SaveVectorToXml(road, "Pos", origin, false, true);
        SaveLongToXml(road, "AlphaRadius", 1, false, true);
        SaveLongToXml(road, "SizeOfTexture", 16, false, true);
        SaveLongToXml(road, "NumOfTextureTiles", 1, false, true);
        SaveLongToXml(road, "NumOfTiles", 1, false, true);
        SaveNumberToXml(road, "Width", 24, false, true);
        SaveStringToXml(road, "Texture", "Data\\Misc\\Splines\\road_dirt.tga", false, true);
        SaveLongToXml(road, "SplinePointsCount", long(points.size()), false, true);
        for (size_t k = 0; k < points.size(); ++k)
            SaveVectorToXml(road, ("Point" + std::to_string(k)).c_str(), Vector3(points[k].x - origin.x, 0, points[k].z - origin.z),
                            false, true);
    }
    // Light, fog, material, glow and water values are fixed here and come out the same for each
    // map; none of them is taken from the plan.
    TiXmlElement* env = AddXmlElement("Environment", all);
    SaveVectorToXml(env, "LightDirection", Vector3(0.4f, -0.83f, 0.4f), false, true);
    SaveVectorToXml(env, "LightPosition", Vector3(280, 542, -1070), false, true);
    SaveColourToXml(env, "LightAmbientColor", Colour(0.37f, 0.35f, 0.33f, 1), false, true);
    SaveColourToXml(env, "LightDiffuseColor", Colour(1.23f, 1.02f, 0.9f, 1), false, true);
    SaveColourToXml(env, "InLightColor", Colour(1, 1, 1, 1), false, true);
    SaveColourToXml(env, "InShadowColor", Colour(0.5f, 0.5f, 0.5f, 0.5f), false, true);
    SaveNumberToXml(env, "ShadowVisibilityFactor", 1000, false, true);
    for (const char* tag : {"DefMaterialDiffuse", "DefMaterialAmbient", "DefMaterialSpecular", "DefMaterialEmissive"})
        SaveColourToXml(env, tag, Colour(1, 1, 1, 1), false, true);
    SaveColourToXml(env, "FogColor", Colour(0.72f, 0.76f, 0.82f, 1), false, true);
    SaveBoolToXml(env, "FogEnable", false, false, true);
    SaveNumberToXml(env, "FogDensity", 0.0008, false, true);
    for (const char* tag : {"MaterialDiffuse_Landscape", "MaterialDiffuse_Trees", "MaterialAmbient_Trees",
                            "MaterialAmbient_Decals", "MaterialDiffuse_Decals"})
        SaveColourToXml(env, tag, Colour(1, 1, 1, 1), false, true);
    SaveColourToXml(env, "MaterialAmbient_Particles", Colour(0.5f, 0.5f, 0.5f, 1), false, true);
    SaveColourToXml(env, "MaterialDiffuse_Particles", Colour(1, 1, 1, 1), false, true);
    SaveColourToXml(env, "GlowLuminance", Colour(0.6f, 0.6f, 0.6f, 0), false, true);
    SaveColourToXml(env, "GlowSaturation", Colour(0.5f, 0.5f, 0.5f, 0), false, true);
    SaveColourToXml(env, "GlowBrightness", Colour(1, 1, 1, 0), false, true);
    TiXmlElement* water = AddXmlElement("Water", all);
    SaveNumberToXml(water, "FresnelBias", 0.1, false, true);
    SaveNumberToXml(water, "HdrMultiplier", 0.5, false, true);
    SaveNumberToXml(water, "WaterAmount", 1, false, true);
    SaveNumberToXml(water, "ReflectionAmount", 1, false, true);
    SaveColourToXml(water, "DeepColor", Colour(0.2f, 0.24f, 0.28f, 1), false, true);
    SaveColourToXml(water, "ShallowColor", Colour(0.4f, 0.46f, 0.44f, 1), false, true);
    SaveNumberToXml(water, "Transparency", 212, false, true);
    SaveNumberToXml(water, "DeepTransparency", 0, false, true);
    SaveNumberToXml(water, "CubemapId", 0, false, true);
    AddXmlElement("UserPathTiles", all);
    // Printed to memory first, so the file goes through writeBytes and a failure is reported as
    // for the other files.
    TiXmlPrinter printer;
    doc.Accept(&printer);
    const std::string text = printer.Str();
    return writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool writeUnits(const BattleMapPlan& plan, const Placed& placed, const std::string& path)
{
    AttrHolder root = AttrHolder::createObject("Root");
    const AttrHolder players = root.getObjectAttribute("Players", true);
    for (int p = 0; p < 2; ++p) {
        const AttrHolder player = players.getObjectAttribute("Player" + std::to_string(p), true);
        player.getIntAttribute("Saved", true)->setValue(-1);
        player.getIntAttribute("Id", true)->setValue(p);
        player.getWideStringAttribute("Name", true)->setValue(L"Player_" + std::to_wstring(p));
        player.getStringAttribute("Nation", true)->setValue(plan.nations[p]);
        player.getStringAttribute("ArrangeType", true)->setValue(plan.arrangeTypes[p]);
    }
    players.getIntAttribute("MyPlayerId", true)->setValue(0);
    const AttrHolder squads = root.getObjectAttribute("Squads", true);
    // One count for both sides and all detachments, raised before use. It keeps names apart when
    // two squads share a template: "rifle" gives rifle_1, then rifle_2, and the first unit of the
    // second is rifle_2_1.
    int serial = 0;
    auto addSquad = [&](int p, const std::string& templateName, const std::string& commonType, const std::vector<Vector3>& units) {
        {
            const std::string name = templateName + "_" + std::to_string(++serial);
            const AttrHolder squad = squads.getObjectAttribute("Squad" + name, true);
            squad.getIntAttribute("Saved", true)->setValue(3);
            squad.getStringAttribute("NameId", true)->setValue(templateName);
            squad.getStringAttribute("CommonType", true)->setValue(commonType);
            squad.getStringAttribute("Named", true)->setValue(name);
            squad.getIntAttribute("PlayerId", true)->setValue(p);
            const AttrHolder list = squad.getObjectAttribute("Units", true);
            // One turn about the vertical axis, shared by the whole squad. Player 0 takes the
            // first heading and any other player the second.
            Quaternion facing;
            facing.fromAngleAxis(plan.headings[p == 0 ? 0 : 1], Vector3(0, 1, 0));
            for (size_t u = 0; u < units.size(); ++u) {
                const std::string unitName = name + "_" + std::to_string(u + 1);
                const AttrHolder unit = list.getObjectAttribute("Unit" + unitName, true);
                unit.getIntAttribute("Saved", true)->setValue(3);
                unit.getStringAttribute("Named", true)->setValue(unitName);
                unit.getStringAttribute("Squad", true)->setValue(name);
                unit.getStringAttribute("NameId", true)->setValue(templateName);
                unit.getStringAttribute("Parent", true)->setValue("");
                // A height below zero asks the loader to stand the unit on the ground.
                unit.addAttribute(MakeVectorAttribute(Vector3(units[u].x, -1.0f, units[u].z), "Pos"));
                unit.addAttribute(MakeQuaternionAttribute(facing, "Rot"));
            }
        }
    };
    for (int p = 0; p < 2; ++p)
        for (const std::vector<Vector3>& units : placed.squads[p]) addSquad(p, plan.riflemen[p], "soldier", units);
    // Relies on place() having stored one entry for each detachment, in the plan's order.
    for (size_t i = 0; i < plan.detachments.size(); ++i)
        addSquad(plan.detachments[i].player, plan.detachments[i].templateName, plan.detachments[i].commonType, placed.detachments[i]);
    return writeTree(path, root);
}

bool writeCamera(const CLandscape& land, const Placed& placed, const std::string& path)
{
    Vector3 target = playArea(land).at(0.5f, 0.5f);
    // Looks at the first soldier of the first side, or at the middle of the map when that side has
    // no squads. A side with squads needs at least one unit in each.
    if (!placed.squads[0].empty()) target = placed.squads[0].front().front();
    target.y = land.GetHeight(target);
    // The eye south of the first squad, looking north: the screen's right is then east, the mini-map's right, and
    // the screen's top north, the mini-map's top (its rows run from north to south).
    const Vector3 eye = target + Vector3(0, 210, -155);
    // Serves only to turn the eye and target into the orientation that is saved.
    CBaseCamera camera;
    camera.lookAt(eye, target, Vector3(0, 1, 0));
    AttrHolder root = AttrHolder::createObject("Camera");
    // The offset from the target is fixed, so this comes to about 261 units on each map.
    root.getFloatAttribute("Distance", true)->setValue((eye - target).length());
    root.addAttribute(MakeVectorAttribute(eye, "EyePos"));
    root.addAttribute(MakeQuaternionAttribute(camera.getOrientation(), "Rotation"));
    return writeTree(path, root);
}

bool writeAreas(const CLandscape& land, const BattleMapPlan& plan, const Placed& placed, const std::string& path)
{
    const float tile = land.tileSize();
    const Area play = playArea(land);
    // From world units to cells, with z turned positive: with tiles of 10 units, (300, −200)
    // becomes 30 and 20.
    auto cellText = [&](const Vector3& p) { return Vector3ToString(Vector3(p.x / tile, -p.z / tile, 0)); };
    AttrHolder root = AttrHolder::createObject("Arrange");
    const AttrHolder areas = root.getObjectAttribute("Areas", true);
    struct Circle {
        std::string name, warType;
        Vector3 centre;
        float radius;
        int attribute;
    };
    std::vector<Circle> list;
    for (const BattleArea& a : plan.areas) {
        Vector3 centre = play.at(a.at.u, a.at.v);
        // A bridge end, 0 for the west and any higher number for the east, replaces the area's own
        // spot. A negative value, or a map without a bridge, keeps the spot.
        if (a.bridgeEnd >= 0 && placed.bridge.built)
            centre = Vector3(a.bridgeEnd == 0 ? placed.bridge.westEnd : placed.bridge.eastEnd, 0, placed.bridge.z);
        list.push_back({a.name, a.warType, centre, a.radius, a.attribute});
    }
    // A plan without areas gets three: one round each side's first soldier, or a quarter of the
    // way in from that side's corner if it has no squads, and a key point in the middle.
    if (list.empty())
        list = {
            {plan.arrangeTypes[0] + "_1", plan.arrangeTypes[0],
             placed.squads[0].empty() ? play.at(0.25f, 0.25f) : placed.squads[0].front().front(), 80, 0},
            {plan.arrangeTypes[1] + "_1", plan.arrangeTypes[1],
             placed.squads[1].empty() ? play.at(0.75f, 0.75f) : placed.squads[1].front().front(), 80, 0},
            {"key_centre", "key_point", play.at(0.5f, 0.5f), 40, 2},
        };
    for (const Circle& a : list) {
        const AttrHolder area = areas.getObjectAttribute(a.name, true);
        area.getIntAttribute("Type", true)->setValue(0);
        area.getStringAttribute("WarType", true)->setValue(a.warType);
        area.getStringAttribute("Position", true)->setValue(cellText(a.centre));
        // The radius goes out as the plan gives it, while the centre above has been divided by the
        // tile size.
        area.getStringAttribute("Dimensions", true)->setValue(Vector3ToString(Vector3(a.radius, 0, 0)));
        // Zero is left out of the file rather than written.
        if (a.attribute != 0) area.getIntAttribute("Attribute", true)->setValue(a.attribute);
    }
    return writeTree(path, root);
}

bool writeMiniMap(const CLandscape& land, const BattleMapPlan& plan, const Placed& placed, const std::string& path)
{
    // The map fills the top left 171 by 171 pixels of a 256 by 256 picture; the rest stays zero in
    // all four channels.
    constexpr int kSide = 256, kMap = 171;
    const Area area = playArea(land);
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4, 0);
    // Drops pixels outside the map, so the painters below may run over its edges without tests of
    // their own. The bytes are stored as blue, green, red and alpha.
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= kMap || y >= kMap) return;
        uint8_t* p = &px[(size_t(y) * kSide + size_t(x)) * 4];
        p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
    };
    for (int y = 0; y < kMap; ++y)
        for (int x = 0; x < kMap; ++x) {
            // Samples the ground at the pixel's centre, hence the added half.
            const float h = land.GetHeight(area.at((float(x) + 0.5f) / kMap, (float(y) + 0.5f) / kMap));
            if (h < kWaterLevel)
                set(x, y, 52, 84, 112);
            else if (h < 53.0f)
                set(x, y, 170, 156, 112);
            else {
                // Higher ground is lighter: height 60 gives a shade of 115 and the colour (63,
                // 115, 46). From height 85 upwards the shade stays at 190.
                const int shade = std::clamp(int(100 + (h - 55.0f) * 3.0f), 70, 190);
                set(x, y, uint8_t(shade * 0.55f), uint8_t(shade), uint8_t(shade * 0.4f));
            }
        }
    // The reverse of Area::at, scaled to pixels. A point right on the east or south edge comes to
    // 171, which set() drops.
    auto toPixel = [&](const Vector3& p, int& x, int& y) {
        x = int((p.x - area.x0) / area.width * kMap);
        y = int((-p.z - area.z0) / area.depth * kMap);
    };
    // What is painted later covers what came before: trees, then roads, trenches, houses and the
    // bridge on top.
    for (const Vector3& t : placed.trees) {
        int x, y;
        toPixel(t, x, y);
        set(x, y, 30, 70, 30);
    }
    // The roads as pale tracks, drawn in short steps along each leg.
    std::vector<const std::vector<Vector3>*> roads{&placed.road};
    for (const std::vector<Vector3>& road : placed.roads) roads.push_back(&road);
    for (const std::vector<Vector3>* road : roads)
        for (size_t i = 1; i < road->size(); ++i) {
            const Vector3 a = (*road)[i - 1], b = (*road)[i];
            // About one dab every eight units: a leg of 100 gets 12 steps and 13 dabs, both ends
            // included. At least one step keeps the division below valid for very short legs.
            const int steps = std::max(1, int((b - a).length() / 8.0f));
            for (int k = 0; k <= steps; ++k) {
                int x, y;
                toPixel(a + (b - a) * (float(k) / float(steps)), x, y);
                set(x, y, 150, 128, 88);
            }
        }
    // The trench line as a dark cut, each piece along its length (z, or x for a line from west to east).
    for (const Vector3& t : placed.trenches) {
        // A trench is drawn from end to end, 50 units either side of its centre, and two pixels
        // thick so that it still shows at this scale.
        if (plan.trenchAcross) {
            int x0, x1, y;
            toPixel(t - Vector3(kTrenchLength * 0.5f, 0, 0), x0, y);
            toPixel(t + Vector3(kTrenchLength * 0.5f, 0, 0), x1, y);
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                for (int dy = 0; dy <= 1; ++dy) set(x, y + dy, 60, 42, 24);
            continue;
        }
        int x, y0, y1;
        toPixel(t + Vector3(0, 0, kTrenchLength * 0.5f), x, y0);
        toPixel(t - Vector3(0, 0, kTrenchLength * 0.5f), x, y1);
        // Rows grow as z falls, so the end with the greater z has the smaller row; taking the
        // lower and higher of the two makes the order of the ends immaterial.
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int dx = 0; dx <= 1; ++dx) set(x + dx, y, 60, 42, 24);
    }
    for (const Vector3& h : placed.houses) {
        int x, y;
        toPixel(h, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) set(x + dx, y + dy, 120, 40, 30);
    }
    if (placed.bridge.built) {
        int x0, x1, y;
        toPixel(Vector3(placed.bridge.westEnd, 0, placed.bridge.z), x0, y);
        toPixel(Vector3(placed.bridge.eastEnd, 0, placed.bridge.z), x1, y);
        // The west end has the smaller x, so the columns need no sorting as the trenches' do.
        for (int x = x0; x <= x1; ++x)
            for (int dy = -1; dy <= 1; ++dy) set(x, y + dy, 96, 72, 48);
    }
    return writeBytes(path, gfx::encodeTga(px.data(), kSide, kSide, false, plan.packMiniMap, true));
}

}  // namespace

// Makes a fortified variant of a plan. The plan comes by value, so the caller's own stays
// unchanged, and the longer name gives the variant its own set of files.
BattleMapPlan FortOf(BattleMapPlan plan, int trenches, MapSpot line)
{
    plan.name += "fort";
    plan.trenches = trenches;
    plan.trenchLine = line;
    // All key points give way to a single one on the trench line; the other areas are kept in
    // order. The list is then no longer empty, so writeAreas does not add its default three.
    std::vector<BattleArea> areas;
    for (const BattleArea& area : plan.areas)
        if (area.warType != "key_point") areas.push_back(area);
    areas.push_back({"key_fort", "key_point", line, 12.0f, 2, -1});
    plan.areas = areas;
    return plan;
}

// Uses the same mapping as place(), so a caller gets the very point where the plan's spot lands on
// this landscape, without its height.
void BattleMapWorldPoint(const CLandscape& land, const MapSpot& spot, float& x, float& z)
{
    const Vector3 p = playArea(land).at(spot.u, spot.v);
    x = p.x;
    z = p.z;
}

bool WriteBattleMap(const CLandscape& land, const BattleMapPlan& plan, const std::string& folder, BridgePlacement* bridge)
{
    const Placed placed = place(land, plan);
    // Filled in before the test below, so a caller can read the placement even when the function
    // returns false. A null pointer is allowed.
    if (bridge) *bridge = placed.bridge;
    // A plan that asks for a bridge is refused without one, before any file is written.
    if (plan.bridgeAt >= 0.0f && !placed.bridge.built) return false;
    // The folder is joined to the name as it stands, so it must end with its separator.
    const std::string stem = folder + plan.name;
    // `&=` runs each writer even after one has failed, so a single failure does not keep back the
    // other files. The result is true only when all six were written.
    bool ok = writeMapData(land, placed, stem + ".mpa");
    ok &= writeDescription(plan, placed, stem + ".xml");
    ok &= writeUnits(plan, placed, stem + ".units");
    ok &= writeCamera(land, placed, stem + ".camera");
    ok &= writeAreas(land, plan, placed, stem + ".arr");
    ok &= writeMiniMap(land, plan, placed, stem + "_mm.tga");
    return ok;
}
