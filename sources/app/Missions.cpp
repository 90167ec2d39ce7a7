/** @file Missions.cpp Reading the mission table and walking campaigns. */
#include "app/Missions.h"

#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "platform/Files.h"

namespace {

std::string stringOf(const OIP::IAttribute& row, const char* name)
{
    const OIP::IAttribute* child = row.findChild(name);
    return child && child->type() == OIP::TYPE_STRING ? std::string(child->valueText()) : std::string();
}

bool boolOf(const OIP::IAttribute& row, const char* name)
{
    const OIP::IAttribute* child = row.findChild(name);
    return child && child->type() == OIP::TYPE_BOOLEAN &&
           static_cast<const OIP::Attribute<OIP::TYPE_BOOLEAN>*>(child)->value != 0;
}

// Case matters, and the name needs something before the extension: "a.mpa" passes, ".mpa" alone
// does not.
bool endsWithMpa(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".mpa") == 0; }

} // namespace

const std::vector<std::unique_ptr<Mission>>& MissionList::getMissions()
{
    // A non-empty list is the only mark of being loaded, so a table without rows is looked up
    // again on each call.
    if (!m_missions.empty()) return m_missions;
    const OIP::IAttribute* table = GetGameParamSection("Missions");
    if (!table) return m_missions;
    for (uint32_t i = 0; i < table->childCount(); ++i) {
        const OIP::IAttribute* row = table->childAt(i);
        if (!row) continue;
        auto mission = std::make_unique<Mission>();
        mission->id = row->name().c_str();
        mission->mapName = stringOf(*row, "MapName");
        mission->scriptName = stringOf(*row, "ScriptName");
        mission->campaignName = stringOf(*row, "CampaignName");
        mission->openByDefault = boolOf(*row, "OpenByDefault");
        // Must run before the extension is added: a row with MapName "abc" and no ScriptName gets
        // script "abc" and map "abc.mpa".
        if (mission->scriptName.empty()) mission->scriptName = mission->mapName;
        mission->mapName += ".mpa";
        m_missions.push_back(std::move(mission));
    }
    return m_missions;
}

Mission* MissionList::getMission(int index) const
{
    if (index == -1) index = currentMission;
    if (index < 0 || size_t(index) >= m_missions.size()) return nullptr;
    return m_missions[size_t(index)].get();
}

int MissionList::getNextMissionInCampaign(int index) const
{
    // Resolved here as well because the loop below starts from this index, and getMission changes
    // only its own copy.
    if (index == -1) index = currentMission;
    // A stale current mission or a script's bad index names no record: no next mission either.
    const Mission* from = getMission(index);
    if (!from) return -1;
    // With campaigns A, B, A in rows 0 to 2, row 0 leads to 2 and row 2 to none.
    for (size_t i = size_t(index) + 1; i < m_missions.size(); ++i)
        if (m_missions[i]->campaignName == from->campaignName) return int(i);
    return -1;
}

Mission* MissionList::findMissionByScript(const std::string& scriptName)
{
    for (const auto& mission : getMissions())
        if (mission->scriptName == scriptName) return mission.get();
    return nullptr;
}

bool MissionList::findStartMission(const std::string& text, int& index, std::string& mapName)
{
    index = -1;
    mapName.clear();
    if (!plat::isPlainFileName(text)) return false;
    const auto& missions = getMissions();
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        // Digits only: the row of the table; a number past its end names nothing (not a map called "7").
        const unsigned long row = text.size() > 9 ? missions.size() : std::stoul(text);
        // Ten digits or more skip std::stoul, which could overflow, and take the table's size, so
        // they fail here. With 5 missions "04" picks row 4 and "5" nothing.
        if (row >= missions.size()) return false;
        index = int(row);
        mapName = missions[row]->mapName;
        return !mapName.empty();
    }
    const std::string base = endsWithMpa(text) ? text.substr(0, text.size() - 4) : text;
    // The whole table is tried by id first, so an id in a late row wins over a script name in an
    // earlier one.
    for (const bool byId : {true, false})
        for (size_t i = 0; i < missions.size(); ++i)
            if (byId ? missions[i]->id == text : missions[i]->scriptName == base) {
                index = int(i);
                mapName = missions[i]->mapName;
                return true;
            }
    // The index is still -1 here; true says only that the name has a usable form, the map file is
    // not looked for.
    mapName = base + ".mpa";
    return true;
}
