/** @file VehicleContentTest.cpp The vehicles of data/: their rows, descriptions with ports, part models, weapons, bodies and sounds. */
#include "VehicleTestSupport.h"

#include "app/media/SoundFxFiles.h"
#include "units/core/RecoilRecord.h"
#include "units/weapons/GunsManager.h"
#include "engine/vfs/ArchiveFS.h"
#include "render/device/MovableNode.h"
#include "render/model/MeshContainer.h"
#include "render/objects/OFSRenderObject.h"
#include "support/LogCapture.h"

#include <algorithm>

using namespace vehicletest;

namespace {

/// The game's data mounted and its parameters loaded, with the vehicles' units and bodies.
class VehicleContent : public ::testing::Test {
protected:
    // Later steps use what earlier ones set up: the parameters are loaded before the enums and the
    // guns manager that take them, and the host is installed before the unit manager is created.
    void SetUp() override
    {
        RandomTable::init(3);
        RegisterTacticalObjects();
        standInWeapon.install();
        VFS::ArchiveFS::ScanDirectory(files, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        guns = std::make_unique<GunsManager>(GetGameParams());
        // The tests create their squads for player 1, so the host gets both player 0 and player 1.
        host.players.push_back(std::make_unique<TestPlayer>(0, true));
        host.players.push_back(std::make_unique<TestPlayer>(1, false));
        host.scene = &scene;
        TacticHost::install(&host);
        timers = std::make_unique<GameTimerManager>();
        // Earlier tests of the process may have asked for the start-up bodies without the data mounted.
        Physics::PhysicManager::forgetFailedFiles();
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, nullptr);
        // A fatal failure here skips the test body and leaves the unit manager null; TearDown
        // still runs, and resetting an empty pointer does nothing.
        ASSERT_NE(physics->getDescription("test"), nullptr) << "the start-up bodies";
        manager = std::make_unique<TLUnitManager>();
    }
    void TearDown() override
    {
        // The units go first because they hold bodies from the physics manager, which is destroyed
        // two lines below.
        manager.reset();
        guns.reset();
        physics.reset();
        Physics::PhysicManager::forgetFailedFiles();
        timers.reset();
        VehicleWeapons::install(nullptr);
        TacticHost::install(nullptr);
        // Comes last, after the guns manager that was built from these parameters is gone.
        UnloadGameParams();
    }
    // Gives an empty name when the unit has no render object or one of another class, so a
    // comparison with a file name fails instead of crashing.
    static std::string meshOf(const TLBaseUnit* unit)
    {
        auto* ofs = dynamic_cast<Scene::OFSRenderObject*>(unit->getRenderObject());
        return ofs ? ofs->getMeshName() : std::string();
    }

    StandInWeapon standInWeapon;
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    VFS::VFSManager files;
    unittest::TestHost host;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<GunsManager> guns;
    std::unique_ptr<TLUnitManager> manager;
};

}  // namespace

TEST_F(VehicleContent, TheTankHasItsTurretGunsAndBallMountOnTheirPorts)
{
    // Opened before the squad is created, so that messages logged while the vehicle is built are
    // among those checked at the end of the test.
    LogCapture log;
    TLBaseSquad* squad = manager->createSquad("tank_medium", 1, false);
    ASSERT_NE(squad, nullptr) << log.text();
    EXPECT_NE(dynamic_cast<TLTankSquad*>(squad), nullptr);
    auto* tank = dynamic_cast<TLTankUnit*>(squad->getUnit(0));
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getUnitType(), UnitType::tank);
    EXPECT_EQ(meshOf(tank), "tank_medium_hull.bin");
    EXPECT_NE(tank->getPhysicsBody(), nullptr) << "the hull of the physics twin";
    EXPECT_NE(tank->getSensorBody(), nullptr);
    EXPECT_NE(tank->getCollisionBody(), nullptr);
    // The collision box is the hull's, measured from the twin's body: 3 × 1.8 × 5.6 m in physics units.
    EXPECT_NEAR(tank->getCollisionBoxSize().x, 3.0f * 12.5f * 8.0f, 1.0f);
    // With both factors the length comes to 560 and the width above to 300, each allowed to be off
    // by 1. The port positions further down use the 12.5 alone.
    EXPECT_NEAR(tank->getCollisionBoxSize().z, 5.6f * 12.5f * 8.0f, 1.0f);
    ASSERT_NE(squad->getWeaponParams(), nullptr) << "the squad's weapon is a row of \"Recoils\"";
    EXPECT_EQ(squad->getWeaponParams()->name, "tank_medium_gun");
    auto* turret = dynamic_cast<TLCannonUnit*>(tank->getTurret());
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(meshOf(turret), "tank_medium_turret.bin");
    EXPECT_TRUE(turret->hasUnlimitedYaw());
    EXPECT_TRUE(turret->hasFlag(TLCannonUnit::CF_GUN | TLCannonUnit::CF_MACHINE_GUN)) << "a gun and a machine gun beside it";
    // 1.8 × 12.5 = 22.5, measured from the hull the turret sits on.
    EXPECT_NEAR(turret->getPosition().y, 1.8f * 12.5f, 1e-3f) << "the turret ring's port on the hull";
    // Fatal on a null, because the lines below dereference these weapons.
    ASSERT_TRUE(tank->getMainGun() && tank->getTurretMachineGun() && tank->getArmourMachineGun());
    EXPECT_EQ(tank->getMainGun()->getParent(), turret);
    EXPECT_EQ(meshOf(tank->getMainGun()), "tank_medium_barrel.bin");
    // Ahead is negative z, hence −1.1 × 12.5 = −13.75.
    EXPECT_NEAR(tank->getMainGun()->getPosition().z, -1.1f * 12.5f, 1e-3f) << "the barrel's port, ahead on the turret";
    // The ball mount is reached through its weapon: it is the parent the armour machine gun hangs
    // on.
    auto* ball = dynamic_cast<TLCannonUnit*>(tank->getArmourMachineGun()->getParent());
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(ball->hasUnlimitedYaw());
    EXPECT_TRUE(ball->hasFlag(TLCannonUnit::CF_MACHINE_GUN | TLCannonUnit::CF_ARMOUR_MG));
    EXPECT_FALSE(ball->hasFlag(TLCannonUnit::CF_GUN));
    // The limit is held in radians: 30 degrees × 0.017453292 is about 0.5236.
    EXPECT_NEAR(ball->getRotYMax(), 30.0f * 0.017453292f, 1e-4f);
    // A weapon's unit row and its "Recoils" row are tied by name alone, so renaming just one of
    // them makes this lookup return null.
    for (const TLBaseUnit* w : {tank->getMainGun(), tank->getTurretMachineGun(), tank->getArmourMachineGun()})
        EXPECT_NE(GetGameParam("Recoils", w->getParamTable()->name().c_str()), nullptr) << "the weapon row of " << w->getName();
    // Every part's model loads, and all share the tank's one texture.
    std::vector<TLBaseUnit*> parts = {tank, turret, tank->getMainGun(), tank->getTurretMachineGun(), ball};
    // The ball mount is in the list, but the armour machine gun it carries is not.
    for (const TLBaseUnit* part : parts) {
        ResourcePtr mesh = meshes.getMesh(meshOf(part), -1.0f);
        ASSERT_TRUE(mesh) << meshOf(part);
        EXPECT_TRUE(mesh->isLoaded()) << meshOf(part);
    }
    // The last test of this file looks this same name up in the media configuration.
    EXPECT_EQ(unitrow::getStringOr(tank->getDescription(), "EngineSndFx"), "EngineTank");
    // The recording device loads no textures.
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || e.text.rfind("Failed to load effect file", 0) == 0 ||
                    e.text.rfind("Scene::Renderable::setTexture: no texture container", 0) == 0)
            << e.text;
}

TEST_F(VehicleContent, TheTrucksAreWheeledAndTheAntiAircraftTruckCarriesTwoGunsOnOneMount)
{
    TLBaseSquad* trucks = manager->createSquad("supply_truck", 1, false);
    TLBaseSquad* aas = manager->createSquad("aa_truck", 1, false);
    ASSERT_TRUE(trucks && aas);
    auto* truck = dynamic_cast<TLTruckUnit*>(trucks->getUnit(0));
    auto* aa = dynamic_cast<TLAAGunTruck*>(aas->getUnit(0));
    ASSERT_TRUE(truck && aa);
    EXPECT_EQ(truck->getUnitType(), UnitType::supply);
    EXPECT_EQ(aa->getUnitType(), UnitType::AAGun);
    EXPECT_GT(truck->getParam(ParamType::RotateRadius), 0.0f);
    std::vector<TLCannonUnit*> mounts;
    vehicles::collectMounts(*aa, mounts);
    // Fatal, since the first mount is dereferenced below.
    ASSERT_EQ(mounts.size(), 1u);
    // Hides the fixture's guns manager of the same name for the rest of this test.
    std::vector<TLBaseUnit*> guns;
    vehicles::collectWeapons(*mounts[0], guns);
    // Both barrels hang on a single mount here, unlike the "aa_truck" of the VehicleBattle
    // fixture, which has two mounts with one barrel each.
    EXPECT_EQ(guns.size(), 2u);
    EXPECT_TRUE(mounts[0]->hasFlag(TLCannonUnit::CF_GUN));
    const OIP::IAttribute* record = GetGameParam("Recoils", "aa_truck_gun");
    ASSERT_NE(record, nullptr);
    // The fallback of 0 makes a row without "MaxYAngle" fail just like one whose angle is below
    // 80.
    EXPECT_GE(unitrow::numberOf(record->findChild("MaxYAngle"), 0.0f), 80.0f) << "it fires upwards";
}

TEST_F(VehicleContent, TheVehiclesSoundsAreNamedInTheMediaConfiguration)
{
    const AttrHolder media = Attr::loadFromFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/mediacfg.xml", "");
    ASSERT_TRUE(media);
    for (const char* name : {"EngineTank", "EngineTankDC", "EngineArmouredCar", "DeadTank", "TankShot", "MachineGunShot", "AAGunShot"}) {
        std::string file = GetSoundFxFile(media, name);
        // Fatal because an empty name would leave only the sound folder's path below, and that
        // folder exists, so the check would pass for a missing entry.
        ASSERT_FALSE(file.empty()) << name;
        // Backslashes are turned round because only Windows treats them as separators: "a\b"
        // becomes "a/b".
        std::replace(file.begin(), file.end(), '\\', '/');
        const std::string base = std::string(TARNVALE_SOURCE_DIR) + "/data/media/sndfx/" + file;
        // The configured name may be given with or without its extension: for "a/b" either "a/b"
        // or "a/b.wav" will do.
        EXPECT_TRUE(std::filesystem::exists(base) || std::filesystem::exists(base + ".wav")) << name << ": " << file;
    }
}
