/** @file ShotTestSupport.h A battle field for the shot and explosion tests: physics, bodies, a house, effects, the managers. */
#pragma once

#include "core/attr/AttrXml.h"
#include "engine/script/ScriptManager.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/GamePhysicsFixture.h"
#include "physics/game/MaterialManager.h"
#include "render/device/Texture.h"
#include "render/model/MeshContainer.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/WeaponTestSupport.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleScripts.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace shottest {

/// Ground at height 100, above the water surface at 50, except a lake (ground 0) for x between 600 and 800.
struct Field : Physics::HeightsProvider {
    int chunkCountX() const override { return 16; }
    int chunkCountY() const override { return 16; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float x, float) const override { return x > 600.0f && x < 800.0f ? 0.0f : 100.0f; }
};

/// A test unit standing on its own physics body; it counts the shots it was told about.
struct Target : unittest::TestUnit {
    explicit Target(int type) : TestUnit(type) {}
    void give(Physics::PhysicObject* body, int ownerKind)
    {
        m_physicsBody = body;
        body->setOwner(static_cast<TLBaseUnit*>(this), ownerKind);
        body->setFrozen(true);
        body->setKinematic(true);
        updatePhysicsBody();
    }
    void onShotFinished(void* shot) override { finished.push_back(shot); }
    void setCoverIgnoresRays(bool ignore) override
    {
        if (cover) cover->setQueryMask(ignore ? 0 : -1);
        coverSwitches += 1;
    }
    std::vector<void*> finished;
    Physics::PhysicObject* cover = nullptr;  ///< the body of the house the unit sits in
    int coverSwitches = 0;
};

/**
 * The weapon tests' battle with a field to shoot over: the physics over the field (materials
 * "Metal", "Ground", "Water" with a grazing-hit interaction of metal on ground), bodies for men,
 * vehicles and boxes, a scene with particle effects made from the test's own scripts, the shot
 * and explosion managers and a house manager with the shipped cottage.
 */
class Firing : public weapontest::Armoury {
protected:
    std::vector<unittest::Row> rows() const override
    {
        std::vector<unittest::Row> list = Armoury::rows();
        for (unittest::Row& r : list) r.weapon = r.name == "rifle" ? "rifle" : "cannon";
        return list;
    }
    std::string extraTables() const override
    {
        return "<object name=\"Materials\"><object name=\"Default\" /><object name=\"Ground\" /><object name=\"Water\" />"
               "<object name=\"Metal\" /><object name=\"Stone\" /><object name=\"Wood\" /></object><object name=\"MaterialsInteractions\"><object name=\"Metal,Ground\">"
               "<string name=\"FX\" value=\"Sparks\" /><float name=\"ReflectionAngle\" value=\"60\" /></object></object>";
    }

    void SetUp() override
    {
        Armoury::SetUp();
        // Scenes made from here on have the world's particle manager; the effects scene replaces the battle's.
        installWorldParticles();
        sceneFixture.files.files["Data\\Shader\\ParticleRenderObject.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        sceneFixture.files.files["Data\\Shader\\ParticleBump.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        sceneFixture.files.files["Data\\Shader\\OFSRenderObject.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        sceneFixture.files.files["Data\\Shader\\HouseRenderObject.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        sceneFixture.files.files["Data\\Shader\\DecalRenderObject.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        effects = std::make_unique<scenetest::TestScene>();
        meshes = std::make_unique<MeshContainer>();
        host.scene = effects.get();
        const std::string root = folder;
        CTextureContainer::setFileReader(
            [root](const std::string& file, std::vector<uint8_t>& bytes) { return plat::readFile(root + "/" + file, bytes); });
        for (const char* name : {"ShellTrail", "Tracers", "Sparks", "GroundExplo", "FireExplo", "CraterSmoke", "Boom", "ChimneySmoke", "Smoke"})
            script(name, name == std::string("Tracers") ? kTracerScript : kPuffScript);

        materials = std::make_unique<Physics::MaterialManager>("", GetGameParams());
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, &field);
        auto box = [](const char* name, const char* size, const char* translate, const std::string& values) {
            return GamePhysicsTest::bodyXml(
                name, values,
                GamePhysicsTest::shapeXml("0", "Box", std::string("<fvector name=\"Size\" value=\"") + size +
                                                          "\" /><fvector name=\"Translate\" value=\"" + translate + "\" />"));
        };
        for (const auto& [key, xml] : {std::pair<std::string, std::string>{"man", box("Man", "0.5, 1.8, 0.4", "0, 0.9, 0", "")},
                                       {"tank", box("Tank", "4, 2.5, 6", "0, 1.25, 0", "")},
                                       {"wall", box("Wall", "4, 4, 4", "0, 2, 0", "<boolean name=\"Static\" value=\"true\" />"
                                                                                  "<integer name=\"CollisionGroupID\" value=\"11\" />")}})
            ASSERT_TRUE(physics->loadPhysicBytes(key, xml.data(), xml.size()));
        physics->rebuildTerrain();
        settle();
        shots = std::make_unique<CShotManager>();
        explosions = std::make_unique<CExploManager>();
    }
    void TearDown() override
    {
        shots.reset();
        explosions.reset();
        houses.reset();
        manager.reset();
        effects.reset();
        Scene::ParticleManager::setMaker(nullptr);
        CTextureContainer::setFileReader(nullptr);
        meshes.reset();
        physics.reset();
        materials.reset();
        Armoury::TearDown();
    }

    /// A particle script of that name in the test's folder.
    void script(const std::string& name, const std::string& text)
    {
        plat::writeFile(folder + "/" + name + ".lua", text.data(), text.size());
        vfs.rescanArchive(folder);
    }

    /// A listed unit of the type and player on a body: "man" (owner kind 2) or "tank" (kind 6).
    Target* bodied(int type, const Vector3& at, int player, const char* body = "man")
    {
        auto* t = new Target(type);
        t->setOwnPlayerId(player);
        t->setMaxHealth(100.0f);
        t->setHealth(100.0f);
        t->setFlag(UF_VISIBLE, true);
        manager->addUnit(t);
        t->setPosition(at);
        const bool heavy = std::string(body) == "tank";
        t->give(physics->createPhysicObject(std::string(body) + (heavy ? "\\Tank" : "\\Man"), "", at, Matrix3::identity(), 0),
                heavy ? Physics::OwnerVehicle : Physics::OwnerSoldier);
        return t;
    }
    /// A static box of 50 units a side standing at the point, owned by nothing in particular.
    Physics::PhysicObject* wall(const Vector3& at)
    {
        Physics::PhysicObject* w = physics->createPhysicObject("wall\\Wall", "", at, Matrix3::identity(), 0);
        w->setMaterial("Metal");
        return w;
    }
    /// New bodies reach the ray casts after a physics step and its sync; released ones leave.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            physics->update(1.0f / 30.0f);
            physics->getWorld()->sync();
        }
    }
    /// Fires one shot of the weapon from the unit (or none) and returns it (the manager's last shot).
    CShot* fire(const std::string& weapon, TLBaseUnit* from, const Vector3& start, const Vector3& direction,
                const Vector3& target = Vector3::ZERO)
    {
        ShotParams p(from, guns->getRecoil(weapon), start, direction, target, ShotModifiers::ofUnit(from));
        EXPECT_TRUE(shots->createShot(p)) << weapon;
        return shots->getShots().empty() ? nullptr : shots->getShots().back();
    }
    /// Steps the shots until none is left or `limit` steps have run; the steps run.
    int flyOut(int limit = 1000, float dt = 1.0f / 30.0f)
    {
        int n = 0;
        while (shots->getShotCount() > 0 && n < limit) {
            shots->update(dt);
            ++n;
        }
        return n;
    }
    /// Follows one shot step by step until it ends; its last state and position.
    struct Flight {
        CShot::State state = CShot::Flying;
        Vector3 end;
        int hitKind = 0;
        int steps = 0;
        float time = 0.0f;       ///< flight time at the end (since the last restart)
        Vector3 lastVelocity;    ///< velocity in the step it ended
    };
    Flight follow(CShot* shot, int limit = 2000)
    {
        Flight f;
        bool done = false;
        shots->setFinishedObserver([&](const CShot& s) {
            if (&s != shot) return;
            f.state = s.getState();
            f.end = s.getPosition();
            f.hitKind = s.getLastHitKind();
            f.time = s.getTime();
            f.lastVelocity = s.getVelocity();
            done = true;
        });
        while (!done && f.steps < limit) {
            shots->update(1.0f / 30.0f);
            ++f.steps;
        }
        shots->setFinishedObserver(nullptr);
        return f;
    }

    /// A house of the shipped cottage type at the point, its body in the physics.
    CHouse* cottage(const Vector3& at)
    {
        if (!houses) {
            // The house's files in the test's own folder, found by their bare names.
            const std::string data = folder + "/";
            for (const char* file : {"cottage.xml", "cottage.phy", "cottage.bin", "cottage_Roof.bin", "cottage_WallBack.bin",
                                     "cottage_WallFront.bin", "cottage_WallLeft.bin", "cottage_WallRight.bin"})
                std::filesystem::copy_file(std::string(TARNVALE_SOURCE_DIR) + "/data/Objects/Houses/" + file, data + file,
                                           std::filesystem::copy_options::overwrite_existing);
            vfs.rescanArchive(folder);
            std::ifstream in(data + "cottage.phy", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(physics->loadPhysicBytes("cottage", bytes.data(), bytes.size()));
            houses = std::make_unique<CHouseManager>();
            const AttrHolder table = Attr::parseXmlText(
                "<root><object name=\"BasicHouses\"><object name=\"cottage\"><string name=\"Type\" value=\"habitation\" />"
                "<string name=\"ObjFile\" value=\"cottage.obj\" />"
                "<float name=\"KillInsideUnitProb\" value=\"1\" /></object></object></root>");
            houses->fillBasicHouses(&table);
        }
        CHouse* house = houses->createHouse("cottage");
        EXPECT_NE(house, nullptr);
        if (!house) return nullptr;
        house->setPosition(at);
        house->setRotation(Vector3(0, 0, 0));
        house->applyPlacement();
        house->rebuildCollisionBody();
        settle();
        return house;
    }

    /// An effect that lives a while: one sub-system puffing a few particles.
    static constexpr const char* kPuffScript =
        "function ps_init(s) local sub = s:createSubSystem() sub:setTexture('white.tga') sub:setQuota(8) "
        "local e = sub:createEmitter('simple') e:setEmissionRate(8, 8) e:setDuration(0.2, 0.2) e:setVelo(0, 0) "
        "e:setTimeToLive(1, 1) end";
    /// Tracer streaks: a tracer sub-system whose particles live long, emitted only by the shots.
    static constexpr const char* kTracerScript =
        "function ps_init(s) local t = s:createTypedSubSystem('tracer') t:setTexture('white.tga') t:setQuota(5000) "
        "local e = t:createEmitter('simple') e:setEmissionRate(0, 0) e:setVelo(0, 0) e:setTimeToLive(100, 100) "
        "e:setParticleSize(4, 4) end";

    Field field;
    GamePhysicsTest::FakeScene physicsScene;
    ScriptMgr::ScriptManager scripts;
    std::unique_ptr<CScriptClasses> classes = std::make_unique<CScriptClasses>();
    std::unique_ptr<scenetest::TestScene> effects;
    std::unique_ptr<Physics::MaterialManager> materials;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<MeshContainer> meshes;
    std::unique_ptr<CHouseManager> houses;
    std::unique_ptr<CShotManager> shots;
    std::unique_ptr<CExploManager> explosions;
};

}  // namespace shottest
