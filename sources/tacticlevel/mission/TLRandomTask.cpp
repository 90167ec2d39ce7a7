/** @file TLRandomTask.cpp Drawing a random task and its key point, its parameters and its Lua hook. */
#include "tacticlevel/mission/TLRandomTask.h"

#include <cstdlib>
#include <vector>

#include <lua.hpp>

#include "core/maths/RandomTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/script/MissionLua.h"
#include "engine/script/LuaGuard.h"

namespace {

/// A parameter's number; the locale never changes how it is read.
float readNumber(const std::string& text)
{
    std::string trimmed = text;
    TrimString(trimmed);
    char* end = nullptr;
    const double v = std::strtod(trimmed.c_str(), &end);
    // Text that does not start with a number gives 0; whatever follows a number is ignored, so
    // "12abc" reads as 12.
    return end == trimmed.c_str() ? 0.0f : float(v);
}

}  // namespace

// Each early way out leaves the index at −1 or the key area null, which isEmpty() reports; the
// caller must ask before using the task.
TLRandomTask::TLRandomTask(LevelAreasPart& areas, const LevelUnitsPart& units, int localPlayerId)
{
    const AttrHolder table = LevelShell::current().gameParams().getObjectAttribute("RandomTLTasks", false);
    const int n = table ? table.getAttributeCount() : 0;
    if (n == 0) return;
    static CVar* const chosen = tlvars::find("tl_RandomTaskNum");
    taskIndex = chosen ? chosen->getInt() : -1;
    // A single child has its own case because n − 1 would then be 0, and a remainder by zero is
    // undefined.
    if (taskIndex < 0) taskIndex = n == 1 ? 1 : 1 + RandomTable::nextInt() % (n - 1);
    const AttrHolder child = table.getObjectAttribute(std::to_string(taskIndex), false);
    const std::vector<std::string> parts = SplitString(Attr::getStringValue(child.getStringAttribute("Params", false), ""), ",");
    // Names and numbers alternate: "count, 5, bonus, 20" gives count = 5 and bonus = 20. A name
    // that comes twice keeps its last number.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string name = parts[i];
        params[TrimString(name)] = readNumber(parts[i + 1]);
    }
    // Comes last, because the chosen area is tagged with the index settled above.
    chooseKeyArea(areas, units, localPlayerId);
}

TLRandomTask::~TLRandomTask()
{
    if (keyArea) keyArea->setRandomTaskTag(-1);
    params.clear();
}

void TLRandomTask::chooseKeyArea(LevelAreasPart& areas, const LevelUnitsPart& units, int localPlayerId)
{
    static CVar* const radius = tlvars::find("tl_RandomTaskRadius");
    // The variable is scaled by 12.5 to the measure of positions: the default 200 becomes 2500.
    const float r = tlvars::number(radius, 0, 200.0f) * 12.5f;
    std::vector<KeyAreaFace*> candidates;
    candidates.reserve(10);
    for (int i = 0; i < areas.keyAreaCount(); ++i) {
        KeyAreaFace* area = areas.keyArea(i);
        // Areas of other players and areas without an owner both qualify. The cheap ownership test
        // runs before the search for units.
        if (area && area->owner() != localPlayerId && !units.unitNear(localPlayerId, area->position(), r)) candidates.push_back(area);
    }
    // With no candidate keyArea stays null, and the level discards the task.
    if (candidates.empty()) return;
    // One candidate is taken directly, since the remainder would otherwise be by zero.
    keyArea = candidates.size() == 1 ? candidates.front() : candidates[size_t(RandomTable::nextInt() % int(candidates.size() - 1))];
    keyArea->setRandomTaskTag(taskIndex);
}

float TLRandomTask::getParam(const std::string& name) const
{
    const auto it = params.find(name);
    // A parameter whose value really is −1 cannot be told from a missing one.
    return it == params.end() ? -1.0f : it->second;
}

bool TLRandomTask::callScript() const
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return false;
    const std::string name = "tl_random_task_" + std::to_string(taskIndex);
    ScriptMgr::pushRawGlobal(L, name.c_str());
    if (!lua_isfunction(L, -1)) {
        // The value pushed by the lookup must come off again, or each failed call would leave one
        // more on the Lua stack.
        lua_pop(L, 1);
        return false;
    }
    std::string error;
    // A script error is reported, yet the result is still true: it says that the function exists,
    // not that it succeeded.
    if (missionlua::call(L, 0, 0, error) != 0) scripts->reportError(error);
    return true;
}
