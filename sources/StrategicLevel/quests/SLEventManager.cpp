/** @file SLEventManager.cpp The historical messages: the chosen table, the day, the save. */
#include "StrategicLevel/quests/SLEventManager.h"

#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/quests/SLQuest.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "gui/game/SLQuestManager.h"

#include <lua.hpp>

#include <algorithm>

namespace {

// Keeps a date-ordered list of messages and looks only at the front one on each update: it waits,
// is dropped, or is taken out and shown. Scripts fill the list through two Lua globals, registered
// in the constructor and set to nil in the destructor. setEvents builds the list from a parameter
// table and remembers the table's name; the text stays in the table and is looked up by row name
// when a message is due. A save therefore needs only names, and load rebuilds the list through the
// same row reader as setEvents.
int setEventsBody(lua_State* L)
{
    const std::string table = ScriptMgr::detail::argString(L, 1);
    SLEventManager* events = SLEventManager::getInstance();
    lua_pushboolean(L, events && events->setEvents(table));
    return 1;
}

int setCheckDateBody(lua_State* L)
{
    const bool on = ScriptMgr::detail::argBoolean(L, 1);
    if (SLEventManager* events = SLEventManager::getInstance()) events->setCheckDateEnabled(on);
    return 0;
}

// The body is a template argument rather than a captured value, so the lambda captures nothing and
// each body gets its own plain function to register.
template <int (*Body)(lua_State*)>
int guardedEvents(lua_State* L)
{
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return Body(state); }, nullptr);
}

const char* const kEventGlobals[] = {"sl_set_events", "sl_set_events_check_date_enabled"};

}  // namespace

SLEventManager::SLEventManager(const OIP::IAttribute* params) : m_params(params)
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance(); scripts && scripts->getState()) {
        scripts->registerFunction(kEventGlobals[0], guardedEvents<setEventsBody>);
        scripts->registerFunction(kEventGlobals[1], guardedEvents<setCheckDateBody>);
    }
}

SLEventManager::~SLEventManager()
{
    clear();
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (lua_State* L = scripts ? scripts->getState() : nullptr)
        for (const char* name : kEventGlobals) {
            // A raw set writes the nil straight into the globals table, without running any
            // metamethod scripts may have put on it.
            lua_pushstring(L, name);
            lua_pushnil(L);
            lua_rawset(L, LUA_GLOBALSINDEX);
        }
}

bool SLEventManager::setEvents(const std::string& tableName)
{
    // An unknown table name returns before anything changes, so the pending messages and the
    // remembered table name stay as they were.
    const OIP::IAttribute* table = m_params ? m_params->findChild(tableName.c_str()) : nullptr;
    if (!table) return false;
    TableName = tableName;
    for (uint32_t i = 0; i < table->childCount(); ++i) addEventFromNode(table->childAt(i));
    // The sort is stable, so rows with the same date keep their order in the table. update relies
    // on the earliest date being in front.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const auto& a, const auto& b) { return GameDate::compare(a->date, b->date) < 0; });
    return true;
}

bool SLEventManager::addEventFromNode(const OIP::IAttribute* child)
{
    if (!child) return false;
    const std::string date = slquests::EntryString(child, "Date");
    // A row without a string "Date" is left out; the callers ignore the result and go on with the
    // next row.
    if (date.empty()) return false;
    auto event = std::make_unique<SLHistoricalEvent>();
    event->name = child->name().c_str();
    event->date = GameDate::parse(date, "%d.%d.%d");
    m_events.push_back(std::move(event));
    return true;
}

std::string SLEventManager::getDesc(const std::string& name) const
{
    const OIP::IAttribute* table = m_params ? m_params->findChild(TableName.c_str()) : nullptr;
    return slquests::EntryString(table ? table->findChild(name.c_str()) : nullptr, "Desc");
}

void SLEventManager::update(const GameDate& today)
{
    const SLQuestManager* quests = SLQuestManager::getInstance();
    if (m_events.empty() || (quests && quests->isTutorialMode())) return;
    const SLHistoricalEvent& first = *m_events.front();
    // With a front date of 5 March, a call on 4 March leaves the message waiting, one on 5 March
    // goes on to show it, and one on 6 March erases it. Both early cases return, so a call removes
    // at most one message. With the check off, the front message is taken whatever its date.
    if (m_checkDate && GameDate::compare(first.date, today) != 0) {
        if (GameDate::isLater(today, first.date)) m_events.erase(m_events.begin());
        return;
    }
    // The text is copied out now because first refers to the object that the erase below destroys.
    const std::string desc = getDesc(first.name);
    if (desc.empty()) return;
    // Out of the list before the box opens: whatever the box starts cannot show it twice.
    m_events.erase(m_events.begin());
    // The message is already spent here: with the option off it is gone without being shown.
    if (CStrategicLevel::isGameplayOptionChecked("OptionsGameplay_HistoricalMessages_Check"))
        SLQuestsUiFace::get().showSmallBox(GetString("IDS_HistoricalEvent"), GetRecordTitle(desc), GetRecordText(desc), L"",
                                           "sl_msg_box_small_background_history");
}

void SLEventManager::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLEventManager", true);
    node.getBoolAttribute("IsEnabled", true)->setValue(IsEnabled);
    node.getStringAttribute("TableName", true)->setValue(TableName);
    if (m_events.empty()) return;
    std::string names;
    // Names are joined with blanks and load splits at blanks, so a row name must not contain one.
    for (const auto& event : m_events) names += event->name + " ";
    node.getStringAttribute("Events", true)->setValue(names);
}

bool SLEventManager::load(const AttrHolder& parent)
{
    clear();
    const AttrHolder node = parent ? parent.getObjectAttribute("SLEventManager", false) : AttrHolder();
    if (!node) return false;
    // Every save has the switch and the table's name: a part without them is a damaged save. A message the table
    // no longer has is passed over.
    const Attr::BoolPtr enabled = node.getBoolAttribute("IsEnabled", false);
    const Attr::StringPtr tableName = node.getStringAttribute("TableName", false);
    if (!enabled || !tableName) {
        OCC::LogStream::writeLine("ERROR", "SLEventManager::load: the save's chronicle has no switch or no table");
        return false;
    }
    IsEnabled = enabled->getValue();
    TableName = tableName->getValue();
    const std::string names = Attr::getStringValue(node.getStringAttribute("Events", false), "");
    if (names.empty()) return true;
    const OIP::IAttribute* table = m_params ? m_params->findChild(TableName.c_str()) : nullptr;
    if (!table) return true;
    // The names were saved in list order, which is date order, so no new sort is made; the dates
    // are read from the table again.
    for (const std::string& name : SplitString(names, " ")) addEventFromNode(table->findChild(name.c_str()));
    return true;
}
