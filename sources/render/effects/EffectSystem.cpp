/** @file EffectSystem.cpp Start-up, shut-down, file access and script functions of the effect and draw layer. */
#include "render/effects/EffectSystem.h"

extern "C" {
#include <lua.h>
}

#include "core/diag/DebugStats.h"
#include "core/io/FileWriter.h"
#include "core/diag/StateDump.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "render/draw/BufferPool.h"
#include "render/draw/DebugDraw.h"
#include "render/draw/DrawQueue.h"
#include "render/effects/EffectFile.h"
#include "render/effects/EffectParams.h"
#include "render/effects/Technique.h"

namespace rend {

namespace {
// Leaves the result of the reload, 1 or 0, on the Lua stack; the return value tells Lua that there
// is one result.
int luaReloadShaders(lua_State* L)
{
    lua_pushnumber(L, Effect::reloadAll());
    return 1;
}
void dumpVertexPools(core::FileWriter& out) { out.write(VertexPool::dump()); }
void dumpIndexPools(core::FileWriter& out) { out.write(IndexPool::dump()); }
} // namespace

void EffectSystem::registerStateDumps()
{
    StateDump_Register("vp", dumpVertexPools);
    StateDump_Register("ip", dumpIndexPools);
}

// Reading also resets the counters, so the "/f" figures are per frame only if this runs exactly
// once a frame.
void EffectSystem::reportFrameStatistics(int group)
{
    DrawCounters& d = DrawQueue::counters();
    PoolCounters& p = poolCounters();
    DebugStats_AddLine(group, L"%-20ls\t%-d", L"techs/f", d.techs);
    DebugStats_AddLine(group, L"%-20ls\t%-d", L"dips/f", d.dips);
    DebugStats_AddLine(group, L"%-20ls\t%-d", L"tris/f", d.tris);
    DebugStats_AddLine(group, L"%-20ls\t%-d", L"vp/f", p.streamSources);
    DebugStats_AddLine(group, L"%-20ls\t%-d", L"ip/f", p.indexBinds);
    // Both names are references, so these assignments zero the shared counters themselves.
    d = DrawCounters();
    p = PoolCounters();
}

bool EffectSystem::readFile(const std::string& name, std::string& out)
{
    VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
    if (!vfs) return false;
    VFS::FileHandle file = vfs->getFile(name, VFS::VFSManager::ByNameOrPath);
    if (!file) {
        // When the full name is not found, the part after the last slash of either kind is looked
        // up by name alone: "Data\Shader\a.fx" is retried as "a.fx".
        size_t cut = name.find_last_of("\\/");
        if (cut != std::string::npos) file = vfs->getFile(name.substr(cut + 1), VFS::VFSManager::ByName);
    }
    if (!file) return false;
    uint32_t size = file->getSize();
    const uint8_t* data = size ? file->getData(0, 0) : nullptr;
    // The bytes are copied into out before the file is closed. An empty file gives an empty string
    // and counts as success, whereas a file with a size but no data gives an empty string and
    // false.
    out.assign(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const uint8_t*>("")), data ? size : 0);
    file->close();
    return data != nullptr || size == 0;
}

// The effect device is set before the effect pool is created. Effect files can be read only once
// the reader is installed, so nothing that loads one may be moved ahead of that line.
void EffectSystem::startup(gfx::EffectDevice* effects, DrawDevice* draws)
{
    DrawDevice::setCurrent(draws);
    Technique::setDevice(effects);
    Technique::createPool();
    GlobalParams::reset();
    VertexPool::init();
    Effect::setFileReader(&EffectSystem::readFile);
    DebugDraw::init();
}

void EffectSystem::shutdown()
{
    DebugDraw::shutdown();
    DrawQueue::resetInstancing();
    // Effects own their technique instances, so they are cleared before Technique itself shuts
    // down.
    Effect::shutdown();
    Geometry::shutdown();
    VertexPool::shutdown();
    IndexPool::shutdown();
    Technique::shutdown();
    Effect::setFileReader(nullptr);
    DrawDevice::setCurrent(nullptr);
}

// Buffer pools go first and techniques last, the same order as in onResetDevice.
void EffectSystem::onLostDevice()
{
    VertexPool::onLostDevice();
    IndexPool::onLostDevice();
    Technique::onLostDevice();
}

void EffectSystem::onResetDevice()
{
    VertexPool::onResetDevice();
    IndexPool::onResetDevice();
    Technique::onResetDevice();
}

void EffectSystem::registerScriptFunctions(ScriptMgr::ScriptManager& scripts)
{
    scripts.registerFunction("reloadShaders", luaReloadShaders);
}

} // namespace rend
