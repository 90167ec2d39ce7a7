/** @file GunDataSupport.h The field guns of data/ for tests: the game's files, parameters and weapons, soldiers for the crews. */
#pragma once

#include "app/GameParams.h"
#include "engine/factory/EnumTables.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/GamePhysicsFixture.h"
#include "render/objects/MovableEncodedRO.h"
#include "units/UnitTestSupport.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/weapons/GunsManager.h"

#include <memory>
#include <string>

namespace gundata {

using namespace unittest;

/// A soldier of the data's rows while the soldiers' own class is not registered: a figure of kind soldier.
class GunnerStandIn : public TLSkinnedUnit {
public:
    GunnerStandIn() { setUnitType(UnitType::soldier); }
};

/// The game's data mounted, its parameters loaded with the guns manager, a physics world (over the ground given) and a
/// unit manager over a scene; keyframe tracks advance by the game step.
struct GunDataBattle {
    explicit GunDataBattle(CSceneManager* scene, Physics::HeightsProvider* ground = nullptr)
    {
        RegisterTacticalObjects();
        // The soldiers' key makes soldiers for the guns' crews: a class of another kind (a bare figure
        // another test put there) gives way to the stand-in while the battle lasts.
        auto& registry = ObjectFactory<TLBaseUnit>::getRegistry();
        auto soldiers = registry.find("soldier");
        if (soldiers == registry.end()) {
            registry.emplace("soldier", &ObjectFactory<TLBaseUnit>::createInstance<GunnerStandIn>);
            addedSoldiers = true;
        } else {
            std::unique_ptr<TLBaseUnit> probe(soldiers->second());
            if (!probe || probe->getUnitType() != UnitType::soldier) {
                replacedSoldiers = soldiers->second;
                soldiers->second = &ObjectFactory<TLBaseUnit>::createInstance<GunnerStandIn>;
            }
        }
        if (!VFS::VFSManager::getInstance()) {
            ownFiles = std::make_unique<VFS::VFSManager>();
            VFS::ArchiveFS::ScanDirectory(*ownFiles, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        }
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        guns = std::make_unique<GunsManager>(GetGameParams());
        host.players.push_back(std::make_unique<TestPlayer>(0, true));
        host.players.push_back(std::make_unique<TestPlayer>(1, false));
        host.scene = scene;
        TacticHost::install(&host);
        timers = std::make_unique<GameTimerManager>();
        // Other tests looked for the start-up bodies without the data mounted: look again.
        Physics::PhysicManager::forgetFailedFiles();
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, ground);
        if (ground) {
            physics->rebuildTerrain();
            physics->getWorld()->update(1.0f / 30.0f);
            physics->getWorld()->sync();
        }
        manager = std::make_unique<TLUnitManager>();
        trackStep = Scene::MovableEncodedRO::stepTime();
        Scene::MovableEncodedRO::stepTime() = 1.0f / 30.0f;
    }
    ~GunDataBattle()
    {
        Scene::MovableEncodedRO::stepTime() = trackStep;
        manager.reset();
        physics.reset();
        timers.reset();
        guns.reset();
        TacticHost::install(nullptr);
        UnloadGameParams();
        auto& registry = ObjectFactory<TLBaseUnit>::getRegistry();
        if (addedSoldiers) registry.erase("soldier");
        if (replacedSoldiers) registry["soldier"] = replacedSoldiers;
    }
    std::unique_ptr<VFS::VFSManager> ownFiles;
    bool addedSoldiers = false;
    ObjectFactory<TLBaseUnit>::Creator replacedSoldiers = nullptr;
    TestHost host;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<GunsManager> guns;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> manager;
    float trackStep = 0.0f;
};

/// Errors of the recording device, which has no shaders or textures: not the data's.
inline bool isRecordingDeviceError(const std::string& error)
{
    return error.rfind("Failed to load effect file", 0) == 0 || error.rfind("Scene::Renderable::setTexture: no texture container", 0) == 0;
}

}  // namespace gundata
