/** @file SLBonusEventsManager.cpp The bonus events: the table, the day, the box and the bonus, the save. */
#include "StrategicLevel/quests/SLBonusEventsManager.h"

#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/quests/SLQuest.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "gui/game/SLQuestManager.h"

#include <lua.hpp>

#include <algorithm>
#include <set>

namespace {

// Keeps a list of pending events sorted by begin date, where being in the list is the only mark of
// "not done yet". The constructor fills it from the parameter table, and the daily update takes
// events out, either because their window has passed or because they fire. Saving writes the keys
// still listed, and loading rebuilds the list from the table before filtering it by those keys.
// Events point into the parameter tree, which therefore has to outlive the manager. Scripts query
// the same list through a global Lua function that lives as long as the manager.
int bonusEventIsDone(lua_State* L)
{
    const std::string key = ScriptMgr::detail::argString(L, 1);
    const SLBonusEventsManager* events = SLBonusEventsManager::getInstance();
    lua_pushboolean(L, !(events && events->isPending(key)));
    return 1;
}

int guardedBonusEventIsDone(lua_State* L)
{
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return bonusEventIsDone(state); }, nullptr);
}

bool tutorialRuns()
{
    const SLQuestManager* quests = SLQuestManager::getInstance();
    return quests && quests->isTutorialMode();
}

GameDate dateOf(const std::string& text)
{
    GameDate date(0, 1, 1);
    date.parseByPattern(text, "yyyy.mm.dd");
    return date;
}

}  // namespace

std::string SLBonusEvent::key() const { return node ? std::string(node->name().c_str()) : std::string(); }

SLBonusEventsManager::SLBonusEventsManager(const OIP::IAttribute* params, const std::string& ownerKey)
    : m_params(params), m_ownerKey(ownerKey)
{
    loadTable();
    // Registration happens only here, so the script state has to exist before this object is
    // built.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance(); scripts && scripts->getState())
        scripts->registerFunction("sl_bonus_event_is_done", guardedBonusEventIsDone);
}

SLBonusEventsManager::~SLBonusEventsManager()
{
    clear();
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // The key and nil are both popped by lua_rawset, so the stack stays balanced while the global
    // is removed.
    if (lua_State* L = scripts ? scripts->getState() : nullptr) {
        lua_pushstring(L, "sl_bonus_event_is_done");
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

void SLBonusEventsManager::loadTable()
{
    const OIP::IAttribute* table = m_params ? m_params->findChild("BonusEvents") : nullptr;
    for (uint32_t i = 0; table && i < table->childCount(); ++i) {
        const OIP::IAttribute* row = table->childAt(i);
        const std::string name = row->name().c_str();
        // Exactly one "_": "<nation>_<event>". Empty pieces count, so "A__b" and "_b" are no event.
        const size_t at = name.find('_');
        if (at == std::string::npos || name.find('_', at + 1) != std::string::npos) continue;
        // The whole part before the "_" has to match: for owner "Rome", "Rome_Fire" is kept and
        // "Romeo_Fire" is not.
        if (name.substr(0, at) != m_ownerKey) continue;
        auto event = std::make_unique<SLBonusEvent>();
        event->node = row;
        event->BeginDate = dateOf(slquests::EntryString(row, "BeginDate"));
        event->EndDate = dateOf(slquests::EntryString(row, "EndDate"));
        // Params are filled into the condition once, here; the description and bonus get theirs
        // only when the event fires.
        event->Condition = FormatWithArguments(slquests::EntryString(row, "Condition"), slquests::EntryString(row, "Params"));
        m_events.push_back(std::move(event));
    }
    // The update relies on this order to stop early. The stable sort keeps table order for equal
    // begin dates, which decides which of them is tried first.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const auto& a, const auto& b) { return GameDate::compare(a->BeginDate, b->BeginDate) < 0; });
}

bool SLBonusEventsManager::isPending(const std::string& key) const
{
    for (const auto& event : m_events)
        if (event->key() == key) return true;
    // Fired, expired and unknown keys all look alike here, so the Lua function answers true for a
    // misspelt key too.
    return false;
}

void SLBonusEventsManager::update()
{
    PROFILE_SCOPE("SLBonusEventsManager::update");
    if (m_events.empty() || tutorialRuns()) return;
    const CStrategicLevel* level = CStrategicLevel::getInstance();
    const GameDate today = level ? level->getCurrentDate() : GameDate(0, 1, 1);
    const bool option = CStrategicLevel::isGameplayOptionChecked("OptionsGameplay_HistoricalEvents_Check");
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // The walk is over the keys: a condition's script may reach this manager (through a save's load, say).
    std::vector<std::string> keys;
    for (const auto& event : m_events) keys.push_back(event->key());
    for (const std::string& key : keys) {
        auto it = std::find_if(m_events.begin(), m_events.end(), [&](const auto& e) { return e->key() == key; });
        if (it == m_events.end()) continue;
        SLBonusEvent& event = **it;
        // Later entries begin no earlier, so the first future event ends the walk. Both bounds are
        // inclusive: a window from the 5th to the 7th covers those three days and is dropped on
        // the 8th.
        if (GameDate::compare(today, event.BeginDate) < 0) return;
        if (GameDate::compare(today, event.EndDate) > 0) {
            m_events.erase(it);
            continue;
        }
        // Tested after the expiry check, so events still run out while the option is off.
        if (!option) continue;
        // An empty condition is due at once; any other needs the script manager and otherwise
        // stays pending.
        bool due = event.Condition.empty();
        if (!due && scripts) {
            // The condition becomes a function body, so its text has to use "return", as in
            // "return x > 3", to yield a value.
            scripts->doString("sl_bonus_event_check_condition = function() " + event.Condition + " end");
            due = ScriptMgr::CallLuaGlobal("sl_bonus_event_check_condition").isTrue();
        }
        if (!due) continue;
        // Taken out before it runs: its bonus script sees it done.
        it = std::find_if(m_events.begin(), m_events.end(), [&](const auto& e) { return e->key() == key; });
        // The script may have rebuilt the list, leaving the earlier iterator and reference
        // dangling, hence the second search by key.
        if (it == m_events.end()) return;
        // Ownership moves to a local so that the event outlives its erased slot while it fires.
        std::unique_ptr<SLBonusEvent> fired = std::move(*it);
        m_events.erase(it);
        fire(*fired);
        return;
    }
}

void SLBonusEventsManager::fire(const SLBonusEvent& event)
{
    const std::string desc = slquests::EntryString(event.node, "Desc");
    // Without a description neither the box nor the bonus runs, yet the event is already off the
    // list and counts as done.
    if (desc.empty()) return;
    const std::string params = slquests::EntryString(event.node, "Params");
    const std::wstring body = FormatWithArguments(GetRecordText(desc), params);
    const std::wstring attributes = StringToWString(slquests::EntryString(event.node, "DescAttrs"));
    SLQuestsUiFace::get().showSmallBox(GetString("IDS_BonusEvent"), GetRecordTitle(desc), body, attributes,
                                       "sl_msg_box_small_background_bonus");
    // The box is requested before the bonus script runs, with the same Params filled into both
    // texts.
    slquests::RunChunk(FormatWithArguments(slquests::EntryString(event.node, "Bonus"), params));
}

void SLBonusEventsManager::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLBonusEventsManager", true);
    std::string keys;
    // Each key is followed by "|", so two pending events give "Rome_A|Rome_B|".
    for (const auto& event : m_events) keys += event->key() + "|";
    node.getStringAttribute("Events", true)->setValue(keys);
}

bool SLBonusEventsManager::load(const AttrHolder& parent)
{
    clear();
    // The full table is loaded before the save is looked at, so a false return leaves every event
    // of this owner pending.
    loadTable();
    const AttrHolder node = parent ? parent.getObjectAttribute("SLBonusEventsManager", false) : AttrHolder();
    if (!node) return false;
    // Every save lists the events still waiting: a part without the list is a damaged save. An event the story no
    // longer has is passed over.
    const Attr::StringPtr list = node.getStringAttribute("Events", false);
    if (!list) {
        OCC::LogStream::writeLine("ERROR", "SLBonusEventsManager::load: the save has no list of the waiting events");
        return false;
    }
    const std::string keys = list->getValue();
    if (keys.empty()) return true;
    const std::vector<std::string> pieces = SplitString(keys, "|");
    const std::set<std::string> kept(pieces.begin(), pieces.end());
    // Filtering keeps the begin-date order. A table event whose key is not in the list is removed
    // and so counts as done, and an empty piece matches nothing because each key contains a "_".
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(), [&](const auto& e) { return !kept.count(e->key()); }),
                   m_events.end());
    return true;
}
