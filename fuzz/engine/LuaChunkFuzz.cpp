/** @file LuaChunkFuzz.cpp Lua chunks from arbitrary bytes through the script manager: errors come back as codes. */
#include "engine/script/ScriptManager.h"

#include "LuaConfinedCheck.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kInstructionBudget = 200000;    // a chunk that loops forever is stopped (the manager's own budget)
constexpr size_t kMemoryBudget = 64u << 20;   // and one that grows without end gets no more

struct Budget {
    lua_Alloc inner;
    void* innerData;
    long long used = 0;  ///< may go below zero: blocks from before the swap are freed here too
};
Budget* g_budget = nullptr;

void* limitedAlloc(void* ud, void* ptr, size_t oldSize, size_t newSize)
{
    auto* b = static_cast<Budget*>(ud);
    const long long change = static_cast<long long>(newSize) - static_cast<long long>(ptr ? oldSize : 0);
    if (change > 0 && b->used + change > static_cast<long long>(kMemoryBudget)) return nullptr;
    void* p = b->inner(b->innerData, ptr, oldSize, newSize);
    if (p || newSize == 0) b->used += change;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptMgr::ScriptManager manager;
    lua_State* L = manager.getState();
    if (!L) return 0;
    Budget budget;
    budget.inner = lua_getallocf(L, &budget.innerData);
    g_budget = &budget;
    // The chunk reaches neither files nor processes: the manager made its state without them.
    fuzzing::trapUnlessConfined(L, false);
    // Only now: the state's own set-up is not counted.
    lua_setallocf(L, limitedAlloc, &budget);
    const uint64_t gameBudget = ScriptMgr::ScriptManager::instructionBudget();
    ScriptMgr::ScriptManager::setInstructionBudget(kInstructionBudget);
    manager.doString(std::string(reinterpret_cast<const char*>(data), size));
    manager.update(1.0);  // texts the chunk queued with set_timeout
    manager.update(10.0);
    fuzzing::trapUnlessConfined(L, false);
    ScriptMgr::ScriptManager::setInstructionBudget(gameBudget);
    lua_setallocf(L, budget.inner, budget.innerData);
    g_budget = nullptr;
    return 0;
}
