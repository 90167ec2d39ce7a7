/** @file Missions.h The playable missions and the campaigns they make up, from the game parameter table "Missions". */
#pragma once

#include <memory>
#include <string>
#include <vector>

/// One row of the table "Missions".
struct Mission {
    std::string id;            ///< the row's own name
    std::string scriptName;    ///< "ScriptName", or the map name (without ".mpa") when that is empty
    std::string mapName;       ///< "MapName" followed by ".mpa"
    std::string campaignName;  ///< empty for a stand-alone mission
    bool openByDefault = false;
};

/**
 * The mission records in table order, loaded from the game parameters on first use and kept
 * until cleared. A campaign is every mission carrying the same campaign name (compared
 * exactly), in table order; stand-alone missions (empty name) follow one another.
 *
 * Owns: the records. `currentMission` is the index of the mission being played, −1 for none.
 */
class MissionList {
public:
    /// The records, read from "Missions" when there are none yet (a missing table is logged and retried next time).
    const std::vector<std::unique_ptr<Mission>>& getMissions();
    /// The record at `index` (−1: the current mission); null outside the loaded records. Does not load.
    Mission* getMission(int index) const;
    /// Index of the next mission of the same campaign after `index` (−1: the current one); −1 when there is none.
    int getNextMissionInCampaign(int index) const;
    /// The first record whose script name equals `scriptName` exactly (loads the table when empty); null when none.
    Mission* findMissionByScript(const std::string& scriptName);
    /**
     * The battle a start-up's "mission" names (loads the table when empty): a whole number is the
     * table's index, counted from 0; any other text is a mission's id, then a mission's script name
     * (a trailing ".mpa" left off), then a map of the maps' folder by its file name (".mpa" added
     * when missing), so that a map made in the editor starts without a row of its own. `index` is
     * the mission's, −1 for a bare map. A text with a path, "..", or anything but letters, digits,
     * blanks, '_', '-' and '.' names nothing: a map outside the maps' folder is never opened.
     * Returns false when the text names nothing (`mapName` empty).
     */
    bool findStartMission(const std::string& text, int& index, std::string& mapName);
    void clear() { m_missions.clear(); }
    size_t size() const { return m_missions.size(); }

    int currentMission = -1;

private:
    std::vector<std::unique_ptr<Mission>> m_missions;
};
