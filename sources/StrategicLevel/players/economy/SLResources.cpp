/** @file SLResources.cpp The resources record: windows, Lua tables, the parameter-file element and the save form. */
#include "StrategicLevel/players/economy/SLResources.h"

#include "app/shell/ShellText.h"
#include "core/attr/VariableValueProvider.h"
#include "core/attr/XmlValues.h"
#include "engine/script/ScriptManager.h"

#include <tinyxml.h>

namespace {

// Used by both save and load, so the two agree on the node name; renaming it would make load
// return false for saves already written.
const char* const kResourcesNode = "Resources";
// Joins the window values in save and splits them in load, so a change here would break reading of
// windows already stored.
const char* const kResourcesSeparator = "_";

/// The bound attribute keeps its value but no longer reads or writes the record.
void resourcesDetach(const AttrHolder& object, const char* key)
{
    // The lookup does not create the attribute, so a missing key is simply left alone.
    if (Attr::FloatPtr value = object.getFloatAttribute(key, false)) value->makeValueLocal();
}

void resourcesReadWindow(const AttrHolder& node, const char* key, std::vector<float>& window)
{
    window.clear();
    // An absent attribute is parsed as empty text; with the clear above, no increases from before
    // the load survive.
    const Attr::StringPtr text = node.getStringAttribute(key, false);
    shelltext::ParseFloats(text ? text->getValue() : std::string(), window, kResourcesSeparator);
}

}  // namespace

// Clamps only the two amounts; the entries of the windows are left as they are.
void SLResources::clampToZero()
{
    if (Industry < 0.0f) Industry = 0.0f;
    if (Science < 0.0f) Science = 0.0f;
}

// Names must match exactly. A negative amount is subtracted and may take a resource below 0 until
// clampToZero runs; the windows are not touched.
void SLResources::addByName(const std::string& name, float amount)
{
    if (name == "Industry") Industry += amount;
    else if (name == "Education") Science += amount;
}

float SLResources::sumWindow(const std::vector<float>& window)
{
    float sum = 0.0f;
    for (float value : window) sum += value;
    return sum;
}

// Trims before appending, so exactly seven remain even when a save supplied more: with nine
// values, three are erased from the front and the new one becomes the seventh.
void SLResources::pushToWindow(std::vector<float>& window, float value)
{
    while (window.size() >= kWindow) window.erase(window.begin());
    window.push_back(value);
}

LuaPlus::LuaObject SLResources::toLuaTable() const
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return LuaPlus::LuaObject();
    LuaPlus::LuaObject table = scripts->createTableObject();
    table.setNumber("Industry", Industry);
    table.setNumber("Science", Science);
    return table;
}

SLResources SLResources::fromLuaTable(const SLResources& fallback, const LuaPlus::LuaObject& table)
{
    // Starting from a copy also carries over the fallback's two windows, which the table does not
    // hold. Each amount is replaced on its own: fallback {5, 3} with a table {Industry = 8} gives
    // {8, 3}.
    SLResources result = fallback;
    if (!table.isTable()) return result;
    const LuaPlus::LuaObject industry = table.getByName("Industry");
    const LuaPlus::LuaObject science = table.getByName("Science");
    if (industry.isNumber()) result.Industry = float(industry.getNumber());
    if (science.isNumber()) result.Science = float(science.getNumber());
    return result;
}

// A null element leaves the record untouched, while an element without the children sets both
// amounts to 0. The windows keep their values in either case.
bool SLResources::loadFromXml(const TiXmlElement* element)
{
    if (!element) return false;
    Industry = float(LoadNumberFromXml(element, "Industry", 0.0));
    Science = float(LoadNumberFromXml(element, "Science", 0.0));
    return true;
}

void SLResources::bindAttributes(const AttrHolder& object, bool loading)
{
    Attr::bindVariable(object, "Industry", &Industry, loading);
    Attr::bindVariable(object, "Science", &Science, loading);
}

void SLResources::save(const AttrHolder& object) const
{
    const AttrHolder node = object.getObjectAttribute(kResourcesNode, true);
    // The save tree outlives the record often enough (it is written out later): bound, then detached.
    SLResources copy = *this;
    // Binding needs writable fields, which a const record cannot give, so the attributes are bound
    // to the local copy. They must be detached before this method returns, or they would point at
    // a dead object.
    copy.bindAttributes(node, false);
    resourcesDetach(node, "Industry");
    resourcesDetach(node, "Science");
    node.getStringAttribute("IndustryWeeklyIncrease", true)->setValue(shelltext::JoinFloats(IndustryWeeklyIncrease, kResourcesSeparator));
    node.getStringAttribute("ScienceWeeklyIncrease", true)->setValue(shelltext::JoinFloats(ScienceWeeklyIncrease, kResourcesSeparator));
}

bool SLResources::load(const AttrHolder& object)
{
    const AttrHolder node = object.getObjectAttribute(kResourcesNode, false);
    if (!node) return false;
    // Binding in loading mode copies the stored amounts in first; detaching afterwards keeps later
    // changes of the record out of the loaded tree.
    bindAttributes(node, true);
    resourcesDetach(node, "Industry");
    resourcesDetach(node, "Science");
    resourcesReadWindow(node, "IndustryWeeklyIncrease", IndustryWeeklyIncrease);
    resourcesReadWindow(node, "ScienceWeeklyIncrease", ScienceWeeklyIncrease);
    return true;
}
