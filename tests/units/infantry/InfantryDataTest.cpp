/** @file InfantryDataTest.cpp The infantry of data/: every row's soldiers, their weapons, every motion the soldier plays, the rig, the poses drawn. */
#include "units/infantry/TLManUnit.h"

#include "core/attr/AttrVectors.h"
#include "engine/factory/EnumRegistry.h"
#include "platform/gfx/EffectGLDevice.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/SunlitPlateScene.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/DemoScene.h"
#include "support/LogCapture.h"
#include "support/PictureCompare.h"
#include "units/commands/PlayAnimation.h"
#include "units/infantry/InfantryDataSupport.h"
#include "units/infantry/SoldierWeapon.h"

using namespace infantrydata;
using unittest::scratchDir;

namespace {

// Loads the real infantry data and checks it in three ways: each row's squad, weapon, bones and
// clips; where an aiming soldier's muzzle lies; and a drawn picture of ten poses. Flat ground at
// height 0 serves as terrain, so positions and heights can be compared directly. In each test a
// DataField mounts the files, loads the parameters and creates the unit manager that makes the
// squads. The first two tests run on a scene without real drawing, while the last needs an OpenGL
// device and is skipped without one.
struct Flat : Physics::HeightsProvider {
    int chunkCountX() const override { return 4; }
    int chunkCountY() const override { return 4; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float, float) const override { return 0.0f; }
};

// Turns the clip names in the tables below into the numbers that findAnimation and play take.
int kind(const char* name) { return GetEnumTable("AnimationType").getValue(name); }

}  // namespace

TEST(InfantryData, EveryRowMakesSoldiersWithTheirRoleWeaponBodyAndEveryMotionThePartsPlay)
{
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    AnimationContainer animations;
    // The capture opens before the field is built, so errors from loading the data are judged at
    // the end along with those from making soldiers.
    LogCapture log;
    Flat ground;
    // The field keeps pointers to the scene and the ground. Declared after both, it is destroyed
    // before them.
    DataField field(&scene, &ground);
    // Expected role and weapon for each row prefix. A gunner has the rifleman's role and differs
    // by his weapon alone, the only one expected to count as a machine gun.
    const struct {
        const char* prefix;
        int role;
        const char* weapon;
        bool automatic;
    } kinds[] = {{"rifleman", TLManUnit::ROLE_RIFLEMAN, "rifle", false},
                 {"officer", TLManUnit::ROLE_OFFICER, "rifle", false},
                 {"gunner", TLManUnit::ROLE_RIFLEMAN, "machinegun", true},
                 {"flamer", TLManUnit::ROLE_FLAMER, "flamethrower", false}};
    for (const std::string& row : infantryRows()) {
        SCOPED_TRACE(row);
        // With false the squad comes with its soldiers, so unit 0 can be asked for at once; the
        // poses test passes true and adds its men by hand.
        auto* squad = dynamic_cast<TLManSquad*>(field.manager->createSquad(row, 1, false));
        ASSERT_NE(squad, nullptr) << log.text();
        auto* man = dynamic_cast<TLManUnit*>(squad->getUnit(0));
        ASSERT_NE(man, nullptr) << "a soldier";
        for (const auto& k : kinds) {
            // rfind from position 0 can match only at the start, so "gunner_ussr" takes the
            // "gunner" entry and skips the other three.
            if (row.rfind(k.prefix, 0) != 0) continue;
            EXPECT_EQ(man->getRole(), k.role);
            ASSERT_NE(squad->getWeaponParams(), nullptr);
            EXPECT_EQ(squad->getWeaponParams()->name, k.weapon);
            EXPECT_EQ(infantry::weaponFigures(*squad->getWeaponParams()).machineGun, k.automatic);
        }
        EXPECT_NE(man->getPhysicsBody(), nullptr);
        EXPECT_EQ(man->getGunBone(), "Geom_Gun") << "the fire port of the description";
        EXPECT_GT(man->getParam(ParamType::RunSpeed), man->getParam(ParamType::WalkSpeed));
        EXPECT_GT(man->getParam(ParamType::WalkSpeed), man->getParam(ParamType::CrawlSpeed));
        Scene::SkinnedRenderObject* body = man->getMeshObject(MeshType::main);
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(body->getCurrentMesh());
        // A bone the mesh lacks gives a negative index, and 0 is a valid bone, hence the
        // comparison with 0.
        EXPECT_GE(body->getCurrentMesh()->getBoneIndex("Geom_RightHand"), 0) << "the hand the grenade leaves";
        EXPECT_GE(body->getCurrentMesh()->getBoneIndex("Geom_Head"), 0);
        EXPECT_NE(body->findAttachment("gasMask"), nullptr) << "the gas mask on the head bone";
        // The clips each posture must have at variant 0. The lists differ on purpose: a man in a
        // trench neither walks nor turns here, and only the standing list holds the deaths by
        // fire, gas and explosion.
        const struct {
            int state;
            std::vector<const char*> kinds;
        } postures[] = {
            {UnitState::STAND,
             {"stay", "walk", "run", "walk_water", "shoot_start", "shoot", "shoot_end", "reload", "throw_grenade", "close_combat",
              "death_by_bullet_stand", "death_by_bullet_run", "death_by_explo", "death_by_gas", "death_by_fire_stand",
              "death_by_fire_run", "run_burning", "stand_to_lie", "stand_to_trench", "climb_over", "jump_trench", "gas_mask_on",
              "gas_mask_off", "binocular_start", "binocular", "binocular_end", "rotate_plus", "rotate_minus"}},
            {UnitState::LYING,
             {"stay", "walk", "shoot_start", "shoot", "shoot_end", "reload", "rotate_plus", "rotate_minus", "lie_to_stand",
              "lie_to_trench", "death_by_bullet_stand"}},
            {UnitState::TRENCH, {"stay", "shoot_start", "shoot", "shoot_end", "reload", "trench_to_stand", "death_by_bullet_stand"}},
        };
        for (const auto& p : postures)
            for (const char* k : p.kinds) EXPECT_TRUE(body->findAnimation(p.state, kind(k), 0)) << p.state << " " << k;
        EXPECT_EQ(body->countVariants(UnitState::STAND, AnimationType::stay), 2) << "two idles: one looks about";
    }
    // Errors that come from the recording device's lack of shaders and textures are let through by
    // their opening words; any other error fails the test with its text.
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || recordingDeviceOnly(e.text)) << e.text;
    EXPECT_FALSE(log.contains("Null animation"));
}

TEST(InfantryData, AnAimingSoldiersMuzzleLiesAheadOfHimAtShoulderHeightAndPointsForward)
{
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    AnimationContainer animations;
    Flat ground;
    DataField field(&scene, &ground);
    // stepTime returns a reference to a value shared by all animated objects, so the old step is
    // kept and put back for the tests that follow.
    const float savedStep = Scene::MovableEncodedRO::stepTime();
    Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
    TLBaseSquad* squad = field.manager->createSquad("rifleman_allies", 0, false);
    ASSERT_NE(squad, nullptr);
    auto* man = dynamic_cast<TLManUnit*>(squad->getUnit(0));
    man->setPosition({100, 0, -100});
    // With the queue emptied, no earlier command can play another clip over the shooting one.
    man->getMainQueue()->clear(false, false);
    man->addCommand(new AICPlayAnimation(AnimationType::shoot, true, -1, false));
    // Five updates of a thirtieth of a second bring the clip about 0.17 seconds in, so the muzzle
    // is read from a moving pose and not from the first frame.
    for (int i = 0; i < 5; ++i) man->update();
    Vector3 muzzle, direction;
    Quaternion rotation;
    man->getFirePoint(muzzle, direction, rotation, std::string());
    Scene::MovableEncodedRO::stepTime() = savedStep;
    // A figure faces along negative z before its rotation is applied.
    const Vector3 forward = man->getRotation().rotate(Vector3(0, 0, -1));
    // For unit vectors the product is the cosine of the angle between them, so 0.8 allows the
    // muzzle to point about 37 degrees off.
    EXPECT_GT(direction.dotProduct(forward), 0.8f) << direction.x << ", " << direction.y << ", " << direction.z;
    EXPECT_GT((muzzle - man->getPosition()).dotProduct(forward), 6.0f) << "ahead of him";
    EXPECT_GT(muzzle.y, 12.0f) << "at the shoulders of a man 22.5 tall";
    EXPECT_LT(muzzle.y, 22.0f);
}

TEST(InfantryData, TheMotionsReadAsWhatTheyAre)
{
    rendertest::RendererOnDevice device(480, 240);
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 core device";
    const std::string folder = scratchDir(true);
    LogCapture log;
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    {
        // The renderer, the scene and the battle live in this inner block, so they are gone before
        // the log is read and errors from taking them down count too.
        rend::DemoRenderer renderer(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data");
        ASSERT_TRUE(renderer.ready());
        rend::InstanceBufferContainer buffers;
        AnimationContainer animations;
        CSceneManager scene(rend::g_device, renderer.effects());
        rendtest::setUpSunlitPlate(scene, "poses", 2.0f, {0, 38, -118}, {0, 8, 0});
        auto* field = new CBoxRenderObject(&scene, {260, 0.05f, 120}, 0xFF6E8A55u);
        // The plate lies slightly below height 0, so its surface does not coincide with the ground
        // under the men's feet.
        field->setPosition({0, -0.1f, 0});
        scene.addRenderObject(8, field);
        Flat ground;
        DataField battle(&scene, &ground);
        TLBaseSquad* squad = battle.manager->createSquad("rifleman_allies", 0, true);
        ASSERT_NE(squad, nullptr);
        // One man in each of ten clips, side by side, each held at the frame that shows it best.
        const struct {
            const char* kind;
            int state;
            int frame;
        } shown[] = {{"run", UnitState::STAND, 5},          {"shoot", UnitState::STAND, 4},
                     {"close_combat", UnitState::STAND, 5}, {"throw_grenade", UnitState::STAND, 9},
                     {"shoot", UnitState::TRENCH, 4},       {"shoot", UnitState::LYING, 4},
                     {"binocular", UnitState::STAND, 10},   {"jump_trench", UnitState::STAND, 10},
                     {"death_by_fire_stand", UnitState::STAND, 18}, {"death_by_bullet_stand", UnitState::STAND, 29}};
        const float savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        std::vector<TLManUnit*> men;
        for (size_t i = 0; i < sizeof shown / sizeof shown[0]; ++i) {
            auto* man = dynamic_cast<TLManUnit*>(battle.manager->createUnit("rifleman_allies", 0));
            ASSERT_NE(man, nullptr);
            squad->addUnit(man);
            // Ten men 22 apart, centred on x = 0: the first stands at -99, the last at 9 * 22 - 99
            // = 99.
            man->setPosition({float(i) * 22.0f - 99.0f, 0, 0});
            man->setRotation(QuaternionFromRotationAngles({0, -0.6f, 0}, true));
            // The qualified name calls the TLSkinnedUnit version directly, even if a soldier's
            // class overrides it, so the posture is set without a soldier's own handling of the
            // change.
            man->TLSkinnedUnit::setUnitState(shown[i].state);
            man->getMainQueue()->clear(false, false);
            auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(man->getRenderObject());
            figures->play(shown[i].state, kind(shown[i].kind), 0, 0);
            // One update moves the clip one step of a thirtieth of a second, so "throw_grenade" is
            // held after nine steps, at 0.3 seconds.
            for (int f = 0; f < shown[i].frame; ++f) figures->update();
            figures->setChildFlag(true);
            men.push_back(man);
        }
        const bool framed = rendtest::drawSceneFrame(scene, got, w, h);
        // Both frames go into the same buffer, so the second is the one compared. It is not tried
        // when the first fails.
        const bool second = framed && rendtest::drawSceneFrame(scene, got, w, h);
        // The shared step and the scene manager's static maker are reset before the assertion,
        // which would otherwise leave the test with both still changed.
        Scene::MovableEncodedRO::stepTime() = savedStep;
        CSceneManager::setInstanceObjectMaker(nullptr);
        ASSERT_TRUE(second);
    }
    // A real device draws here, so no error is excused, unlike in the first test.
    for (const LogCapture::Entry& e : log.entries()) EXPECT_NE(e.level, "ERROR") << e.text;
    // The picture is written before it is compared, so it is there to look at when the comparison
    // fails.
    gfx::writePng(folder + "/infantry_poses.png", w, h, got.data());
    testsupport::expectMatchesStoredPicture(got, w, h, "units", "infantry_poses.png", 100, folder + "/infantry_poses.png");
}
