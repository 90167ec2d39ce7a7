/** @file UnitsFuzzBattle.h The battle the unit fuzz targets feed: the game's data and parameters, a recording-device scene, physics and the unit manager. */
#pragma once

#include "SceneTestSupport.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/ObjectFactory.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"

#include <memory>
#include <string>

namespace unitsfuzz {

class FuzzPlayer : public TacticPlayerFace {
public:
    explicit FuzzPlayer(int id) : m_id(id) {}
    int getId() const override { return m_id; }
    bool isMyPlayer() const override { return m_id == 0; }

private:
    int m_id;
};

class FuzzHost : public TacticHost {
public:
    TacticPlayerFace* getPlayer(int i) const override { return i == 0 ? &a : i == 1 ? &b : nullptr; }
    int getPlayerCount() const override { return 2; }
    CSceneManager* getSceneManager() const override { return scene; }
    mutable FuzzPlayer a{0}, b{1};
    CSceneManager* scene = nullptr;
};

/**
 * Made once per process and kept (as the game keeps its managers through a battle): data/ mounted,
 * its parameters loaded, the tactical registrations made, the "soldier" rows making skinned units,
 * a scene over the recording device (nothing drawn), physics with a small body pool, the manager.
 */
struct Battle : scenetest::SceneFixture {
    VFS::VFSManager files;
    MeshContainer meshes;
    AnimationContainer animations;
    scenetest::TestScene scene;
    FuzzHost host;
    GameTimerManager timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> manager;

    Battle()
    {
        device.record = false;
        rend::setLogWatcher([](const char*, const std::string&) {});
        VFS::ArchiveFS::ScanDirectory(files, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        RegisterTacticalObjects();
        const auto& registry = ObjectFactory<TLBaseUnit>::getRegistry();
        if (registry.find("soldier") == registry.end())
            ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TLSkinnedUnit>, "soldier");
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        host.scene = &scene;
        TacticHost::install(&host);
        if (CVar* bodies = CVar_Find("w_maxNumBodies")) bodies->setFromText("64");
        physics = std::make_unique<Physics::PhysicManager>();
        for (const char* twin : {"rifleman_ussr.phy", "rifleman_allies.phy"}) physics->loadPhysicFile(twin);
        manager = std::make_unique<TLUnitManager>();
    }

    /// A few game steps of the manager and of the units' figures.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            manager->update(false);
            for (int u = 0; u < manager->getUnitCount(); ++u)
                if (Scene::Renderable* figure = manager->getUnit(u)->getRenderObject()) figure->update();
        }
    }
    /// Every squad and unit gone, ready for the next input.
    void clear()
    {
        manager->clear();
        while (manager->getUnitCount()) manager->removeUnit(manager->getUnit(0), true);
    }
};

inline Battle& battle()
{
    static Battle* b = new Battle();  // lives for the whole run, as the pools do
    return *b;
}

}  // namespace unitsfuzz
