/** @file InfantryContentTest.cpp The infantry of data/: its rows, descriptions, figure, motions and bodies, and one soldier drawn. */
#include "units/graphics/TLSkinnedUnit.h"

#include <algorithm>
#include <map>

#include "app/GameParams.h"
#include "core/attr/AttrVectors.h"
#include "core/attr/AttrXml.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "platform/gfx/EffectGLDevice.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/GamePhysicsFixture.h"
#include "render/RenderTestDevice.h"
#include "render/SunlitPlateScene.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/SkinnedRenderObject.h"
#include "render/scene/DemoScene.h"
#include "support/LogCapture.h"
#include "support/PictureCompare.h"
#include "units/UnitTestSupport.h"
#include "units/core/RecoilRecord.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/nations/CNationsManager.h"

using namespace unittest;

namespace {

// The scene test sizes its device with these and takes the camera's aspect ratio from them, 160 /
// 120 = 1.33, so a change here also makes the stored picture out of date.
constexpr uint32_t kWidth = 160, kHeight = 120;

/// The data's "soldier" rows make soldiers (TLManUnit), as the start-up registrations have them.
void registerSoldierKey() { RegisterTacticalObjects(); }

/// The game's data mounted, its parameters loaded and a unit manager over a scene.
struct DataBattle {
    // The order matters: the object keys are registered before a squad can be asked for, the files
    // are mounted before the parameters are read from them, and the host is installed before the
    // timers, the physics and the unit manager are made. The scene is borrowed through a plain
    // pointer and must outlive this object.
    explicit DataBattle(CSceneManager* scene)
    {
        registerSoldierKey();
        // A file manager that already exists is used as it is. ownFiles then stays null, and the
        // destructor takes away nothing that belongs to somebody else.
        if (!VFS::VFSManager::getInstance()) {
            ownFiles = std::make_unique<VFS::VFSManager>();
            VFS::ArchiveFS::ScanDirectory(*ownFiles, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        }
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        // This reads the parameters just loaded, so it has to follow LoadGameParams.
        RebindGameParamEnums(GetGameParams());
        host.players.push_back(std::make_unique<TestPlayer>(0, true));
        host.players.push_back(std::make_unique<TestPlayer>(1, false));
        host.scene = scene;
        TacticHost::install(&host);
        timers = std::make_unique<GameTimerManager>();
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, nullptr);
        manager = std::make_unique<TLUnitManager>();
    }
    // Things are taken down in the reverse of their making, so the unit manager still has physics,
    // timers and host while it goes. The host member is alive when it is uninstalled, because
    // members are destroyed after this body; ownFiles, declared first, goes last.
    ~DataBattle()
    {
        manager.reset();
        physics.reset();
        timers.reset();
        TacticHost::install(nullptr);
        UnloadGameParams();
    }
    std::unique_ptr<VFS::VFSManager> ownFiles;
    TestHost host;
    // Declared before physics, which keeps its address: members are destroyed from the last to the
    // first, so the scene outlives its user on every path.
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> manager;
};

/// Errors of a scene on the recording device, which has no shaders or textures: not the data's.
bool drawingOnly(const std::string& error)
{
    // rfind with position 0 tries the start of the text alone, so this is a prefix test: a message
    // that merely mentions one of these phrases further on still counts as an error of the data.
    return error.rfind("Failed to load effect file", 0) == 0 || error.rfind("Scene::Renderable::setTexture: no texture container", 0) == 0;
}

/// Weapons are looked up in the loaded "Recoils" table (the guns manager does this in the game).
const RecoilRecord* recoilRow(const std::string& name)
{
    // The returned pointers lead into this map. A std::map leaves its elements where they are when
    // others are added, and being static it outlives each battle, so a pointer handed out earlier
    // stays valid and sees the values of the latest lookup of its name.
    static std::map<std::string, RecoilRecord> rows;
    const OIP::IAttribute* row = GetGameParam("Recoils", name);
    // An unknown name leaves before rows[name] is touched, so it adds no empty row to the map.
    if (!row) return nullptr;
    RecoilRecord& r = rows[name];
    r.name = name;
    r.rounds = int(GetGameParamNumber(row->findChild("Rounds")));
    r.rateOfFire = GetGameParamNumber(row->findChild("ROF"));
    r.shotSoundFx = GetGameParamString(row->findChild("ShotSoundFx"));
    return &r;
}

}  // namespace

// Each row goes the whole way from the parameter table to a squad, a unit, its physics body and
// its figure. The ASSERTs guard pointers that the following lines use; the rest are EXPECTs, so
// that one run reports as many gaps as it can.
TEST(InfantryContent, EveryRowMakesItsSquadOfSkinnedSoldiersWithAllTheirMotionsAndBodies)
{
    scenetest::SceneFixture sceneFixture;
    scenetest::TestScene scene;
    MeshContainer meshes;
    AnimationContainer animations;
    // Made before the battle, so that messages from mounting the data and loading the parameters
    // are judged too, not just those of the squads.
    LogCapture log;
    DataBattle battle(&scene);
    // The hook is global and has to be in place before the squads are made, or their weapon name
    // would have no table to be found in. It is taken out again below.
    RecoilLookup::install(&recoilRow);
    for (const char* row : {"rifleman_ussr", "rifleman_allies"}) {
        SCOPED_TRACE(row);
        TLBaseSquad* squad = battle.manager->createSquad(row, 1, false);
        ASSERT_NE(squad, nullptr) << log.text();
        EXPECT_EQ(squad->getUnitCount(), 8);
        EXPECT_FLOAT_EQ(squad->getViewRadius(), 500.0f);
        ASSERT_NE(squad->getWeaponParams(), nullptr) << "the row's weapon is a row of \"Recoils\"";
        EXPECT_EQ(squad->getWeaponParams()->rounds, 5);
        // The cast checks the kind of unit the row made: null here means a unit that is not a
        // skinned one, even though the squad has its eight members.
        auto* soldier = dynamic_cast<TLSkinnedUnit*>(squad->getUnit(0));
        ASSERT_NE(soldier, nullptr);
        EXPECT_EQ(soldier->getDescriptionName(), row) << "the description's root is named like its row";
        EXPECT_FLOAT_EQ(soldier->getMaxHealth(), 100.0f);
        EXPECT_NE(soldier->getPhysicsBody(), nullptr) << "the body of the physics twin";
        EXPECT_NE(battle.physics->getDescription(row), nullptr);
        auto* figures = dynamic_cast<Scene::SkinnedContainerRO*>(soldier->getRenderObject());
        ASSERT_NE(figures, nullptr);
        Scene::SkinnedRenderObject* body = figures->findByName("body");
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(body->getCurrentMesh());
        // The names are turned into numbers by the AnimationType table, the one rebound when the
        // parameters were loaded. Thirteen motions are wanted standing and five lying; each
        // missing one is reported by its name and the loop goes on.
        for (const char* kind : {"stay", "walk", "run", "shoot_start", "shoot", "shoot_end", "reload", "throw_grenade",
                                 "death_by_bullet_stand", "death_by_bullet_run", "death_by_explo", "death_by_gas", "stand_to_lie"})
            EXPECT_TRUE(body->findAnimation(UnitState::STAND, GetEnumTable("AnimationType").getValue(kind), 0)) << kind;
        for (const char* kind : {"stay", "walk", "shoot", "lie_to_stand", "death_by_bullet_stand"})
            EXPECT_TRUE(body->findAnimation(UnitState::LYING, GetEnumTable("AnimationType").getValue(kind), 0)) << kind;
        EXPECT_EQ(soldier->findMarkerFrame({UnitState::STAND, AnimationType::shoot, 0}, AnimMarkerType::shoot), 2);
    }
    // Checked after both rows, so the log covers them together. An entry of another level passes
    // at once; an ERROR passes only if drawingOnly knows its beginning.
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_TRUE(e.level != "ERROR" || drawingOnly(e.text)) << e.text;
    // This looks through the text of the log whatever the level, so a mere warning about a null
    // animation fails the test as well.
    EXPECT_FALSE(log.contains("Null animation"));
    RecoilLookup::install(nullptr);
    // Each nation of the table fields its own rifle squad, read the way the shell reads the parameters.
    const AttrHolder params = Attr::loadFromFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", "");
    ASSERT_TRUE(params);
    // The lists come from the file read afresh just above, not from the battle's loaded table.
    CNationsManager nations(params.getObjectAttribute("Nations", false), params.getObjectAttribute("Units", false));
    const std::vector<std::string> ussr = nations.getUnitNames("USSR"), allies = nations.getUnitNames("Allies");
    EXPECT_NE(std::find(ussr.begin(), ussr.end(), "rifleman_ussr"), ussr.end());
    EXPECT_EQ(std::find(ussr.begin(), ussr.end(), "rifleman_allies"), ussr.end());
    EXPECT_NE(std::find(allies.begin(), allies.end(), "rifleman_allies"), allies.end());
}

// The squad is posed, animated for a fixed time and drawn twice; the second frame gives both the
// draw count and the picture that is compared.
TEST(InfantryContent, ASquadOfSoldiersStandsOnThePlateInInstancedDraws)
{
    rendertest::RendererOnDevice device(kWidth, kHeight);
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 core device";
    const std::string folder = scratchDir(true);
    // The soldiers look about at random while they stand: the same draws on every run.
    RandomTable::init(1);
    LogCapture log;
    // The picture and the counts live outside the block below, because they are checked after the
    // scene and the renderer are gone.
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    int drawn = 0;
    {
        // The block ends before the log is read, so errors logged while these objects are
        // destroyed are caught too.
        rend::DemoRenderer renderer(rend::g_device, std::string(TARNVALE_SOURCE_DIR) + "/data");
        ASSERT_TRUE(renderer.ready());
        rend::InstanceBufferContainer buffers;
        AnimationContainer animations;
        CSceneManager scene(rend::g_device, renderer.effects());
        rendtest::setUpSunlitPlate(scene, "soldiers", float(kWidth) / float(kHeight), {-22, 30, -62}, {0, 9, 0});
        DataBattle battle(&scene);
        RecoilLookup::install(&recoilRow);
        TLBaseSquad* squad = battle.manager->createSquad("rifleman_allies", 0, false);
        ASSERT_NE(squad, nullptr);
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            TLBaseUnit* soldier = squad->getUnit(i);
            // Two rows of four, centred on the origin: x runs over -16.5, -5.5, 5.5 and 16.5, z is
            // -7 or 7. Soldier 5 has 5 % 4 = 1 and 5 / 4 = 1, so he stands at (-5.5, 0, 7). The
            // division must stay an integer one, or the second row would smear out.
            soldier->setPosition({float(i % 4) * 11.0f - 16.5f, 0, float(i / 4) * 14.0f - 7.0f});
            soldier->setRotation(QuaternionFromRotationAngles({0, float(i) * 0.4f, 0}, true));
        }
        // stepTime() gives a reference to a shared value, so it is saved here and put back below
        // for the tests that run later.
        const float savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        // Six steps of 1/30 make 0.2 seconds of motion before each of the two frames.
        for (int step = 0; step < 6; ++step) battle.manager->update(false);
        const bool framed = rendtest::drawSceneFrame(scene, got, w, h);  // makes the figures' instance object
        for (int step = 0; step < 6; ++step) battle.manager->update(false);
        // If the first frame failed, the second is not tried, and the flag carries the failure
        // down to the ASSERT.
        const bool second = framed && rendtest::drawSceneFrame(scene, got, w, h);
        drawn = CSceneManager::bufferDrawCalls();
        Scene::MovableEncodedRO::stepTime() = savedStep;
        RecoilLookup::install(nullptr);
        // The maker is static and would outlast this block, so it is cleared while the block's
        // objects still live.
        CSceneManager::setInstanceObjectMaker(nullptr);
        // A failing ASSERT leaves the test at once, so it waits until the step time, the weapon
        // lookup and the instance maker have been put back.
        ASSERT_TRUE(second);
    }
    for (const LogCapture::Entry& e : log.entries()) EXPECT_NE(e.level, "ERROR") << e.text;
    // Eight soldiers of one figure, five a draw: two draws, twice with the shadows.
    EXPECT_EQ(drawn, 4);
    // Written before the comparison, so the picture is there to look at when the comparison fails.
    gfx::writePng(folder + "/soldiers.png", w, h, got.data());
    testsupport::expectMatchesStoredPicture(got, w, h, "units", "soldiers.png", 100, folder + "/soldiers.png");
}
