/** @file SLPlayerArmiesSC.h The player script methods for the player's armies and its nation's squad templates. */
#pragma once

#include "engine/script/LuaObject.h"

#include <string>

/**
 * The methods of a player's script object that reach the armies: every army of the player as a
 * list, the morale of all of them, new squads spread over the garrisons and fortifications (the
 * emptiest first) with a report text for the player, and the costs and building times of the
 * nation's squad templates. Registered on the player class through its extensions when the
 * armies manager is built.
 *
 * Rules as for the player's other methods: arguments checked first ("bad argument"), an object
 * without a player does nothing (0, nil, the empty text), lists keyed from 0.
 */
class SLPlayerArmiesSC {
public:
    using Self = LuaPlus::LuaObject;

    /// Adds the methods to the player class there is and to each made later.
    static void install();

    /**
     * The persons' armies in the person list's order (persons in play with an army), then per city
     * of the list its garrison's army and, when its fortification is built, the fortification's.
     */
    LuaPlus::LuaObject get_all_armies(Self self);
    void set_moral_armies(Self self, float value, bool add);
    /**
     * "type count type count ...": each pair's squads go to the candidate armies (garrisons and built
     * fortifications of the player's cities, fewest squads first, the city list's order among
     * equals), each filled up to min(its limit, 50). The result text says what went where, or that
     * not all (or none) could be placed. Only squads actually made are counted; a template that
     * makes none is named in an ERROR. An empty list keeps the previous result; an odd number of
     * pieces adds nothing and leaves the result empty.
     */
    void add_squads(Self self, std::string list);
    std::wstring get_add_squads_result(Self self);
    void add_squad_cost_factor(Self self, std::string type, float value);
    /// CostFactor += value for the nation's templates of the SLTypes (all for the empty text).
    void add_squads_cost_factor(Self self, float value, std::string types);
    /// ProductionTime × factor (truncated) for the nation's templates of the SLTypes and name prefixes (empty: all).
    void mul_squads_time_to_build(Self self, float factor, std::string types, std::string prefixes);

private:
    std::wstring m_addSquadsResult;
};
