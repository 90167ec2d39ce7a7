/** @file MapObjectScriptFunctions.cpp The mission script functions of the map's objects: houses, bridges, miscs, explosions, fords and key points. */
#include <algorithm>
#include <string>
#include <vector>

#include "core/diag/LogStream.h"
#include "core/memory/PtrArray.h"
#include "map/bridges/Bridge.h"
#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "physics/game/DestructionState.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "units/weapons/CExploManager.h"
#include "world/Landscape.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"

namespace {

/// A test-weapon shot falling from 5 above the point onto it; false when the weapon or the shots are missing.
bool fireTestShotAt(const Vector3& at)
{
    // The weapon is looked up for every shot, so a list of targets without guns or weapon simply
    // yields false for each.
    const GunsManager* guns = GunsManager::getInstance();
    CShotManager* shots = CShotManager::getInstance();
    const RecoilParams* weapon = guns ? guns->getRecoil(kTestExplosionWeapon) : nullptr;
    if (!weapon || !shots) return false;
    // The shot starts above its own target: for a point at (10, 2, 30) it starts at (10, 7, 30)
    // and aims back at (10, 2, 30).
    const ShotParams params(nullptr, weapon, at + Vector3(0.0f, 5.0f, 0.0f), Vector3::ZERO, at, ShotModifiers{});
    return shots->createShot(params);
}

// The count of shots is dropped, so a script learns nothing about how many were fired.
void destroyHouses() { FireDemolitionShots(true, false, false); }
void destroyMiscs() { FireDemolitionShots(false, true, false); }

constexpr float kHouseSearchDistance = 30.0f;

// Null for an unknown number as well as for a missing house manager; the callers treat both as
// nothing to do.
CHouse* houseOfScript(int id)
{
    CHouseManager* houses = CHouseManager::getInstance();
    return houses ? houses->findByNumber(id) : nullptr;
}

/// The house at the ground point under (x, z): the one whose box holds it, else the first intact one within 30.
CHouse* houseAtGround(float x, float z)
{
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return nullptr;
    CTacticLevel* level = CTacticLevel::getInstance();
    Vector3 point(x, 0.0f, z);
    // Scripts give only x and z, so the height comes from the landscape. Without a level or
    // landscape the search runs at height 0.
    if (const CLandscape* land = level ? level->getLandscape() : nullptr) point.y = land->GetHeight(point);
    return houses->findHouse(point, kHouseSearchDistance, Vector3::ZERO);
}

// On false the centre and radius must not be used, so every caller tests the answer first. The
// name has to be that of a zone in the level's mission entities.
bool mapObjectZone(const std::string& name, Vector3& centre, float& radius)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level && level->getParts().entities && level->getParts().entities->findZone(name, centre, radius);
}

// Looked up anew at each call and not kept, so no pointer into a level outlives that level here.
CTacticPassabilityMap* pathMap()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level && level->getParts().path ? level->getParts().path->passability() : nullptr;
}

// Answers the object number of the house, or -1 when no house is found, so a script should test
// for -1 before using the number.
int houseAtPos(float x, float z)
{
    const CHouse* house = houseAtGround(x, z);
    return house ? house->getObjectNumber() : -1;
}

bool isHouseDead(int id)
{
    const CHouse* house = houseOfScript(id);
    // An unknown number answers false just like a standing house, so a script that waits on a
    // wrong number goes on waiting. The log entry is written at each call that finds the house
    // dead, not once per house.
    if (!house || !house->isDead()) return false;
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << id << " dead";
    OCC::LogStream::endl(log);
    return true;
}

void setHouseHealth(int id, float health)
{
    if (CHouse* house = houseOfScript(id)) house->setHealth(health);
}

void setHousesHealth(std::string zone, float health)
{
    Vector3 centre;
    float radius = 0.0f;
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses || !mapObjectZone(zone, centre, radius)) return;
    // The houses are gathered before any health is set, so the search is over by the time a house
    // reacts to its new health.
    std::vector<CHouse*> inside;
    houses->collectHousesNear(centre, radius, &inside);
    // Each house gets the same absolute value; nothing is scaled by its distance from the centre.
    for (CHouse* house : inside) house->setHealth(health);
}

void setHouseInstantKill(int id, bool on)
{
    if (CHouse* house = houseOfScript(id)) house->setInstantKill(on);
}

/// The bridge at the point with every piece joined to it, directly or through others; empty for no bridge.
std::vector<TLBridge*> bridgeAt(float x, float z)
{
    std::vector<TLBridge*> pieces;
    // Trench pieces join like bridge spans but are no bridge.
    auto* bridge = dynamic_cast<TLBridge*>(houseAtGround(x, z));
    // A null from the cast covers both no house at all and a house that is no bridge piece. The
    // kind is tested on the found piece only, before its neighbours are gathered.
    if (bridge && bridge->getKind() == Bridge) bridge->collectConnected(pieces);
    return pieces;
}

void setBridgeDestructible(float x, float z, bool on)
{
    // One point anywhere on the bridge is enough, as the switch is put on all the joined pieces.
    // With no bridge there the list is empty and the loop does nothing.
    for (TLBridge* piece : bridgeAt(x, z)) piece->setDestructible(on);
}

void setBridgeImpassable(float x, float z, bool on)
{
    for (TLBridge* piece : bridgeAt(x, z)) piece->setImpassable(on);
}

/// The ids of the misc types whose name holds the text (every type for an empty text).
std::vector<int> miscTypesNamed(const MiscsManager& miscs, const std::string& typePart)
{
    std::vector<int> types;
    // A plain search within the name, with case respected: "tree" matches "old_tree_2" but not
    // "Tree_2". An empty text is found at position 0 of any name, hence every type.
    for (const auto& [id, type] : miscs.types())
        if (type && type->name.find(typePart) != std::string::npos) types.push_back(id);
    return types;
}

void setMiscHealth(std::string typePart, float health)
{
    MiscsManager* miscs = MiscsManager::getInstance();
    if (!miscs) return;
    // The names are searched once per type here, so the loop over the miscs compares only numbers.
    const std::vector<int> types = miscTypesNamed(*miscs, typePart);
    for (CTacticMapMisc* misc : miscs->getMiscs()) {
        Physics::DestructionState* body = misc->getBody();
        // A misc without a destruction body has no health to set and is skipped. The type id is
        // cast to int to match the list it is looked up in.
        if (body && std::find(types.begin(), types.end(), int(misc->getTypeId())) != types.end()) body->setHealth(health);
    }
}

void removeMiscs(std::string zone, std::string typePart)
{
    Vector3 centre;
    float radius = 0.0f;
    MiscsManager* miscs = MiscsManager::getInstance();
    if (!miscs || !mapObjectZone(zone, centre, radius)) return;
    // The manager removes by one type at a time, so there is one pass over the zone for each
    // matching type.
    for (const int id : miscTypesNamed(*miscs, typePart)) miscs->removeMiscsInRadius(centre, radius, id);
}

// Makes the blast directly, with no shot in flight, unlike fireTestShotAt. The shot parameters are
// built only to work out the weapon's ammunition and effect, which then fill the explosion
// request.
void createExplo(float x, float y, float z)
{
    const GunsManager* guns = GunsManager::getInstance();
    CExploManager* explosions = CExploManager::getInstance();
    const RecoilParams* weapon = guns ? guns->getRecoil(kTestExplosionWeapon) : nullptr;
    if (!weapon || !explosions) return;
    const Vector3 at(x, y, z);
    // Start and target are the same point, as this shot is not launched.
    const ShotParams shot(nullptr, weapon, at, Vector3::ZERO, at, ShotModifiers{});
    // The radius and armour damage below are read through the ammunition, so a weapon that yields
    // none makes no explosion.
    if (!shot.ammo) return;
    ExploParams request;
    request.position = at;
    // Direction and surface normal both point straight up, whatever the slope of the ground at the
    // point.
    request.direction = request.normal = Vector3(0.0f, 1.0f, 0.0f);
    request.radius = shot.ammo->damageRadius;
    request.armourDamage = shot.ammo->damageArmor;
    request.effectName = shot.exploFxName;
    explosions->explode(request);
}

void setZonePassable(std::string zone)
{
    Vector3 centre;
    float radius = 0.0f;
    CTacticPassabilityMap* path = pathMap();
    if (!path || !mapObjectZone(zone, centre, radius)) return;
    // The same operation goes to layers 0, 1 and 2. Only x and z of the zone's centre are used;
    // the height is set to 0.
    for (int layer = 0; layer < 3; ++layer) path->addUserTiles(Vector3(centre.x, 0.0f, centre.z), radius, layer, 8);
}

void setFord(float x, float z, float size, bool on)
{
    CTacticPassabilityMap* path = pathMap();
    if (!path) return;
    // Each pair is a layer and an operation, in the argument order of addUserTiles. Switching on
    // applies operations 0 and 3 layer by layer; switching off applies 1 to all three layers, then
    // 2. The tables must stay the same size: the loop below chooses between them, and with
    // different array types that choice would not compile as a range.
    static const int kFordOn[6][2] = {{0, 0}, {0, 3}, {1, 0}, {1, 3}, {2, 0}, {2, 3}};
    static const int kFordOff[6][2] = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (const auto& op : on ? kFordOn : kFordOff) path->addUserTiles(Vector3(x, 0.0f, z), size, op[0], op[1]);
}

void recalcPathMap()
{
    // Rebuilds the whole map at the script's request; the functions above that add user tiles do
    // not call it themselves.
    if (CTacticPassabilityMap* path = pathMap()) path->rebuild();
}

void setKeyPointPlayer(std::string name, int player)
{
    TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    // The area must have both the name and the type "key_point", and be a TLKeyArea. Anything else
    // leaves the cast null and the call does nothing.
    if (auto* key = areas ? dynamic_cast<TLKeyArea*>(areas->getContainer().findAreaByName(name, "key_point")) : nullptr)
        key->setOwner(player, true);
}

void showRoads(bool on)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    if (level && level->getParts().splines) level->getParts().splines->showControlLines(on);
}

void showMissionEntities(bool on)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    if (level && level->getParts().entities) level->getParts().entities->setShown(on);
}

/// The editor's name of the same switch, with a number: 1 shows, 0 hides.
void showMissionEntitiesFlag(int flag) { showMissionEntities(flag != 0); }

}  // namespace

// Works in two passes, gathering positions and then firing. The answer counts the shots that were
// created, not the objects destroyed: five targets with the test weapon missing give 0.
int FireDemolitionShots(bool houses, bool miscs, bool units)
{
    // The positions first: a shot may change the lists it was taken from.
    std::vector<Vector3> targets;
    if (houses)
        if (CHouseManager* manager = CHouseManager::getInstance())
            for (const CHouse* house : manager->getHouses()) targets.push_back(house->getPosition());
    if (miscs)
        if (MiscsManager* manager = MiscsManager::getInstance())
            for (const CTacticMapMisc* misc : manager->getMiscs()) targets.push_back(misc->getPosition());
    if (units)
        if (TLUnitManager* manager = TLUnitManager::getInstance()) {
            // The array holds what the manager returns only within this block; just the positions
            // are carried on to the firing.
            PtrArray all;
            manager->getUnits(FILTER_UNITS_SQUADS(), &all);
            for (int i = 0; i < all.getCount(); ++i) targets.push_back(all.get<TLBaseUnit>(i)->getPosition());
        }
    int fired = 0;
    for (const Vector3& at : targets) fired += fireTestShotAt(at) ? 1 : 0;
    return fired;
}

// The first argument is the name for scripts and the second the C++ function behind it. The name
// also forms the namespace that holds the registered flag, so it has to be unique and a valid
// identifier.
MISSION_SCRIPT_FUNCTION(get_house_at_pos, houseAtPos)
MISSION_SCRIPT_FUNCTION(is_house_dead, isHouseDead)
MISSION_SCRIPT_FUNCTION(set_house_health, setHouseHealth)
MISSION_SCRIPT_FUNCTION(set_houses_health, setHousesHealth)
MISSION_SCRIPT_FUNCTION(set_house_instant_kill, setHouseInstantKill)
MISSION_SCRIPT_FUNCTION(destroy_houses, destroyHouses)
MISSION_SCRIPT_FUNCTION(set_bridge_destructible, setBridgeDestructible)
MISSION_SCRIPT_FUNCTION(set_bridge_impassable, setBridgeImpassable)
MISSION_SCRIPT_FUNCTION(set_misc_health, setMiscHealth)
MISSION_SCRIPT_FUNCTION(remove_miscs, removeMiscs)
MISSION_SCRIPT_FUNCTION(destroy_miscs, destroyMiscs)
MISSION_SCRIPT_FUNCTION(create_explo, createExplo)
MISSION_SCRIPT_FUNCTION(set_zone_passable, setZonePassable)
MISSION_SCRIPT_FUNCTION(set_ford, setFord)
MISSION_SCRIPT_FUNCTION(recalcPathMap, recalcPathMap)
MISSION_SCRIPT_FUNCTION(set_key_point_player, setKeyPointPlayer)
MISSION_SCRIPT_FUNCTION(show_roads, showRoads)
MISSION_SCRIPT_FUNCTION(show_mission_entities, showMissionEntities)
MISSION_SCRIPT_FUNCTION(me_show, showMissionEntitiesFlag)

bool MapObjectScriptFunctionsRegistered()
{
    // Reading these flags refers to this object file, which keeps the other entries made above
    // linked along with them.
    return ScriptFuncNamespacedestroy_houses::registered && ScriptFuncNamespacedestroy_miscs::registered &&
           ScriptFuncNamespaceget_house_at_pos::registered && ScriptFuncNamespaceset_ford::registered &&
           ScriptFuncNamespaceset_key_point_player::registered &&
           ScriptFuncNamespaceme_show::registered;
}
