/** @file SLQuestLua.cpp The quest manager's Lua functions, its script parameters, its event hooks and the tutorial's tracker. */
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"

#include <lua.hpp>

#include <utility>

namespace {

using ScriptMgr::detail::argBoolean;
using ScriptMgr::detail::argNumber;
using ScriptMgr::detail::argString;

// Connects quests with Lua and with game events. Each script function reads its arguments, asks
// for the current manager and, where it needs one, does nothing or answers with an empty result
// when there is none; a function that a script kept after unregisterLua is therefore still
// harmless to call. The event hooks treat numbers in a quest's ScriptParams as counters: they
// change the counter that matches the event, run the quest's condition and complete the quest when
// it holds. The tutorial methods work on the front active quest and use its ScriptParams as flags
// for elements to light up.
SLStrategicQuestManager* quests() { return SLStrategicQuestManager::current(); }

// An argument the script left out gives a default object instead of reading a stack slot that does
// not exist.
LuaPlus::LuaObject objectArg(lua_State* L, int index)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::fromState(L);
    if (!scripts) return {};
    if (lua_gettop(L) < index) return {};
    return LuaPlus::LuaObject::fromStack(scripts->getLink(), index);
}

void pushObject(lua_State* L, const LuaPlus::LuaObject& value)
{
    value.push(L);
}

/// The string keys of a table with their values (a snapshot: the table may change while they are used).
std::vector<std::pair<std::string, LuaPlus::LuaObject>> stringEntries(const LuaPlus::LuaObject& table)
{
    std::vector<std::pair<std::string, LuaPlus::LuaObject>> entries;
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L || !table.isTable()) return entries;
    table.push(L);
    // The table's position is kept as an absolute index because the walk pushes keys and values
    // above it.
    const int at = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, at)) {
        // The type is tested before lua_tolstring, which would turn a number key into a string in
        // place and confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) {
            size_t length = 0;
            const char* key = lua_tolstring(L, -2, &length);
            entries.emplace_back(std::string(key, length), LuaPlus::LuaObject::fromStack(scripts->getLink(), lua_gettop(L)));
        }
        // Only the value is popped; the key must stay on the stack for lua_next to find the
        // following entry.
        lua_pop(L, 1);
    }
    // lua_next has already removed the last key, so this pops the table and leaves the stack as it
    // was found.
    lua_pop(L, 1);
    return entries;
}

int completeQuickQuest(lua_State* L)
{
    const std::string id = argString(L, 1);
    const bool accepted = argBoolean(L, 2);
    if (SLStrategicQuestManager* q = quests()) q->completeQuickQuest(id, accepted);
    return 0;
}

int completeQuestDbg(lua_State* L)
{
    const std::string id = argString(L, 1);
    const bool ok = argBoolean(L, 2);
    if (SLStrategicQuestManager* q = quests()) q->completeQuestDbg(id, ok);
    return 0;
}

// The given table replaces the quest's whole parameter table. Given something other than a table,
// the event hooks pass the quest over.
int setQuestTmpScriptParams(lua_State* L)
{
    const std::string id = argString(L, 1);
    if (SLStrategicQuestManager* q = quests()) q->setQuestTmpScriptParams(id, objectArg(L, 2));
    return 0;
}

int getQuestTmpScriptParams(lua_State* L)
{
    const std::string id = argString(L, 1);
    const SLStrategicQuestManager* q = quests();
    pushObject(L, q ? q->getQuestTmpScriptParams(id) : LuaPlus::LuaObject());
    return 1;
}

int setActiveQuestTmpScriptParam(lua_State* L)
{
    const std::string name = argString(L, 1);
    const std::string value = argString(L, 2);
    if (SLStrategicQuestManager* q = quests()) q->setActiveQuestTmpScriptParam(name, value);
    return 0;
}

int resetActiveQuestTmpScriptParam(lua_State* L)
{
    const std::string name = argString(L, 1);
    if (SLStrategicQuestManager* q = quests()) q->resetActiveQuestTmpScriptParam(name);
    return 0;
}

int isSetActiveQuestTmpScriptParam(lua_State* L)
{
    const std::string name = argString(L, 1);
    const SLStrategicQuestManager* q = quests();
    lua_pushboolean(L, q && q->isSetActiveQuestTmpScriptParam(name));
    return 1;
}

int activeQuestTmpScriptParamExists(lua_State* L)
{
    const std::string name = argString(L, 1);
    const SLStrategicQuestManager* q = quests();
    lua_pushboolean(L, q && q->activeQuestTmpScriptParamExists(name));
    return 1;
}

// Works without a quest manager, since applyWParam is static. The text is widened for the
// replacement and narrowed again for Lua, and is pushed with its length so that an embedded zero
// does not cut it short.
int questApplyWParam(lua_State* L)
{
    const std::wstring text = StringToWString(objectArg(L, 1).getString());
    const std::string name = argString(L, 2);
    const std::wstring value = StringToWString(objectArg(L, 3).getString());
    const std::string result = WStringToString(SLStrategicQuestManager::applyWParam(text, name, value));
    lua_pushlstring(L, result.data(), result.size());
    return 1;
}

// The ids are cut to whole numbers. A negative id means there is no target of that kind:
// onSkillUse takes the city when its id is 0 or more, and otherwise tries the person.
int questOnSkillUse(lua_State* L)
{
    const std::string skill = argString(L, 1);
    const int city = int(argNumber(L, 2));
    const int person = int(argNumber(L, 3));
    if (SLStrategicQuestManager* q = quests()) q->onSkillUse(skill, city, person);
    return 0;
}

int setQuestStatus(lua_State* L)
{
    const std::string id = argString(L, 1);
    const bool fulfilled = argBoolean(L, 2);
    if (SLStrategicQuestManager* q = quests()) q->setQuestStatus(id, fulfilled);
    return 0;
}

int isQuestCompleted(lua_State* L)
{
    const std::string id = argString(L, 1);
    const bool fulfilled = argBoolean(L, 2);
    const SLStrategicQuestManager* q = quests();
    lua_pushboolean(L, q && q->isQuestCompleted(id, fulfilled));
    return 1;
}

int isQuestActive(lua_State* L)
{
    const std::string id = argString(L, 1);
    const SLStrategicQuestManager* q = quests();
    lua_pushboolean(L, q && q->isQuestActive(id));
    return 1;
}

int generateRandomQuest(lua_State* L)
{
    SLStrategicQuestManager* q = quests();
    lua_pushboolean(L, q && q->generateRandomQuest());
    return 1;
}

int setQuestsGlobalParam(lua_State* L)
{
    const std::string name = argString(L, 1);
    if (SLStrategicQuestManager* q = quests()) q->setGlobalParam(name, objectArg(L, 2));
    return 0;
}

int resetQuestsGlobalParam(lua_State* L)
{
    const std::string name = argString(L, 1);
    if (SLStrategicQuestManager* q = quests()) q->resetGlobalParam(name);
    return 0;
}

int getQuestsGlobalParam(lua_State* L)
{
    const std::string name = argString(L, 1);
    const SLStrategicQuestManager* q = quests();
    pushObject(L, q ? q->getGlobalParam(name) : LuaPlus::LuaObject());
    return 1;
}

int getQuestsGlobalParams(lua_State* L)
{
    SLStrategicQuestManager* q = quests();
    pushObject(L, q ? q->getGlobalParams() : LuaPlus::LuaObject());
    return 1;
}

int updateHistoricQuests(lua_State* L)
{
    SLStrategicQuestManager* q = quests();
    lua_pushboolean(L, q && q->updateHistoricQuests());
    return 1;
}

// Each function checks its arguments first: a wrong one raises "bad argument".
template <int (*Body)(lua_State*)>
int guarded(lua_State* L)
{
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return Body(state); }, nullptr);
}

// Names and bodies are paired by position with the array below, so a new function goes into the
// same place in both.
const char* const kQuestGlobalNames[] = {
    "sl_complete_quick_quest",
    "sl_complete_quest_dbg",
    "sl_set_quest_tmp_script_params",
    "sl_get_quest_tmp_script_params",
    "sl_set_active_quest_tmp_script_param",
    "sl_reset_active_quest_tmp_script_param",
    "sl_is_set_active_quest_tmp_script_param",
    "sl_active_quest_tmp_script_param_exists",
    "sl_quest_apply_wparam",
    "sl_quest_on_skill_use",
    "sl_set_quest_status",
    "sl_is_quest_completed",
    "sl_is_quest_active",
    "sl_generate_random_quest",
    "sl_set_quests_global_param",
    "sl_reset_quests_global_param",
    "sl_get_quests_global_param",
    "sl_get_quests_global_params",
    "sl_update_historic_quests",
};

lua_CFunction const kQuestGlobalBodies[] = {
    guarded<completeQuickQuest>,
    guarded<completeQuestDbg>,
    guarded<setQuestTmpScriptParams>,
    guarded<getQuestTmpScriptParams>,
    guarded<setActiveQuestTmpScriptParam>,
    guarded<resetActiveQuestTmpScriptParam>,
    guarded<isSetActiveQuestTmpScriptParam>,
    guarded<activeQuestTmpScriptParamExists>,
    guarded<questApplyWParam>,
    guarded<questOnSkillUse>,
    guarded<setQuestStatus>,
    guarded<isQuestCompleted>,
    guarded<isQuestActive>,
    guarded<generateRandomQuest>,
    guarded<setQuestsGlobalParam>,
    guarded<resetQuestsGlobalParam>,
    guarded<getQuestsGlobalParam>,
    guarded<getQuestsGlobalParams>,
    guarded<updateHistoricQuests>,
};

// Catches an entry missing from one array, but not two entries in a different order.
static_assert(std::size(kQuestGlobalNames) == std::size(kQuestGlobalBodies));

bool isNumber(const LuaPlus::LuaObject& value) { return value.isNumber(); }
// The fraction is cut off, so 2.9 counts as 2. Callers test isNumber first.
int counterOf(const LuaPlus::LuaObject& value) { return int(value.getNumber()); }

}  // namespace

// The script state must exist by now; without it nothing is registered and no error is given.
void SLStrategicQuestManager::registerLua()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    for (size_t i = 0; i < std::size(kQuestGlobalNames); ++i) scripts->registerFunction(kQuestGlobalNames[i], kQuestGlobalBodies[i]);
}

void SLStrategicQuestManager::unregisterLua()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return;
    // Scripts that keep a quest function cannot reach a manager that is gone.
    for (const char* name : kQuestGlobalNames) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

// --- global parameters

bool SLStrategicQuestManager::isGlobalParamSet(const std::string& name) const { return !getGlobalParam(name).isNil(); }

// A value set while there is no parameter table is silently dropped.
void SLStrategicQuestManager::setGlobalParam(const std::string& name, const LuaPlus::LuaObject& value)
{
    if (m_globalParams.isTable()) m_globalParams.setObject(name, value);
}

void SLStrategicQuestManager::resetGlobalParam(const std::string& name)
{
    if (m_globalParams.isTable()) m_globalParams.setNil(name);
}

LuaPlus::LuaObject SLStrategicQuestManager::getGlobalParam(const std::string& name) const { return m_globalParams.getByName(name); }

// Clears the string-keyed parameters and undoes what some of them did to the interface. Entries
// under other kinds of key are not in the snapshot and stay.
void SLStrategicQuestManager::resetGlobalParams()
{
    SLQuestsUiFace& ui = SLQuestsUiFace::get();
    for (const auto& [key, value] : stringEntries(m_globalParams)) {
        (void)value;
        // "flash_" is 6 characters long, so "flash_Army" switches off the lighting of "Army". The
        // size test leaves out a key that names no element.
        if (const size_t at = key.find("flash_"); at != std::string::npos && key.size() > 6) ui.setElementLighting(key.substr(6), false);
        // "gui_disable_" is 12 characters long, so "gui_disable_Map" enables "Map" again. A key
        // that also contains "Tech_" is removed below without enabling anything.
        if (key.find("gui_disable_") != std::string::npos && key.find("Tech_") == std::string::npos && key.size() > 12)
            ui.enableElement(key.substr(12));
        m_globalParams.setNil(key);
    }
    // Called once after the loop whatever the keys were, since no parameter is consulted for the
    // person flash.
    ui.stopPersonFlash();
}

// --- quest parameters

void SLStrategicQuestManager::setQuestTmpScriptParams(const std::string& id, const LuaPlus::LuaObject& params)
{
    if (SLQuest* quest = findQuest(id)) quest->ScriptParams = params;
}

LuaPlus::LuaObject SLStrategicQuestManager::getQuestTmpScriptParams(const std::string& id) const
{
    const SLQuest* quest = findQuest(id);
    return quest ? quest->ScriptParams : LuaPlus::LuaObject();
}

void SLStrategicQuestManager::setActiveQuestTmpScriptParam(const std::string& name, const std::string& value)
{
    // The active parameter is that of the first active quest, and only in the tutorial; at other
    // times the call is ignored without a message.
    if (!isTutorialMode() || m_active.empty() || !m_active.front()->ScriptParams.isTable()) return;
    m_active.front()->ScriptParams.setString(name, value);
}

void SLStrategicQuestManager::resetActiveQuestTmpScriptParam(const std::string& name)
{
    if (!isTutorialMode() || m_active.empty() || !m_active.front()->ScriptParams.isTable()) return;
    if (!m_active.front()->ScriptParams.getByName(name).isNil()) m_active.front()->ScriptParams.setNil(name);
}

bool SLStrategicQuestManager::isSetActiveQuestTmpScriptParam(const std::string& name) const
{
    if (!isTutorialMode() || m_active.empty()) return false;
    const LuaPlus::LuaObject value = m_active.front()->ScriptParams.getByName(name);
    if (value.isNil()) return false;
    // A string with characters in it is set only when it is exactly "true", so "false" and "1"
    // both count as not set. Anything else that is not nil counts as set, even the Lua boolean
    // false; activeQuestTmpScriptParamExists is the test for mere presence.
    if (value.isString() && !value.getString().empty()) return value.getString() == "true";
    return true;
}

bool SLStrategicQuestManager::activeQuestTmpScriptParamExists(const std::string& name) const
{
    if (!isTutorialMode() || m_active.empty()) return false;
    return !m_active.front()->ScriptParams.getByName(name).isNil();
}

void SLStrategicQuestManager::setQuestStatus(const std::string& id, bool fulfilled)
{
    // Only the status changes; the quest stays in its list. isQuestCompleted looks in the
    // completed list alone, so it does not report this quest until it has been moved there.
    if (SLQuest* quest = findQuest(id)) quest->Status = fulfilled ? qsFulfilled : qsFailed;
}

bool SLStrategicQuestManager::isQuestCompleted(const std::string& id, bool fulfilled) const
{
    const SLQuest* quest = findQuestInList(id, m_completed);
    // A completed quest that failed answers true for fulfilled = false and false for fulfilled =
    // true. One with any other status, such as skipped, answers false to both.
    return quest && quest->Status == (fulfilled ? qsFulfilled : qsFailed);
}

// Being in the active list is what counts here; the quest's status is not looked at.
bool SLStrategicQuestManager::isQuestActive(const std::string& id) const { return findQuestInList(id, m_active) != nullptr; }

std::wstring SLStrategicQuestManager::applyWParam(const std::wstring& text, const std::string& name, const std::wstring& value)
{
    PlaceholderMap map;
    map[StringToWString(name)] = value;
    return ReplacePlaceholders(text, map);
}

// --- event hooks: each walks the quests that were active when the event came, found again by id

void SLStrategicQuestManager::onSquadConstructed(const std::string& squadType, const std::string& cityName)
{
    const SLSquadManager* squads = SLSquadManager::getInstance();
    // The group is the broader type the squad template belongs to; it stays empty without a squad
    // manager, and then only the total below is counted.
    const std::string group = squads ? squads->getTypeOfTemplate(squadType) : std::string();
    // Ids are walked instead of the list because a condition's Lua may end or add quests, which
    // could leave an iterator into m_active invalid.
    for (const std::string& id : questIds(m_active)) {
        SLQuest* quest = findQuestInList(id, m_active);
        if (!quest || !quest->ScriptParams.isTable()) continue;
        LuaPlus::LuaObject t = quest->ScriptParams;
        const LuaPlus::LuaObject total = t.getByName("constructed_squads_count");
        // The total counts up, and does so before the city test, so squads from every city count:
        // 4 becomes 5, and the condition decides whether that is enough.
        if (isNumber(total)) {
            t.setNumber("constructed_squads_count", counterOf(total) + 1);
            if (quest->checkCondition()) {
                completeQuickQuest(id, true);
                return;
            }
        }
        const LuaPlus::LuaObject city = t.getByName("city");
        // A quest without a "city" string accepts any city.
        if (city.isString() && city.getString() != cityName) continue;
        if (group.empty()) continue;
        const LuaPlus::LuaObject byType = t.getByName(squadType);
        // This counter holds how many squads of the exact type are still wanted, so 3 becomes 2.
        // If the condition is not met yet, the same squad may also count for the group below.
        if (isNumber(byType)) {
            t.setNumber(squadType, counterOf(byType) - 1);
            if (quest->checkCondition()) {
                completeQuickQuest(id, true);
                return;
            }
        }
        const LuaPlus::LuaObject byGroup = t.getByName(group);
        if (isNumber(byGroup)) {
            // A group counter already at 0 takes nothing, and the squad is offered to the next
            // quest.
            if (counterOf(byGroup) <= 0) continue;
            t.setNumber(group, counterOf(byGroup) - 1);
            if (quest->checkCondition()) {
                // In the tutorial the quest is only marked as fulfilled and stays in the active
                // list; outside it, the quest is completed at once.
                if (isTutorialMode())
                    quest->Status = qsFulfilled;
                else
                    completeQuickQuest(id, true);
            }
            // One squad is charged to one group counter: if two quests each want 2 of the group,
            // the first drops to 1 and the second stays at 2.
            return;
        }
    }
}

void SLStrategicQuestManager::onConstructionCompleted(const std::string& itemName, const std::string& cityName,
                                                      const std::string& ownerKey)
{
    // The list can be walked directly here because no Lua runs before the quest that counts the
    // item is found, and the method returns right after that.
    for (const auto& quest : m_active) {
        LuaPlus::LuaObject t = quest->ScriptParams;
        if (!t.isTable()) continue;
        const LuaPlus::LuaObject city = t.getByName("city");
        const LuaPlus::LuaObject nation = t.getByName("nation");
        const LuaPlus::LuaObject count = t.getByName(itemName);
        // A missing "city" or "nation" string places no limit; one that is present must match
        // exactly.
        if (city.isString() && city.getString() != cityName) continue;
        if (nation.isString() && nation.getString() != ownerKey) continue;
        // A quest that does not track the item, or has its full number already, leaves it to the
        // next quest. A count of 1 becomes 0 below, and then the condition is tried.
        if (!isNumber(count) || counterOf(count) <= 0) continue;
        t.setNumber(itemName, counterOf(count) - 1);
        // Only this quest counts the item; the condition's Lua may change the list, so nothing more is walked.
        const std::string id = quest->getId();
        // The pointer and the id are taken before the Lua runs; afterwards the loop's reference
        // into the list may no longer be valid, so completion goes by id.
        SLQuest* counted = quest.get();
        if (counted->checkCondition()) completeQuickQuest(id, true);
        return;
    }
}

void SLStrategicQuestManager::onPersonRemoved(const LuaPlus::LuaObject& personObject, int playerId)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return;
    // Unlike a finished construction, one removed person can count for several quests, so the walk
    // does not stop at the first match.
    for (const std::string& id : questIds(m_active)) {
        SLQuest* quest = findQuestInList(id, m_active);
        if (!quest || !quest->ScriptParams.isTable()) continue;
        LuaPlus::LuaObject t = quest->ScriptParams;
        const LuaPlus::LuaObject func = t.getByName("check_func");
        // A quest takes part only if it has both a numeric counter and the name of a global Lua
        // function that decides which persons count.
        if (!isNumber(t.getByName("removed_persons_count")) || !func.isString()) continue;
        const LuaPlus::LuaObject check = scripts->getGlobal(func.getString());
        if (check.isNil()) continue;
        // The script function judges this person for this quest; any answer but true leaves the
        // counter alone. The text with its name is a label for the call.
        if (!ScriptMgr::CallLuaFunction(check, "check_func " + func.getString(), {personObject, playerId}).isTrue()) continue;
        // The check function may have ended the quest itself.
        quest = findQuestInList(id, m_active);
        if (!quest) continue;
        // The counter is read again from the quest, not through t: the check function may have
        // changed it or given the quest a new parameter table.
        const LuaPlus::LuaObject count = quest->ScriptParams.getByName("removed_persons_count");
        if (!isNumber(count) || counterOf(count) < 1) continue;
        quest->ScriptParams.setNumber("removed_persons_count", counterOf(count) - 1);
        if (quest->checkCondition()) completeQuickQuest(id, true);
    }
}

void SLStrategicQuestManager::onSkillUse(const std::string& skill, int targetCityId, int targetPersonId)
{
    for (const std::string& id : questIds(m_active)) {
        SLQuest* quest = findQuestInList(id, m_active);
        if (!quest || !quest->ScriptParams.isTable()) continue;
        LuaPlus::LuaObject t = quest->ScriptParams;
        const LuaPlus::LuaObject count = t.getByName(skill);
        // The skill's name is itself the counter's key. A missing counter or one below 1 leaves
        // the quest untouched, including its stored target.
        if (!isNumber(count) || counterOf(count) < 1) continue;
        t.setNumber(skill, counterOf(count) - 1);
        // The target is stored before the condition runs so that its Lua can read it. City 7 with
        // person -1 sets "target_city_id" to 7; city -1 with person 12 sets "target_person_id" to
        // 12. With both ids given the city wins, and with neither an earlier target stays.
        if (targetCityId >= 0)
            t.setNumber("target_city_id", targetCityId);
        else if (targetPersonId >= 0)
            t.setNumber("target_person_id", targetPersonId);
        if (quest->checkCondition()) completeQuickQuest(id, true);
    }
}

// --- the tutorial

void SLStrategicQuestManager::updateLighting()
{
    // The lighting itself is left to a Lua function, which is given only the id of the current
    // tutorial quest.
    if (!isTutorialMode() || m_active.empty()) return;
    ScriptMgr::CallLuaGlobal("sl_quests_update_gui_lighting", {m_active.front()->getId()});
}

void SLStrategicQuestManager::onGuiElementUsed(const std::string& name)
{
    if (!isTutorialMode() || m_active.empty()) {
        updateLighting();
        return;
    }
    // Comes before the early return below so that using an element always ends its own flashing,
    // even on a repeated use.
    setActiveQuestTmpScriptParam("flash_" + name, "false");
    // An element already marked as used stops here, so the chain of hints moves on once for each
    // element.
    if (activeQuestTmpScriptParamExists(name)) return;
    setActiveQuestTmpScriptParam(name, "");
    const LuaPlus::LuaObject params = m_active.front()->ScriptParams;
    // The loop writes new "flash_" keys into the very table it reads; walking a snapshot avoids
    // adding keys during lua_next, which Lua does not allow.
    for (const auto& [key, value] : stringEntries(params)) {
        if (!value.isString() || value.getString() != name || key.find("ge") == std::string::npos || key.size() < 3) continue;
        // Keys "ge1", "ge2" and so on give the order of the elements to use, with the number
        // starting at the third character. If "ge3" holds "Map" and "Map" was used, n is 3, "ge4"
        // is looked up, and the element it names gets its "flash_" flag set to "true".
        const int n = std::atoi(key.c_str() + 2);
        const LuaPlus::LuaObject next = params.getByName("ge" + std::to_string(n + 1));
        // The last element of the chain has no follower, so nothing new is lit after it.
        if (next.isString()) setActiveQuestTmpScriptParam("flash_" + next.getString(), "true");
    }
    // Runs after all flags are written, so the Lua function sees the used element off and the next
    // one on together.
    updateLighting();
}
