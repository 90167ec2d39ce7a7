/** @file SLPlayerCityMethods.h The player's script methods that reach its cities and its political system. */
#pragma once

class CStrategicPlayerSC;

namespace slcities {

/**
 * Adds to the players' script class the methods that live with the cities: the bonuses for every
 * city of a player's list (add_industry_bonus, add_education_bonus, add_life_quality_bonus,
 * add_production_speed, add_epidemic_bonus held to 0..100), add_dissent_level for the cities the
 * city manager counts as the player's, and the political system (get_politic_bloc,
 * get_current_politic_type, set_current_politic_type, set_person_political_cost_factor).
 *
 * The methods find the city manager and the politics when they are called: without them they do
 * nothing and answer the neutral value ("NeutralFaction", {Count = 0}). Adding twice adds nothing.
 * Called at install time, once the players' script class exists.
 */
void RegisterPlayerCityMethods(CStrategicPlayerSC& players);

}  // namespace slcities
