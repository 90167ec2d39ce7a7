/** @file CStrategicPlayerHoldingsSC.h The player script methods for its cities, persons and timers, and how higher libraries add theirs. */
#pragma once

#include "StrategicLevel/players/CStrategicPlayerSC.h"

#include <algorithm>
#include <string>

/**
 * The methods of a player's script object that work on what the player holds: its cities (found
 * through the city face), its persons (hiring, the main person, discharges, selection), its squad
 * limit, and its day timers (add_timer, remove_timer, has_timer; the timers are saved with the
 * player and go on counting after a load).
 *
 * Methods that need a library above this one (armies, cities) are registered by that library:
 * it hands its registration to addExtension when it is built, which runs it on the player class
 * now (when there is one) and on every player class made later; the player's objects made from
 * then on carry those methods.
 *
 * Rules of every method: arguments are checked before anything runs ("bad argument" otherwise);
 * an object without a player does nothing and gives the neutral answer (0, false, nil, an empty
 * table); lists come as tables keyed from 0; names that give no city, person or player do nothing.
 */
class CStrategicPlayerHoldingsSC {
public:
    using Self = LuaPlus::LuaObject;
    using Object = LuaPlus::LuaObject;

    /// Registers the methods, then every extension's, on the player class (called once by its constructor).
    static void registerOn(CStrategicPlayerSC& players);
    using Extension = void (*)(CStrategicPlayerSC& players);
    /// A higher library's methods: registered on the player class there is and on each made later (once per class).
    static void addExtension(Extension registrar);

    // Cities.
    int get_cities_count(Self self);
    Object get_capital(Self self);
    Object get_capital_pos(Self self);
    Object get_nearest_city(Self self, Object point);
    Object get_all_cities(Self self);
    Object get_random_city(Self self);
    void select_city(Self self, std::string name, bool flag);
    void deselect_city(Self self);

    // Persons.
    int get_persons_count(Self self);
    bool can_hire_persons(Self self);
    void add_person(Self self, Object person);
    void add_quest_person(Self self, Object person);
    void set_main_person(Self self, Object person);
    Object get_main_person(Self self);
    bool has_main_person(Self self, std::string name);
    Object get_person(Self self, std::string name);
    Object get_persons(Self self, std::string profession);
    void discharge_person(Self self, std::string name);
    void discharge_all_persons(Self self);
    /**
     * The named person becomes the main person, placed where the old one stands when that is the
     * player's own land, else in the capital. Without a capital: where the old one stands, else in
     * the first city of the list; a player with neither hires nobody (WARNING). The old main person
     * is dismissed when asked, or when there is no room to keep it. Naming the main person itself,
     * or a person serving another player, changes nothing.
     */
    void hire_new_main_person(Self self, std::string name, bool dismiss);
    void select_person(Self self, Object person, bool flag);
    /// The persons in the owner's land (of the zone city's zone, when it names one) go back to the home city (when it names one, else each to its nearest).
    void teleport_persons_to_home(Self self, int owner, std::string zoneCity, std::string homeCity);

    // Squads.
    void set_army_squads_limit(Self self, int n);

    // Timers.
    void add_timer(Self self, std::string name, int days, std::string function, Object params);
    void remove_timer(Self self, std::string name);
    bool has_timer(Self self, std::string name);
};

/**
 * Registers a player method of a higher library unless the player class has one of that name
 * already (a library built anew with the same class registers again).
 */
template <class C, class R, class... A>
void addPlayerScriptMethod(CStrategicPlayerSC& players, const char* name, C* callee, R (C::*method)(LuaPlus::LuaObject, A...))
{
    const auto& names = players.getMethodNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) players.registerMethod(name, callee, method);
}
