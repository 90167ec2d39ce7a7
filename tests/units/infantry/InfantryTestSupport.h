/** @file InfantryTestSupport.h Soldiers for the tests: rows, a skinned figure with short clips, weapons, a physics ground, straight routes. */
#pragma once

#include "physics/game/GamePhysicsFixture.h"
#include "physics/game/PhysicManager.h"
#include "render/files/ByteWriter.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/model/SampleContent.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/objects/SkinnedRenderObject.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/core/RecoilRecord.h"
#include "units/core/UnitShots.h"
#include "units/core/UnitEnv.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace infantrytest {

using namespace unittest;

/// Flat ground 512 across (x from 0, z from 0 down), at height 0 unless a test raises it (the water lies at 50).
struct FlatGround : Physics::HeightsProvider {
    int chunkCountX() const override { return 8; }
    int chunkCountY() const override { return 8; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float, float) const override { return height; }
    float height = 0.0f;
};

/// Routes straight to the goal, by way of `via` (the path map's tests cover real searches); a goal beyond `wallX` has none.
class StraightRoutes : public TestUnitHost {
public:
    bool findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget, std::vector<Vector3>& route) override
    {
        route.clear();
        queries.push_back({goal, tolerance, budget});
        if (goal.x > wallX) return false;
        route = via;
        route.push_back(goal);
        return true;
    }
    void addSoldierFootprint(const Vector3& p) override { ++footprints[key(p)]; }
    void removeSoldierFootprint(const Vector3& p) override { --footprints[key(p)]; }
    unsigned getPathCellBits(const Vector3& p) const override
    {
        return p.z < waterFromZ ? 0x10000000u : TestUnitHost::getPathCellBits(p);
    }
    const void* getBridgeEndAt(const Vector3& p) const override
    {
        for (const Vector3& end : bridgeEnds)
            if ((end - p).length() < 0.5f) return this;
        return nullptr;
    }
    static std::string key(const Vector3& p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.z)); }
    int footprintsLaid() const
    {
        int n = 0;
        for (const auto& f : footprints) n += f.second;
        return n;
    }

    struct Query {
        Vector3 goal;
        int tolerance, budget;
    };
    std::vector<Query> queries;
    std::map<std::string, int> footprints;
    std::vector<Vector3> via;  ///< corners every route takes before its goal
    std::vector<Vector3> bridgeEnds;  ///< route points that are a bridge's end
    float wallX = 1.0e9f;
    float waterFromZ = -1.0e9f;  ///< cells with z below this carry the user-tile bits (water)
};

/// The clips of the test figure: their kind, posture and length in frames (30 a second).
struct Clip {
    const char* kind;
    const char* state;
    int frames;
};

inline const std::vector<Clip>& clips()
{
    static const std::vector<Clip> all = {
        {"stay", "STAND", 10},          {"walk", "STAND", 10},           {"run", "STAND", 10},
        {"shoot_start", "STAND", 4},    {"shoot", "STAND", 6},           {"shoot_end", "STAND", 4},
        {"reload", "STAND", 8},         {"close_combat", "STAND", 10},   {"throw_grenade", "STAND", 90},   {"stand_to_lie", "STAND", 12},
        {"death_by_bullet_stand", "STAND", 15}, {"death_by_bullet_run", "STAND", 15}, {"death_by_explo", "STAND", 20},
        {"death_by_gas", "STAND", 15},  {"death_by_fire_stand", "STAND", 15}, {"death_by_fire_run", "STAND", 15},
        {"run_burning", "STAND", 10},   {"gas_mask_on", "STAND", 20},     {"gas_mask_off", "STAND", 20},
        {"binocular_start", "STAND", 5}, {"binocular", "STAND", 10},     {"binocular_end", "STAND", 5},
        {"stay", "LYING", 10},          {"walk", "LYING", 10},            {"lie_to_stand", "LYING", 12},
        {"rotate_plus", "LYING", 6},    {"rotate_minus", "LYING", 6},     {"shoot", "LYING", 6},
    };
    return all;
}

/// The figure's description part: every clip of `clips()`.
inline std::string figurePart()
{
    std::map<std::string, std::string> byState;
    for (const Clip& c : clips())
        byState[c.state] += "<object name=\"" + std::string(c.kind) + "\"><string name=\"FileName1\" value=\"" + c.kind + "_" +
                            c.state + ".anim\" /></object>";
    std::string states;
    for (const auto& s : byState) states += "<object name=\"" + s.first + "\"><object name=\"Animations\">" + s.second + "</object></object>";
    return "<object name=\"Graphics\"><object name=\"body\"><string name=\"Mesh\" value=\"man.skin\" />"
           "<string name=\"MeshType\" value=\"main\" /><object name=\"AnimationsStates\">" + states + "</object></object></object>"
           "<object name=\"SubUnits\"><object name=\"EPort_Fire\"><string name=\"UnitType\" value=\"EffectUnit\" />"
           "<fvector name=\"Translate\" value=\"0.8, 1.2, 0\" /><fvector name=\"Rotate\" value=\"0, 0, 0\" /></object></object>";
}

/// What the test's shot manager saw and did.
struct ShotLog {
    std::vector<UnitShotRequest> shots;
    std::vector<unsigned> steps;  ///< the game step of each shot
    bool hits = false;            ///< shots hit their target unit for `damage`
    float hitChance = 1.0f;       ///< ... each with this chance (a draw of the random table)
    float trenchHitChance = -1.0f;  ///< ... and a man in a trench with this one, when not negative (the cover the test's shots know)
    float damage = 40.0f;
    int hitCount = 0;
};

/**
 * Soldiers on flat ground: rows "riflemen" (rifle), "gunners" (machine gun), "flamers" (flame
 * thrower) and "officers", each a description with the test figure; weapons from a lookup the
 * test installs; a shot manager that records every shot (and, when asked, hits its target); the
 * body "test\Soldier"; straight routes.
 */
class Infantry : public Battle {
protected:
    std::vector<Row> rows() const override
    {
        std::vector<Row> all;
        for (const char* name : {"riflemen", "gunners", "flamers", "officers"}) {
            Row r;
            r.name = name;
            r.tableType = "soldier";
            r.type = std::string(name) == "flamers" ? "flamer" : (std::string(name) == "officers" ? "officer" : "infantry");
            r.weapon = std::string(name) == "gunners" ? "mg" : (std::string(name) == "flamers" ? "flamethrower" : "rifle");
            r.smu = std::string("Units\\") + name + ".xml";
            r.squadSize = 4;
            r.rounds = 200;
            r.shells = 10;
            r.walkSpeed = 30.0f;
            r.runSpeed = 60.0f;
            r.crawlSpeed = 10.0f;
            r.closeCombatRange = 5.0f;
            r.fireRange = 300.0f;
            all.push_back(r);
        }
        return all;
    }
    std::string description(const Row& row) const override
    {
        return "<root><object name=\"" + row.name + "\"><boolean name=\"IsOriginalTemplate\" value=\"true\" />" + figurePart() +
               "</object></root>";
    }
    /// The weapons' rows beside the records the test's lookup makes.
    std::string extraTables() const override
    {
        auto row = [](const char* name, int burst, bool machineGun) {
            return "<object name=\"" + std::string(name) + "\"><integer name=\"RoundsPerBurst\" value=\"" + std::to_string(burst) +
                   "\" /><boolean name=\"MachineGun\" value=\"" + (machineGun ? "true" : "false") +
                   "\" /><string name=\"FXName\" value=\"MuzzleFlash\" /></object>";
        };
        return "<object name=\"Recoils\">" + row("rifle", 1, false) + row("mg", 10, true) + row("flamethrower", 1, false) +
               "</object>";
    }
    void SetUp() override
    {
        Battle::SetUp();
        RegisterTacticalObjects();
        host.revealAll = true;
        m_savedStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
        write("man.skin", SkinnedMeshFile::write(SampleContent::makeSoldier()));
        for (const Clip& c : clips())
            write(std::string(c.kind) + "_" + c.state + ".anim", AnimationFile::write(SampleContent::makeSoldierWalk(c.frames)));
        vfs.rescanArchive(folder);
        weapons["rifle"] = {"rifle", 5, 20.0f, ""};
        weapons["mg"] = {"mg", 30, 600.0f, ""};
        weapons["flamethrower"] = {"flamethrower", 4, 60.0f, ""};
        RecoilLookup::install([this](const std::string& name) -> const RecoilRecord* {
            auto it = weapons.find(name);
            return it == weapons.end() ? nullptr : &it->second;
        });
        logShots();
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, &ground);
        const std::string man = GamePhysicsTest::bodyXml(
            "Soldier", "", GamePhysicsTest::shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" />"
                                                               "<fvector name=\"Translate\" value=\"0, 0.9, 0\" />"));
        ASSERT_TRUE(physics->loadPhysicBytes("test", man.data(), man.size()));
        physics->rebuildTerrain();
        TacticUnitHost::install(&routes);
    }
    void TearDown() override
    {
        manager.reset();
        physics.reset();
        UnitShots::install(nullptr);
        RecoilLookup::install(nullptr);
        Scene::MovableEncodedRO::stepTime() = m_savedStep;
        Battle::TearDown();
    }
    /// Game steps: timers, the unit manager, then the physics (the bodies follow their units).
    void steps(int n)
    {
        RunEngineLogicSubSteps(n, false, [this] {
            manager->update(false);
            physics->update(1.0f / 30.0f);
        });
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        plat::writeFile(folder + "/" + name, bytes.data(), bytes.size());
    }
    /// The soldiers' shots go to the shot log (again, after a shot manager took them over).
    void logShots()
    {
        UnitShots::install([this](const UnitShotRequest& shot) {
            shotLog.shots.push_back(shot);
            shotLog.steps.push_back(unitenv::stepCounter());
            const bool covered = shot.targetUnit && shot.targetUnit->getUnitState() == UnitState::TRENCH && shotLog.trenchHitChance >= 0.0f;
            if (shotLog.hits && shot.targetUnit && RandomTable::nextFloat() < (covered ? shotLog.trenchHitChance : shotLog.hitChance)) {
                ++shotLog.hitCount;
                DamageInfo d;
                d.attacker = shot.shooter;
                d.healthDamage = shotLog.damage;
                d.source = shot.start;
                d.kind = DAMAGE_SHOT;
                shot.targetUnit->hit(d);
            }
            return true;
        });
    }

    /// A squad of the row for the player, its men in a row along x from the point, `gap` apart.
    TLManSquad* men(const std::string& row, int player, const Vector3& from, int count = 4, float gap = 30.0f)
    {
        auto* squad = dynamic_cast<TLManSquad*>(manager->createSquad(row, player, true));
        EXPECT_NE(squad, nullptr);
        if (!squad) return nullptr;
        for (int i = 0; i < count; ++i) {
            TLBaseUnit* u = manager->createUnit(row, player);
            EXPECT_NE(u, nullptr);
            if (!u) continue;
            squad->addUnit(u);
            u->setPosition(from + Vector3(gap * float(i), 0.0f, 0.0f));
        }
        return squad;
    }
    TLManUnit* man(TLBaseSquad* squad, int i) const { return dynamic_cast<TLManUnit*>(squad->getUnit(i)); }
    /// One soldier alone in a squad of the row.
    TLManUnit* soldier(const std::string& row, int player, const Vector3& at)
    {
        TLManSquad* squad = men(row, player, at, 1);
        return squad ? man(squad, 0) : nullptr;
    }
    /// The type names down the main queue's chain of current commands, "." between them.
    static std::string running(const TLBaseUnit* unit) { return unit->getMainQueue()->getCurrentCommandPath(); }
    /// The type names of the main queue's commands in order.
    static std::vector<std::string> queued(const TLBaseUnit* unit)
    {
        std::vector<std::string> names;
        for (const AbstractCommand* c : unit->getMainQueue()->commands) names.push_back(c->getType());
        return names;
    }
    static int playing(const TLBaseUnit* unit)
    {
        const auto* figures = dynamic_cast<const Scene::SkinnedContainerRO*>(unit->getRenderObject());
        return figures ? figures->getTypeKey() : -1;
    }

    StraightRoutes routes;
    std::map<std::string, RecoilRecord> weapons;
    ShotLog shotLog;
    FlatGround ground;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<Physics::PhysicManager> physics;
    MeshContainer meshes;
    AnimationContainer animationFiles;

private:
    float m_savedStep = 0.0f;
};

}  // namespace infantrytest
