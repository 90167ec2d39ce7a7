/*
 * Keeps the nation records by name and sorts the names of the unit templates into one list for
 * each nation. The records are replaced as a whole by each load, which makes record pointers
 * handed out earlier invalid. The unit lists are built from the stored units node at the first
 * request and are not touched by a later load.
 */
#include "units/nations/CNationsManager.h"

CNationsManager::CNationsManager(const AttrHolder& nations, const AttrHolder& units) : m_units(units) { load(nations); }

CNationsManager::~CNationsManager() = default;

void CNationsManager::load(const AttrHolder& nations)
{
    m_nations.clear();
    if (!nations) return;
    for (auto it = nations.begin(); it != nations.end(); ++it) {
        auto record = std::make_unique<NationRecord>();
        record->node = AttrHolder::fromAttribute(it->second);
        record->name = Attr::getStringValue(record->node.getStringAttribute("Nation", false), "");
        // A later entry of the same nation takes the place of the earlier one; a nameless one is dropped.
        if (!record->name.empty()) m_nations[record->name] = std::move(record);
    }
}

const NationRecord* CNationsManager::getNation(const std::string& name) const
{
    auto it = m_nations.find(name);
    return it == m_nations.end() ? nullptr : it->second.get();
}

// The order is that of the map, sorted by name, not that of the table. The pointers still belong
// to the manager.
void CNationsManager::getNations(std::vector<const NationRecord*>& out) const
{
    out.clear();
    for (const auto& entry : m_nations) out.push_back(entry.second.get());
}

void CNationsManager::getNationNames(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& entry : m_nations) out.push_back(entry.first);
}

void CNationsManager::buildUnitLists()
{
    // Made before the loop so that the map is not empty after the first build, even when no row
    // qualifies; getUnitNames takes an empty map as "not built yet". The same entry is what it
    // returns for an unknown nation.
    m_unitLists[""];
    for (auto it = m_units.begin(); m_units && it != m_units.end(); ++it) {
        const AttrHolder row = AttrHolder::fromAttribute(it->second);
        const std::string nation = Attr::getStringValue(row.getStringAttribute("Nation", false), "");
        const std::string type = Attr::getStringValue(row.getStringAttribute("TableType", false), "");
        if (!nation.empty() && type != "plane") m_unitLists[nation].push_back(it->first);
    }
}

// The reference stays valid while the manager lives, because lists are never removed and map
// entries don't move when others are added.
const std::vector<std::string>& CNationsManager::getUnitNames(const std::string& nation)
{
    if (m_unitLists.empty()) buildUnitLists();
    auto it = m_unitLists.find(nation);
    return it != m_unitLists.end() ? it->second : m_unitLists[""];
}
