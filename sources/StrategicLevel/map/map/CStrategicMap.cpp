/** @file CStrategicMap.cpp Heights, territory, territory rules, routes, the sea path table, sl_get_distance and sl_show_passability. */
#include "StrategicLevel/map/map/CStrategicMap.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/water/CStrategicWater.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

namespace {

// A field of a position table; 0 when missing or not a number (and for an argument that is no table).
double distanceField(lua_State* L, int index, const char* key)
{
    // The index must be a positive stack position, because the pushed key would shift a negative
    // one. The raw read skips metamethods, and a numeric string counts as 0 because the value's
    // own type is tested.
    if (!lua_istable(L, index)) return 0.0;
    lua_pushstring(L, key);
    lua_rawget(L, index);
    const double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return value;
}

// sl_get_distance(a, b): the straight 3-D distance between two position tables. For {x=3} and
// {z=-4} the missing fields are 0, so dx is 3 and dz is 4 and the result is 5. A missing argument
// counts as the origin.
int luaGetDistance(lua_State* L)
{
    const double dx = distanceField(L, 1, "x") - distanceField(L, 2, "x");
    const double dy = distanceField(L, 1, "y") - distanceField(L, 2, "y");
    const double dz = distanceField(L, 1, "z") - distanceField(L, 2, "z");
    lua_pushnumber(L, std::sqrt(dx * dx + dy * dy + dz * dz));
    return 1;
}

// sl_show_passability(layer, on): shows the sea (1) or land (2) layer over the map, or hides it when off.
int luaShowPassability(lua_State* L)
{
    // Without a map the call does nothing. The second argument follows Lua's truth rules: a
    // missing one hides the view, while the number 0 is true and shows it.
    if (CStrategicMap* map = CStrategicMap::getInstance())
        map->showPassability(lua_type(L, 1) == LUA_TNUMBER ? int(lua_tonumber(L, 1)) : 0, lua_toboolean(L, 2) != 0);
    return 0;
}

// Registration and the destructor both walk this table, so the names taken away are exactly the
// ones that were set. A new global needs only a new row.
const struct {
    const char* name;
    lua_CFunction body;
} kMapGlobals[] = {{"sl_get_distance", luaGetDistance}, {"sl_show_passability", luaShowPassability}};

}  // namespace

CStrategicMap::CStrategicMap(int value, const OIP::IAttribute* startParams)
    : m_value(value), m_zones(std::make_unique<SLZoneMap>(startParams))
{
    registerLuaGlobals();
}

// The globals are replaced by nil only if this map registered them and the script manager still
// exists, so scripts are not left with functions whose map is gone.
CStrategicMap::~CStrategicMap()
{
    m_oldMap = false;
    m_zones.reset();
    m_passability.reset();
    m_seaPaths.clear();
    if (m_globalRegistered)
        if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
            for (const auto& global : kMapGlobals) scripts->setGlobal(global.name, scripts->createNilObject());
}

// Without a script manager or a Lua state the flag stays false, and the destructor then leaves the
// globals alone.
void CStrategicMap::registerLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    for (const auto& global : kMapGlobals) scripts->registerFunction(global.name, global.body);
    m_globalRegistered = true;
}

// The size is 0 until a height map is loaded, so code that divides by it must test for that first,
// as SLMiniMap::worldToPicture does.
float CStrategicMap::getSizeX() const
{
    return m_heights.isLoaded() ? std::fabs(m_heights.getMaxCorner().x - m_heights.getMinCorner().x) : 0.0f;
}

float CStrategicMap::getSizeZ() const
{
    return m_heights.isLoaded() ? std::fabs(m_heights.getMaxCorner().z - m_heights.getMinCorner().z) : 0.0f;
}

bool CStrategicMap::loadHeightMap(const std::string& fileName, float scale)
{
    // The zone map gets its size only after the load, since the size is taken from the loaded
    // corners. A failed load leaves the zone map's size as it was.
    if (!m_heights.load(fileName, scale)) return false;
    m_zones->setMapSize(getSizeX(), getSizeZ());
    return true;
}

// Replacing the map deletes the previous one, so a pointer got earlier from getPassabilityMap must
// not be used after this call. With null, searches find nothing and the territory rules have no
// effect.
void CStrategicMap::setPassabilityMap(std::unique_ptr<CStrategicPassabilityMap> passability)
{
    m_passability = std::move(passability);
}

// Goes from the point to the city whose zone covers it, and from that city to its owner. The face
// is asked only for a valid city id.
int CStrategicMap::getPlayerIdOfTerritory(const Vector3& point) const
{
    PROFILE_SCOPE("CStrategicMap::getPlayerOfTerritory");
    const int city = m_zones->getCityId(point);
    return city < 0 ? -1 : SLCityFace::get().getCityOwner(city);
}

SLPlayer* CStrategicMap::getPlayerOfTerritory(const Vector3& point) const
{
    const int owner = getPlayerIdOfTerritory(point);
    return owner < 0 ? nullptr : SLPlayersFace::get().getPlayer(owner);
}

void CStrategicMap::dailyUpdate(int)
{
    PROFILE_SCOPE("CStrategicMap::dailyUpdate");
    refreshMiniMap();
}

bool CStrategicMap::findLandPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& out) const
{
    return m_passability && m_passability->findPath(CStrategicPassabilityMap::Land, &m_heights, from, to, out);
}

// Runs the whole search and drops its points, so it costs as much as findLandPath. A caller that
// needs the route afterwards should call that one directly.
bool CStrategicMap::hasLandPath(const Vector3& from, const Vector3& to) const
{
    std::vector<Vector3> discarded;
    return findLandPath(from, to, discarded);
}

// The first index is the start city, the second the destination. The pointer leads into
// m_seaPaths, so it holds only until the table is loaded or computed again. Before the table is
// made every id is out of range and gives null.
const std::vector<Vector3>* CStrategicMap::getSeaPath(int fromCity, int toCity) const
{
    if (fromCity < 0 || toCity < 0 || size_t(fromCity) >= m_seaPaths.size() || size_t(toCity) >= m_seaPaths[size_t(fromCity)].size())
        return nullptr;
    const std::vector<Vector3>& route = m_seaPaths[size_t(fromCity)][size_t(toCity)];
    return route.empty() ? nullptr : &route;
}

float CStrategicMap::getRouteLength(const std::vector<Vector3>& route)
{
    // The distance travelled: segment lengths added, so a route's length grows with its points' detours.
    float length = 0.0f;
    // Starting at 1 gives 0 for an empty route or a single point. The points (0,0,0), (3,0,0),
    // (3,0,-4) give 3 + 4 = 7, though the ends are only 5 apart.
    for (size_t i = 1; i < route.size(); ++i) length += (route[i] - route[i - 1]).length();
    return length;
}

// Mind the sense of the flag: true forbids the territory, in spite of the method's name. The rule
// is set with cost 0 either way.
void CStrategicMap::setTerritoryAllowed(bool forbid, int playerId)
{
    if (m_passability) m_passability->setRule(playerId, 0, !forbid);
}

void CStrategicMap::setEnemyTerritoryCost(int playerId)
{
    if (!m_passability) return;
    for (int enemy : SLRelationsFace::get().getPlayersWithRelation(playerId, SLRelationsFace::Opponents))
        m_passability->setRule(enemy, CStrategicPassabilityMap::kEnemyTerritoryCost, true);
}

void CStrategicMap::setRelationTerritoryAllowed(int relation, bool forbid, int playerId)
{
    if (!m_passability) return;
    for (int other : SLRelationsFace::get().getPlayersWithRelation(playerId, relation)) m_passability->setRule(other, 0, !forbid);
    // The player named "Neutral" is looked up by name and gets the same rule, whether or not the
    // relation list already held him; a second setting repeats the same values.
    if (relation == SLRelationsFace::Neutral) {
        const int neutral = SLPlayersFace::get().getPlayerIdByName("Neutral");
        if (neutral >= 0) m_passability->setRule(neutral, 0, !forbid);
    }
}

void CStrategicMap::forbidNeutralTerritory(int playerId) { setRelationTerritoryAllowed(SLRelationsFace::Neutral, true, playerId); }

void CStrategicMap::prepareTerritoryRules(bool forbidNeutral, int playerId, bool secondFlag)
{
    if (!m_passability) return;
    // Rules stay in the passability map between searches, so those set for another player must go
    // first. After that (false, false) leaves all territory free, forbidNeutral true closes
    // neutral land and puts the cost on enemies, and false with a true second flag leaves neutral
    // land open but still puts the cost on enemies.
    m_passability->resetRules(0, true);
    if (forbidNeutral || secondFlag != forbidNeutral) {
        setRelationTerritoryAllowed(SLRelationsFace::Neutral, forbidNeutral, playerId);
        setEnemyTerritoryCost(playerId);
    }
}

void CStrategicMap::showPassability(int layer, bool on)
{
    if (m_passability) m_passability->setShownLayer(on ? layer : CStrategicPassabilityMap::None);
}

bool CStrategicMap::isPassabilityShown(int layer) const
{
    return m_passability && m_passability->getShownLayer() == layer;
}

// Changes the passability map only. Sea routes already in the table are not searched again until
// computeSeaPathTable runs.
void CStrategicMap::togglePassabilityAt(const Vector3& point)
{
    if (m_passability) m_passability->toggleCellAt(point);
}

bool CStrategicMap::loadSeaPathTable(const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!plat::readFile(fileName, bytes)) return false;
    std::string why;
    // The file is read into a local table that is moved over only on success, so a refused file
    // cannot damage the routes in use. The city count goes to the reader because the table is
    // indexed by city id.
    slfiles::SeaPathTable table;
    if (!slfiles::readSeaPathTable(bytes.data(), bytes.size(), SLCityFace::get().getCityCount(), table, why)) {
        OCC::LogStream::writeLine("MESSAGE", "CStrategicMap::loadSeaPathTable: \"" + fileName + "\" " + why + "; the routes are searched again");
        return false;
    }
    m_seaPaths = std::move(table);
    return true;
}

// Each direction is searched by itself, so 40 cities cost 40 × 39 = 1560 searches. The cities and
// the passability map must be in place before; without the latter the table has its full size but
// holds no route.
void CStrategicMap::computeSeaPathTable()
{
    SLCityFace& cities = SLCityFace::get();
    const int n = cities.getCityCount();
    slfiles::SeaPathTable table;
    table.assign(size_t(n), std::vector<std::vector<Vector3>>(size_t(n)));
    if (m_passability) {
        std::vector<Vector3> route;
        for (int from = 0; from < n; ++from) {
            const Vector3 start = cities.getCityPos(from);
            for (int to = 0; to < n; ++to) {
                if (from == to) continue;
                route.clear();
                // Cities in one cell: the search succeeds without points, which is no route.
                if (!m_passability->findPath(CStrategicPassabilityMap::Sea, &m_heights, start, cities.getCityPos(to), route) ||
                    route.empty())
                    continue;
                // The city's own position is put in front so that getRouteLength also counts the
                // leg from the city to the first point found.
                route.insert(route.begin(), start);
                table[size_t(from)][size_t(to)] = route;
            }
        }
    }
    m_seaPaths = std::move(table);
}

// A usable cache file saves all the searches. An empty name means that no file is read or written,
// and the routes are kept in memory only.
void CStrategicMap::initSeaPathTable(const std::string& cacheFile)
{
    if (!cacheFile.empty() && loadSeaPathTable(cacheFile)) return;
    computeSeaPathTable();
    if (cacheFile.empty()) return;
    const std::vector<uint8_t> bytes = slfiles::writeSeaPathTable(m_seaPaths);
    if (!plat::writeFile(cacheFile, bytes.data(), bytes.size()))
        OCC::LogStream::writeLine("WARNING", "CStrategicMap::initSeaPathTable: the sea routes cannot be kept in \"" + cacheFile +
                              "\"; they are searched again at the next start");
}

void CStrategicMap::destroyOldMap()
{
    OCC::LogStream::writeLine("ERROR", "\tBEGIN Destroy oldMap");
    clearOldMapFlag();
    OCC::LogStream::writeLine("ERROR", "\tEND Destroy oldMap");
}

bool CStrategicMap::getSurfaceHeightAt(const Vector3& point, float& out)
{
    const CStrategicMap* map = getInstance();
    if (!map || !map->getHeightAt(point, out)) return false;
    // Where the ground lies below the water's plane the plane's height wins, so a mark over the
    // sea floats on it instead of lying on the bottom.
    out = std::max(out, CStrategicWater::kHeight);
    return true;
}
