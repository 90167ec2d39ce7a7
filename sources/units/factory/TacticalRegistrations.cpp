/** @file TacticalRegistrations.cpp Factory keys, order numbers, script commands and the installer of the unit layer. */
#include "units/factory/TacticalRegistrations.h"
#include "units/air/AirSupport.h"
#include "units/air/AirWeapons.h"
#include "units/animals/TLAnimalUnit.h"
#include "units/cavalry/TLCavalryUnit.h"
#include "units/core/UnitNumbers.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/GameManagerHooks.h"
#include "app/media/MediaCenter.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/LuaGuard.h"
#include "engine/script/ScriptManager.h"
#include "units/artillery/ArtilleryRegistrations.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimationKF.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitHooks.h"
#include "units/effects/EffectRegistrations.h"
#include "units/infantry/InfantryRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/nations/CNationsManager.h"
#include "units/weapons/WeaponRegistrations.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/VehicleRegistrations.h"
#include "world/decals/GroundRings.h"

#include <memory>

namespace {

// ---- the order constants: each a global number of the script state ----

const std::vector<OrderConstant> kOrderConstants = {
    {"cmd_attack_house", CMD_ATTACK_HOUSE}, {"cmd_attack_unit", CMD_ATTACK_UNIT},
    {"cmd_attack_zone", CMD_ATTACK_ZONE},   {"cmd_move", CMD_MOVE},
    {"cmd_move_by_path", CMD_MOVE_BY_PATH}, {"cmd_move_by_path_inside_map", CMD_MOVE_BY_PATH_INSIDE_MAP},
    {"cmd_enable_selection", CMD_ENABLE_SELECTION}, {"cmd_call_func", CMD_CALL_FUNC},
};

// Sets one order constant as a side effect of being asked for an object. A factory creator takes
// no arguments, so the row number is built into the function, one instance for each row. Without a
// script manager nothing is set, but the caller still gets its object.
template <int Index>
ScriptFuncBase* installOrderConstant()
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) {
        lua_State* L = scripts->getState();
        lua_pushnumber(L, kOrderConstants[Index].value);
        ScriptMgr::setRawGlobal(L, kOrderConstants[Index].name);
    }
    return new ScriptFuncBase;
}

using Creator = ScriptFuncBase* (*)();
// Entry i must be the instance for row i of kOrderConstants. RegisterTacticalObjects runs over
// both by the size of that vector, so a ninth constant needs installOrderConstant<8> here, or the
// loop would read past the end of this array.
const Creator kOrderCreators[] = {installOrderConstant<0>, installOrderConstant<1>, installOrderConstant<2>,
                                  installOrderConstant<3>, installOrderConstant<4>, installOrderConstant<5>,
                                  installOrderConstant<6>, installOrderConstant<7>};

// ---- the script commands ----

int luaStopSndfx(lua_State* L)
{
    // A missing or non-numeric argument raises a Lua error here, before the media centre is
    // touched. The handle −1 is let through without doing anything.
    const int handle = saturatingInt(luaL_checknumber(L, 1));
    if (handle != -1)
        if (MediaCenter* media = MediaCenter::getInstance()) media->finishSound(handle);
    return 0;
}

int luaClearUnitTemplates(lua_State*)
{
    if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->clearUnitTemplates();
    return 0;
}

int luaUseBonus(lua_State* L)
{
    // Checked before the unit is looked up, so a call without a name is a script error even when
    // no unit is under direct control. The text belongs to Lua and is used only within this call.
    const char* name = luaL_checkstring(L, 1);
    TacticUnitHost* host = TacticUnitHost::get();
    TLBaseUnit* unit = host ? host->getDirectControlUnit() : nullptr;
    if (!unit) return 0;
    // A name the table does not know hands the unit −1.
    unit->useBonus(GetEnumTable("BonusType").getValue(name));
    return 0;
}

int luaAddArrowFuel(lua_State*)
{
    TacticUnitHost* host = TacticUnitHost::get();
    if (TLBaseUnit* unit = host ? host->getDirectControlUnit() : nullptr) unit->pointFuelArrow();
    return 0;
}

// Registers one C function under its script name when the factory creates the object. Name is the
// address of a named pointer because a string literal cannot be a template argument; that is why
// the names below are constants of their own.
template <int (*Function)(lua_State*), const char* const* Name>
ScriptFuncBase* installCommand()
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->registerFunction(*Name, Function);
    return new ScriptFuncBase;
}

const char* const kStopSndfx = "stop_sndfx";
const char* const kClearUnitTemplates = "clear_unit_templates";
const char* const kUseBonus = "use_bonus";
const char* const kAddArrowFuel = "add_arrow_fuel";

// Names and creators are paired by position, here and in the array below. If the two orders
// differed, a factory key would install another command's function.
const std::vector<std::string> kScriptCommands = {kStopSndfx, kClearUnitTemplates, kUseBonus, kAddArrowFuel};
const Creator kCommandCreators[] = {installCommand<luaStopSndfx, &kStopSndfx>,
                                    installCommand<luaClearUnitTemplates, &kClearUnitTemplates>,
                                    installCommand<luaUseBonus, &kUseBonus>, installCommand<luaAddArrowFuel, &kAddArrowFuel>};

// ---- the factory keys the data names ----

const std::vector<FactoryKey> kUnitKeys = {
    {"Dummy", "TLBaseUnit"},          {"ballone", "TLBalloneUnit"},   {"plane", "TLPlaneUnitEx"},
    {"CannonRecoil", "TLCannonRecoilUnit"}, {"Cannon", "TLCannonUnit"}, {"EffectUnit", "TLEffectUnit"},
    {"RotateUnit", "TLRotateUnit"},   {"aa_gun", "TLAAGunTruck"},     {"supply", "TLTruckUnit"},
    {"tank", "TLTankUnit"},           {"soldier", "TLManUnit"},       {"artillery", "TLArtilleryUnit"},
    {"howitzer", "TLHowitzerUnit"},   {"machinegun", "TLMachineGunUnit"}, {"mortar", "TLMortarUnit"},
    {"cavalry", "TLCavalryUnit"},     {"animal", "TLAnimalUnit"},     {"bird", "TLBirdUnit"},
};
// Several keys may share a class: the four gun kinds all name TLArtillerySquad.
// TacticalRegistrationReport reads only the key of a row, so the class name is not compared with
// what is registered.
const std::vector<FactoryKey> kSquadKeys = {
    {"ballone", "TLBalloneSquad"},    {"plane", "TLPlaneSquad"},      {"tank", "TLTankSquad"},
    {"soldier", "TLManSquad"},        {"unknown_squad", "TLBaseSquad"}, {"artillery", "TLArtillerySquad"},
    {"howitzer", "TLArtillerySquad"}, {"machinegun", "TLArtillerySquad"}, {"mortar", "TLArtillerySquad"},
    {"cavalry", "TLCavalrySquad"},
};

template <class Base>
bool registered(const std::string& key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    return registry.find(key) != registry.end();
}

// The first creator under a key stays; a later call with the same key changes nothing. This lets
// RegisterTacticalObjects repeat these registrations.
template <class Base>
void registerOnce(typename ObjectFactory<Base>::Creator creator, const std::string& key)
{
    if (!registered<Base>(key)) ObjectFactory<Base>::registerClass(creator, key);
}

// Takes the key from the command itself, so key and getType() cannot drift apart. For that a
// command is built and destroyed on the spot: the class needs a default constructor that works at
// start-up, before there is any unit. Two classes with the same type name would leave only the
// first registered.
template <class Command>
void registerCommand()
{
    Command probe;
    registerOnce<AbstractCommand>(&ObjectFactory<AbstractCommand>::createInstance<Command>, probe.getType());
}

// The only owner of the nations manager: filled and emptied by the two functions that
// InstallTacticalUnits hands to the game manager.
std::unique_ptr<CNationsManager> g_nations;

}  // namespace

// These four return references to the tables themselves, valid for the whole run. The vectors are
// filled during static set-up, so another file's static objects must not rely on them.
const std::vector<OrderConstant>& TacticalOrderConstants() { return kOrderConstants; }
const std::vector<std::string>& TacticalScriptCommands() { return kScriptCommands; }
const std::vector<FactoryKey>& TacticalUnitKeys() { return kUnitKeys; }
const std::vector<FactoryKey>& TacticalSquadKeys() { return kSquadKeys; }

void RegisterTacticalObjects()
{
    RegisterTacticalCVars();
    registerOnce<TLBaseUnit>(&ObjectFactory<TLBaseUnit>::createInstance<TLBaseUnit>, "Dummy");
    registerOnce<TLBaseSquad>(&ObjectFactory<TLBaseSquad>::createInstance<TLBaseSquad>, "unknown_squad");
    registerCommand<AICJustMove>();
    registerCommand<AICTimeDelay>();
    registerCommand<AICFrameDelay>();
    registerCommand<AICRotateTo>();
    registerCommand<AICDelayRotateTo>();
    registerCommand<AICScriptCommand>();
    registerCommand<AICUseGasMask>();
    registerCommand<AICUnitStep>();
    registerCommand<CmdLoadedCall<0>>();
    registerCommand<CmdLoadedCall<1>>();
    registerCommand<CmdLoadedCall<2>>();
    registerCommand<CmdLoadedCall<3>>();
    registerCommand<CmdLoadedCall<4>>();
    registerCommand<AICPlayAnimationKF>();
    registerCommand<AIArtilleryCommands::AICWaitSubunitsQueue>();
    RegisterWeaponObjects();
    RegisterAirObjects();
    RegisterInfantry();
    RegisterVehicleObjects();
    RegisterArtilleryObjects();
    RegisterEffectObjects();
    RegisterCavalryObjects();
    RegisterAnimalObjects();
    // Only the creators are stored here. The Lua globals and functions appear when the factory
    // later makes the objects.
    for (size_t i = 0; i < kOrderConstants.size(); ++i) registerOnce<ScriptFuncBase>(kOrderCreators[i], kOrderConstants[i].name);
    for (size_t i = 0; i < kScriptCommands.size(); ++i) registerOnce<ScriptFuncBase>(kCommandCreators[i], kScriptCommands[i]);
}

// Describes the state at the moment of the call, in four lines, by asking the registries instead
// of remembering what was registered. Call it after RegisterTacticalObjects, or keys will be
// listed as waiting.
std::vector<std::string> TacticalRegistrationReport()
{
    int variables = 0;
    const TacticalCVarEntry* table = TacticalCVarTable(variables);
    int present = 0;
    // The comparison counts as 1 or 0, so this adds up the variables found.
    for (int i = 0; i < variables; ++i) present += CVar_Find(table[i].name) != nullptr;
    // Splits a key list into registered and waiting keys, both in table order. The test is a
    // parameter because units and squads have separate factories.
    auto keys = [](const std::vector<FactoryKey>& list, auto isRegistered) {
        std::string made, waiting;
        for (const FactoryKey& k : list) {
            std::string& into = isRegistered(k.key) ? made : waiting;
            // The comma goes in front of every key but the first: "tank" and then "soldier" give
            // "tank, soldier".
            into += (into.empty() ? "" : ", ") + std::string(k.key);
        }
        return std::make_pair(made, waiting);
    };
    const auto units = keys(kUnitKeys, [](const char* k) { return registered<TLBaseUnit>(k); });
    const auto squads = keys(kSquadKeys, [](const char* k) { return registered<TLBaseSquad>(k); });
    std::string scripts;
    for (const OrderConstant& c : kOrderConstants) scripts += (scripts.empty() ? "" : ", ") + std::string(c.name);
    // Puts a comma before every name without a test, which relies on the order constants having
    // filled the text already.
    for (const std::string& c : kScriptCommands) scripts += ", " + c;
    return {
        "tactical objects: " + std::to_string(present) + " of " + std::to_string(variables) + " configuration variables registered",
        "tactical objects: unit factory keys " + units.first + (units.second.empty() ? "" : "; waiting for their unit types: " + units.second),
        "tactical objects: squad factory keys " + squads.first + (squads.second.empty() ? "" : "; waiting for their squad types: " + squads.second),
        "tactical objects: script names " + scripts,
    };
}

// Registers the objects at once but leaves the nations manager to a pair of functions, since it
// needs the game parameters, which exist only when the game manager calls create.
void InstallTacticalUnits()
{
    RegisterTacticalObjects();
    GameManagerMaker nations;
    // The report is written here and not at installation, so it also counts what was registered in
    // between.
    nations.create = [](const AttrHolder& gameParams) {
        for (const std::string& line : TacticalRegistrationReport()) {
            std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
            log << line;
            OCC::LogStream::endl(log);
        }
        // If create runs again without destroy, the new manager is built first and the old one is
        // deleted after it.
        g_nations = std::make_unique<CNationsManager>(gameParams.getObjectAttribute("Nations", false),
                                                      gameParams.getObjectAttribute("Units", false));
    };
    nations.destroy = [] { g_nations.reset(); };
    // The maker is moved away, so it must be complete by now; nations is not to be used after
    // this.
    AddGameManagerMaker(std::move(nations));
    InstallWeapons();
    // The aircraft fire through the weapons installed above.
    InstallAirWeapons();
}
