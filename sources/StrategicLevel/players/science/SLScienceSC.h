/** @file SLScienceSC.h The script class through which a player's science crosses into Lua. */
#pragma once

#include "StrategicLevel/players/script/SLScriptHandles.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <map>
#include <memory>
#include <string>

class SLScience;

/**
 * Makes the Lua object of a player's science (what the player method get_science answers) and
 * answers its 20 methods: research speed and cost factors, fast development, random picks among
 * developed and researched technologies, the research list, status queries, adding to research,
 * taking research back (sabotage) and the science messages.
 *
 * An object holds its player's id, not the science: the sciences of a campaign go with it, and an
 * object kept past them reaches nobody; every method then gives the neutral answer (false, 0, "",
 * an empty table, nothing). Random picks draw on the session's random numbers.
 *
 * Sound numbers: a technology without research time counts as no progress, and a rollback's
 * percent is held to 0..100 with the progress never below 0.
 *
 * Made by the level's script class at install time (or by the sciences, without one). Main thread only.
 */
class SLScienceSC : public ScriptMgr::ScriptClass<void>, public OCC::Singleton<SLScienceSC> {
public:
    SLScienceSC();
    ~SLScienceSC() override;

    /// The science's script object; nil for null.
    LuaPlus::LuaObject objectOf(SLScience* science);
    /// The science behind a script object; null without one or once the sciences are gone.
    SLScience* scienceOf(const LuaPlus::LuaObject& self) const;

    bool add_speed_factor_for_most_developed_tech(LuaPlus::LuaObject self, float factor, bool skipKey);
    std::wstring add_speed_factor_for_most_expensive_tech(LuaPlus::LuaObject self, float factor, bool skipKey);
    void add_speed_factor(LuaPlus::LuaObject self, float amount);
    float get_cost_factor(LuaPlus::LuaObject self, std::string tech);
    void set_cost_factor(LuaPlus::LuaObject self, std::string tech, float factor);
    void fast_develop(LuaPlus::LuaObject self, std::string tech);
    std::string get_random_developed_tech(LuaPlus::LuaObject self, int playerId);
    std::string get_random_developing_tech(LuaPlus::LuaObject self);
    void show_msg(LuaPlus::LuaObject self, std::string key, std::string tech);
    void set_msg_enabled(LuaPlus::LuaObject self, bool on);
    /// Names keyed 0, 1, 2 ... in research order and "count"; key technologies left out with skipKey.
    LuaPlus::LuaObject get_research_list(LuaPlus::LuaObject self, bool skipKey);
    int get_research_list_size(LuaPlus::LuaObject self);
    void update_scientist_factor(LuaPlus::LuaObject self);
    bool is_developed(LuaPlus::LuaObject self, std::string tech);
    bool is_in_developing(LuaPlus::LuaObject self, std::string tech);
    bool is_key_tech(LuaPlus::LuaObject self, std::string tech);
    void add_to_research(LuaPlus::LuaObject self, std::string tech);
    /// Takes percent of the progress of the named technology in research (every one's share of it with an empty name) and tells the player.
    void rollback_research(LuaPlus::LuaObject self, std::string tech, int percent);
    std::string get_most_developed_tech(LuaPlus::LuaObject self);
    int get_current_tech_age(LuaPlus::LuaObject self);

private:
    slscript::ScriptIdHandles m_handles;  ///< by the player's id
};
