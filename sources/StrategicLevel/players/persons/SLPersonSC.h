/** @file SLPersonSC.h The script class through which persons cross into Lua, with the persons' 85 script methods. */
#pragma once

#include "StrategicLevel/players/script/SLScriptHandles.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <map>
#include <memory>
#include <string>

class SLPerson;

/**
 * Makes the Lua object of a person and carries out its methods: identity, owner, place and
 * movement, attacks, flags, timers, speed and factors, skills and their targets, spies, skill
 * influences, and professions (the methods' bodies are split over SLPersonSC.cpp and
 * SLPersonSCSkills.cpp). Scripts know the methods in their registration order.
 *
 * An object holds the person's id, not the person: a person removed from the manager (or a
 * manager made anew) leaves its objects reaching nobody. Every method first looks its person up
 * and, without one, does nothing and gives the neutral answer: nil for objects, "" for texts,
 * false, −1 for ids, radii and levels, 0 for other numbers, an empty table for lists. Arguments
 * are checked before anything runs: a number where a flag is wanted, or a table where a text is,
 * raises "bad argument #n to `name'".
 *
 * Cities, armies and players reach Lua as the objects of their own script classes (through the
 * city and forces faces for the higher libraries); the map's control states through
 * SLScriptControlFace. Made and owned by the person manager's script class.
 */
class SLPersonSC : public ScriptMgr::ScriptClass<void>, public OCC::Singleton<SLPersonSC> {
public:
    using Self = LuaPlus::LuaObject;
    using Object = LuaPlus::LuaObject;

    SLPersonSC();
    ~SLPersonSC() override;

    /// The person's script object; nil for null.
    LuaPlus::LuaObject objectOf(SLPerson* person);
    /// The person behind a script object, or null (no "_ptr", a foreign table, a person that is gone).
    SLPerson* personOf(const LuaPlus::LuaObject& self) const;

    // Identity, owner, place and movement.
    int get_id(Self self);
    Object get_player(Self self);
    int get_player_id(Self self);
    void set_pos(Self self, Object pos);
    Object get_pos(Self self);
    void stop(Self self);
    Object get_army(Self self);
    float get_radius(Self self, std::string profession);
    bool is_action_exist(Self self, std::string type);
    void clear_actions(Self self);
    Object get_cities_in_prof_radius(Self self, std::string profession);
    Object get_persons_in_prof_radius(Self self, std::string profession);
    Object get_city(Self self);
    int get_political_type(Self self);
    std::string get_political_type_name(Self self);
    void attack_person(Self self, int id);
    /// `ordered` true: the question's click was an order without Shift, and the route keeps to it (may be absent).
    void attack_city(Self self, std::string city, Object ordered);
    void attack_fort(Self self, std::string city, Object ordered);
    void declare_war(Self self, std::string player);
    int get_zone_player_id(Self self);
    std::string get_name(Self self);
    std::wstring get_name_w(Self self);

    // State, flags, timers, speed and factors.
    bool in_game(Self self);
    bool is_dead(Self self);
    void set_quest_lock(Self self, bool on);
    void reset_quest_status(Self self);
    void set_quest_flag(Self self, bool on);
    bool in_radius(Self self, std::string ring, Object pos);
    void add_timer(Self self, std::string name, int playerId, int days, std::string function, Object params);
    void remove_timer(Self self, std::string name, int playerId);
    bool has_timer(Self self, std::string name);
    bool has_player_timer(Self self, std::string name, int playerId);
    void kill_self(Self self);
    void back_to_life(Self self);
    void set_diplomatic_immunity(Self self, bool on);
    bool has_diplomatic_immunity(Self self);
    void set_science_factor_enable(Self self, bool on);
    void teleport_to_home(Self self);
    bool is_visible_for_player(Self self, int playerId);
    void set_speed_factor(Self self, float factor);
    void add_speed_factor(Self self, float delta);
    float get_speed_factor(Self self);
    void add_factor(Self self, std::string type, float delta);
    void set_move_disabled_flag(Self self, bool on);
    void set_watch_mode_flag(Self self, bool on);
    bool can_move(Self self);
    bool is_main_person(Self self);
    float get_cost(Self self);

    // Skills, their targets, spies and influences (SLPersonSCSkills.cpp).
    void add_skill(Self self, std::string skill);
    void remove_skill(Self self, std::string skill);
    bool has_skill(Self self, std::string skill);
    bool get_skill_state(Self self, std::string skill);
    void set_skill_state(Self self, std::string skill, bool on);
    void set_skill_enabled(Self self, std::string skill, bool on);
    void init_skill_reloading(Self self, std::string skill);
    void create_apply_skill_bonus_action_for_city(Self self, Object city, std::string skill, std::string function);
    void create_apply_skill_bonus_action_for_person(Self self, Object target, std::string skill, std::string function);
    void set_select_person_for_skill_state(Self self, std::string skill, std::string nations, bool inProfRadius);
    void set_select_city_for_skill_state(Self self, std::string skill, Object options);
    void set_select_city_or_person_for_skill_state(Self self, std::string skill, std::string nations, bool inProfRadius,
                                                   bool onlyCapital);
    void set_antikiller_factor(Self self, float value);
    float get_antikiller_factor(Self self);
    void set_spy_search_enabled(Self self, bool on);
    void add_spy_secretiveness(Self self, float delta);
    bool try_assassinate_person(Self self, Object target, float chance);
    void set_skill_influence(Self self, std::string name, int firstKey, int secondKey, bool on);
    bool has_skill_influence(Self self, std::string name);
    bool has_skill_influence_p(Self self, std::string name, int firstKey, int secondKey);
    void set_skill_tmp_params(Self self, std::string skill, Object params);
    Object get_skill_tmp_params(Self self, std::string skill);
    void set_skill_influence_params(Self self, std::string name, int firstKey, int secondKey, Object params);
    Object get_skill_influence_params(Self self, std::string name, int firstKey, int secondKey);
    void set_can_upgrade_abilities(Self self, bool on);
    void on_skill_success(Self self, std::string skill);
    void on_skill_failure(Self self, std::string skill);

    // Professions (SLPersonSCSkills.cpp).
    int get_profession_level(Self self, std::string profession);
    void add_profession_level(Self self, std::string profession, int count);
    float get_profession_bonus_factor(Self self, std::string profession);
    void add_profession(Self self, std::string profession);
    void add_experience(Self self, float amount, std::string profession);
    bool has_profession(Self self, std::string profession);
    void update_radius(Self self, std::string profession);
    void reset_abilities(Self self, std::string profession);
    bool can_add_profession(Self self, std::string profession);
    bool is_profession_enabled(Self self, std::string profession);

private:
    slscript::ScriptIdHandles m_handles;  ///< by the person's id
};
