/** @file ArtilleryContentTest.cpp The field guns of data/: rows, descriptions, crews, parts, tracks, markers and clips. */
#include "units/artillery/TLArtilleryUnit.h"

#include "app/GameParams.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/GamePhysicsFixture.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/objects/SkinnedRenderObject.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/artillery/GunDataSupport.h"
#include "units/artillery/TLArtillerySquad.h"
#include "units/core/RecoilRecord.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/weapons/GunsManager.h"

#include <cmath>

using namespace unittest;
using gundata::GunDataBattle;

namespace {

/// Weapons looked up in the loaded "Recoils" table, as the guns manager does in the game.
const RecoilRecord* gunRecoilRow(const std::string& name)
{
    // Static so that the returned pointers outlive the call. A std::map keeps its elements in
    // place when others are added, so a record handed out earlier stays valid; asking for the same
    // name again refills that same record.
    static std::map<std::string, RecoilRecord> rows;
    const OIP::IAttribute* row = GetGameParam("Recoils", name);
    if (!row) return nullptr;
    RecoilRecord& r = rows[name];
    r.name = name;
    r.rounds = int(GetGameParamNumber(row->findChild("Rounds")));
    r.rateOfFire = GetGameParamNumber(row->findChild("ROF"));
    r.shotSoundFx = GetGameParamString(row->findChild("ShotSoundFx"));
    return &r;
}

struct GunRow {
    const char* row;
    unsigned kind;
    int guns;
    int crew;
    const char* weapon;
    bool wheels;
};

// A kind of 0 means that none of the three type flags is set, which is how the plain field gun is
// told from the others.
const GunRow kGunRows[] = {
    {"fieldgun", 0, 2, 3, "fieldgun_cannon", true},
    {"howitzer", TLArtilleryUnit::auHowitzer, 2, 3, "howitzer_cannon", true},
    {"mortar", TLArtilleryUnit::auMortar, 2, 2, "mortar_tube", false},
    {"hmg", TLArtilleryUnit::auMachineGun, 1, 2, "hmg_gun", false},
};

/// The game's guns on a stand of their own: a scene, the meshes and clips, the battle and the weapons' lookup.
struct GunStand {
    // Member order matters: the battle takes the scene's address, so the scene is built before it
    // and, as members are destroyed in reverse, outlives it.
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    AnimationContainer animations;
    GunDataBattle battle{&scene};
    // The lookup is a global hook, so the destructor takes it out again and the next test doesn't
    // inherit it.
    GunStand() { RecoilLookup::install(&gunRecoilRow); }
    ~GunStand() { RecoilLookup::install(nullptr); }
};

int animation(const char* name) { return GetEnumTable("AnimationType").getValue(name); }

TEST(ArtilleryContent, EveryGunRowMakesItsBatteryWithCrewPartsTracksAndClips)
{
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    AnimationContainer animations;
    LogCapture log;
    GunDataBattle battle(&scene);
    RecoilLookup::install(&gunRecoilRow);
    float x = 0.0f;
    for (const GunRow& r : kGunRows) {
        SCOPED_TRACE(r.row);
        auto* squad = dynamic_cast<TLArtillerySquad*>(battle.manager->createSquad(r.row, 0, false));
        ASSERT_NE(squad, nullptr) << log.text();
        EXPECT_EQ(squad->getUnitCount(), r.guns);
        ASSERT_NE(squad->getWeaponParams(), nullptr);
        EXPECT_EQ(squad->getWeaponParams()->name, r.weapon);
        EXPECT_TRUE(r.kind == TLArtilleryUnit::auMachineGun ? squad->hasRounds() : squad->hasShells());
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            auto* gun = dynamic_cast<TLArtilleryUnit*>(squad->getUnit(i));
            ASSERT_NE(gun, nullptr);
            // Every gun gets its own spot, 300 apart: the seven guns of the four rows end up at x
            // = 300 to 2100.
            x += 300.0f;
            gun->setPosition(Vector3(x, 0, -300));
            // Masks out the other flags, so that only the three type bits are compared and a gun
            // carrying two of them fails.
            EXPECT_EQ(gun->flags & (TLArtilleryUnit::auHowitzer | TLArtilleryUnit::auMortar | TLArtilleryUnit::auMachineGun), r.kind);
            EXPECT_EQ(gun->getCrewCount(), r.crew);
            ASSERT_EQ(gun->getCrewSlots().size(), size_t(r.crew));
            for (const auto& slot : gun->getCrewSlots()) EXPECT_FALSE(slot->memberName.empty()) << slot->unitName;
            EXPECT_NE(gun->getPhysicsBody(), nullptr) << "the guns' body of data/Physics/test.phy";
            EXPECT_EQ(gun->findMarkerFrame({UnitState::STAND, AnimationType::shoot, 0}, AnimMarkerType::shoot), 3);
            auto* model = dynamic_cast<Scene::MovableEncodedRO*>(gun->getRenderObject());
            ASSERT_NE(model, nullptr);
            // Seven motions in two states make 14 tracks; the gun needs each one both standing and
            // lying.
            for (const char* kind : {"stay", "walk", "shoot", "rotate_plus", "rotate_minus", "stand_to_lie", "lie_to_stand"})
                for (int state : {UnitState::STAND, UnitState::LYING})
                    EXPECT_TRUE(model->hasTrack(state, animation(kind), 0)) << kind;
            // The comparisons below add 0 or 1 per part, which makes these plain counters over one
            // walk of the sub-units.
            int wheels = 0, props = 0, dust = 0;
            for (TLBaseUnit* part : gun->getSubUnits()) {
                wheels += part->getUnitType() == UnitType::RotateUnit;
                props += part->getName().find("DPort_") != std::string::npos;
                dust += part->getUnitType() == UnitType::EffectUnit;
                if (part->getUnitType() == UnitType::soldier) {
                    auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(part->getRenderObject());
                    ASSERT_NE(figures, nullptr);
                    Scene::SkinnedRenderObject* body = figures->findByName("body");
                    ASSERT_NE(body, nullptr);
                    ASSERT_TRUE(body->getCurrentMesh());
                    for (const char* kind : {"stay", "walk", "shoot", "stay_to_walk", "walk_to_stay", "stand_to_lie",
                                             "lie_to_stand", "rotate_plus", "rotate_minus", "put_up", "put_down"})
                        EXPECT_TRUE(body->findAnimation(UnitState::STAND, animation(kind), 0)) << kind;
                    // The lying list is shorter than the standing one: no walking, no carrying and
                    // no stand_to_lie are asked of a gunner who is already down.
                    for (const char* kind : {"stay", "shoot", "lie_to_stand", "rotate_plus", "rotate_minus"})
                        EXPECT_TRUE(body->findAnimation(UnitState::LYING, animation(kind), 0)) << kind;
                }
            }
            EXPECT_EQ(wheels, r.wheels ? 2 : 0);
            EXPECT_GE(props, 1);
            // The machine gun is the one row without a dust effect; the others carry exactly one.
            EXPECT_EQ(dust, r.kind == TLArtilleryUnit::auMachineGun ? 0 : 1);
            const auto& keys = ObjectFactory<TLBaseUnit>::getRegistry();
            // The mount is checked only when the factory has "Cannon" registered, since without it
            // no such part can be made.
            if (keys.find("Cannon") != keys.end()) {
                SubUnitsFilter mounts;
                mounts.setFlag(SubUnitsFilter::MATCH_TYPE, true);
                mounts.unitType = UnitType::Cannon;
                TLBaseUnit* mount = gun->findSubUnits(mounts);
                ASSERT_NE(mount, nullptr);
                ASSERT_FALSE(mount->getSubUnits().empty());
                EXPECT_EQ(mount->getSubUnits()[0]->getDescriptionName(), "Weapon");
            }
        }
    }
    // The crew of a gun fights as infantry once detached: its row makes soldiers of the infantryman.
    auto* gun = dynamic_cast<TLArtilleryUnit*>(battle.manager->getUnit(0));
    ASSERT_NE(gun, nullptr);
    TLBaseSquad* crew = gun->detachCrewToSquad(nullptr, true);
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->getTemplateName(), "gun_crew");
    // Three is the crew of the fieldgun row, the first one created; a mortar or hmg would give
    // two.
    EXPECT_EQ(crew->getUnitCount(), 3);
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || gundata::isRecordingDeviceError(e.text)) << e.text;
    EXPECT_FALSE(log.contains("Null animation"));
    // Clears the global hook, which this test set by hand instead of through GunStand.
    RecoilLookup::install(nullptr);
}

TEST(ArtilleryContent, AFieldGunTurnsOnTheSpotWithItsTracksAndKeepsItsCrewAround)
{
    GunStand stand;
    GunDataBattle& battle = stand.battle;
    TLBaseSquad* squad = battle.manager->createSquad("fieldgun", 0, false);
    ASSERT_NE(squad, nullptr);
    auto* gun = static_cast<TLArtilleryUnit*>(squad->getUnit(0));
    gun->setPosition(Vector3(500, 0, -500));
    static_cast<TLArtilleryUnit*>(squad->getUnit(1))->setPosition(Vector3(900, 0, -500));
    // A few updates let the gun and its crew settle before their places are recorded.
    for (int i = 0; i < 5; ++i) battle.manager->update(true);
    std::vector<Vector3> crewAt;
    // Places are stored in sub-unit order, and the loop at the end walks the same order with k, so
    // each gunner is compared with himself.
    for (TLBaseUnit* part : gun->getSubUnits())
        if (part->getUnitType() == UnitType::soldier) crewAt.push_back(part->getPosition());
    TLTarget t;
    t.setPoint(Vector3(500 + 1500, 0, -500));  // straight to the right
    t.setFlag(TGT_ATTACK_POINT | TGT_USER_ORDER, true);
    ASSERT_TRUE(gun->giveOrder(t));
    // Stops as soon as the gun faces the point; 300 updates are the limit, and the check after the
    // loop tells which of the two ended it.
    for (int i = 0; i < 300 && !gun->isFacing(t.point); ++i) battle.manager->update(true);
    EXPECT_TRUE(gun->isFacing(t.point));
    // Forward is negative z, so a full quarter turn to the right gives (1, 0, 0). Demanding x
    // above 0.9 allows about 25 degrees of error.
    const Vector3 f = gun->getRotation().rotate(Vector3(0, 0, -1));
    EXPECT_GT(f.x, 0.9f);
    // The crew turned with the carriage: their places on it are as they were.
    size_t k = 0;
    for (TLBaseUnit* part : gun->getSubUnits())
        if (part->getUnitType() == UnitType::soldier) {
            // getPosition is relative to the carriage, which is why it must stay the same to
            // within 0.001 although the gun has turned.
            EXPECT_NEAR(part->getPosition().x, crewAt[k].x, 1e-3f);
            EXPECT_NEAR(part->getPosition().z, crewAt[k].z, 1e-3f);
            ++k;
        }
}

TEST(ArtilleryContent, AShotFromAheadOrBehindAWheeledGunMeetsItsGunnersBesideItNotItsSteel)
{
    GunStand stand;
    GunDataBattle& battle = stand.battle;
    float x = 0.0f;
    for (const char* row : {"fieldgun", "howitzer"}) {
        SCOPED_TRACE(row);
        TLBaseSquad* squad = battle.manager->createSquad(row, 0, false);
        ASSERT_NE(squad, nullptr);
        auto* gun = static_cast<TLArtilleryUnit*>(squad->getUnit(0));
        x += 600.0f;
        gun->setPosition(Vector3(x, 0, -500));
        // Moves the battery's other gun out of the line of fire: the rays reach 800 either way
        // from gunners near z = -500, so to about -1300, short of -1500.
        for (int i = 1; i < squad->getUnitCount(); ++i) squad->getUnit(i)->setPosition(Vector3(x, 0, -1500));
        for (int i = 0; i < 5; ++i) battle.manager->update(true);
        // The body has to follow the gun's new position first, then the world is stepped and
        // synced; a ray cast before that could meet the bodies where they stood earlier.
        gun->updatePhysicsBody();
        battle.physics->getWorld()->update(1.0f / 30.0f);
        battle.physics->getWorld()->sync();
        int beside = 0;
        for (TLBaseUnit* part : gun->getSubUnits()) {
            // The gunners at the breech stand to either side; the one on the gun's axis is left out.
            if (part->getUnitType() != UnitType::soldier || std::fabs(part->getSceneNode()->getPosition().x) < 1.0f) continue;
            ++beside;
            const Vector3 chest = part->getSceneNode()->getWorldPosition() + Vector3(0, 12, 0);
            // Fires along z from both ends: with -1 the ray starts 800 ahead of the gunner and
            // runs to 800 behind him, with 1 it runs the other way.
            for (float side : {-1.0f, 1.0f}) {
                Physics::RayCastHit hit;
                const Physics::PhysicObject* met =
                    battle.physics->rayCast(chest + Vector3(0, 0, 800 * side), chest - Vector3(0, 0, 800 * side), 0x9867, &hit, nullptr);
                ASSERT_NE(met, nullptr);
                // The body's owner is an untyped pointer, so identity is compared by address: the
                // first thing met must be this gunner, not the gun or another of the crew.
                EXPECT_EQ(met->owner, static_cast<void*>(part)) << "the shot along the gun at " << part->getName() << " from " << side;
            }
        }
        // Guards against an empty loop: of the crew of three, one stands on the axis and is
        // skipped, so two must have been shot at.
        EXPECT_EQ(beside, 2);
    }
}

}  // namespace
