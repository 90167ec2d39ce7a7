/** @file ScriptFunction.h Script functions registered by name and installed at start-up. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/factory/ObjectFactory.h"

#include <memory>
#include <vector>

/**
 * The base of every script-function object. Its creator, registered in
 * ObjectFactory<ScriptFuncBase> under the function's script name, installs the
 * Lua global(s) into the script manager's state when it runs; the object made
 * only records that this happened.
 */
class ScriptFuncBase {
public:
    virtual ~ScriptFuncBase() = default;
};

OBJECT_FACTORY_BASE_NAME(ScriptFuncBase, "class ScriptFuncBase");

/**
 * The script functions of the running game: every creator of ObjectFactory<ScriptFuncBase> run
 * once, in key order (byte-wise ascending), when the start-up makes this object, which binds every
 * registered Lua global; the objects made are kept in that order (a creator that made nothing
 * keeps its place as null). The script manager and its Lua state must exist already.
 *
 * Owns: the script function objects. Lifetime: made once by the start-up, deleted at shut-down,
 * after which no script runs. Main thread only.
 */
class ScriptFunctions : public OCC::Singleton<ScriptFunctions> {
public:
    ScriptFunctions();
    ~ScriptFunctions() override;
    ScriptFunctions(const ScriptFunctions&) = delete;
    ScriptFunctions& operator=(const ScriptFunctions&) = delete;

    size_t size() const { return functions.size(); }
    /// The object made for the key at that place of the key order (null when its creator made none).
    const ScriptFuncBase* at(size_t index) const { return index < functions.size() ? functions[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
};

struct lua_State;

namespace ScriptMgr {

/** The global `name` := the Lua C function in the script manager's state (nothing without one). */
void bindScriptGlobal(const char* name, int (*function)(lua_State*));

/** Runs every registered script-function creator once, in key order; needs the script manager. */
std::vector<std::unique_ptr<ScriptFuncBase>> createScriptFunctions();

}  // namespace ScriptMgr

/// Registers the Lua C function `function` under its global `luaName` (a bare name, also the
/// registry key): class ScriptFunc<luaName> in namespace ScriptFuncNamespace<luaName>, whose
/// creator binds the global when the start-up's ScriptFunctions runs it.
#define SCRIPT_GLOBAL_FUNCTION(luaName, function)                                                             \
    namespace ScriptFuncNamespace##luaName {                                                                  \
    struct ScriptFunc##luaName : ScriptFuncBase {                                                             \
        static ScriptFuncBase* create()                                                                       \
        {                                                                                                     \
            ScriptMgr::bindScriptGlobal(#luaName, function);                                                  \
            return new ScriptFunc##luaName;                                                                   \
        }                                                                                                     \
    };                                                                                                        \
    const bool registered = ObjectFactory<ScriptFuncBase>::registerClass(&ScriptFunc##luaName::create, #luaName); \
    }
