/** @file CavalryTestSupport.h Horsemen, animals and birds for the tests: rows, a skinned figure with short clips, flat ground, scripted routes. */
#pragma once

#include "physics/game/GamePhysicsFixture.h"
#include "physics/game/PhysicManager.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/model/SampleContent.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/objects/SkinnedRenderObject.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/animals/AnimalCommands.h"
#include "units/animals/TLAnimalUnit.h"
#include "units/cavalry/CavalryCommands.h"
#include "units/cavalry/TLCavalryUnit.h"
#include "units/core/UnitEnv.h"
#include "units/factory/TacticalRegistrations.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace cavtest {

using namespace unittest;

/// Flat ground at height 0 under the whole field: x from 0 to 16352, z from 0 down to −16352.
struct LevelField : Physics::HeightsProvider {
    int chunkCountX() const override { return 32; }
    int chunkCountY() const override { return 32; }
    int chunkSizeX() const override { return 512; }
    int chunkSizeY() const override { return 512; }
    float getHeight(float, float) const override { return 0.0f; }
};

/// An x–z rectangle the path map blocks.
struct Block {
    float x0, z0, x1, z1;
    bool holds(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

/**
 * Routes as the test sets them: the route given for the next searches (ending short of the goal
 * where the test wants that), else straight to the goal; none when the goal lies in a blocked
 * rectangle or beyond `wallX`. Blocked rectangles are what the passability questions see.
 */
class ScriptedRoutes : public TestUnitHost {
public:
    bool findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget, std::vector<Vector3>& route) override
    {
        route.clear();
        queries.push_back({unit.getUnikalNumber(), goal, tolerance, budget});
        if (goal.x > wallX || blocked(goal)) return false;
        if (!nextRoute.empty()) {
            route = nextRoute;
            return true;
        }
        route.push_back(goal);
        return true;
    }
    bool isPassable(const Vector3& point, const TLBaseUnit&) const override { return !blocked(point); }
    bool isAreaPassable(const Vector3& point, float size, const TLBaseUnit&) const override
    {
        const float h = size * 0.5f;
        for (const Block& b : blocks)
            if (point.x + h >= b.x0 && point.x - h <= b.x1 && point.z + h >= b.z0 && point.z - h <= b.z1) return false;
        return true;
    }
    bool blocked(const Vector3& p) const
    {
        for (const Block& b : blocks)
            if (b.holds(p.x, p.z)) return true;
        return false;
    }

    struct Query {
        uint32_t unit;
        Vector3 goal;
        int tolerance, budget;
    };
    std::vector<Query> queries;
    std::vector<Vector3> nextRoute;
    std::vector<Block> blocks;
    float wallX = 1.0e9f;
};

/// A clip of the test figure: its kind and length in frames (30 a second).
struct Clip {
    const char* kind;
    int frames;
};

inline const std::vector<Clip>& figureClips()
{
    static const std::vector<Clip> all = {
        {"stay", 10},         {"walk", 10},          {"run", 8},           {"stay_to_walk", 4},
        {"walk_to_run", 4},   {"run_to_walk", 4},    {"walk_to_stay", 4},  {"run_to_stay", 6},
        {"shoot", 20},        {"death_by_bullet_stand", 12}, {"death_by_bullet_run", 12}, {"death_by_gas", 12},
        {"rotate_start_plus", 4}, {"rotate_start_minus", 4}, {"rotate_end_plus", 4}, {"rotate_end_minus", 4},
        {"rotate_plus", 6},   {"rotate_minus", 6},
    };
    return all;
}

inline int clipFrames(const char* kind)
{
    for (const Clip& c : figureClips())
        if (std::strcmp(c.kind, kind) == 0) return c.frames;
    return 0;
}

/** Horsemen ("horse": three riders, walk 10, gallop 100), grazing animals ("cow": walk 30, run 40) and birds ("crow": 80, 160) beside the test soldiers ("rifle"). */
class Cavalry : public Battle {
protected:
    static constexpr float kWalk = 25.0f, kGallop = 100.0f;

    std::vector<Row> rows() const override
    {
        auto beast = [](const char* name, const char* table, int size, float speed) {
            Row r;
            r.name = name;
            r.tableType = table;
            r.type = std::string(table) == "cavalry" ? "cavalry" : "animal";
            r.squadSize = size;
            r.speed = speed;
            r.health = 100.0f;
            r.walkSpeed = std::string(table) == "animal" ? 30.0f : (std::string(table) == "bird" ? 80.0f : 10.0f);
            r.runSpeed = std::string(table) == "cavalry" ? kGallop : (std::string(table) == "bird" ? 160.0f : 40.0f);
            r.smu = std::string("Units\\") + name + ".xml";
            return r;
        };
        std::vector<Row> all = Battle::rows();
        all.push_back(beast("horse", "cavalry", 3, kWalk));
        all.push_back(beast("cow", "animal", 1, 10.0f));
        all.push_back(beast("crow", "bird", 3, 10.0f));
        return all;
    }
    std::string description(const Row& row) const override
    {
        if (row.tableType == "test_unit") return Battle::description(row);
        std::string clips;
        for (const Clip& c : figureClips())
            clips += "<object name=\"" + std::string(c.kind) + "\"><string name=\"FileName1\" value=\"" + c.kind + ".anim\" /></object>";
        return "<root><object name=\"" + row.name +
               "\"><object name=\"Graphics\"><object name=\"body\"><string name=\"Mesh\" value=\"beast.skin\" />"
               "<string name=\"MeshType\" value=\"main\" /><object name=\"AnimationsStates\"><object name=\"STAND\">"
               "<object name=\"Animations\">" + clips + "</object></object></object></object></object></object></root>";
    }

    void SetUp() override
    {
        Battle::SetUp();
        RegisterTacticalObjects();
        m_savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        write("beast.skin", SkinnedMeshFile::write(SampleContent::makeSoldier()));
        for (const Clip& c : figureClips()) write(std::string(c.kind) + ".anim", AnimationFile::write(SampleContent::makeSoldierWalk(c.frames)));
        vfs.rescanArchive(folder);
        // The physics remembers for the whole process which body files failed to load: an earlier test's
        // battle must not keep this one's from loading.
        Physics::PhysicManager::forgetFailedFiles();
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, &field);
        // The common bodies of the kinds, in the physics file "test".
        std::string shapes = GamePhysicsTest::bodyXml(
            "Cavalry", "", GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.6, 1.6, 2.2\" />"));
        for (const char* body : {"Cow", "Bird"})
            shapes.insert(shapes.rfind("</object></object></root>"),
                          "<object name=\"" + std::string(body) + "\"><object name=\"Shapes\">" +
                              GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.5, 0.5, 0.5\" />") +
                              "</object></object>");
        ASSERT_TRUE(physics->loadPhysicBytes("test", shapes.data(), shapes.size()));
        physics->rebuildTerrain();
        // The ground reaches the query octree after a step and the sync that follows it.
        physics->getWorld()->update(0.0f);
        physics->getWorld()->sync();
        TacticUnitHost::install(&routes);
    }
    void TearDown() override
    {
        manager.reset();
        physics.reset();
        Physics::PhysicManager::forgetFailedFiles();
        Scene::MovableEncodedRO::stepTime() = m_savedStep;
        Battle::TearDown();
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        plat::writeFile(folder + "/" + name, bytes.data(), bytes.size());
    }

    /// Game steps: timers, the unit manager, then the physics and its sync (the bodies follow their units).
    void steps(int n)
    {
        RunEngineLogicSubSteps(n, false, [this] {
            manager->update(false);
            physics->update(1.0f / 30.0f);
            physics->getWorld()->sync();
        });
    }

    /// A squad of the row for the player, `count` of its units in a row along x from the point, facing −z.
    TLBaseSquad* band(const std::string& row, int player, const Vector3& from, int count, float gap = 40.0f)
    {
        TLBaseSquad* squad = manager->createSquad(row, player, true);
        EXPECT_NE(squad, nullptr);
        if (!squad) return nullptr;
        for (int i = 0; i < count; ++i) {
            TLBaseUnit* u = manager->createUnit(row, player);
            EXPECT_NE(u, nullptr);
            if (!u) continue;
            squad->addUnit(u);
            u->setPosition(from + Vector3(gap * float(i), 0.0f, 0.0f));
            u->setRotation(Quaternion::IDENTITY);
            u->setFlag(UF_VISIBLE, true);
        }
        return squad;
    }
    TLCavalryUnit* rider(TLBaseSquad* squad, int i) const { return dynamic_cast<TLCavalryUnit*>(squad->getUnit(i)); }
    /// One rider alone in a squad of his own.
    TLCavalryUnit* lone(int player, const Vector3& at) { return rider(band("horse", player, at, 1), 0); }
    /// Test soldiers of the row "rifle" in a line along x (standing unless told otherwise), with the row's health and gaits.
    TLBaseSquad* infantry(int player, const Vector3& from, int count, float gap = 30.0f, int state = UnitState::STAND)
    {
        TLBaseSquad* squad = line("rifle", player, from, count, gap);
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            auto* man = static_cast<TestUnit*>(squad->getUnit(i));
            man->state = state;
            man->setParams(GetGameParam("Units", "rifle"));  // his health and gaits from the row
        }
        return squad;
    }

    /// The type names down the main queue's chain of current commands, "." between them.
    static std::string running(const TLBaseUnit* unit) { return unit->getMainQueue()->getCurrentCommandPath(); }
    static bool runs(const TLBaseUnit* unit, const char* type) { return unit->getMainQueue()->isExecuting(type); }
    /// The kind of animation the unit's figures show now (−1 without figures).
    static int showing(const TLBaseUnit* unit)
    {
        const auto* figures = dynamic_cast<const Scene::SkinnedContainerRO*>(unit->getRenderObject());
        return figures ? figures->getTypeKey() : -1;
    }
    /// The horseman's move running in his main queue (also inside a charge), or null.
    static AICavalryCommands::AICMoveToEx* moveOf(const TLBaseUnit* unit)
    {
        for (const AbstractCmdQueue* q = unit->getMainQueue(); q;) {
            AbstractCommand* c = q->getCurrentCommand();
            if (!c) return nullptr;
            if (auto* move = dynamic_cast<AICavalryCommands::AICMoveToEx*>(c)) return move;
            q = c->subQueue;
        }
        return nullptr;
    }
    static float heading(const TLBaseUnit* unit)
    {
        const Vector3 f = unit->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
        return std::atan2(f.x, -f.z);
    }

    ScriptedRoutes routes;
    LevelField field;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<Physics::PhysicManager> physics;
    MeshContainer meshes;
    AnimationContainer animations;
    float m_savedStep = 1.0f / 30.0f;
};

}  // namespace cavtest
