/** @file LuaGuard.cpp The scripts' memory bound, raw global access and the crash report of a Lua panic. */
#include "engine/script/LuaGuard.h"

#include <lua.hpp>

#include <cstdlib>
#include <string>

#include "core/config/CVar.h"
#include "core/diag/CrashHandler.h"
#include "core/diag/LogStream.h"
#include "platform/CrashSignals.h"

namespace ScriptMgr {
namespace {

// Far beyond what the game's missions, interface and effect scripts hold (a few megabytes), small enough that a
// script gone wild is stopped within a second or so.
CVar* g_scriptMemoryLimit = CVar_Register("g_scriptMemoryLimit", CVAR_INT, "64", 1,
                                          "megabytes the Lua scripts may take (0: no bound)");

/// What one state holds.
struct Memory {
    size_t used = 0;
};

/// The allocations on this thread are a script's Lua code's.
thread_local bool t_scriptCode = false;

void* allocate(void* ud, void* ptr, size_t oldSize, size_t newSize)
{
    auto* memory = static_cast<Memory*>(ud);
    if (newSize == 0) {
        std::free(ptr);
        memory->used -= oldSize;
        return nullptr;
    }
    // Only growth can be refused: Lua counts on a shrinking block never failing.
    if (t_scriptCode && newSize > oldSize) {
        const size_t limit = scriptMemoryLimit();
        if (limit != 0 && memory->used + (newSize - oldSize) > limit) return nullptr;
    }
    void* block = std::realloc(ptr, newSize);
    if (block) memory->used = memory->used - oldSize + newSize;
    return block;
}

int panic(lua_State* L)
{
    const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
    const std::string message = std::string("Lua panic (an error outside a protected call): ") + text;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "ScriptMgr::ScriptManager: " << message;
    OCC::LogStream::endl(log);
    plat::FaultContext fault;
    fault.exceptionText = message.c_str();
    CrashHandler_Report(fault);
    // The program is in no state to run its destructors: it ends here, as a crash does.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

lua_State* newGuardedState()
{
    auto* memory = new Memory;
    lua_State* L = lua_newstate(allocate, memory);
    if (!L) {
        delete memory;
        return nullptr;
    }
    lua_atpanic(L, panic);
    return L;
}

void closeGuardedState(lua_State* L)
{
    if (!L) return;
    void* ud = nullptr;
    const lua_Alloc allocator = lua_getallocf(L, &ud);
    lua_close(L);
    if (allocator == allocate) delete static_cast<Memory*>(ud);
}

size_t scriptMemoryUsed(lua_State* L)
{
    void* ud = nullptr;
    return L && lua_getallocf(L, &ud) == allocate ? static_cast<Memory*>(ud)->used : 0;
}

size_t scriptMemoryLimit()
{
    const int megabytes = g_scriptMemoryLimit->getInt();
    return megabytes > 0 ? size_t(megabytes) << 20 : 0;
}

CVar* scriptMemoryLimitVariable() { return g_scriptMemoryLimit; }

ScriptCodeScope::ScriptCodeScope() : m_previous(t_scriptCode) { t_scriptCode = true; }
ScriptCodeScope::~ScriptCodeScope() { t_scriptCode = m_previous; }

GameCodeScope::GameCodeScope() : m_previous(t_scriptCode) { t_scriptCode = false; }
GameCodeScope::~GameCodeScope() { t_scriptCode = m_previous; }

void pushRawGlobal(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

void setRawGlobal(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace ScriptMgr
