#include "engine/script/ScriptClass.h"

#include "engine/script/LuaGuard.h"

#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"
#include "platform/Text.h"

#include <lua.hpp>

#include <cstdio>
#include <vector>

namespace ScriptMgr {
namespace detail {

bool isNumber(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
bool isText(lua_State* L, int index)
{
    const int t = lua_type(L, index);
    return t == LUA_TSTRING || t == LUA_TNUMBER;
}
bool isBoolean(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
double toNumber(lua_State* L, int index) { return lua_tonumber(L, index); }

std::string toText(lua_State* L, int index)
{
    lua_pushvalue(L, index);  // tolstring would turn a number argument into a string in place
    size_t n = 0;
    const char* p = lua_tolstring(L, -1, &n);
    std::string s(p ? p : "", p ? n : 0);
    lua_pop(L, 1);
    return s;
}

std::wstring toWide(lua_State* L, int index) { return plat::utf8ToWide(toText(L, index)); }
bool toBoolean(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

LuaPlus::LuaObject toObject(lua_State* L, int index, const Link& link)
{
    if (index <= lua_gettop(L)) return LuaPlus::LuaObject::borrow(link, index);
    lua_pushnil(L);  // a missing argument is a nil of this state
    LuaPlus::LuaObject nil = LuaPlus::LuaObject::fromStack(link, -1);
    lua_pop(L, 1);
    return nil;
}

double argNumber(lua_State* L, int index)
{
    if (!isNumber(L, index)) throw ArgumentError{index};
    return toNumber(L, index);
}

std::string argString(lua_State* L, int index)
{
    if (!isText(L, index)) throw ArgumentError{index};
    return toText(L, index);
}

bool argBoolean(lua_State* L, int index)
{
    if (!isBoolean(L, index)) throw ArgumentError{index};
    return toBoolean(L, index);
}

void pushNumber(lua_State* L, double v) { lua_pushnumber(L, v); }
void pushBoolean(lua_State* L, bool v) { lua_pushboolean(L, v); }
void pushString(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
void pushWide(lua_State* L, const std::wstring& v) { pushString(L, plat::wideToUtf8(v)); }
void pushObject(lua_State* L, const LuaPlus::LuaObject& v) { v.push(L); }

}  // namespace detail

int guardedCall(lua_State* L, int (*body)(lua_State*, void*), void* context)
{
    // Only plain values live in this frame when lua_error unwinds it.
    char message[512];
    int badArgument = 0;
    try {
        // What the game's function allocates in the state is the game's, never refused for a script's greed.
        const GameCodeScope game;
        return body(L, context);
    } catch (const ArgumentError& e) {
        badArgument = e.index;
    } catch (const std::exception& e) {
        std::snprintf(message, sizeof message, "%s", e.what());
    } catch (...) {
        std::snprintf(message, sizeof message, "unexpected failure in a game function");
    }
    if (badArgument) {
        lua_Debug ar;
        const char* name = "?";
        if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) name = ar.name;
        std::snprintf(message, sizeof message, "bad argument #%d to `%s' (%s)", badArgument, name, "bad argument");
    }
    lua_pushstring(L, message);
    return lua_error(L);
}

namespace {

int bindingCounter = 0;

// Every slot a method global was given; they stay for the life of the process.
std::vector<std::unique_ptr<detail::MethodSlot>>& allSlots()
{
    static std::vector<std::unique_ptr<detail::MethodSlot>> slots;
    return slots;
}

int methodBody(lua_State* L, void*)
{
    auto* slot = static_cast<detail::MethodSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!slot || !slot->binding) throw ScriptError("the script binding of this method no longer exists");
    return slot->binding->callMethod(L, *slot);
}

int methodThunk(lua_State* L) { return guardedCall(L, methodBody, nullptr); }

/// A table of the registry under `key`, weak in its keys so Lua still collects the script objects it names.
void pushWeakKeyedTable(lua_State* L, const void* key)
{
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "k");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The table of script objects made by one tracking binding, with the serial of the object each was made for.
void pushSerialTable(lua_State* L, const void* key) { pushWeakKeyedTable(L, key); }

// Every script object a binding made: the number of the binding, and the address it was made for. Bindings are
// numbered once for the life of the process, so an object of a binding that is gone matches no later one.
const char kMadeByKey = 0;
const char kMadeForKey = 0;

/// The value `key`'s table records for the object at `index` (absolute), pushed.
void pushRecord(lua_State* L, const char* key, int index)
{
    pushWeakKeyedTable(L, key);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

/// The number of the binding that made the table at `index` (absolute); -1 for anything else.
int madeBy(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE) return -1;
    pushRecord(L, &kMadeByKey, index);
    const int number = lua_type(L, -1) == LUA_TNUMBER ? int(lua_tonumber(L, -1)) : -1;
    lua_pop(L, 1);
    return number;
}

/// The address the table at `index` (absolute) was made for; null for anything no binding made.
void* madeFor(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE) return nullptr;
    pushRecord(L, &kMadeForKey, index);
    void* address = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    return address;
}

/// The bindings alive now.
std::vector<ScriptClassBase*>& bindings()
{
    static std::vector<ScriptClassBase*> all;
    return all;
}

}  // namespace

ScriptClassBase::ScriptClassBase() : number(bindingCounter++), prefix("class" + std::to_string(number) + "_")
{
    bindings().push_back(this);
}

ScriptClassBase::~ScriptClassBase()
{
    for (detail::MethodSlot* slot : slots) slot->binding = nullptr;
    std::erase(bindings(), this);
}

std::vector<ScriptClassBase*> ScriptClassBase::liveBindings() { return bindings(); }

void ScriptClassBase::addMethod(const char* name, std::unique_ptr<detail::Invoker> invoker)
{
    const size_t index = invokers.size();
    methodNames.push_back(name);
    globalNames.push_back(globalName(name));
    invokers.push_back(std::move(invoker));
    ScriptManager* manager = ScriptManager::getInstance();
    lua_State* L = manager ? manager->getState() : nullptr;
    if (!L) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ScriptMgr::ScriptClassBase::registerMethod: no script manager for \"" << globalNames.back() << "\"";
        OCC::LogStream::endl(log);
        return;
    }
    allSlots().push_back(std::make_unique<detail::MethodSlot>(detail::MethodSlot{this, invokers.back().get(), index, manager->getLink()}));
    slots.push_back(allSlots().back().get());
    lua_pushstring(L, globalNames.back().c_str());
    lua_pushlightuserdata(L, slots.back());
    lua_pushcclosure(L, methodThunk, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

LuaPlus::LuaObject ScriptClassBase::createObject(void* object)
{
    ScriptManager* manager = ScriptManager::getInstance();
    if (!manager || !manager->getState()) return LuaPlus::LuaObject();
    if (!object) return manager->createNilObject();
    lua_State* L = manager->getState();
    lua_newtable(L);
    lua_pushstring(L, "_ptr");
    lua_pushlightuserdata(L, object);
    lua_rawset(L, -3);
    for (size_t i = 0; i < methodNames.size(); ++i) {
        lua_pushstring(L, methodNames[i].c_str());
        lua_pushstring(L, globalNames[i].c_str());
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_rawset(L, -3);
    }
    const int made = lua_gettop(L);
    pushWeakKeyedTable(L, &kMadeByKey);
    lua_pushvalue(L, made);
    lua_pushnumber(L, number);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    pushWeakKeyedTable(L, &kMadeForKey);
    lua_pushvalue(L, made);
    lua_pushlightuserdata(L, object);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (tracking) {
        auto it = liveSerials.try_emplace(object, nextSerial).first;
        if (it->second == nextSerial) nextSerial += 1;
        pushSerialTable(L, this);
        lua_pushvalue(L, -2);
        lua_pushnumber(L, it->second);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    LuaPlus::LuaObject result = LuaPlus::LuaObject::fromStack(manager->getLink(), -1);
    lua_pop(L, 1);
    return result;
}

void ScriptClassBase::forgetObject(void* object) { liveSerials.erase(object); }

bool ScriptClassBase::isStale(lua_State* L, void* address) const
{
    if (!address) return false;  // no object: the method answers nil itself
    auto it = liveSerials.find(address);
    if (it == liveSerials.end()) return true;
    pushSerialTable(L, this);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    // A table made for an earlier object at the same address carries that object's serial.
    const bool stale = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != it->second;
    lua_pop(L, 2);
    return stale;
}

int ScriptClassBase::callMethod(lua_State* L, const detail::MethodSlot& slot)
{
    // Self is checked before any argument is read: the method casts what it gets to its own class.
    void* address = nullptr;
    if (lua_type(L, 1) == LUA_TTABLE) {
        const int maker = madeBy(L, 1);
        if (maker < 0) {
            lua_pushstring(L, "_ptr");
            lua_rawget(L, 1);
            const bool holdsSomething = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (holdsSomething)
                throw ScriptError(globalNames[slot.index] + ": the object it was handed is no object the game made");
        } else if (maker != number) {
            throw ScriptError(globalNames[slot.index] + ": the object it was handed is not one of its class's");
        } else {
            address = madeFor(L, 1);
        }
    }
    if (tracking && isStale(L, address))
        throw ScriptError(globalNames[slot.index] + ": the object this script holds no longer exists");
    return slot.invoker->call(L, 1, slot.link);
}

void* ScriptClassBase::objectOf(const LuaPlus::LuaObject& object) const
{
    lua_State* L = object.getCState();
    if (!L) return nullptr;
    object.push(L);
    const int index = lua_gettop(L);
    void* address = madeBy(L, index) == number ? madeFor(L, index) : nullptr;
    lua_pop(L, 1);
    return address;
}

void* getObjectPtr(const LuaPlus::LuaObject& self)
{
    lua_State* L = self.getCState();
    if (!L) return nullptr;
    self.push(L);
    void* address = madeFor(L, lua_gettop(L));
    lua_pop(L, 1);
    return address;
}

}  // namespace ScriptMgr
