/** @file UnitsContentBench.cpp The game's infantry from data/: making units from templates, saving and loading them, and drawing skinned soldiers. */
#include <benchmark/benchmark.h>

#include "PlainFloor.h"
#include "SceneTestSupport.h"
#include "SideBySide.h"
#include "app/GameParams.h"
#include "core/attr/Attr.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/ObjectFactory.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "render/draw/DrawQueue.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Times four jobs on the shipped infantry (making units, saving squads, loading them back and
// drawing their figures), each beside a plain-data reference handed to bench::sideBySide. Each
// benchmark first builds its own InfantryField, whose constructor mounts the data, loads the
// parameters, installs the host and then creates the managers; its destructor undoes this. The
// work goes through the field's unit manager, and the drawing benchmark adds frame(). The
// installed host, the game parameters and the instancing switch are process-wide, so two fields
// must not be alive together.
class ContentBenchPlayer : public TacticPlayerFace {
public:
    explicit ContentBenchPlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }

private:
    int m_id;
};

class ContentBenchHost : public TacticHost {
public:
    // Indices outside 0 and 1 give null, in step with the count of two below.
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    CSceneManager* getSceneManager() const override { return scene; }
    // Mutable because getPlayer is const and still hands out non-const pointers to them.
    mutable ContentBenchPlayer a{0}, b{1};
    // Borrowed, not owned: null until InfantryField's constructor sets it, and the field destroys
    // the scene itself.
    CSceneManager* scene = nullptr;
};

/**
 * The battle's infantry as the game makes it: data/ mounted, its parameters loaded, the "soldier"
 * rows making skinned units, a scene on the recording device (the skinned and shadow effects are
 * instanced stand-ins, nothing is drawn), physics without a landscape and the unit manager.
 */
struct InfantryField : scenetest::SceneFixture {
    // Hides the base fixture's own member called files, which is why the shader texts below are
    // written through SceneFixture::files.
    VFS::VFSManager files;
    MeshContainer meshes;
    AnimationContainer animations;
    rend::InstanceBufferContainer buffers;
    std::unique_ptr<scenetest::TestScene> scene;
    ContentBenchHost host;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> manager;

    explicit InfantryField(bool instancing = true)
    {
        device.record = false;
        rend::setLogWatcher([](const char*, const std::string&) {});
        // The switch is a process-wide reference that the destructor leaves as it is; each new
        // field overwrites it with its own argument.
        rend::DrawQueue::instancingEnabled() = instancing;
        // One text serves all three effects. The first is stored under
        // Data\Shader\SkinnedRenderObject2.fx, for example.
        const std::string instanced = scenetest::effectText("float4 rows[153] : INSTANCEMATRIXARRAY; sampler2D t : MODELTEXTURE;");
        for (const char* name : {"SkinnedRenderObject2", "SMSkinnedRenderObject2", "SLSimplesRender"})
            SceneFixture::files.files[std::string("Data\\Shader\\") + name + ".fx"] = instanced;
        // The path is fixed when the bench is compiled, so the source tree's data directory must
        // still be there when it runs.
        VFS::ArchiveFS::ScanDirectory(files, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        RegisterTacticalObjects();
        // Loading comes before the rebinding, which takes the loaded parameters as its argument.
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        scene = std::make_unique<scenetest::TestScene>();
        auto* camera = new CGameCamera("infantry");
        camera->setFov(1.2f);
        camera->setAspect(1.0f);
        camera->setNearFar(1.0f, 4000.0f);
        // The camera looks straight down from 900 up. The view runs along y, so z has to serve as
        // the up vector.
        camera->lookAt({0, 900, 0}, {0, 0, 0.001f}, {0, 0, 1});
        scene->setCamera(camera);
        scene->setShadowsEnabled(true);
        // The box holds the drawing benchmark's grid: 500 places reach from -690 to 690 in x and
        // from -690 to 510 in z.
        scene->setupVisibilityManager({-800, 800, -100, 200, -800, 800});
        // The host gets its scene before it is installed, so whatever asks it from then on finds
        // one.
        host.scene = scene.get();
        TacticHost::install(&host);
        timers = std::make_unique<GameTimerManager>();
        physics = std::make_unique<Physics::PhysicManager>();
        manager = std::make_unique<TLUnitManager>();
    }
    ~InfantryField()
    {
        // The order matters: the units go while physics, timers, host and scene still exist, and
        // the host is uninstalled before the scene it points to is destroyed.
        manager.reset();
        physics.reset();
        timers.reset();
        TacticHost::install(nullptr);
        scene.reset();
        CSceneManager::setInstanceObjectMaker(nullptr);
        UnloadGameParams();
    }
    /// `count` rifle squads of the player on a grid of places 60 apart around the middle.
    std::vector<TLBaseSquad*> squads(int count, int player)
    {
        std::vector<TLBaseSquad*> out;
        for (int s = 0; s < count; ++s) {
            // Any player but 0 gets the rifleman_ussr row. If a squad can't be made, the loop
            // stops and the caller gets the shorter list.
            TLBaseSquad* squad = manager->createSquad(player ? "rifleman_ussr" : "rifleman_allies", player, false);
            if (!squad) break;
            for (int u = 0; u < squad->getUnitCount(); ++u) {
                // A running index over all squads, which gives each man his own place as long as
                // the squads are of equal size. With eight men, squad 3's man 2 has i = 26: column
                // 2, row 1, so x = -570 and z = -630.
                const int i = s * squad->getUnitCount() + u;
                squad->getUnit(u)->setPosition(Vector3(float(i % 24) * 60.0f - 690.0f, 0.0f, float(i / 24) * 60.0f - 690.0f));
            }
            out.push_back(squad);
        }
        return out;
    }
    /// The visibility pass and every visible object drawn with its effect and, for casters, its shadow effect.
    void frame()
    {
        // Has to come first, as it fills the visible lists and the shadow casters that the loops
        // below read.
        scene->findVisibleObjects(scene->getCamera());
        // Lists from kFirstOverlayList on are left out, so overlays add nothing to the measured
        // frame.
        for (int list = 0; list < CSceneManager::kFirstOverlayList; ++list)
            for (Scene::Renderable* o : scene->getVisibleList(list)) o->Render(o->getEffect());
        for (Scene::Renderable* o : scene->getShadowCasters()) o->Render(o->getShadowEffect());
    }
};

/// The field's units as plain records, for the plain save and load they are set beside.
std::vector<bench::PlainRecord> plainRecords(InfantryField& field)
{
    std::vector<bench::PlainRecord> records;
    for (int i = 0; i < field.manager->getUnitCount(); ++i) {
        const Vector3 p = field.manager->getUnit(i)->getPosition();
        // Only the place is read from the unit; the type and the health of 100 are the same in
        // each record.
        records.push_back({"rifleman_ussr", p.x, p.y, p.z, 100.0f});
    }
    return records;
}

void BM_Make1000UnitsFromTemplates(benchmark::State& state)
{
    // Making one unit and removing it again keeps the first reading of the description out of the
    // measured work.
    InfantryField field;
    if (TLBaseUnit* first = field.manager->createUnit("rifleman_ussr", 1))  // reads and caches the description
        field.manager->removeUnit(first, true);
    std::vector<TLBaseUnit*> made;
    // With room for 1,000 pointers, the vector doesn't grow while units are being made.
    made.reserve(1000);
    // The reference: 1,000 plain records copied from one template record.
    const bench::PlainRecord model{"rifleman_ussr", 0, 0, 0, 100};
    std::vector<std::unique_ptr<bench::PlainRecord>> plain;
    bench::sideBySide(
        state, [&] { for (int i = 0; i < 1000; ++i) made.push_back(field.manager->createUnit("rifleman_ussr", 1)); },
        [&] {
            for (int i = 0; i < 1000; ++i) plain.push_back(std::make_unique<bench::PlainRecord>(model));
            benchmark::DoNotOptimize(plain.data());
        },
        1000,
        [&] {
            // A unit that could not be made is null and is skipped. The list is cleared only after
            // the removals, since its pointers are useless from then on.
            for (TLBaseUnit* u : made)
                if (u) field.manager->removeUnit(u, true);
            made.clear();
            plain.clear();
        });
    state.counters["units"] = 1000;
    state.SetLabel("1,000 riflemen from the shipped rifleman_ussr, against as many plain records copied from one");
}

// Shared by the save and load benchmarks, so the records loaded hold the same parts as those whose
// saving is timed.
constexpr int kSaveFlags = TLBaseUnit::kSavePlacement | TLBaseUnit::kSaveNames | TLBaseUnit::kSaveState;

void BM_Save1000UnitsIn125Squads(benchmark::State& state)
{
    InfantryField field;
    // Player 1 gives rifleman_ussr squads, the type that plainRecords writes into its records.
    field.squads(125, 1);
    // Gathered beforehand, so the reference pays for writing the text and not for asking the
    // units.
    const std::vector<bench::PlainRecord> plain = plainRecords(field);
    bench::sideBySide(
        state,
        [&] {
            // A fresh root for each save, so that earlier saves don't pile up in the tree.
            AttrHolder game = AttrHolder::createObject("Game");
            field.manager->saveToAttribute(game, 1, 3, kSaveFlags);
            benchmark::DoNotOptimize(game);
        },
        [&] { benchmark::DoNotOptimize(bench::writeRecords(plain)); });
    state.counters["units"] = double(field.manager->getUnitCount());
    state.SetLabel("125 squads of the shipped riflemen saved, against each one's type, place and health as a line of text");
}

void BM_Load1000UnitsIn125Squads(benchmark::State& state)
{
    InfantryField field;
    field.squads(125, 1);
    AttrHolder game = AttrHolder::createObject("Game");
    field.manager->saveToAttribute(game, 1, 3, kSaveFlags);
    const AttrHolder saved = game.getObjectAttribute("UnitManager", false).getObjectAttribute("Squads", false);
    // The saved tree is split into one record per squad up front, which leaves only the making of
    // squads to be timed.
    std::vector<AttrHolder> records;
    for (const auto& [name, child] : saved) records.push_back(AttrHolder::fromAttribute(child));
    // Must be written while the squads still stand; the loop below deletes them and plainRecords
    // would find no units.
    const std::string text = bench::writeRecords(plainRecords(field));
    while (field.manager->getSquadCount()) field.manager->deleteSquad(field.manager->getSquad(0));
    int units = 0;
    bench::sideBySide(
        state,
        [&] {
            for (const AttrHolder& record : records) field.manager->createSquadFromRecord(record, 1);
            // Noted here because the last callback deletes the squads, after which the manager
            // would no longer show how many units were loaded.
            units = field.manager->getUnitCount();
        },
        [&] { benchmark::DoNotOptimize(bench::readRecords(text)); }, 1.0,
        [&] {
            while (field.manager->getSquadCount()) field.manager->deleteSquad(field.manager->getSquad(0));
        });
    state.counters["units"] = double(units);
    state.SetLabel("125 squads of the shipped riflemen made from their records, against reading lines of type, place and health");
}

void BM_Draw500SkinnedSoldiers(benchmark::State& state)
{
    InfantryField field(state.range(0) != 0);
    // At eight men each, 63 squads give 504 soldiers, and the loop below trims them to 500 from
    // the end.
    field.squads(63, 0);
    while (field.manager->getUnitCount() > 500) field.manager->removeUnit(field.manager->getUnit(field.manager->getUnitCount() - 1), true);
    field.frame();  // makes the figures' instance object
    // Set for the whole process, hence the return to zero at the end of this function.
    Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
    std::vector<Vector3> at;
    // Taken once, since the timed work poses and draws the soldiers but does not move them.
    for (int i = 0; i < field.manager->getUnitCount(); ++i) at.push_back(field.manager->getUnit(i)->getPosition());
    std::vector<float> rows;
    // The draw call counter is a running total, so the frame already drawn above is left out by
    // subtracting this value.
    const int32_t before = CSceneManager::bufferDrawCalls();
    bench::sideBySide(
        state,
        [&] {
            // Figures are updated before the frame so that it draws their new poses; a unit
            // without a render object is passed over.
            for (int i = 0; i < field.manager->getUnitCount(); ++i)
                if (Scene::Renderable* figure = field.manager->getUnit(i)->getRenderObject()) figure->update();
            field.frame();
        },
        [&] { bench::visibleRows(field.scene->getCamera()->getFrustum(), at, 2.0f, rows); });
    state.counters["draws"] = double(CSceneManager::bufferDrawCalls() - before) / double(state.iterations());
    state.SetLabel(std::string(state.range(0) ? "instancing on" : "instancing off") +
                   ": 500 of the shipped riflemen drawn, against a frustum test and the rows of each written to a buffer");
    state.counters["soldiers"] = double(field.manager->getUnitCount());
    Scene::MovableEncodedRO::stepTime() = 0.0f;
}

}  // namespace

BENCHMARK(BM_Make1000UnitsFromTemplates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save1000UnitsIn125Squads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load1000UnitsIn125Squads)->Unit(benchmark::kMillisecond);
// The argument reaches the benchmark as range(0): 1 runs with instancing, 0 without.
BENCHMARK(BM_Draw500SkinnedSoldiers)->ArgName("instancing")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
