/** @file CStrategicLevelSC.h The strategic level in Lua: players, the date and its arithmetic, parameter lists, videos, random numbers. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class CStrategicLevel;
class SLPlayer;

namespace slscript {
/// table[key] = text under a number key, as the strategic scripts walk their lists; nothing for a table without a state.
void SetListEntry(const LuaPlus::LuaObject& table, int key, const std::string& text);
}  // namespace slscript

/**
 * What the level's script class asks of the players' script class, which lives in a library above
 * the level: the script object of a player. The players' script class installs itself while it lives.
 */
class SLPlayerScriptFace {
public:
    SLPlayerScriptFace();
    virtual ~SLPlayerScriptFace();
    SLPlayerScriptFace(const SLPlayerScriptFace&) = delete;
    SLPlayerScriptFace& operator=(const SLPlayerScriptFace&) = delete;

    /// The player's script object; nil for null.
    virtual LuaPlus::LuaObject playerObject(SLPlayer* player) = 0;

    /// The installed one (the last made that still lives); null without one.
    static SLPlayerScriptFace* current();
};

/**
 * The strategic level's script object and its 29 methods: the players and the local player, the
 * current date with its arithmetic and texts, the person-skill and political-system parameter
 * lists of the game parameters, the level's commands (camera, main bar, quick load, the
 * computer's play, a GUI step), its random numbers and the videos of the media configuration.
 *
 * The level's object holds no level: its methods reach the level that runs when they are called,
 * so an object kept past its level's end gives the neutral answers (nil, 0, "", nothing) and never
 * a freed level. The date methods read the current date even without a level; without one it is
 * the start date, year 0, 1 January, which lies before the calendar (no day arithmetic on it:
 * get_days_count answers 0 and get_date_with_days_added the date unchanged).
 *
 * Dates reach scripts as tables {Year, Month, Day}; a date that is no calendar day is refused
 * (a WARNING; set_date changes nothing, convert_date_to_wstring answers "").
 *
 * It is the root of the strategic script classes: the libraries above the level give it theirs at
 * install time (adopt: players with their armies, city factors, science, diplomacy), and it deletes
 * them in the order given. Owns: those classes, the texts that set_skill_param wrote into the
 * parameter tree (they live to process exit, as the tree may). Main thread only.
 */
class CStrategicLevelSC : public ScriptMgr::ScriptClass<void>, public OCC::Singleton<CStrategicLevelSC> {
public:
    /// What play_video reaches of the game's media; either empty: no video is ever found.
    struct Media {
        /// The text at a dotted path of the media configuration; empty when absent.
        std::function<std::string(const std::string&)> videoName;
        /// Queues and starts the video file.
        std::function<void(const std::string&)> play;
    };

    /// `gameParams`: the root of the game parameter tree ("PersonSkills", "PoliticalSystems"); null: none.
    explicit CStrategicLevelSC(const OIP::IAttribute* gameParams, Media media = {});
    ~CStrategicLevelSC() override;

    /// Keeps a script class of the libraries above; the classes are deleted in the order adopted.
    void adopt(std::unique_ptr<ScriptMgr::ScriptClassBase> scriptClass);
    /// The level's script object (it reaches whatever level runs at each call); nil for null.
    LuaPlus::LuaObject createObject(CStrategicLevel* level);
    /// The running level when `self` is a level object of this class; null otherwise.
    CStrategicLevel* levelOf(const LuaPlus::LuaObject& self) const;
    /// The running level's date; the start date (year 0, 1 January) without a level.
    static const GameDate& currentDate();

    LuaPlus::LuaObject get_player(LuaPlus::LuaObject self, int number);
    LuaPlus::LuaObject get_my_player(LuaPlus::LuaObject self);
    int get_my_player_num(LuaPlus::LuaObject self);
    void set_my_player_num(LuaPlus::LuaObject self, int number);
    std::string get_my_player_nation(LuaPlus::LuaObject self);
    std::string get_player_nation(LuaPlus::LuaObject self, int number);
    int get_players_count(LuaPlus::LuaObject self);
    void move_camera_to(LuaPlus::LuaObject self, LuaPlus::LuaObject point);
    void set_date(LuaPlus::LuaObject self, int year, int month, int day);
    int get_days_count(LuaPlus::LuaObject self, int year, int month, int day);
    float dist_from_pers_to_city(LuaPlus::LuaObject self, int personId, std::string city);
    void add_random_tactic_map(LuaPlus::LuaObject self, std::string name);
    void quick_load(LuaPlus::LuaObject self);
    LuaPlus::LuaObject get_date(LuaPlus::LuaObject self);
    LuaPlus::LuaObject get_date_with_days_added(LuaPlus::LuaObject self, int days);
    std::string get_date_as_string(LuaPlus::LuaObject self);
    std::wstring convert_date_to_wstring(LuaPlus::LuaObject self, LuaPlus::LuaObject date);
    int get_skill_param_education(LuaPlus::LuaObject self, std::string skill);
    int get_skill_param_industry(LuaPlus::LuaObject self, std::string skill);
    int get_skill_param(LuaPlus::LuaObject self, std::string skill, std::string name);
    void set_skill_param(LuaPlus::LuaObject self, std::string skill, std::string name, int value);
    int get_politic_param(LuaPlus::LuaObject self, std::string system, std::string name);
    void update_main_bar(LuaPlus::LuaObject self);
    void set_enable_ai(LuaPlus::LuaObject self, bool on);
    void gui_update(LuaPlus::LuaObject self);
    float get_unit_random(LuaPlus::LuaObject self);
    float get_range_random(LuaPlus::LuaObject self, float low, float high);
    int get_range_random_int(LuaPlus::LuaObject self, float low, float high);
    bool play_video(LuaPlus::LuaObject self, std::string key);

    /**
     * The value of `name` in a parameter list ("A, 10, B, 3": names at even positions, each followed
     * by its value), truncated toward zero; 0 when the name is not there or has no value after it.
     */
    static int listValue(const std::string& list, const std::string& name);
    /// The list with every value of `name` replaced, its pieces joined by ", "; a name without a value is left alone.
    static std::string rewriteList(const std::string& list, const std::string& name, int value);

private:
    /// The string attribute at "PersonSkills.<skill>.Params" (or the political system's); null when absent.
    OIP::IAttribute* paramsList(const std::string& table, const std::string& name) const;
    int skillValue(const std::string& skill, const char* key) const;

    const OIP::IAttribute* m_params;
    Media m_media;
    std::vector<std::unique_ptr<ScriptMgr::ScriptClassBase>> m_owned;
    char m_levelToken = 0;  ///< what a level object holds under "_ptr"
};
