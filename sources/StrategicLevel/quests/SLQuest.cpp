/** @file SLQuest.cpp The quest objects: construction from their entry, the condition, the day, the save form. */
#include "StrategicLevel/quests/SLQuest.h"

#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptManager.h"

#include <cstring>

namespace slquests {

// Builds a quest from its data entry, judges its completion by running Lua text, counts its days
// down and moves its state to and from a save. The constructor prepares the condition text once;
// dailyUpdate and outside callers then test it through checkCondition, which runs the text and
// calls the function it defines. store and load share serialize, so the packed fields and their
// order are written down in one place. The entry itself is not saved: a quest must be constructed
// from its entry before load fills in what changed.
std::string EntryString(const OIP::IAttribute* entry, const char* name)
{
    const OIP::IAttribute* child = entry ? entry->findChild(name) : nullptr;
    return child && child->type() == OIP::TYPE_STRING ? std::string(child->valueText()) : std::string();
}

std::string ApplyParams(const std::string& text, const OIP::IAttribute* entry)
{
    if (text.empty()) return text;
    return FormatWithArguments(text, EntryString(entry, "Params"));
}

void RunChunk(const std::string& text)
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->doString(text);
}

// The text does not answer the condition itself, it only defines the function that will. Without a
// script manager the result is a default object.
LuaPlus::LuaObject RunConditionChunk(const std::string& text)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return LuaPlus::LuaObject();
    // Every condition text shares one global name; the one left by another quest's text must not
    // judge a text that forgot to define it.
    scripts->getGlobals().setNil("sl_quests_check_condition");
    scripts->doString(text);
    return scripts->getGlobal("sl_quests_check_condition");
}


}  // namespace slquests

namespace {

LuaPlus::LuaObject newTable()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    return scripts ? scripts->createTableObject() : LuaPlus::LuaObject();
}

}  // namespace

// m_description is set before the body runs because resetTime reads the days from it. The date 0,
// 1, 1 is a placeholder until a real end date is set or loaded.
SLQuest::SLQuest(const OIP::IAttribute* description) : EndDate(0, 1, 1), m_description(description)
{
    resetTime();
    m_condition = slquests::ApplyParams(slquests::EntryString(description, "Conditions"), description);
    ScriptParams = newTable();
}

std::string SLQuest::getId() const { return m_description ? std::string(m_description->name().c_str()) : std::string(); }

std::string SLQuest::getParam(const std::string& name) const { return slquests::EntryString(m_description, name.c_str()); }

bool SLQuest::isQuick() const { return slparams::getBool(m_description, "IsQuick", false); }

// The kind is told by the same class name the save records, so renaming one means changing both
// places. None of these three tests may be called from the base constructor, where getClassName is
// still pure virtual.
bool SLQuest::isTutorial() const { return std::strcmp(getClassName(), "SLTutorialQuest") == 0; }
bool SLQuest::isRandom() const { return std::strcmp(getClassName(), "SLRandomQuest") == 0; }
bool SLQuest::isHistoric() const { return std::strcmp(getClassName(), "SLHistoricQuest") == 0; }

void SLQuest::resetTime() { Time = slparams::getInt(m_description, "Time", 10); }

void SLQuest::resetScriptParams() { ScriptParams = newTable(); }

// Running the text leaves a fresh function in the global, and the call below then finds it by
// name. The text is run again at each check, so it can define the function anew from the current
// game state.
bool SLQuest::checkCondition()
{
    if (m_condition.empty()) return true;
    if (slquests::RunConditionChunk(m_condition).isNil()) return false;
    // A condition that fails is reported by the call and is not met: the quest goes on.
    return ScriptMgr::CallLuaGlobal("sl_quests_check_condition").isTrue();
}

bool SLQuest::dailyUpdate()
{
    bool met = false;
    // A quick quest outside the tutorial is not judged here; it only runs out of days and is
    // completed from elsewhere. Tutorial quests are judged even when quick.
    if (!isQuick() || isTutorial()) {
        met = checkCondition();
        // The condition comes before the day count, so a quest met on its last day is fulfilled,
        // not failed.
        if (met && Status == qsActive) {
            Status = qsFulfilled;
            return false;
        }
    }
    // Tutorial quests have no time limit. For the others, Time 2 becomes 1 on the first call and
    // the quest goes on; the second call makes it 0 and the quest fails.
    if (!isTutorial()) {
        --Time;
        if (Time <= 0) {
            Status = qsFailed;
            return false;
        }
    }
    // A met condition gets this far only when the status was not active; the quest then counts as
    // ended and its status is left alone.
    return !met;
}

void SLQuest::serialize(const AttrHolder& node, bool loading)
{
    if (!node) return;
    // The order of the add calls is the layout of the packed record. A new field belongs at the
    // end, or existing records would be read into the wrong fields.
    RecordFields fields = RecordFields().add("Time", Time).add("Status", Status);
    if (!loading) {
        node.getBinaryAttribute("SLQuest", true)->setValue(fields.pack());
        return;
    }
    const Attr::AttributePtr& packed = node.getAttribute("SLQuest");
    if (packed && packed->getType() == Attr::TYPE_BINARY) {
        // Only what the record holds is read: a short record leaves the rest as it was.
        const int read = fields.unpack(node.getBinaryAttribute("SLQuest", false)->getValue());
        if (read < 0)
            OCC::LogStream::writeLine("ERROR", "SLQuest::load: the record of \"" + getId() + "\" is damaged; the quest keeps its state");
        else if (size_t(read) < fields.size())
            OCC::LogStream::writeLine("ERROR", "SLQuest::load: the record of \"" + getId() + "\" holds " + std::to_string(read) +
                                                   " of its " + std::to_string(fields.size()) + " fields; the rest keep their values");
        return;
    }
    // The named form: a field without its key loads as 0.
    Time = 0, Status = 0;
    fields.readKeyed(node);
}

void SLQuest::store(const AttrHolder& node) const
{
    if (!node) return;
    // Saving only packs the fields and changes none of them, which is what makes casting const
    // away acceptable here.
    const_cast<SLQuest*>(this)->serialize(node, false);
    node.getStringAttribute("Type", true)->setValue(getClassName());
    node.getStringAttribute("Id", true)->setValue(getId());
    EndDate.toString(node.getStringAttribute("EndDate", true));
    node.addAttribute(luaconv::LuaTableToAttribute(ScriptParams, "ScriptParams").asAttribute());
}

bool SLQuest::load(const AttrHolder& node)
{
    if (!node) return false;
    serialize(node, true);
    EndDate.fromString(node.getStringAttribute("EndDate", false));
    // Without saved parameters the quest keeps the empty table from its constructor.
    const AttrHolder params = node.getObjectAttribute("ScriptParams", false);
    if (params) luaconv::AttributeToLuaTable(params, ScriptParams);
    return true;
}

SLHistoricQuest::SLHistoricQuest(const OIP::IAttribute* description) : SLQuest(description)
{
    const std::string text = slquests::EntryString(description, "Date");
    Date = GameDate(0, 1, 1);
    // Ten is the length of the full form with leading zeros: "1936.03.05" passes, while "1936.3.5"
    // has eight characters and is warned about.
    if (text.size() < 10)
        OCC::LogStream::writeLine("WARNING", "SLHistoricQuest: the date \"" + text + "\" of \"" + getId() +
                                                 "\" is not of the form yyyy.mm.dd; the parts it lacks stay year 0, 1 January");
    Date.parseByPattern(text, "yyyy.mm.dd");
}
