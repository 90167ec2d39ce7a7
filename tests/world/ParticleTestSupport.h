/** @file ParticleTestSupport.h A scene over the recording device with the script manager, the script classes and a script folder. */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "render/SceneTestSupport.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/Texture.h"
#include "world/WorldTestSupport.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleScripts.h"

namespace worldtest {

/// A 4 x 4 white TGA with a soft alpha: any particle texture will do for the atlas.
inline std::vector<uint8_t> particleTga() { return solidTga(4, 4, 255, 255, 255, true); }

/**
 * The world's particles as the game has them: the script manager, the script classes, the file
 * system over a folder of the test's own scripts (`folder`, written by `script`), texture reads
 * from that folder, and a manager on a scene over the recording device.
 */
struct ParticleFixture : scenetest::SceneFixture {
    std::string folder;
    ScriptMgr::ScriptManager scripts;
    std::unique_ptr<CScriptClasses> classes = std::make_unique<CScriptClasses>();
    VFS::VFSManager vfs;
    std::unique_ptr<scenetest::TestScene> scene = std::make_unique<scenetest::TestScene>();
    std::unique_ptr<Scene::WorldParticleManager> manager;

    explicit ParticleFixture(const std::string& name) : folder("particles_" + name)
    {
        files.files["Data\\Shader\\ParticleRenderObject.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        files.files["Data\\Shader\\ParticleBump.fx"] = scenetest::effectText("float4x4 mW : WORLD;");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        writeBytes(folder + "/white.tga", particleTga());
        writeBytes(folder + "/grey.tga", solidTga(4, 4, 128, 128, 128, true));
        vfs.mount("filesystem", folder);
        const std::string root = folder;
        CTextureContainer::setFileReader([root](const std::string& file, std::vector<uint8_t>& bytes) {
            return plat::readFile(root + "/" + file, bytes);
        });
        manager = std::make_unique<Scene::WorldParticleManager>(scene.get());
    }
    ~ParticleFixture()
    {
        manager.reset();
        CTextureContainer::setFileReader(nullptr);
        // The scratch folder goes with the fixture, so a benchmark run from a checkout leaves nothing there.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    /// Writes `name`.lua and makes the file system see it.
    void script(const std::string& name, const std::string& text)
    {
        writeText(folder + "/" + name + ".lua", text);
        vfs.rescanArchive(folder);
    }
};

}  // namespace worldtest
