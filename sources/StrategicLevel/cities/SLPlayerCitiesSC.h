/** @file SLPlayerCitiesSC.h The player script methods that hand the player's cities to another player. */
#pragma once

#include "engine/script/LuaObject.h"

#include <string>

/**
 * give_next_city_to_player and give_all_cities_to_player of a player's script object: the cities
 * change hands as a script's capture (kind 6). Handing over every city also asks whether the
 * giver still lives, so a player left without cities dies. A name of no player does nothing.
 * Registered on the player class through its extensions when the city manager is built.
 */
class SLPlayerCitiesSC {
public:
    using Self = LuaPlus::LuaObject;

    /// Adds the methods to the player class there is and to each made later.
    static void install();

    void give_next_city_to_player(Self self, std::string player);
    void give_all_cities_to_player(Self self, std::string player);
};
