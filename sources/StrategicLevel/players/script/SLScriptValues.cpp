/** @file SLScriptValues.cpp Lua values made in the running script manager's state. */
#include "StrategicLevel/players/script/SLScriptValues.h"

#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"

#include <lua.hpp>

namespace slscript {

// Makes Lua values in the running script manager's state and compares script objects by the game
// object they carry; without a manager or its state the makers give a default-built LuaObject.
LuaPlus::LuaObject nil()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    return scripts && scripts->getState() ? scripts->createNilObject() : LuaPlus::LuaObject();
}

LuaPlus::LuaObject newTable()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    return scripts && scripts->getState() ? scripts->createTableObject() : LuaPlus::LuaObject();
}

void setAt(const LuaPlus::LuaObject& table, int key, const LuaPlus::LuaObject& value)
{
    lua_State* L = table.getCState();
    if (!L || !table.isTable()) return;
    table.push(L);
    lua_pushnumber(L, key);
    value.push(L);
    lua_rawset(L, -3);
    // lua_rawset has already taken the key and the value, so only the table is left to pop and the
    // stack ends as it began.
    lua_pop(L, 1);
}

bool sameObject(const LuaPlus::LuaObject& a, const LuaPlus::LuaObject& b)
{
    const void* pa = ScriptMgr::getObjectPtr(a);
    return pa && pa == ScriptMgr::getObjectPtr(b);
}

}  // namespace slscript
