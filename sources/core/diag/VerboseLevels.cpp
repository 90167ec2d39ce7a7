/** @file VerboseLevels.cpp Verbose-level registries, the debug manager's level rule and the script functions. */
#include "core/diag/VerboseLevels.h"

#include <algorithm>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

// --- VerboseRegistry

VerboseRegistry::VerboseRegistry(std::string className, Rule rule) : m_className(std::move(className)), m_rule(rule) {}

int VerboseRegistry::objectLevel(const VerboseObject* object) const
{
    // Looks up without inserting, so asking about an object adds no entry and an unknown one reads
    // as 0.
    auto it = m_objectLevels.find(object);
    return it == m_objectLevels.end() ? 0 : it->second;
}

int VerboseRegistry::nameLevel(const std::string& name) const
{
    auto it = m_nameLevels.find(name);
    return it == m_nameLevels.end() ? 0 : it->second;
}

void VerboseRegistry::setObjectLevel(const VerboseObject* object, int level)
{
    // There is no lower bound: a negative level is stored as given. It cannot pull an object below
    // the base level, because DebugManager::verboseLevel takes the maximum of both.
    if (level < 3) m_objectLevels[object] = level;
}

void VerboseRegistry::setNameLevel(const std::string& name, int level)
{
    if (level < 3) m_nameLevels[name] = level;
}

void VerboseRegistry::setDefaultLevel(int level)
{
    if (level < 3) m_defaultLevel = level;
}

void VerboseRegistry::setUnitTypeFilter(int type)
{
    // Type 5 leaves the current filter as it was, while 4 replaces it and so turns the filter off.
    if (type <= NO_UNIT_TYPE) m_unitType = type;
}

void VerboseRegistry::setNameFragment(const std::string& fragment, bool on)
{
    if (on)
        m_fragments.push_back(fragment);
    else
        m_fragments.erase(std::remove(m_fragments.begin(), m_fragments.end(), fragment), m_fragments.end());
}

void VerboseRegistry::setTypeNamePassable(const std::string& typeName, bool on)
{
    if (on)
        m_typeNames.insert(typeName);
    else
        m_typeNames.erase(typeName);
}

bool VerboseRegistry::matches(const VerboseObject& object) const
{
    // The binding is tested first because calling an empty std::function throws; a registry that
    // is not yet bound therefore simply matches nothing.
    return m_binding.isInstance && m_binding.isInstance(object);
}

// Combines the stored levels for one object as m_rule says. It does not repeat the type test, so
// callers go through matches() first, as DebugManager::verboseLevel does.
int VerboseRegistry::levelFor(const VerboseObject& object) const
{
    const int own = objectLevel(&object);
    // A default of 2 with an object level of 0 gives 2, so an object cannot be made quieter than
    // its class default. A default of -1 counts as 0.
    const int withDefault = std::max(std::max(m_defaultLevel, 0), own);
    // Deferred in a lambda so that only the rules that look at names pay for the binding's call;
    // without a nameOf the name is empty.
    auto name = [&] { return m_binding.nameOf ? m_binding.nameOf(object) : std::string(); };
    switch (m_rule) {
    case Rule::DefaultOrObject:
        return withDefault;
    case Rule::ObjectOnly:
        return own;
    case Rule::ManUnit:
        // The filter only fills in for objects with no positive level of their own: a unit of the
        // filtered type at 0 reports 1, one set to 2 keeps its 2.
        if (m_unitType != NO_UNIT_TYPE && m_binding.typeOf && m_binding.typeOf(object) == m_unitType && own <= 0)
            return 1;
        return own;
    case Rule::BaseUnit:
        return std::max(own, nameLevel(name()));
    case Rule::NameFragments: {
        const std::string n = name();
        // One matching fragment is enough. The match is a case-sensitive substring search, and it
        // lifts the result to at least 1 without lowering a higher level.
        for (const std::string& f : m_fragments)
            if (n.find(f) != std::string::npos) return std::max(withDefault, 1);
        return withDefault;
    }
    case Rule::AreaTypes: {
        const std::string type = m_binding.typeNameOf ? m_binding.typeNameOf(object) : std::string();
        // The name's level acts as a switch here, not as a value: an area name stored with level 2
        // still contributes just 1.
        if (nameLevel(name()) > 0 || typeNamePassable(type)) return std::max(withDefault, 1);
        return withDefault;
    }
    }
    // Every enumerator returns inside the switch, so this only serves a value outside the
    // enumeration.
    return own;
}

// --- DebugManager

DebugManager::DebugManager()
{
    using R = VerboseRegistry::Rule;
    // registerScriptFunctions looks up several of these names and dereferences the result
    // unchecked, so an entry used there cannot be renamed or removed on its own.
    const std::pair<const char*, R> classes[] = {
        {"TLPlayer", R::DefaultOrObject},
        {"TLUnitManager", R::DefaultOrObject},
        {"TLRightPanel", R::DefaultOrObject},
        {"SBPBaseState", R::DefaultOrObject},
        {"TLTankUnit", R::DefaultOrObject},
        {"TLBaseSquad", R::DefaultOrObject},
        {"SLPerson", R::ObjectOnly},
        {"SkinnedRenderObject", R::DefaultOrObject},
        {"MovableEncodedRO", R::NameFragments},
        {"CommonCmdQueueManager", R::DefaultOrObject},
        {"TLWarAI", R::DefaultOrObject},
        {"AbstractCmdQueue", R::DefaultOrObject},
        {"TLBaseUnit", R::BaseUnit},
        {"TLManUnit", R::ManUnit},
        {"TLArrangeArea", R::AreaTypes},
    };
    // Each registry has its own heap block, so its address stays fixed while the vector grows. The
    // script closures keep that raw address.
    for (const auto& [name, rule] : classes) m_registries.push_back(std::make_unique<VerboseRegistry>(name, rule));
}

DebugManager& DebugManager::getInstance()
{
    static DebugManager manager;
    return manager;
}

VerboseRegistry* DebugManager::registry(const std::string& className)
{
    for (auto& r : m_registries)
        if (r->className() == className) return r.get();
    return nullptr;
}

// Takes the maximum over the base level and every matching registry, so the order of registries
// has no effect. With a base of 0 and two matching registries giving 1 and 2, the object gets 2.
int DebugManager::verboseLevel(const VerboseObject* object) const
{
    int level = baseLevel;
    if (!object) return level;
    for (const auto& r : m_registries)
        if (r->matches(*object)) level = std::max(level, r->levelFor(*object));
    return level;
}

// The former level is saved before it is overwritten, so nested scopes restore correctly as long
// as they end in reverse order, which local variables do.
DebugLevelRaise::DebugLevelRaise() : m_saved(DebugManager::getInstance().baseLevel)
{
    DebugManager::getInstance().baseLevel = 1;
}

DebugLevelRaise::~DebugLevelRaise()
{
    DebugManager::getInstance().baseLevel = m_saved;
}

// --- script functions
//
// Arguments are checked before any C++ object is made, because a Lua error
// unwinds with longjmp and must not cross live destructors.

namespace {

VerboseRegistry& upRegistry(lua_State* L)
{
    // Valid only inside closures made by registerOne, which stores the registry's address as their
    // first upvalue.
    return *static_cast<VerboseRegistry*>(lua_touserdata(L, lua_upvalueindex(1)));
}

bool flagArg(lua_State* L, int index)
{
    // Lua treats the number 0 as true, so numbers are compared with zero here to let scripts pass
    // 0 for off. A missing argument also reads as off.
    if (lua_type(L, index) == LUA_TNUMBER) return lua_tonumber(L, index) != 0;
    return lua_toboolean(L, index) != 0;
}

int badArguments(lua_State* L, const char* expected)
{
    lua_Debug ar;
    const char* name = "?";
    // The name comes from the calling code, so "?" remains when Lua cannot tell how the function
    // was called. luaL_error does not return; the return statement only suits the callers' form.
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) name = ar.name;
    return luaL_error(L, "%s(): expected %s", name, expected);
}

int setVerboseLevel(lua_State* L)
{
    // Lua's tests accept convertible values: a number passes as a name and the string "2" passes
    // as a level.
    if (!lua_isstring(L, 1) || !lua_isnumber(L, 2)) return badArguments(L, "a name and a level");
    const int level = static_cast<int>(lua_tointeger(L, 2));
    upRegistry(L).setNameLevel(lua_tostring(L, 1), level);
    return 0;
}

int setDefaultVerboseLevel(lua_State* L)
{
    if (!lua_isnumber(L, 1)) return badArguments(L, "a level");
    upRegistry(L).setDefaultLevel(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
}

int setSquadLevelById(lua_State* L)
{
    if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2)) return badArguments(L, "a squad id and a level");
    const int id = static_cast<int>(lua_tointeger(L, 1));
    const int level = static_cast<int>(lua_tointeger(L, 2));
    const auto& find = DebugManager::getInstance().lookups().squadById;
    // With no look-up installed, or with an id that finds nothing, the call does nothing and
    // raises no script error.
    if (const VerboseObject* squad = find ? find(id) : nullptr) upRegistry(L).setObjectLevel(squad, level);
    return 0;
}

int setUnitLevelById(lua_State* L)
{
    if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2)) return badArguments(L, "a unit id and a level");
    const int id = static_cast<int>(lua_tointeger(L, 1));
    const int level = static_cast<int>(lua_tointeger(L, 2));
    const auto& find = DebugManager::getInstance().lookups().unitById;
    if (const VerboseObject* unit = find ? find(id) : nullptr) upRegistry(L).setObjectLevel(unit, level);
    return 0;
}

int setPassableByUnitName(lua_State* L)
{
    if (!lua_isstring(L, 1)) return badArguments(L, "a name fragment and on/off");
    const bool on = flagArg(L, 2);
    upRegistry(L).setNameFragment(lua_tostring(L, 1), on);
    return 0;
}

int setPassableCommonQueue(lua_State* L)
{
    if (!lua_isstring(L, 1)) return badArguments(L, "a queue name and on/off");
    const bool on = flagArg(L, 2);
    const auto& find = DebugManager::getInstance().lookups().queueByName;
    // An unknown queue is ignored. Switching off stores level 0 for the object instead of erasing
    // its entry, and the class default still applies to it.
    if (const VerboseObject* queue = find ? find(lua_tostring(L, 1)) : nullptr)
        upRegistry(L).setObjectLevel(queue, on ? 1 : 0);
    return 0;
}

int setTypePassable(lua_State* L)
{
    if (!lua_isnumber(L, 1)) return badArguments(L, "a unit type");
    upRegistry(L).setUnitTypeFilter(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
}

int setVerboseDeep(lua_State* L)
{
    if (!lua_isstring(L, 1)) return badArguments(L, "a unit name and on/off");
    const bool on = flagArg(L, 2);
    const auto& find = DebugManager::getInstance().lookups().unitByName;
    // A name that finds no unit stores the level under the null object.
    const VerboseObject* unit = find ? find(lua_tostring(L, 1)) : nullptr;
    // Level 2 passes unchanged through the ManUnit rule. An entry under the null object affects no
    // result, since verboseLevel returns the base level for null before it asks the registries.
    upRegistry(L).setObjectLevel(unit, on ? 2 : 0);
    return 0;
}

int setAreaTypePassable(lua_State* L)
{
    if (!lua_isstring(L, 1)) return badArguments(L, "a type name and on/off");
    const bool on = flagArg(L, 2);
    upRegistry(L).setTypeNamePassable(lua_tostring(L, 1), on);
    return 0;
}

// Publishes one global function bound to one registry, for example "TLBaseUnit" +
// "_setVerboseLevelByID". The closure holds a bare pointer, so the registry must outlive the
// script state's use of it.
void registerOne(lua_State* L, VerboseRegistry& r, const std::string& suffix, lua_CFunction f)
{
    // Raw: a globals metatable of the scripts' cannot raise outside a protected call.
    lua_pushstring(L, (r.className() + suffix).c_str());
    lua_pushlightuserdata(L, &r);
    lua_pushcclosure(L, f, 1);
    // Pops both the name and the closure, leaving the Lua stack as it was on entry.
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace

// Every class gets the two common functions, then some get extra ones. The same C function serves
// many classes because the upvalue tells it which registry to change. Calling this again just
// replaces the globals with equal ones.
void DebugManager::registerScriptFunctions(lua_State* L)
{
    for (auto& r : m_registries) {
        registerOne(L, *r, "_setVerboseLevel", setVerboseLevel);
        registerOne(L, *r, "_setDefaultVerboseLevel", setDefaultVerboseLevel);
    }
    registerOne(L, *registry("TLBaseSquad"), "_setVerboseLevelByID", setSquadLevelById);
    registerOne(L, *registry("TLBaseUnit"), "_setVerboseLevelByID", setUnitLevelById);
    registerOne(L, *registry("MovableEncodedRO"), "_setPassableByUnitName", setPassableByUnitName);
    registerOne(L, *registry("AbstractCmdQueue"), "_setPassableCommonQueue", setPassableCommonQueue);
    registerOne(L, *registry("TLManUnit"), "_setTypePassable", setTypePassable);
    registerOne(L, *registry("TLManUnit"), "_setVerboseDeep", setVerboseDeep);
    // Shares its suffix with the TLManUnit function but takes a type name and a flag, where that
    // one takes a numeric type.
    registerOne(L, *registry("TLArrangeArea"), "_setTypePassable", setAreaTypePassable);
}
