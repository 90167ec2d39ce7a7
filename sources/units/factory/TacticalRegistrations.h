/** @file TacticalRegistrations.h What the tactical objects register at start-up: variables, factory keys, order numbers, script functions. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One configuration variable of the tactical objects.
struct TacticalCVarEntry {
    const char* name;
    int type;  ///< CVarType
    const char* defaultText;
    uint32_t groups;  ///< 1 user settings, 2 AI tuning, 32 development
    const char* description;
};

/// Every variable of the tactical objects (houses, bridges, commands, squads, units, the manager, the unit types).
const TacticalCVarEntry* TacticalCVarTable(int& count);
/// Registers them (again is harmless); the number of variables. Also run by a static initialiser.
int RegisterTacticalCVars();

/// One script constant of the unit orders.
struct OrderConstant {
    const char* name;
    int value;
};
/// "cmd_attack_house" ... "cmd_call_func" in their registration order.
const std::vector<OrderConstant>& TacticalOrderConstants();
/// The script commands the tactical objects define ("stop_sndfx", "clear_unit_templates", "use_bonus", "add_arrow_fuel").
const std::vector<std::string>& TacticalScriptCommands();

/**
 * The unit and squad factory keys the data names, each with the class it makes. The classes of
 * the unit types register themselves under their keys when they are built; this layer registers
 * "Dummy" (the bare unit) and "unknown_squad" (the bare squad).
 */
struct FactoryKey {
    const char* key;
    const char* className;
};
const std::vector<FactoryKey>& TacticalUnitKeys();
const std::vector<FactoryKey>& TacticalSquadKeys();

/**
 * Registers what this layer makes by name: the bare unit and squad under their keys, the unit
 * commands that saves restore, the order constants and the script commands. Idempotent: what is
 * registered already stays as it is, without a second entry or an error.
 */
void RegisterTacticalObjects();

/**
 * The unit layer's installer, called by the program before the start-up: the registrations
 * above, and the shell's hook of its game managers, which makes the nations manager from the
 * "Nations" table (and deletes it at shut-down) and logs what the tactical objects registered,
 * the weapons' start-up (InstallWeapons) and the aircraft's weapons face (InstallAirWeapons).
 */
void InstallTacticalUnits();

/// The start-up log lines of the registrations (the shell writes them as MESSAGE entries).
std::vector<std::string> TacticalRegistrationReport();
