/** @file ScriptFunction.h Script functions registered by name and installed at start-up. */
#pragma once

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

namespace ScriptMgr {

/** Runs every registered script-function creator once, in key order; needs the script manager. */
std::vector<std::unique_ptr<ScriptFuncBase>> createScriptFunctions();

}  // namespace ScriptMgr
