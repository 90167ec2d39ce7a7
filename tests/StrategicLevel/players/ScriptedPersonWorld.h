/** @file ScriptedPersonWorld.h The persons' world behind a script manager, for the tests that drive it from Lua. */
#pragma once

#include "StrategicLevel/players/PersonWorld.h"
#include "StrategicLevel/players/faces/ScriptControlFace.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace personworld {

/// Lua's show(...): "none" for no value, the sorted keys of a table in braces, tostring otherwise.
inline const char* const kShowScript = R"(
function show(...)
    if select('#', ...) == 0 then return 'none' end
    local v = ...
    if type(v) ~= 'table' then return tostring(v) end
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = tostring(k) end
    table.sort(keys)
    return '{' .. table.concat(keys, ',') .. '}'
end
)";

/// The script manager first, so the players and the person manager publish their Lua faces ("SLPersMan", "sl_get_player").
class ScriptedPersonWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<PersonWorld>();
        ASSERT_EQ(scripts.doString(kShowScript), 0);
        control().record.clear();
    }
    void TearDown() override { world.reset(); }
    /// show() of a Lua expression's values, or "error" when the chunk fails.
    std::string eval(const std::string& expression)
    {
        if (scripts.doString("result = show(" + expression + ")") != 0) return "error";
        return scripts.getGlobal("result").getString();
    }
    bool run(const std::string& chunk) { return scripts.doString(chunk) == 0; }
    /// What the map's control states were asked (nothing installs them in these tests).
    static SLNullScriptControl& control() { return static_cast<SLNullScriptControl&>(SLScriptControlFace::get()); }
    static std::vector<std::string> controlLines()
    {
        return std::vector<std::string>(control().record.lines().begin(), control().record.lines().end());
    }

    ScriptMgr::ScriptManager scripts;
    Seeded seeded{5};
    Gui gui;
    std::unique_ptr<PersonWorld> world;
};

}  // namespace personworld
