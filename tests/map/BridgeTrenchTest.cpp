// Bridge pieces snapping into bridges, their ends and the one-vehicle rule; trench pieces and their graph.
#include "MapTestSupport.h"

#include "map/bridges/Bridge.h"
#include "map/bridges/Trench.h"
#include "map/houses/HouseLocators.h"
#include "map/objects/MapMaths.h"
#include "map/objects/MapServices.h"
#include "physics/game/DestructionState.h"
#include "support/LogCapture.h"

#include <tinyxml.h>

#include <cmath>

using namespace maptest;

namespace {

constexpr float kHalfSpan = 50.0f;  ///< bridge_span and trench_straight are 8 m (100 units) long

}  // namespace

class Bridges : public MapFixture {
protected:
    template <class T>
    T* piece(const char* type, const Vector3& at, float yaw = 0.0f)
    {
        auto* p = dynamic_cast<T*>(placeHouse(type, at, yaw));
        EXPECT_NE(p, nullptr) << type;
        if (p) p->update(0.0f);  // collects its joints and snaps to a neighbour within 15
        return p;
    }
    FakePathMap pathMap;
};

TEST_F(Bridges, APieceSnapsToAFreeMagnetWithinReach)
{
    const struct {
        float gap;
        bool joins;
    } cases[] = {{14.0f, true}, {16.0f, false}};
    for (const auto& c : cases) {
        TLBridge* a = piece<TLBridge>("bridge_span", {0, 0, 0});
        ASSERT_EQ(a->getMagnets().size(), 2u);
        // b's first magnet (at its −z end) lies `gap` beyond a's second one, turned a little.
        TLBridge* b = piece<TLBridge>("bridge_span", {c.gap, 0, 2 * kHalfSpan});
        EXPECT_EQ(b->getLinks().size(), c.joins ? 1u : 0u) << c.gap;
        if (c.joins) {
            HouseLocator* m = b->getMagnets()[0];
            HouseLocator* n = a->getMagnets()[1];
            EXPECT_TRUE(m->occupied && n->occupied);
            EXPECT_EQ(m->partner, n);
            EXPECT_EQ(n->partner, m);
            EXPECT_NEAR(map::distanceXZ(m->position, n->position), 0.0f, 1e-3f);
            // Turned so that the joined magnets face each other: y = a's y + a − b + π.
            EXPECT_NEAR(std::fmod(b->getRotation().y, 6.2831853f), 0.0f, 1e-4f);
            EXPECT_TRUE(a->isConnectedTo(b));
            EXPECT_EQ(a->getLinks().size(), 1u);
        }
        manager->clear();
    }
}

TEST_F(Bridges, EndsLieBeyondTheOuterMagnetsOfTheEndPieces)
{
    const struct {
        int pieces;
        float end1, end2;  ///< z of the two ends
    } cases[] = {{1, -kHalfSpan - 130, kHalfSpan + 130}, {3, -kHalfSpan - 130, 5 * kHalfSpan + 130}};
    for (const auto& c : cases) {
        std::vector<TLBridge*> spans;
        for (int i = 0; i < c.pieces; ++i) spans.push_back(piece<TLBridge>("bridge_span", {0, 0, 2 * kHalfSpan * float(i) + 5}));
        TLBridge* middle = spans[spans.size() / 2];
        middle->getNearestEnd(Vector3(0, 0, 0));
        // The magnets stand on the deck; the ends are pushed 130 outwards along the bridge.
        EXPECT_NEAR(middle->getEnd1().z, c.end1 + 5, 1e-2f) << c.pieces;
        EXPECT_NEAR(middle->getEnd2().z, c.end2 + 5, 1e-2f) << c.pieces;
        EXPECT_EQ(middle->getNearestEnd(Vector3(0, 0, 1000)), 1);
        EXPECT_EQ(middle->getNearestEnd(Vector3(0, 0, -1000)), 0);
        std::vector<TLBridge*> all;
        spans.front()->collectConnected(all);
        EXPECT_EQ(all.size(), spans.size());
        manager->clear();
    }
}

TEST_F(Bridges, OneVehicleCrossesWhileTheNearestWaitingGoesNext)
{
    TLBridge* a = piece<TLBridge>("bridge_span", {0, 0, 0});
    TLBridge* b = piece<TLBridge>("bridge_span", {0, 0, 2 * kHalfSpan});
    a->getNearestEnd(Vector3(0, 0, 0));
    FakeUnit near(0, a->getEnd1() + Vector3(0, 0, -40), 2), far(1, a->getEnd1() + Vector3(0, 0, -300), 2),
        idle(0, a->getEnd2() + Vector3(0, 0, 10), 2), away(0, Vector3(0, 0, 5000), 2);
    for (FakeUnit* u : {&near, &far, &away}) u->flags |= MapUnitFace::FLAG_WAITING_BRIDGE;
    EXPECT_EQ(a->getClosestWaitingUnit(nullptr), nullptr);  // nobody listed by the unit layer yet
    combat.vehicles = {&far, &idle, &near, &away};
    EXPECT_EQ(a->getClosestWaitingUnit(nullptr), &near);
    EXPECT_EQ(a->getClosestWaitingUnit(&idle), nullptr);  // at its own end nobody waits
    b->setCrosser(&near, true);
    EXPECT_EQ(a->getCrosser(), &near);
    EXPECT_EQ(b->getCrosser(), &near);
    // A unit that is deleted while crossing leaves no crosser behind.
    manager->forgetUnit(&near);
    EXPECT_EQ(a->getCrosser(), nullptr);
    EXPECT_EQ(b->getCrosser(), nullptr);
}

TEST_F(Bridges, OnlyADestructibleBridgeIsHurtAndThePathMapHearsOfIt)
{
    TLBridge* a = piece<TLBridge>("bridge_span", {0, 0, 0});
    TLBridge* b = piece<TLBridge>("bridge_span", {0, 0, 2 * kHalfSpan});
    a->blowUp();
    a->applyExplosion(Vector3(0, 0, 0), 100.0f, 1000.0f, nullptr);
    EXPECT_FALSE(a->getCollisionBody()->isBroken());
    EXPECT_TRUE(pathMap.bridgeJoints.empty());
    a->setDestructible(true);
    a->applyExplosion(Vector3(0, 0, 0), 100.0f, 1000.0f, nullptr);
    EXPECT_TRUE(a->isDead());
    ASSERT_FALSE(pathMap.bridgeJoints.empty());
    EXPECT_EQ(pathMap.bridgeJoints.back().size(), 2u);
    EXPECT_EQ(pathMap.housesDestroyed, 0);  // bridges tell the path map as bridges
    // The destroyed piece let go of its neighbour: b keeps no partner or link into it.
    for (HouseLocator* m : b->getMagnets()) EXPECT_EQ(m->partner, nullptr);
    EXPECT_TRUE(b->getLinks().empty());
}

TEST_F(Bridges, ABridgeJoinedToATrenchHasPartnersButNoLinks)
{
    TLBridge* span = piece<TLBridge>("bridge_span", {0, 0, 0});
    TLTrench* dug = piece<TLTrench>("trench_straight", {10, 0, 2 * kHalfSpan});
    bool partnered = false;
    for (HouseLocator* m : dug->getMagnets()) partnered = partnered || m->partner != nullptr;
    EXPECT_TRUE(partnered);
    EXPECT_TRUE(span->getLinks().empty());
    EXPECT_TRUE(dug->getLinks().empty());
    // Deleting one piece leaves the other without a partner pointing into it.
    manager->deleteHouse(span);
    for (HouseLocator* m : dug->getMagnets()) EXPECT_EQ(m->partner, nullptr);
}

TEST_F(Bridges, TrenchPiecesFormAGraphWithFirePositionsAndPaths)
{
    TLTrench* a = piece<TLTrench>("trench_straight", {0, 0, 0});
    TLTrench* b = piece<TLTrench>("trench_straight", {0, 0, 2 * kHalfSpan + 10});
    a->update(0.0f);
    b->update(0.0f);
    ASSERT_EQ(a->getNodeNames().size(), 3u);
    // Each edge of 50 gets firing positions at 0, 15 and 30 from its first node.
    EXPECT_EQ(a->getLocators()->count(LocatorFire), 6);
    // The joint links the two pieces: a path from a's far end reaches b's far end through both.
    std::vector<TLTrench::PathPoint> path;
    ASSERT_TRUE(a->findPath(Vector3(0, 0, -60), Vector3(0, 0, 170), b, path));
    ASSERT_GE(path.size(), 5u);
    EXPECT_EQ(path.front().trench, a);
    EXPECT_EQ(path.back().position, Vector3(0, 0, 170));
    EXPECT_EQ(path[path.size() - 2].trench, b);
    // Start and end nearest one node: that node, then the end point.
    ASSERT_TRUE(a->findPath(Vector3(1, 0, 1), Vector3(-1, 0, -1), a, path));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1].position, Vector3(-1, 0, -1));

    // A full piece is passed over for its neighbour.
    TLTrench* found = nullptr;
    a->setOccupants(a->getLocators()->countFreeLocators(LocatorFire, nullptr));
    HouseLocator* room = a->findPieceWithRoom(found);
    EXPECT_EQ(found, b);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->type, LocatorFire);
    EXPECT_EQ(a->findPieceWithLocator("magnet", found), a->getLocator(LocatorBridge, "magnet"));

    // A piece that goes takes its nodes out of the graph; the other's link to it is not followed.
    const std::vector<std::string> names = a->getNodeNames();
    manager->deleteHouse(a);
    for (const std::string& n : names) EXPECT_FALSE(TrenchGraph::instance().contains(n)) << n;
    EXPECT_FALSE(b->findPath(Vector3(0, 0, 170), Vector3(0, 0, -60), nullptr, path));
    b->setOccupants(100);
    EXPECT_EQ(b->findPieceWithRoom(found), nullptr);
    manager->clear();
    EXPECT_EQ(TrenchGraph::instance().size(), 0u);
}

TEST_F(Bridges, AnEdgeOf40HasTwoFirePositionsAndOneOf15None)
{
    // Trench types of two linked nodes 40 and 15 apart.
    for (const auto& [name, length, positions] : {std::tuple{"t40", 40.0f, 2}, std::tuple{"t15", 15.0f, 0}}) {
        auto type = std::make_unique<CBasicHouse>();
        type->name = name;
        type->kind = Trench;
        const Vector3 zero(0, 0, 0), one(1, 1, 1);
        auto* a = new HouseLocator("HPort_A", LocatorBridge, zero, zero, one, "magnet");
        auto* b = new HouseLocator("HPort_B", LocatorBridge, Vector3(0, 0, -length), zero, one, "magnet");
        a->links = {"hport_b"};
        b->links = {"hport_a"};
        type->locators[LocatorBridge] = {a, b};
        type->loaded = true;
        manager->addType(std::move(type));
        auto* t = dynamic_cast<TLTrench*>(manager->createHouse(name));
        ASSERT_NE(t, nullptr);
        t->applyPlacement();
        t->update(0.0f);
        const std::list<HouseLocator*>* fire = t->getLocators()->getLocators(LocatorFire);
        EXPECT_EQ(fire ? int(fire->size()) : 0, positions) << name;
        if (positions == 2) {
            auto it = fire->begin();
            // From the node of the lower name ("…hport_a" at z 0), every 15.
            EXPECT_NEAR((*it)->position.z, 0.0f, 1e-4f);
            EXPECT_NEAR((*++it)->position.z, -15.0f, 1e-4f);
        }
    }
}
