// Shots among bodies: the space's ray cast must give what walking the query octree and testing every
// shape it collects gives, to the bit, however the bodies move, change group or go.
#include "WorldScene.h"

#include "physics/shapes/Ray.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Terrain.h"
#include "physics/space/Octree.h"

#include "PhysicsTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

using namespace Phisics;
using namespace PhysicsTest;

namespace {

/// What a cast gave, and how many shapes other than the one kept were hit at the same distance.
struct WalkedHit {
    Shape* shape = nullptr;
    RayCastResult result;
    int ties = 0;
};

// The reference: every shape the query octree's segment walk collects, in the walk's order, tested
// exactly; the nearest accepted hit is kept, the first of equal ones.
WalkedHit walkTheOctree(RadixSpace& space, const Ray& ray, int groupMask, int queryMask, RayCastListener* listener) {
    std::vector<Shape*> candidates;
    space.queryOctree()->collectSegment(&ray, candidates, groupMask);
    Ray copy = ray;
    const Vector3 origin = ray.client.position;
    WalkedHit out;
    out.result.distance = length(ray.clientDirection);
    ContactPoint hits[100];
    std::vector<float> distances;
    for (Shape* s : candidates) {
        if (!Space::passesMasks(s, groupMask, queryMask)) continue;
        if (s->collideWithRay(&copy, ContactArray{hits, 100}, false) == 0) continue;
        if (listener != nullptr && !listener->accept(s, hits[0])) continue;
        const float d = length(sub(hits[0].position, origin));
        distances.push_back(d);
        if (!(d < out.result.distance)) continue;
        out.result.distance = d;
        out.result.point = hits[0].position;
        out.result.normal = hits[0].normal;
        out.result.shape = out.shape = s;
    }
    if (out.shape != nullptr)
        for (float d : distances) out.ties += d == out.result.distance;
    if (out.ties > 0) --out.ties;
    return out;
}

/// Turns away the shapes whose owner is the tag (as a shot passes through its own side's men).
struct RejectTagged : RayCastListener {
    bool accept(Shape* shape, const ContactPoint&) override { return shape->owner != &tag; }
    int tag = 0;
};

struct CastTally {
    int hits = 0, ties = 0, calls = 0;
};

// The space's cast against the octree walk for each ray and each row of masks, listener or not:
// the same shape, point, normal and distance, bit for bit.
void expectCastsAsTheWalk(RadixSpace& space, const std::vector<Ray>& rays, RejectTagged& listener, CastTally& tally) {
    struct Masks {
        int group, query;
        bool listen;
    };
    static const Masks masks[] = {{-1, -1, false}, {-1, -1, true}, {(1 << 1) | (1 << 5), -1, false},
                                  {~(1 << 5), 2, true}, {1 << 15, -1, false}};
    for (std::size_t k = 0; k < rays.size(); ++k) {
        SCOPED_TRACE(k);
        for (const Masks& m : masks) {
            RayCastListener* l = m.listen ? &listener : nullptr;
            const WalkedHit want = walkTheOctree(space, rays[k], m.group, m.query, l);
            Ray ray = rays[k];
            RayCastResult got;
            Shape* shape = space.raycastClosest(&ray, got, m.group, m.query, l);
            ++tally.calls;
            ASSERT_EQ(shape, want.shape) << "masks " << m.group << " " << m.query << " " << m.listen;
            ASSERT_EQ(got.shape, want.shape);
            EXPECT_EQ(got.distance, want.result.distance);
            EXPECT_EQ(got.point.x, want.result.point.x);
            EXPECT_EQ(got.point.y, want.result.point.y);
            EXPECT_EQ(got.point.z, want.result.point.z);
            EXPECT_EQ(got.normal.x, want.result.normal.x);
            EXPECT_EQ(got.normal.y, want.result.normal.y);
            EXPECT_EQ(got.normal.z, want.result.normal.z);
            tally.hits += shape != nullptr;
            tally.ties += want.ties > 0;
        }
    }
}

constexpr float kField = 4000;

/// A battle ground: a terrain under part of it, soldiers' boxes (awake and kinematic), carts, static
/// houses, balls, pairs standing exactly together (equal distances, on one octree node and on two),
/// a few beyond the octree's bounds, masks and groups of every kind.
struct Battle {
    Battle() : s(2048) {
        s.world.setGravity(vec3(0, 0, 0));
        s.space().setBounds(AABB(0, kField, -200, 1600, 0, kField), 3, 1, 3);
        std::vector<float> heights(17 * 17);
        std::uniform_real_distribution<float> ground(-40, 40);
        for (float& h : heights) h = ground(rng);
        terrain = s.space().createTerrain(heights, 125, vec3(0, 0, 0));
        terrain->setCollisionGroup(5);
        for (int i = 0; i < 400; ++i) addBody();
        std::uniform_real_distribution<float> pos(0, kField), size(40, 400);
        for (int i = 0; i < 30; ++i) {
            Box* house = s.staticBox(vec3(size(rng), size(rng) * 0.5f, size(rng)), vec3(pos(rng), 100, pos(rng)));
            house->setCollisionGroup(i % 3 == 0 ? 15 : 1);
            if (i % 7 == 0) house->queryMask = 2;
        }
        for (int i = 0; i < 40; ++i) {
            // Twins: the same box twice, and a long box whose near face is a small one's.
            const Vector3 at(pos(rng), 30, pos(rng));
            s.staticBox(vec3(20, 40, 20), at)->setCollisionGroup(1);
            s.staticBox(vec3(20, 40, 20), at)->setCollisionGroup(i % 2 ? 1 : 0);
            s.staticBox(vec3(20, 40, 20), add(at, vec3(300, 0, 0)));
            s.staticBox(vec3(600, 40, 20), add(at, vec3(590, 0, 0)));
        }
        for (int i = 0; i < 12; ++i) {
            // Beyond the bounds: held at the octree's root, counted in the ray grid's edge cells.
            const Vector3 at(i % 2 ? -300.0f - 40 * i : kField + 300 + 40 * i, 30, pos(rng));
            s.staticBox(vec3(60, 60, 60), i % 3 ? at : vec3(at.z, at.y, at.x));
        }
        for (int i = 0; i < 30; ++i) {
            Body* b = s.world.createBody();
            Sphere* ball = s.space().createSphere(8 + float(i % 5) * 4);
            b->setPosition(vec3(pos(rng), 20, pos(rng)));
            s.world.attachShape(b, ball);
            ball->setCollisionGroup(i % 2 ? 2 : 1);
        }
        s.run(2);
    }

    Body* addBody() {
        std::uniform_real_distribution<float> pos(0, kField), turn(0, 6.2831853f), speed(-60, 60);
        std::uniform_int_distribution<int> kind(0, 19);
        const int k = kind(rng);
        const bool big = k == 0;
        const float yaw = turn(rng);
        Body* b = s.dynamicBox(big ? vec3(16, 12, 32) : vec3(4, 14.4f, 3.2f), vec3(pos(rng), big ? 6.0f : 7.2f, pos(rng)),
                               1.0f, Quaternion(0.0f, std::sin(yaw / 2), 0.0f, std::cos(yaw / 2)));
        if (k < 8) b->setMotionType(Kinematic);
        b->setLinearVelocity(vec3(speed(rng), 0, speed(rng)));
        const int groups[] = {0, 1, 2, 15};
        b->shapes->setCollisionGroup(groups[k % 4]);
        if (k == 3) b->shapes->queryMask = 0;
        if (k == 5) b->shapes->queryMask = 2;
        if (k == 7) b->shapes->setDisabled(true);
        if (k == 9) b->shapes->owner = &listener.tag;
        bodies.push_back(b);
        return b;
    }

    /// Shots from chest height at bodies, across the field and past it, straight down, along the axes,
    /// from outside the bounds, short ones that stop inside a body.
    std::vector<Ray> shots(int count) {
        std::uniform_real_distribution<float> unit(0, 1), pos(-500, kField + 500), reach(50, 3200), turn(0, 6.2831853f);
        std::uniform_int_distribution<int> pick(0, 9);
        std::vector<Ray> rays;
        while (int(rays.size()) < count) {
            const int k = pick(rng);
            Body* target = bodies[std::size_t(unit(rng) * float(bodies.size() - 1))];
            const Vector3 at = target->getPosition();
            Vector3 from, along;
            if (k < 5) {
                const float a = turn(rng), r = reach(rng);
                from = vec3(at.x + r * std::cos(a), 6 + 6 * unit(rng), at.z + r * std::sin(a));
                along = scale(sub(vec3(at.x, 6 + 6 * unit(rng), at.z), from), 0.95f + 0.35f * unit(rng));
            } else if (k == 5) {
                from = vec3(at.x + 2 * unit(rng) - 1, 800, at.z + 2 * unit(rng) - 1);
                along = vec3(0, -1200, 0);
            } else if (k == 6) {
                from = vec3(pos(rng), 7, at.z);
                along = vec3(unit(rng) < 0.5f ? 5000.0f : -5000.0f, 0, 0);
            } else if (k == 7) {
                from = vec3(at.x, 10, pos(rng));
                along = vec3(0, 0, unit(rng) < 0.5f ? 5000.0f : -5000.0f);
            } else if (k == 8) {
                from = vec3(pos(rng), 30 + 200 * unit(rng), pos(rng));
                along = vec3(pos(rng) - from.x, -60 * unit(rng), pos(rng) - from.z);
            } else {
                from = vec3(at.x - 3, 7, at.z - 3);
                along = vec3(4 * unit(rng), 0.1f, 4 * unit(rng));
            }
            rays.emplace_back(from, along);
        }
        return rays;
    }

    std::mt19937 rng{41};
    RejectTagged listener;
    Scene s;
    Terrain* terrain = nullptr;
    std::vector<Body*> bodies;
};

}  // namespace

// Each round the game moves bodies (the query octree still holds them where the step left them),
// switches groups and masks, removes and adds bodies, and then the step carries them on and the
// sync swaps the octrees; shots are checked before and after.
TEST(RayGrid, ShotsAmongMovingBodiesGiveTheOctreeWalksHitsToTheBit) {
    Battle battle;
    RadixSpace& space = static_cast<RadixSpace&>(battle.s.space());
    std::uniform_real_distribution<float> nudge(-40, 40);
    std::uniform_int_distribution<int> pick(0, 19);
    CastTally tally;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        expectCastsAsTheWalk(space, battle.shots(250), battle.listener, tally);
        for (Body*& b : battle.bodies) {
            const int what = pick(battle.rng);
            if (what < 4) {
                b->setPosition(add(b->getPosition(), vec3(nudge(battle.rng) * (what == 0 ? 20.0f : 1.0f), 0, nudge(battle.rng))));
            } else if (what < 6) {
                b->shapes->setCollisionGroup(what == 4 ? 15 : 2);
            } else if (what == 6) {
                b->shapes->setDisabled(!b->shapes->client.disabled);
            } else if (what == 7) {
                battle.s.space().removeLater(b->shapes);
                battle.s.world.destroyBody(b);
                b = nullptr;
            }
        }
        battle.bodies.erase(std::remove(battle.bodies.begin(), battle.bodies.end(), nullptr), battle.bodies.end());
        // Moved by the game, the query octree stale.
        expectCastsAsTheWalk(space, battle.shots(250), battle.listener, tally);
        battle.s.run(1);
        while (battle.bodies.size() < 400) battle.addBody();
        // Added bodies are not in the query octree before the second sync.
        expectCastsAsTheWalk(space, battle.shots(150), battle.listener, tally);
        battle.s.run(1);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.hits, tally.calls / 3);
    EXPECT_GT(tally.ties, 20);
}

// Shots through a terrain refilled under them, a space whose bounds are set again and shots after
// every shape went: the cast follows the terrain's new heights and the new octrees.
TEST(RayGrid, ShotsFollowNewHeightsNewBoundsAndAnEmptiedSpace) {
    Battle battle;
    RadixSpace& space = static_cast<RadixSpace&>(battle.s.space());
    CastTally tally;
    std::vector<float> heights(17 * 17);
    std::uniform_real_distribution<float> ground(0, 120);
    for (float& h : heights) h = ground(battle.rng);
    battle.terrain->setHeights(heights, 125, vec3(0, 0, 0));
    expectCastsAsTheWalk(space, battle.shots(200), battle.listener, tally);
    battle.s.run(2);
    expectCastsAsTheWalk(space, battle.shots(200), battle.listener, tally);
    space.setBounds(AABB(-1000, kField + 1000, -400, 2000, -1000, kField + 1000), 4, 2, 4);
    expectCastsAsTheWalk(space, battle.shots(200), battle.listener, tally);
    battle.s.run(2);
    expectCastsAsTheWalk(space, battle.shots(200), battle.listener, tally);
    EXPECT_GT(tally.hits, tally.calls / 3);
    space.removeAll();
    battle.bodies.clear();
    Ray ray(vec3(10, 10, 10), vec3(3000, 0, 3000));
    RayCastResult r;
    EXPECT_EQ(space.raycastClosest(&ray, r, -1, -1, nullptr), nullptr);
    EXPECT_EQ(r.distance, length(ray.clientDirection));
}

namespace {

std::uint64_t mix(std::uint64_t h, std::uint32_t v) { return (h ^ v) * 1099511628211ull; }
std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

// The shots of one fixed battle, as the cast gave them before it walked a grid: every hit's shape,
// point, normal and distance folded into one number.
TEST(RayGrid, ShotsOfAFixedBattleKeepTheirHits) {
    Battle battle;
    RadixSpace& space = static_cast<RadixSpace&>(battle.s.space());
    std::uint64_t h = 14695981039346656037ull;
    int hits = 0;
    for (const Ray& shot : battle.shots(3000)) {
        for (int groupMask : {-1, ~(1 << 5)}) {
            Ray ray = shot;
            RayCastResult r;
            Shape* shape = space.raycastClosest(&ray, r, groupMask, -1, &battle.listener);
            h = mix(h, shape != nullptr ? std::uint32_t(shape->spaceIndex + 1) : 0u);
            for (float f : {r.distance, r.point.x, r.point.y, r.point.z, r.normal.x, r.normal.y, r.normal.z})
                h = mix(h, bits(f));
            hits += shape != nullptr;
        }
    }
    EXPECT_EQ(hits, 4482);
    EXPECT_EQ(h, 11974144521836511852ull);
}
