/** @file LuaCall.cpp Protected calls of Lua functions with arguments, a status and the first result. */
#include "engine/script/LuaCall.h"

#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"

#include <lua.hpp>

namespace ScriptMgr {

namespace {

/**
 * The message handler of every call: Lua's own message names the place only when Lua code raised
 * the error; one raised by a game function (a bad argument, say) says nothing of the script that
 * called it. The handler adds the innermost script line when the message does not already hold it.
 */
int addScriptPlace(lua_State* L)
{
    const char* raw = lua_tostring(L, 1);
    std::string text = raw ? raw : "(error object is not a string)";
    lua_Debug frame;
    for (int level = 1; lua_getstack(L, level, &frame); ++level) {
        if (!lua_getinfo(L, "Sl", &frame) || frame.currentline <= 0) continue;
        const std::string place = std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
        if (text.find(place) == std::string::npos) text += " (at " + place + ")";
        break;
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int statusOf(int luaStatus)
{
    switch (luaStatus) {
    case 0: return ScriptManager::Ok;
    case LUA_ERRMEM: return ScriptManager::MemoryError;
    case LUA_ERRERR: return ScriptManager::HandlerError;
    default: return ScriptManager::RunError;
    }
}

LuaCallResult callOnState(lua_State* L, const std::shared_ptr<LuaPlus::StateLink>& link, int functionIndex,
                          const std::string& what, std::initializer_list<LuaArg> args)
{
    // Stack on entry: ... function (at functionIndex, the top).
    LuaCallResult result;
    if (lua_isnil(L, functionIndex)) {
        lua_settop(L, functionIndex - 1);
        return result;
    }
    result.called = true;
    if (!lua_checkstack(L, int(args.size()) + 2)) {
        lua_settop(L, functionIndex - 1);
        result.status = ScriptManager::MemoryError;
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ScriptMgr::CallLuaFunction: \"" << what << "\" not called: no room on the Lua stack";
        OCC::LogStream::endl(log);
        return result;
    }
    lua_pushcfunction(L, addScriptPlace);
    lua_insert(L, functionIndex);  // handler below the function
    const int handler = functionIndex;
    for (const LuaArg& arg : args) arg.push(L);
    const int status = ScriptManager::protectedCall(L, int(args.size()), 1, handler);
    if (status == 0) {
        result.value = LuaPlus::LuaObject::fromStack(link, -1);
    } else {
        result.status = statusOf(status);
        const char* text = lua_tostring(L, -1);
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ScriptMgr::CallLuaFunction: \"" << what << "\" failed: " << (text ? text : "(no message)");
        OCC::LogStream::endl(log);
    }
    lua_settop(L, handler - 1);
    return result;
}

}  // namespace

void LuaArg::push(lua_State* L) const
{
    switch (m_kind) {
    case Number: lua_pushnumber(L, m_number); break;
    case Boolean: lua_pushboolean(L, m_number != 0.0); break;
    case Text: lua_pushlstring(L, m_text.data(), m_text.size()); break;
    case Value: m_value.push(L); break;
    }
}

bool LuaCallResult::isTrue() const
{
    if (!ok() || !called) return false;
    if (value.isNil()) return false;
    return !value.isBoolean() || value.getBoolean();
}

double LuaCallResult::numberOr(double fallback) const { return ok() && value.isNumber() ? value.getNumber() : fallback; }

LuaCallResult CallLuaFunction(const LuaPlus::LuaObject& function, const std::string& what,
                              std::initializer_list<LuaArg> args)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    lua_State* L = function.getCState();
    if (!L || !scripts || scripts->getState() != L) {
        // An unbound value, a closed state, or a value of another state: nothing to call here.
        return LuaCallResult();
    }
    function.push(L);
    return callOnState(L, scripts->getLink(), lua_gettop(L), what, args);
}

LuaCallResult CallLuaGlobal(const std::string& name, std::initializer_list<LuaArg> args)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return LuaCallResult();
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    return callOnState(L, scripts->getLink(), lua_gettop(L), name, args);
}

}  // namespace ScriptMgr
