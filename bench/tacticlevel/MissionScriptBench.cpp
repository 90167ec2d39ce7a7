/** @file MissionScriptBench.cpp The mission script's cost per game step: the Lua call of an empty "update" and the level's bookkeeping with it. */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchShell.h"
#include "SideBySide.h"
#include "core/config/CVar.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/script/MissionScript.h"
#include "units/manager/TLUnitManager.h"

#include <lua.hpp>

namespace {

/**
 * The first map (its files copied under a name of its own into a scratch game root, whose
 * "Data/Missions" holds the map's empty mission script) loaded into a level whose players both
 * still fight, with the game's script manager and queues. Made once for the process.
 */
struct MissionWorld {
    std::string root;
    levelbench::BenchShell shell;
    std::unique_ptr<VFS::VFSManager> files;
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<CommonCmdQueueManager> queues = std::make_unique<CommonCmdQueueManager>();
    std::unique_ptr<ScriptMgr::ScriptManager> scripts = std::make_unique<ScriptMgr::ScriptManager>();
    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
    std::unique_ptr<CTacticLevel> level;
    bool ready = false;

    MissionWorld()
    {
        root = (std::filesystem::temp_directory_path() / "tarnvale-missionbench-XXXXXX").string();
        if (!mkdtemp(root.data())) return;
        std::filesystem::current_path(root);
        LevelShell::install(&shell);
        tlvars::g_pathToMaps->setString(root + "/maps/");
        tlvars::tl_crowsCount->setInt(0);
        CVar_LoadFile((std::string(TARNVALE_SOURCE_DIR) + "/config.cfg").c_str());
        installTacticCamera();
        // The game's data folders are linked one by one, but the missions' folder is the benchmark's
        // own: it writes only into its root.
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data";
        std::error_code ec;
        std::filesystem::create_directories("data/Missions");
        for (const auto& entry : std::filesystem::directory_iterator(data, ec))
            if (entry.is_directory() && entry.path().filename() != "Missions")
                std::filesystem::create_directory_symlink(entry.path(), "data" / entry.path().filename(), ec);
        const std::string map = data + "/TacticMaps/Ashford/Ashford";
        std::filesystem::create_directories("maps");
        for (const char* ext : {".mpa", ".xml", ".units"})
            std::filesystem::copy_file(map + ext, root + "/maps/benchmap" + ext, ec);
        const std::string empty = "benchmap = {}\nfunction benchmap.Init() end\nfunction benchmap.update(t) return 0 end\n";
        plat::writeFile("data/Missions/benchmap.lua", empty.data(), empty.size());
        files = std::make_unique<VFS::VFSManager>();
        VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
        VFS::ArchiveFS::ScanDirectory(*files, "maps", ".svn");
        LevelParts::makers().script = MakeMissionScript;
        functions = ScriptMgr::createScriptFunctions();
        level = std::make_unique<CTacticLevel>("benchmap");
        if (!level->loadMap("benchmap.mpa")) return;
        level->afterLoad();
        // The script loads, "Init" runs, the first "update" runs.
        level->getParts().script->update(0.1f);
        ready = level->scriptFlags == 7 && !level->isResultDecided();
    }
    ~MissionWorld()
    {
        level.reset();
        functions.clear();
        LevelShell::install(nullptr);
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(root, ec);
    }
};

MissionWorld& missionWorld()
{
    static MissionWorld world;
    return world;
}

/// The reference of the script's step: the time gathered and an empty "update" called every two seconds from a bare Lua state.
struct BareUpdate {
    lua_State* L = luaL_newstate();
    float gathered = 0;
    BareUpdate() { luaL_dostring(L, "function update() return false end"); }
    ~BareUpdate() { lua_close(L); }
    void step(float dt)
    {
        gathered += dt;
        if (gathered < 2.0f) return;
        gathered = 0;
        lua_getglobal(L, "update");
        lua_pcall(L, 0, 1, 0);
        benchmark::DoNotOptimize(lua_toboolean(L, -1));
        lua_pop(L, 1);
    }
};

/// One game step of 1/30 s: the time gathers, the "update" runs every 61st step, the win check every step.
void BM_MissionScriptGameStep(benchmark::State& state)
{
    MissionWorld& w = missionWorld();
    if (!w.ready) {
        state.SkipWithError("the battle map or its mission script could not be loaded");
        return;
    }
    LevelScriptPart& script = *w.level->getParts().script;
    BareUpdate bare;
    bench::sideBySide(state, [&] { script.update(1.0f / 30.0f); }, [&] { bare.step(1.0f / 30.0f); });
    benchmark::DoNotOptimize(w.level->getState());
    state.SetLabel("Ashford's map with an empty mission script, a step, against a bare Lua state's update every 61st step");
}
BENCHMARK(BM_MissionScriptGameStep);

/// A step in which the empty "update" is called (the Lua call and its result with the win check).
void BM_MissionScriptUpdateCall(benchmark::State& state)
{
    MissionWorld& w = missionWorld();
    if (!w.ready) {
        state.SkipWithError("the battle map or its mission script could not be loaded");
        return;
    }
    LevelScriptPart& script = *w.level->getParts().script;
    BareUpdate bare;
    bench::sideBySide(state, [&] { script.update(2.5f); }, [&] { bare.step(2.5f); });
    benchmark::DoNotOptimize(w.level->getState());
    state.SetLabel("Ashford's map, a step that calls the empty update, against the same call in a bare Lua state");
}
BENCHMARK(BM_MissionScriptUpdateCall);

/// A bare Lua C function of the same shape as a library call: one number in, one number out.
int bareNumberFunction(lua_State* L)
{
    lua_pushnumber(L, lua_tonumber(L, 1) + 1);
    return 1;
}

void runCallText(benchmark::State& state, const std::string& call);

/// 1,000 calls of the global `name` with a squad number, from one Lua loop. The level of this
/// world has no unit manager: an empty one answers, so the figure is the binding's cost (argument
/// check, conversion, lookup, result) without the squad's own count.
void runCallLoop(benchmark::State& state, const char* name) { runCallText(state, std::string(name) + "(id)"); }

/// 1,000 runs of a call's text (with the local `id`, 1) from one Lua loop, as runCallLoop.
void runCallText(benchmark::State& state, const std::string& call)
{
    MissionWorld& w = missionWorld();
    if (!w.ready) {
        state.SkipWithError("the battle map or its mission script could not be loaded");
        return;
    }
    static std::unique_ptr<TLUnitManager> emptyUnits;
    if (!TLUnitManager::getInstance()) emptyUnits = std::make_unique<TLUnitManager>();
    lua_State* L = w.scripts->getState();
    w.scripts->registerFunction("bench_bare_number", bareNumberFunction);
    auto run = [L](const std::string& text) {
        const std::string chunk = "local id = ...; for i = 1, 1000 do " + text + " end";
        return [L, chunk] {
            luaL_loadstring(L, chunk.c_str());
            lua_pushnumber(L, 1);
            lua_call(L, 1, 0);
        };
    };
    const std::string bare = "bench_bare_number(id)";
    if (call == bare) {
        const auto project = run(call);
        for (auto _ : state) project();
        state.SetLabel("the reference of the library's calls: 1,000 calls of a bare Lua C function in Ashford's mission state");
    } else {
        bench::sideBySide(state, run(call), run(bare), 1000);
        state.SetLabel("1,000 calls of " + call + " in Ashford's mission state, against a bare Lua C function");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

/// The library's squad count call against a bare Lua C function: their difference is the library's overhead.
void BM_ScriptCallBareFunction(benchmark::State& state) { runCallLoop(state, "bench_bare_number"); }
BENCHMARK(BM_ScriptCallBareFunction);
void BM_ScriptCallAliveUnitsInSquad(benchmark::State& state) { runCallLoop(state, "get_alive_units_in_squad"); }
BENCHMARK(BM_ScriptCallAliveUnitsInSquad);

/// One function of each staging family, each answering its neutral result in this world.
void BM_ScriptCallRandom(benchmark::State& state) { runCallText(state, "get_random(id, id + 10)"); }
BENCHMARK(BM_ScriptCallRandom);
void BM_ScriptCallRemoveIndicator(benchmark::State& state) { runCallText(state, "remove_indicator(id)"); }
BENCHMARK(BM_ScriptCallRemoveIndicator);
void BM_ScriptCallCameraX(benchmark::State& state) { runCallText(state, "get_cam_pos_x()"); }
BENCHMARK(BM_ScriptCallCameraX);
void BM_ScriptCallPrintSquadFor(benchmark::State& state) { runCallText(state, "print_squad_for(id)"); }
BENCHMARK(BM_ScriptCallPrintSquadFor);
void BM_ScriptCallPlaySound(benchmark::State& state) { runCallText(state, "play_sound('ashford_goal.wav')"); }
BENCHMARK(BM_ScriptCallPlaySound);
void BM_ScriptCallIsHouseDead(benchmark::State& state) { runCallText(state, "is_house_dead(id)"); }
BENCHMARK(BM_ScriptCallIsHouseDead);

}  // namespace
