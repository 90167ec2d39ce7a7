/** @file ParticleScriptFuzz.cpp Feeds arbitrary bytes to the particle manager as an effect's Lua script. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleScripts.h"

namespace {

struct Harness {
    ScriptMgr::ScriptManager scripts;
    CScriptClasses classes;
    VFS::VFSManager vfs;
    Scene::WorldParticleManager manager{nullptr};
    Harness()
    {
        // Fuzzed text must not reach the files or the processes of the machine.
        scripts.doString("os = nil io = nil dofile = nil loadfile = nil require = nil package = nil");
        // An endless loop is stopped by the manager's budget; a smaller one keeps the runs quick.
        ScriptMgr::ScriptManager::setInstructionBudget(1000000);
        vfs.mount("filesystem", fuzzing::scratchFolder());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness h;
    // A new name each run: the manager caches what a name built.
    static int run = 0;
    const std::string name = "Fuzzed" + std::to_string(++run);
    const std::string path = fuzzing::scratchFolder() + "/" + name + ".lua";
    plat::writeFile(path, data, size);
    h.vfs.rescanArchive(fuzzing::scratchFolder());
    h.manager.createSystem("AdvancedSystem", name);
    h.manager.createSystem("AdvancedSystem", name);  // the clone of the prototype
    for (int i = 0; i < 3; ++i) h.manager.updateSystems(0.1f);
    h.manager.destroyAllSystems();
    std::remove(path.c_str());
    return 0;
}
