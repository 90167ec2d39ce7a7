/** @file SLGameObject.cpp Skills influences and their save tree; the military base's panel release. */
#include "StrategicLevel/map/objects/SLGameObject.h"

#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"

#include <cstdlib>

namespace {

// Without a script manager the result is an empty LuaObject and no table, which is why store tests
// isTable before it writes the parameters.
LuaPlus::LuaObject newTable()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    return scripts ? scripts->createTableObject() : LuaPlus::LuaObject();
}

// A whole decimal number (sign allowed); false for anything else.
bool parseIndex(const std::string& text, long& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    // The text must be used up to its end: "12" passes, "12x" and a lone "+" do not. A number too
    // large for long is held at the limit of the type, so the caller's range check still refuses
    // it.
    out = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

}  // namespace

// Name and both keys together identify an influence. Adding one that exists keeps it with its
// parameters, and removing one that does not exist does nothing.
void SLGameObject::addSkillInfluence(const std::string& name, int firstKey, int secondKey, bool add)
{
    for (auto it = m_influences.begin(); it != m_influences.end(); ++it) {
        if (it->name == name && it->firstKey == firstKey && it->secondKey == secondKey) {
            // The erase makes the iterator invalid, so the method must leave the loop right after
            // it.
            if (!add) m_influences.erase(it);
            return;
        }
    }
    if (!add) return;
    // The underscore separates the parts of the stored Id. A name such as "a_b" would be split by
    // load into the name "a" and a wrong first key.
    if (name.find('_') != std::string::npos) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "SLGameObject::addSkillInfluence: the name \"" << name << "\" holds \"_\" and is refused";
        OCC::LogStream::endl(log);
        return;
    }
    m_influences.push_back({name, firstKey, secondKey, newTable()});
}

bool SLGameObject::hasSkillInfluence(const std::string& name, int firstKey, int secondKey) const
{
    return const_cast<SLGameObject*>(this)->findSkillInfluence(name, firstKey, secondKey) != nullptr;
}

bool SLGameObject::hasSkillInfluence(const std::string& name) const
{
    for (const SLSkillInfluence& influence : m_influences)
        if (influence.name == name) return true;
    return false;
}

// The pointer leads into the vector, so adding or removing an influence, or a load, can make it
// invalid.
SLSkillInfluence* SLGameObject::findSkillInfluence(const std::string& name, int firstKey, int secondKey)
{
    for (SLSkillInfluence& influence : m_influences)
        if (influence.name == name && influence.firstKey == firstKey && influence.secondKey == secondKey) return &influence;
    return nullptr;
}

LuaPlus::LuaObject SLGameObject::getSkillInfluenceParams(const std::string& name, int firstKey, int secondKey)
{
    SLSkillInfluence* influence = findSkillInfluence(name, firstKey, secondKey);
    // For an unknown influence the caller gets a fresh table that belongs to nothing, so values
    // written to it are lost unless the influence is added and the table set.
    return influence ? influence->params : newTable();
}

void SLGameObject::setSkillInfluenceParams(const std::string& name, int firstKey, int secondKey, const LuaPlus::LuaObject& table)
{
    if (SLSkillInfluence* influence = findSkillInfluence(name, firstKey, secondKey)) influence->params = table;
}

// Each influence becomes a child named by its position, with an Id such as "name_3_7" and its
// parameters. With no influences no list is written, and load takes a missing list as an empty
// set.
void SLGameObject::store(const AttrHolder& node) const
{
    if (m_influences.empty()) return;
    const AttrHolder list = node.getObjectAttribute("SkillsInfluences", true);
    for (size_t i = 0; i < m_influences.size(); ++i) {
        const SLSkillInfluence& influence = m_influences[i];
        const AttrHolder record = list.getObjectAttribute(std::to_string(i), true);
        if (Attr::StringPtr id = record.getStringAttribute("Id", true))
            id->setValue(influence.name + "_" + std::to_string(influence.firstKey) + "_" + std::to_string(influence.secondKey));
        if (influence.params.isTable()) record.addAttribute(luaconv::LuaTableToAttribute(influence.params, "Params").asAttribute());
    }
}

bool SLGameObject::load(const AttrHolder& node)
{
    m_influences.clear();
    const AttrHolder list = node.getObjectAttribute("SkillsInfluences", false);
    if (!list) return true;
    const long count = list.getAttributeCount();
    // All slots are made before the records are read, so each record lands at its stored position
    // even if the tree hands out "10" before "2".
    m_influences.resize(size_t(count));
    // Each slot gets its table first, because a record without "Params" must still have one and
    // AttributeToLuaTable fills an existing table.
    for (SLSkillInfluence& influence : m_influences) influence.params = newTable();
    for (const auto& [childName, child] : list) {
        long index = -1;
        const AttrHolder record = AttrHolder::fromAttribute(child);
        // A tree not written by store may hold other names: those children are skipped.
        if (!record || !parseIndex(childName, index) || index < 0 || index >= count) continue;
        SLSkillInfluence& influence = m_influences[size_t(index)];
        const std::string id = Attr::getStringValue(record.getStringAttribute("Id", false), "");
        if (id.empty()) continue;
        const std::vector<std::string> pieces = SplitString(id, "_");
        if (pieces.empty()) continue;
        influence.name = pieces[0];
        // "name_3_7" gives the keys 3 and 7, and "name_3" gives 3 and -1. The second key is taken
        // only from exactly three pieces.
        influence.firstKey = pieces.size() > 1 ? std::atoi(pieces[1].c_str()) : -1;
        influence.secondKey = pieces.size() == 3 ? std::atoi(pieces[2].c_str()) : -1;
        if (const AttrHolder params = record.getObjectAttribute("Params", false)) luaconv::AttributeToLuaTable(params, influence.params);
    }
    return true;
}

AbstractCommand* SLGameObject::findTimer(const std::string&, int) const { return nullptr; }

SLMilitaryObject::~SLMilitaryObject()
{
    // The panel is given back through its manager, and only while that manager still exists, since
    // this object may outlive it.
    if (m_infoPanel)
        if (SLFishInfoPanelManager* panels = SLFishInfoPanelManager::getInstance()) panels->removeInfo(m_infoPanel);
}
