/** @file InfantryDataSupport.h The infantry of data/ for tests: the game's files, parameters, weapons and soldier bodies. */
#pragma once

#include "app/GameParams.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "physics/game/GamePhysicsFixture.h"
#include "physics/game/PhysicManager.h"
#include "units/UnitTestSupport.h"
#include "units/core/RecoilRecord.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"

#include <map>
#include <memory>
#include <string>

namespace infantrydata {

/// Every infantry row of data/xmlFiles/GameParams.xml.
inline const std::vector<std::string>& infantryRows()
{
    static const std::vector<std::string> rows = {"rifleman_ussr", "rifleman_allies", "officer_ussr", "officer_allies",
                                                  "gunner_ussr",   "gunner_allies",   "flamer_ussr",  "flamer_allies"};
    return rows;
}

/// The weapons of the loaded "Recoils" table as squads hold them (the guns manager does this in the game).
inline const RecoilRecord* recoilOf(const std::string& name)
{
    static std::map<std::string, RecoilRecord> records;
    const OIP::IAttribute* row = GetGameParam("Recoils", name);
    if (!row) return nullptr;
    RecoilRecord& r = records[name];
    r.name = name;
    r.rounds = int(GetGameParamNumber(row->findChild("Rounds")));
    r.rateOfFire = GetGameParamNumber(row->findChild("ROF"));
    r.shotSoundFx = GetGameParamString(row->findChild("ShotSoundFx"));
    return &r;
}

/**
 * The game's data mounted (unless a file system is there already), its parameters loaded, the
 * weapons looked up in them, players 0 (local) and 1, physics over a landscape of the caller's,
 * timers and the unit manager over the given scene.
 */
struct DataField {
    DataField(CSceneManager* scene, Physics::HeightsProvider* ground)
    {
        RegisterTacticalObjects();
        if (!VFS::VFSManager::getInstance()) {
            ownFiles = std::make_unique<VFS::VFSManager>();
            VFS::ArchiveFS::ScanDirectory(*ownFiles, std::string(TARNVALE_SOURCE_DIR) + "/data", ".svn");
        }
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        RecoilLookup::install(&recoilOf);
        host.players.push_back(std::make_unique<unittest::TestPlayer>(0, true));
        host.players.push_back(std::make_unique<unittest::TestPlayer>(1, false));
        host.scene = scene;
        host.revealAll = true;
        TacticHost::install(&host);
        timers = std::make_unique<GameTimerManager>();
        physics = std::make_unique<Physics::PhysicManager>(&physicsScene, ground);
        if (ground) physics->rebuildTerrain();
        manager = std::make_unique<TLUnitManager>();
    }
    ~DataField()
    {
        manager.reset();
        physics.reset();
        timers.reset();
        TacticHost::install(nullptr);
        RecoilLookup::install(nullptr);
        UnloadGameParams();
    }
    std::unique_ptr<VFS::VFSManager> ownFiles;
    unittest::TestHost host;
    GamePhysicsTest::FakeScene physicsScene;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> manager;
};

/// Errors of a scene on the recording device, which has no shaders or textures: not the data's.
inline bool recordingDeviceOnly(const std::string& error)
{
    return error.rfind("Failed to load effect file", 0) == 0 ||
           error.rfind("Scene::Renderable::setTexture: no texture container", 0) == 0;
}

}  // namespace infantrydata
