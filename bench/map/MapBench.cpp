// Houses at battle scale: picking one by the mouse ray, and the house manager's frame.
#include "SideBySide.h"
#include "core/maths/Frustum.h"
#include "core/maths/RandomTable.h"
#include "map/MapUnitFace.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/objects/MapServices.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "map/trees/TreeTypes.h"
#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"
#include "render/camera/Camera.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/MeshContainer.h"
#include "render/objects/InstanceRenderObject.h"
#include "render/scene/SceneManager.h"
#include "physics/game/PhysicManager.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times picking a house by ray, a step of the house manager and a frame of a forest, each beside a
// plain reference run through bench::sideBySide. Town and Forest build the scenes from fixed
// random seeds, and each benchmark owns one for its whole run. Town also installs its Quiet as the
// global MapCombatFace, so two Towns must not overlap. Shipped house files are read whole by
// readData, which gives an empty string when a file cannot be opened.
std::string readData(const std::string& relative)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ground at height 0 everywhere, the same y at which Town places its houses.
struct Flat : Physics::HeightsProvider {
    int chunkCountX() const override { return 8; }
    int chunkCountY() const override { return 8; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float, float) const override { return 0.0f; }
};

// One object of this type is lodged in every occupied house of Town, so it answers with constants
// and keeps no state for any one house. The sound set is returned by reference and must live as
// long as its owner.
struct Resident : MapUnitFace {
    int getPlayerId() const override { return 0; }
    Vector3 getPosition() const override { return Vector3(0, 0, 0); }
    void kill(bool) override {}
    int getUnitType() const override { return 1; }
    unsigned getFlags() const override { return FLAG_VISIBLE; }
    MapSquadFace* getSquad() const override { return nullptr; }
    float getParam(int) const override { return 1.0f; }
    bool getSquadWeapon(MapWeaponRecord& out) const override
    {
        out = {"rifle", 30.0f};
        return true;
    }
    const ShotSoundSet& getShotSoundFx() override { return sound; }
    ShotSoundSet sound;
};

/// The unit layer of an empty battlefield: no enemies anywhere.
struct Quiet : MapCombatFace {
    // Leaves the list untouched, so a house that asks finds no target, and counts the call for the
    // "enemy queries/frame" counter.
    void getEnemyUnits(int, const Vector3&, float, std::vector<MapUnitFace*>&) override { ++queries; }
    float fireFromLocator(MapUnitFace&, const Vector3&, const Vector3&, MapUnitFace&) override { return 1.0f; }
    void getBridgeVehicles(const Vector3&, float, std::vector<MapUnitFace*>&) override {}
    long queries = 0;
};

/// 500 houses on a grid 150 apart, each with its collision body.
struct Town {
    // The collision descriptions and house types are loaded before any house is created. Each
    // house then gets its position and rotation before applyPlacement and rebuildCollisionBody, so
    // the body is built for the final place. Quiet is installed last, so its count starts with the
    // finished town.
    Town()
    {
        RandomTable::init(3);
        physics = std::make_unique<Physics::PhysicManager>(nullptr, &land);
        manager = std::make_unique<CHouseManager>();
        for (const char* name : {"cottage", "barn"}) {
            const std::string phy = readData(std::string("Objects/Houses/") + name + ".phy");
            physics->loadPhysicBytes(name, phy.data(), phy.size());
            // Owns the parsed nodes that "all" points into, so it has to outlive loadDescription.
            TiXmlDocument doc;
            const TiXmlElement* all = map::parseXmlText(readData(std::string("Objects/Houses/") + name + ".xml"), doc);
            auto type = std::make_unique<CBasicHouse>();
            type->name = name;
            type->kind = Habitation;
            type->loadDescription(all, std::string("Data\\Objects\\Houses\\") + name + ".xml");
            manager->addType(std::move(type));
        }
        for (int i = 0; i < 500; ++i) {
            // Every third house, from number 0 on, is a barn: 167 barns and 333 cottages.
            CHouse* h = manager->createHouse(i % 3 ? "cottage" : "barn");
            // The integer division picks the row and the remainder the column, 25 to a row. House
            // 26 stands at (150, 0, -150) and the last, 499, at (3600, 0, -2850).
            h->setPosition(Vector3(float(i % 25) * 150.0f, 0.0f, -float(i / 25) * 150.0f));
            h->setRotation(Vector3(0, float(i) * 0.7f, 0));
            h->applyPlacement();
            h->rebuildCollisionBody();
            // Houses 0, 5, 10 and so on, 100 in all, share the same resident.
            if (i % 5 == 0) h->addUnitInside(&resident);
        }
        physics->getWorld()->update(0.0f);
        physics->getWorld()->sync();
        MapCombatFace::install(&quiet);
    }
    // The houses go before the physics their bodies were built in. The land, resident and quiet
    // members are declared first, so they are destroyed last and outlive everything that was given
    // their addresses.
    ~Town()
    {
        MapCombatFace::install(nullptr);
        manager.reset();
        physics.reset();
    }
    Flat land;
    Resident resident;
    Quiet quiet;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<CHouseManager> manager;
};

void PickHouseByRay(benchmark::State& state)
{
    Town town;
    std::vector<Vector3> targets;
    for (CHouse* h : town.manager->getHouses()) targets.push_back(h->getPosition() + Vector3(0, 20, 0));
    constexpr int kPicks = 256;
    // Each side has its own ray counter, so both walk the same sequence of rays whatever the order
    // in which they are run.
    size_t k = 0, plainK = 0, hits = 0, picks = 0;
    // Looks at house i from a fixed offset, about 781 units away, and wraps round after the last
    // house. With 256 picks a call, the second call covers houses 256 to 499 and then 0 to 11.
    // There must be at least one house, or the remainder divides by zero.
    auto ray = [&](size_t i, Vector3& eye, Vector3& dir) {
        const Vector3 target = targets[i % targets.size()];
        eye = target + Vector3(-300, 600, 400);
        dir = target - eye;
        dir.normalize();
        return target;
    };
    // The reference: the ray against a 50-unit sphere round every house, the nearest taken.
    std::vector<Vector3> centres;
    for (CHouse* h : town.manager->getHouses()) centres.push_back(h->getPosition());
    bench::sideBySide(
        state,
        [&] {
            for (int n = 0; n < kPicks; ++n) {
                Vector3 eye, dir;
                const Vector3 target = ray(k++, eye, dir);
                CHouse* h = town.manager->getSelecter()->pickHouseByRay(eye, dir, target, 50.0f);
                hits += h != nullptr;
                benchmark::DoNotOptimize(h);
            }
            picks += kPicks;
        },
        [&] {
            for (int n = 0; n < kPicks; ++n) {
                Vector3 eye, dir;
                ray(plainK++, eye, dir);
                float best = 1e30f;
                int found = -1;
                for (size_t c = 0; c < centres.size(); ++c) {
                    const Vector3 to = centres[c] - eye;
                    const float along = to.x * dir.x + to.y * dir.y + to.z * dir.z;
                    // Squared distance from the centre to the ray's line, by Pythagoras; it holds
                    // only because dir has unit length. For the house aimed at, 20 units under the
                    // target, the squared length is 634,400 and "along" about 796.4, which leaves
                    // about 164, well under the limit of 2,500 (50 squared).
                    const float off = to.x * to.x + to.y * to.y + to.z * to.z - along * along;
                    // A negative "along" means the house is behind the eye; among the rest the
                    // smallest one is the nearest.
                    if (along > 0 && off < 2500.0f && along < best) best = along, found = int(c);
                }
                benchmark::DoNotOptimize(found);
            }
        },
        kPicks);
    state.counters["hit %"] = picks ? 100.0 * double(hits) / double(picks) : 0.0;
    state.SetLabel("500 cottages and barns 150 apart, against the ray on a sphere round every house");
}
BENCHMARK(PickHouseByRay)->Unit(benchmark::kMicrosecond);

void HouseManagerStep(benchmark::State& state)
{
    Town town;
    // The reference: the least a step can do, every house's place read.
    long steps = 0;
    bench::sideBySide(
        state,
        [&] {
            town.manager->update(1.0f / 30.0f);
            ++steps;
        },
        [&] {
            for (CHouse* h : town.manager->getHouses()) benchmark::DoNotOptimize(h->getPosition());
        });
    // Queries and steps are both counted by the measured callback, so the ratio holds however
    // often it is called.
    state.counters["enemy queries/frame"] = steps ? double(town.quiet.queries) / double(steps) : 0.0;
    state.SetLabel("500 houses, 100 of them lived in, a step, against reading every house's place");
}
BENCHMARK(HouseManagerStep)->Unit(benchmark::kMicrosecond);

/// 5,000 trees of three kinds over a 4,000-unit square, a camera over one corner of it.
struct Forest {
    Forest()
    {
        std::filesystem::current_path(TARNVALE_SOURCE_DIR);  // the models' "Data\..." names resolve here
        RandomTable::init(9);
        const char* types =
            "<root><object name=\"TreesTypes\">"
            "<object name=\"pine\"><integer name=\"type\" value=\"0\" /><integer name=\"GameId\" value=\"1\" />"
            "<string name=\"ModelLod1\" value=\"pine_tall.obj\" /></object>"
            "<object name=\"birch\"><integer name=\"type\" value=\"0\" /><integer name=\"GameId\" value=\"2\" />"
            "<string name=\"ModelLod1\" value=\"birch_tall.obj\" /></object>"
            "<object name=\"bush\"><integer name=\"type\" value=\"1\" /><integer name=\"GameId\" value=\"3\" />"
            "<string name=\"ModelLod1\" value=\"bush.obj\" /></object></object></root>";
        // Must outlive the attribute tree parsed with it, which is destroyed below once the types
        // have been loaded.
        OIP::BlockPool pool;
        OIP::CompoundAttribute* root = OIP::loadAttributeTree(types, uint32_t(std::strlen(types)), pool);
        manager.loadTypes(CTreeManager::kTreesDirectory, CTreeManager::kModelsDirectory, root);
        OIP::destroyTree(root);
        // Low and high bounds of x, y and z in turn. Trees stand at x from 0 to 4,000 and z from
        // -4,000 to 0, so the box leaves 100 units to spare on each side.
        scene.setupVisibilityManager({-100, 4100, -200, 400, -4100, 100});
        auto* camera = new CGameCamera("view");
        camera->setFov(0.8f);
        camera->setAspect(4.0f / 3.0f);
        camera->setNearFar(1.0f, 3000.0f);
        camera->lookAt(Vector3(800, 600, 200), Vector3(1200, 0, -1000), Vector3(0, 1, 0));
        scene.setCamera(camera);
        trees = std::make_unique<CTreeContainer>(&scene);
        for (int i = 0; i < 5000; ++i) {
            // Two separate declarators fix the order of the draws, x before z; as two arguments of
            // one call their order would be unspecified.
            const float x = RandomTable::nextFloat() * 4000.0f, z = -RandomTable::nextFloat() * 4000.0f;
            // The numbers are the GameId values above. Every fifth tree is a bush and the others
            // go by odd or even index, so ten trees run 1, 2, 1, 2, 3, 2, 1, 2, 1, 3: 2,000 pines,
            // 2,000 birches and 1,000 bushes in all.
            trees->createTree(nullptr, Vector3(x, 0, z), i % 5 == 4 ? 3 : 1 + i % 2);
        }
    }
    // The container was given the scene's address, so it goes first.
    ~Forest() { trees.reset(); }
    MeshContainer meshes;
    rend::InstanceBufferContainer buffers;
    CTreeManager manager;
    CSceneManager scene{nullptr};
    std::unique_ptr<CTreeContainer> trees;
};

/// A frame of the forest: the container's step (sway of the trees in view, the cache refreshed every 0.3 s) and
/// the trees render object's culling into its instances; the groups are the instanced draws of a pass.
void TreesSwayAndCull(benchmark::State& state)
{
    Forest forest;
    Scene::TreesRenderObject* drawer = forest.trees->getRenderObject();
    // The reference: 5,000 points over the same square in a plain array, each tested against the
    // camera's frustum and, when seen, its sway worked out and its rows written for the instances.
    std::vector<Vector3> at;
    uint32_t seed = 9;
    // A linear congruential generator that relies on unsigned wrap-around. Bits 16 to 30 of the
    // new seed are divided by 32,768, which gives values from 0 up to but not including 1; from
    // seed 9 the first is 68 / 32,768, about 0.002.
    auto next = [&] { return float((seed = seed * 214013u + 2531011u) >> 16 & 0x7FFF) / 32768.0f; };
    for (int i = 0; i < 5000; ++i) at.emplace_back(next() * 4000.0f, 0.0f, -next() * 4000.0f);
    std::vector<float> rows;
    float clock = 0;
    bench::sideBySide(
        state,
        [&] {
            forest.trees->update(1.0f / 30.0f);
            drawer->prepareVisibility(forest.scene.getCamera());
            drawer->addToInstancing();
        },
        [&] {
            clock += 1.0f / 30.0f;
            // Keeps the capacity, so later frames can refill the rows without allocating.
            rows.clear();
            const Frustum& frustum = forest.scene.getCamera()->getFrustum();
            for (const Vector3& p : at)
                if (frustum.isSphereVisible(p, 10.0f)) {
                    const float sway = 0.02f * std::sin(clock + p.x * 0.01f);
                    // Three rows of four, with the place in the last column and a small-angle lean
                    // about z in the rest. At the largest sway of 0.02, a point 10 units up moves
                    // sideways by 0.2.
                    rows.insert(rows.end(), {1, sway, 0, p.x, -sway, 1, 0, p.y, 0, 0, 1, p.z});
                }
            benchmark::DoNotOptimize(rows.data());
        });
    state.SetLabel("5,000 pines, birches and bushes over 4 km, against a frustum test, the sway and the rows of each");
    state.counters["trees"] = double(forest.trees->getTreeCount(3));
    state.counters["swaying"] = double(forest.trees->getCachedCount());
    state.counters["instances"] = double(drawer->getInstances().countInstances(false));
    state.counters["draws/pass"] = double(drawer->getInstances().getGroups().size());
}
BENCHMARK(TreesSwayAndCull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
