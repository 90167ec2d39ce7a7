/** @file SLCitySC.h The script class through which strategic cities cross into Lua, with the cities' script methods. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <string>

class SLCity;
class SLCityWorld;

/**
 * Makes the Lua object of an SLCity (a table holding the city under "_ptr"), which each city makes
 * once and hands out as its own (sl_get_city, the agents' and timers' hooks), and carries out the
 * city's script methods: identity, epidemics, factors, agents, timers, production flags, the
 * garrison, skills influences, buildings, politics (dissent, agitation, factions and blocs),
 * separatism and the fortification.
 *
 * Arguments are checked before anything changes: a number where a flag is wanted, or a table where
 * a text is, raises "bad argument #n to `name'". System names are turned into faction indexes and
 * bloc names into blocs as the political systems define them (an unknown system is the neutrals,
 * an unknown bloc the Dissidents).
 *
 * An object that holds no city (a table without "_ptr") gets the neutral answer of each method:
 * nothing done, nil, false, 0 (−1 for the owner, {-111, -111, -111} for the place, 1 for an
 * agitation factor). Objects are tracked, so a script that keeps a city object after its game
 * ended gets a Lua error instead of reaching a freed city.
 *
 * What a city's parts not built yet would do (construction, buildings, capture, capital,
 * fortification) goes through SLCityPartsFace and SLFortificationsFace.
 */
class SLCitySC : public ScriptMgr::ScriptClass<SLCity>, public OCC::Singleton<SLCitySC> {
public:
    using Self = LuaPlus::LuaObject;

    explicit SLCitySC(SLCityWorld& world);

    int get_id(Self self);
    int get_player_id(Self self);
    void set_player_id(Self self, int playerId);
    LuaPlus::LuaObject get_name(Self self);
    std::wstring get_name_w(Self self);
    std::wstring get_zone_name_w(Self self);
    LuaPlus::LuaObject get_pos(Self self);
    LuaPlus::LuaObject get_type(Self self);
    void infect(Self self);
    void stop_epidemic(Self self);
    LuaPlus::LuaObject get_factors(Self self);
    void add_agent(Self self, int playerId);
    bool has_agent(Self self, int playerId);
    void remove_agent(Self self, int playerId);
    void remove_all_agents(Self self);
    void add_timer(Self self, std::string name, int playerId, int days, std::string function, LuaPlus::LuaObject params);
    void remove_timer(Self self, std::string name, int playerId);
    bool has_timer(Self self, std::string name, int playerId);
    bool is_neutral(Self self);
    LuaPlus::LuaObject get_persons_in_zone(Self self, int playerId);
    bool migrate_capital_to(Self self, LuaPlus::LuaObject target);
    void set_instant_squad_production_flag(Self self, bool on);
    void set_instant_building_production_flag(Self self, bool on);
    float get_real_life_quality(Self self);
    void add_person_to_queue(Self self, std::string person);
    void set_flashing(Self self, bool on);
    int get_week_industry_income(Self self);
    bool is_sea_city(Self self);
    bool has_borders_on(Self self, int playerId);
    LuaPlus::LuaObject get_army(Self self);
    int get_constructing_squads_count(Self self, std::string type);
    void dismiss_selected_squads(Self self);
    void set_influences_immunity_flag(Self self, bool on);
    bool get_influences_immunity_flag(Self self);
    void set_skill_influence(Self self, std::string name, int firstKey, int secondKey, bool on);
    bool has_skill_influence(Self self, std::string name);
    bool has_skill_influence_p(Self self, std::string name, int firstKey, int secondKey);
    void remove_all_skills_influences(Self self);
    void renew_all_influences(Self self);
    void on_going_from_radius(Self self);
    void on_entry_in_radius(Self self);
    bool is_built(Self self, std::string building);
    bool is_building(Self self, std::string building);
    void add_building(Self self, std::string building);
    void cancel_building(Self self, std::string building);
    void remove_building(Self self, std::string building);
    void remove_random_building(Self self);
    bool can_build(Self self, std::string building);

    void set_dissent_level(Self self, int level);
    int get_dissent_level(Self self);
    void add_dissent_level(Self self, int delta);
    void add_delta_dissent_level(Self self, float delta);
    void set_delta_dissent_level(Self self, float value);
    float get_delta_dissent(Self self);
    void add_base_agitation_efficiency(Self self, int index, float delta);
    void add_base_agitation_efficiency_by_name(Self self, std::string system, float delta);
    void set_base_agitation_efficiency_by_name(Self self, std::string system, float value);
    float get_base_agitation_efficiency(Self self, std::string system);
    void set_agitation_efficiency_factor_by_name(Self self, std::string system, float value);
    float get_agitation_efficiency_factor_by_name(Self self, std::string system);
    void set_agitation_efficiency_factor(Self self, int index, float value);
    float get_agitation_efficiency_factor(Self self, int index);
    void start_rebellion(Self self, bool withBattle);
    void redistribute_faction(Self self, std::string system, float percent, bool toNeutrals);
    void move_bloc_to_neutrals(Self self, std::string bloc, float percent);
    void move_neutrals_to_bloc(Self self, std::string bloc, float percent);
    void add_to_bloc(Self self, std::string bloc, float amount);
    float get_faction_percent(Self self, std::string system);
    void add_faction_percent(Self self, std::string system, float delta);
    float get_conformists_percent(Self self);
    float get_bloc_percent(Self self, std::string bloc, std::string system);
    float get_separatism(Self self);
    void set_separatism(Self self, float value);

    LuaPlus::LuaObject get_fort_pos(Self self);
    void set_fortification_visible(Self self, bool on);
    bool has_fortification(Self self, bool finished);
    bool is_fortification_building(Self self);
    void set_fort_art_strikes_count(Self self, float count);
    LuaPlus::LuaObject get_fortification_army(Self self);
    bool fast_build_fortification(Self self);
    void select_fortification(Self self, bool keepRightPanel);

private:
    static SLCity* city(const Self& self);

    SLCityWorld& m_world;
};
