/** @file UnitFlags.h The bits of a unit's and a squad's flag word. */
#pragma once

/**
 * One vocabulary for units and squads: a squad's flag word uses the same names for the bits
 * that mean something to squads. The names are those the flag dumps print; saves and scripts
 * hold the numbers, so values never change.
 */
enum UnitFlag : unsigned {
    UF_SHOW_SPECULAR = 0x1,
    UF_SELECTED = 0x2,
    UF_SUB_UNIT = 0x4,
    UF_VISIBLE = 0x8,
    UF_DEAD = 0x10,
    UF_HIGHLIGHTED = 0x20,
    UF_ANIMAL = 0x40,
    UF_LAND_ALIGNED = 0x80,
    UF_ALIGN_INTERPOLATED = 0x100,
    UF_USER_TARGET = 0x200,      ///< carrying out an order a player or a script gave
    UF_IN_ATTACK = 0x400,        ///< carrying out an attack order
    UF_SENDED_AI = 0x800,        ///< carrying out an order of the war AI
    UF_HOLD_POSITION = 0x1000,   ///< orders without a user, unit, attack or 0x800 flag are refused
    UF_AMBUSH = 0x2000,          ///< VisibleRange counts 0.1 times; every order taken clears it
    UF_ROOT_ONLY = 0x4000,       ///< a change carrying this bit stays on the object itself
    UF_REMOVED = 0x8000,         ///< removed from the map (set with UF_DEAD by removeFromMap)
    UF_NO_SELECTABLE = 0x20000,
    UF_NO_TASKS = 0x40000,
    UF_TARGET_BY_ORDER = 0x80000,  ///< squads: the target squad was given by an order
    UF_SOLDIER_CAN_USE_GRENADE = 0x100000,
    UF_SOLDIER_USE_GRENADE = 0x200000,
    UF_SOLDIER_ALWAYS_RUN = 0x400000,
    UF_SOLDIER_ALWAYS_LIE = 0x800000,
    UF_LIE_AND_ATTACK = 0x1000000,  ///< on a tank: the yield bit of the overlap resolution
    UF_IN_WATER_NOW = 0x2000000,    ///< on a tank also: crossing a bridge
    UF_GAS_MASK = 0x4000000,        ///< on a tank also: waiting to enter a bridge
    UF_TRANSPORTED = 0x8000000,
    UF_DEAD_AND_FALLED = 0x10000000,
    UF_IN_HOUSE_NO_ACT = 0x20000000,
    UF_SQUAD_IN_HOUSE = 0x40000000,
};

/// Tank bits that share their numbers with soldier bits (the unit types set them).
constexpr unsigned TF_YIELDING = 0x1000000;        ///< gives way after a tank collision
constexpr unsigned TF_ON_BRIDGE = 0x2000000;       ///< crossing a bridge
constexpr unsigned TF_WAITING_BRIDGE = 0x4000000;  ///< waiting to enter a bridge

/// The path-map bits of a bridge cell.
constexpr unsigned kBridgeCellBits = 0x0F000000u;
