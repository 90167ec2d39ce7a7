/** @file MissionScript.h The mission script host: the mission's Lua file, its "Init" and "update", and the win check after each update. */
#pragma once

#include <memory>

#include "tacticlevel/level/LevelParts.h"

class CTacticLevel;

/**
 * Runs the battle's mission script, the Lua file "Data\Missions\" + the map's base name + ".lua",
 * which defines a global table of that name. Once the battle runs, the first update loads the
 * file (into the game's one Lua state, confined when it was made: see ScriptMgr::confineState); then the
 * table's "Init" runs once and its "update" every time more than 2 s of game time have gathered,
 * with that time; its result 1 wins the battle for the local player, any other non-zero result
 * loses it. A result set by "end_mission" is taken first. The win check follows every update.
 *
 * A script that is missing or fails to run is logged and the battle goes on without it and
 * without the win check. A Lua error in "Init" or "update" (an instruction budget ends a loop
 * that never ends) is logged as an ERROR with the script's file and line and stops the script
 * until the map is loaded again; the battle goes on and the win check still runs.
 *
 * The level keeps the script's flags, table name and pending result (a map load clears them);
 * the time gathered is one value for every level. Main thread only.
 */
class MissionScript : public LevelScriptPart {
public:
    /// The script's flags beyond the level's three (1 tried, 2 loaded, 4 "Init" called).
    enum : unsigned { FLAG_TRIED = 1, FLAG_LOADED = 2, FLAG_INIT_CALLED = 4, FLAG_STOPPED_BY_ERROR = 8 };

    explicit MissionScript(CTacticLevel& level) : level(level) {}
    /// `CTacticLevel::updateMissionScript`: one game step of dt seconds.
    void update(float dt) override;

    /// The time gathered since the last "update" (seconds).
    static float scriptTime();
    static void setScriptTime(float t);
    /// The script file of a mission table.
    static std::string scriptPath(const std::string& table);

private:
    void load();
    bool runScript();
    CTacticLevel& level;
};

/// The maker the level's parts use for the mission script (the game installs it at start-up):
/// the host of the level being built; null outside a level's construction.
std::unique_ptr<LevelScriptPart> MakeMissionScript();
