/** @file SLCityManager.cpp The cities: building, lookups, the day and its epidemics, saves, the Lua globals. */
#include "StrategicLevel/cities/SLCityManager.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SCCityFactors.h"
#include "StrategicLevel/cities/SLCitySC.h"
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/SLPlayerCitiesSC.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/script/ScriptManager.h"

#include <iterator>
#include <lua.hpp>

namespace {

// Holds all cities in one vector where a city's id is its index, with a name map beside it, and
// answers the map, the players and Lua from these two. Building sorts the start parameters by name
// to fix the ids, which the saves then use as keys. Each day steps every city first and rolls the
// epidemics afterwards, drawing from the shared strategic random generator. Lookups by an unknown
// id or name give null, −1 or an empty value, so callers can pass on unchecked ids.
const char* const kCityGlobals[] = {"sl_get_city", "sl_get_city_names", "sl_get_city_count", "sl_get_selected_city"};

using ScriptMgr::detail::argString;

// Leaves exactly one value on the stack in every case, nil included, which is why the callers can
// return 1 without looking.
void pushCity(lua_State* L, SLCity* city)
{
    LuaPlus::LuaObject object = city ? city->getScriptObject() : LuaPlus::LuaObject();
    if (city && !object.isNil())
        object.push(L);
    else
        lua_pushnil(L);
}

int getCityGlobal(lua_State* L)
{
    const std::string name = argString(L, 1);
    const SLCityManager* cities = SLCityManager::getInstance();
    pushCity(L, cities ? cities->getCity(name) : nullptr);
    return 1;
}

// The table is keyed by city id and so starts at 0, not at Lua's usual 1: a script that walks it
// with ipairs misses the first city.
int getCityNames(lua_State* L)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    lua_newtable(L);
    for (int id = 0; cities && id < cities->getCityCount(); ++id) {
        lua_pushnumber(L, id);
        lua_pushstring(L, cities->getCityName(id).c_str());
        lua_rawset(L, -3);
    }
    return 1;
}

int getCityCount(lua_State* L)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    lua_pushnumber(L, cities ? cities->getCityCount() : 0);
    return 1;
}

int getSelectedCity(lua_State* L)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    SLCity* selected = nullptr;
    // The loop ends at the first selected city in id order; the test on cities also covers a call
    // made while no manager exists.
    for (int id = 0; cities && !selected && id < cities->getCityCount(); ++id)
        if (cities->getCityById(id)->isSelected()) selected = cities->getCityById(id);
    pushCity(L, selected);
    return 1;
}

// Turns each body into a plain lua_CFunction of its own that runs through guardedCall. The lambda
// captures nothing, as the body is a template argument.
template <int (*Body)(lua_State*)>
int guardedGlobal(lua_State* L)
{
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return Body(state); }, nullptr);
}

// Must keep the order and length of kCityGlobals, because registerLuaGlobals pairs the two arrays
// by index.
lua_CFunction const kCityGlobalBodies[] = {guardedGlobal<getCityGlobal>, guardedGlobal<getCityNames>, guardedGlobal<getCityCount>,
                                           guardedGlobal<getSelectedCity>};

// Splits at "_" at most `splits` times, empty pieces dropped; the rest after the last split is one piece.
std::vector<std::string> splitName(const std::string& value, int splits)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at <= value.size()) {
        // Once enough pieces are found the rest is taken whole, underscores included:
        // "CITY_New_York" with one split gives "CITY" and "New_York". An empty rest adds nothing,
        // so "CITY_" gives one piece.
        if (int(pieces.size()) == splits) {
            if (at < value.size()) pieces.push_back(value.substr(at));
            break;
        }
        const size_t cut = value.find('_', at);
        const std::string piece = value.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
        // An empty piece does not count as a split: "_CITY_Rome" with one split still gives "CITY"
        // and "Rome".
        if (!piece.empty()) pieces.push_back(piece);
        if (cut == std::string::npos) break;
        at = cut + 1;
    }
    return pieces;
}

// A period the configuration gives as 0 or less switches its step off; said once per variable.
int periodOf(CVar* variable, bool& warned)
{
    // The value is returned even when it is not positive, so the caller must test it before using
    // it as a divisor.
    const int value = variable->getInt();
    if (value <= 0 && !warned) {
        warned = true;
        OCC::LogStream::writeLine("WARNING", std::string("SLCityManager::updateEpidemic: \"") + variable->name + "\" is " +
                                                 std::to_string(value) + ", not a positive number of days; that step does not run");
    }
    return value;
}

// One flag for each variable, kept outside the manager, so a new manager does not repeat a warning
// already given.
bool g_baseWarned = false;
bool g_recoverWarned = false;

}  // namespace

// Takes over as the city face and registers the Lua globals while there are no cities yet; until
// build succeeds, lookups through either find nothing.
SLCityManager::SLCityManager(SLCityWorld& world) : m_world(world)
{
    StrategicCVars_Register();
    SLCityFace::install(this);
    registerLuaGlobals();
    SLPlayerCitiesSC::install();
}

// The order matters: face and globals go first, so nothing reaches the cities through them during
// the teardown. The cities are then cleared by hand before the script classes, because members are
// destroyed in reverse order of declaration and the classes would otherwise go first.
SLCityManager::~SLCityManager()
{
    // Another face may have been installed since; only this manager's own registration is
    // withdrawn.
    if (&SLCityFace::get() == this) SLCityFace::install(nullptr);
    removeLuaGlobals();
    m_cities.clear();
    m_ids.clear();
    m_ownScriptClass.reset();
    m_ownFactorsClass.reset();
}

// The result points into the caller's vector and is valid only as long as that vector is
// unchanged.
const slfiles::MapObject* SLCityManager::findMapObject(const std::vector<slfiles::MapObject>& objects, int type,
                                                       const std::string& name, int splits)
{
    for (const slfiles::MapObject& object : objects) {
        if (object.type != type) continue;
        const std::vector<std::string> pieces = splitName(object.name, splits);
        // The exact count rejects names with too few parts: with one split, "Rome" alone yields
        // one piece and does not match the city "Rome".
        if (int(pieces.size()) == splits + 1 && pieces.back() == name) return &object;
    }
    return nullptr;
}

bool SLCityManager::build(const OIP::IAttribute* startParams, const std::vector<slfiles::MapObject>& objects, std::string& why)
{
    // Building starts from nothing, so the early failures below leave the manager empty without a
    // second clear.
    clear();
    if (!startParams || startParams->childCount() == 0) {
        why = "\"StrategicCitiesStartParams\" holds no city";
        return false;
    }
    // The children in name order give the ids, whatever order the table lists them in.
    std::map<std::string, const OIP::IAttribute*> rows;
    for (uint32_t i = 0; i < startParams->childCount(); ++i) {
        const OIP::IAttribute* row = startParams->childAt(i);
        // The sorted map would silently drop a repeated name, so the result of emplace is checked
        // and a duplicate fails the build.
        if (!rows.emplace(row->name().c_str(), row).second) {
            why = "the city \"" + std::string(row->name().c_str()) + "\" is listed twice";
            return false;
        }
    }
    m_cities.reserve(rows.size());
    for (const auto& [name, row] : rows) {
        const slfiles::MapObject* place = findMapObject(objects, slfiles::MapObject::City, name, 1);
        if (!place) {
            why = "the city \"" + name + "\" has no map object \"CITY_" + name + "\"";
            // Cities earlier in name order have already been made by now; they are dropped so that
            // a failed build never leaves half a map.
            clear();
            return false;
        }
        // The id is taken before the push and therefore equals the city's index, which getCityById
        // relies on. Adding or renaming a city in the start parameters can shift the ids of those
        // after it, and saves are keyed by them.
        const int id = int(m_cities.size());
        m_cities.push_back(std::make_unique<SLCity>(m_world, id, row, place->position));
        m_ids[name] = id;
    }
    return true;
}

SLCity* SLCityManager::getCityById(int id) const
{
    return id >= 0 && size_t(id) < m_cities.size() ? m_cities[size_t(id)].get() : nullptr;
}

SLCity* SLCityManager::getCity(const std::string& name) const
{
    const auto found = m_ids.find(name);
    return found == m_ids.end() ? nullptr : getCityById(found->second);
}

// Only −1 stands for every city here; getCitiesInRadius takes any negative id that way.
void SLCityManager::getCitiesOfPlayer(int playerId, std::vector<SLCity*>& out) const
{
    out.reserve(out.size() + m_cities.size());
    for (const auto& city : m_cities)
        if (playerId == -1 || city->PlayerId == playerId) out.push_back(city.get());
}

void SLCityManager::getCitiesInRadius(const Vector3& point, float radius, std::vector<SLCity*>& out, int playerId) const
{
    // The distance includes the height, unlike the token picking in getCityAt, and a city exactly
    // on the radius counts.
    for (const auto& city : m_cities)
        if ((playerId < 0 || city->PlayerId == playerId) && (city->getPos() - point).length() <= radius) out.push_back(city.get());
}

std::multimap<float, SLCity*> SLCityManager::getCitiesByDistance(int playerId, const Vector3& point) const
{
    std::vector<SLCity*> owned;
    getCitiesOfPlayer(playerId, owned);
    std::multimap<float, SLCity*> byDistance;
    // A multimap keeps entries with equal keys in the order they were inserted, so walking the
    // cities in id order settles ties by id.
    for (SLCity* city : owned) byDistance.emplace((city->getPos() - point).length(), city);
    return byDistance;
}

void SLCityManager::initCities()
{
    for (const auto& city : m_cities) city->initFromStartData();
}

void SLCityManager::dailyUpdate(int day)
{
    PROFILE_SCOPE("SLCityManager::dailyUpdate");
    for (const auto& city : m_cities) city->dailyUpdate(day);
    // Runs after all the cities' days, so an epidemic that starts or ends here changes income and
    // population only from the next day on.
    updateEpidemic(day);
    // The day's income is in: every player's waiting orders get their turn at its next update.
    if (const SLPlayersManager* players = m_world.players())
        for (int id = 0; id < players->getPlayerCount(); ++id) players->getPlayer(id)->CurrentDay = day != 0 ? day : 1;
}

// Two independent steps: one may strike a random city, the other heals or spreads what is there.
// Both draw from the shared generator, so adding, dropping or reordering a draw changes every
// later random result.
void SLCityManager::updateEpidemic(int day)
{
    const int n = getCityCount();
    if (n == 0) return;
    StrategicRandom& random = StrategicRandom::current();
    SLCity* struck = nullptr;
    const int base = periodOf(slcvars::ai_slEpidemicBase, g_baseWarned);
    // With a base of 30 and a shift of 5, day 25 is a strike day, as (25 + 5) % 30 is 0; the next
    // is day 55.
    if (base > 0 && (day + slcvars::ai_slEpidemicShift->getInt()) % base == 0) {
        SLCity* city = m_cities[size_t(random.nextBelow(n))].get();
        if (city->getEpidemicChance() > random.nextUnit()) {
            city->startEpidemic(day);  // a city already ill keeps its epidemic
            // Remembered so that the city picked today is neither healed nor spreads in the step
            // below on the same day. This also holds for a picked city that was already ill.
            struck = city;
        }
    }
    const int recover = periodOf(slcvars::ai_slEpidemicRecoverChance, g_recoverWarned);
    if (recover <= 0 || day % recover != 0) return;
    const SLCityPartsFace& parts = m_world.parts();
    // The illness is read live: a city infected by an earlier one in this pass is itself handled
    // when its turn comes, so an epidemic can run through several cities in one day in the
    // direction of rising ids.
    for (const auto& sick : m_cities) {
        SLCity& c = *sick;
        if (!c.isEpidemic() || &c == struck) continue;
        const CCityFactors& f = c.getFactors();
        // A city shrunk below the minimum population recovers without a roll, which stops the
        // epidemic from draining it further.
        if (float(slcvars::ai_slCityPopulationMin->getInt()) > f.Population) {
            c.stopEpidemic();
            continue;
        }
        // The chance as a fraction of 1: a hospital gives 20, life quality 80 with a bonus of 50
        // gives 40, together 60 * 0.01 = 0.6. At 1 or above recovery is practically certain.
        const float recovery = ((parts.hasBuilding(c.getId(), "Hospital") ? 20.0f : 0.0f) + f.LifeQuality * f.BonusLifeQuality * 0.01f) * 0.01f;
        if (recovery > random.nextUnit()) {
            c.stopEpidemic();
            continue;
        }
        // The sick city is among its own targets at distance 0, which is harmless since
        // startEpidemic ignores a city already ill. A random number is drawn only for cities
        // closer than 100 units.
        for (const auto& target : m_cities)
            if ((target->getPos() - c.getPos()).length() < 100.0f && target->getEpidemicChance() > random.nextUnit())
                target->startEpidemic(day);
    }
}

void SLCityManager::update(uint32_t now)
{
    // Hidden cities need no flashing, so the frame costs nothing while they are off the map.
    if (!m_visible) return;
    for (const auto& city : m_cities) city->updateFlashing(now, false);
}

void SLCityManager::clear()
{
    m_cities.clear();
    m_ids.clear();
}

void SLCityManager::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLCityManager", true);
    // The key is the id and not the name, so a save fits only a map whose cities have the same
    // ids.
    for (const auto& city : m_cities) city->store(node.getObjectAttribute(std::to_string(city->getId()), true));
}

bool SLCityManager::load(const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("SLCityManager", false);
    // Leaves before the players' lists are touched; past this point a failing load has already
    // changed state.
    if (!node) return false;
    // The players' lists are rebuilt from the owners the save gives the cities.
    for (int id = 0; id < m_world.playersFace().getPlayerCount(); ++id)
        if (SLPlayer* player = m_world.playersFace().getPlayer(id))
            for (const auto& city : m_cities) player->removeCity(city->getKeyName());
    // Every city of the map is in every save of its campaign: one missing or failing fails the load.
    bool whole = true;
    for (const auto& city : m_cities) {
        const AttrHolder child = node.getObjectAttribute(std::to_string(city->getId()), false);
        if (!child || !city->load(child)) {
            OCC::LogStream::writeLine("WARNING", "SLCityManager::load() : the save holds no city " + std::to_string(city->getId()) +
                                                     " (\"" + city->getKeyName() + "\") that loads");
            // The loop goes on after a failure, so the log names every city that does not load and
            // not just the first.
            whole = false;
        }
        // Done for a city that failed too: its name was taken off every player's list above, and
        // its current owner must have it back.
        if (SLPlayer* owner = city->getPlayer()) owner->addCity(city->getKeyName());
    }
    return whole;
}

int SLCityManager::getCityOwner(int cityId) const
{
    const SLCity* city = getCityById(cityId);
    // An unknown id and a city without an owner both answer −1 and cannot be told apart here.
    return city ? city->PlayerId : -1;
}

void SLCityManager::setCityAutoBuilding(int cityId, bool on)
{
    if (SLCity* city = getCityById(cityId)) city->IsAutoBuilding = on;
}

int SLCityManager::getCityIdByName(const std::string& name) const
{
    const SLCity* city = getCity(name);
    return city ? city->getId() : -1;
}

std::string SLCityManager::getCityName(int cityId) const
{
    const SLCity* city = getCityById(cityId);
    return city ? city->getKeyName() : std::string();
}

Vector3 SLCityManager::getCityPos(int cityId) const
{
    const SLCity* city = getCityById(cityId);
    return city ? city->getPos() : Vector3(0, 0, 0);
}

std::string SLCityManager::getCityNationKey(int cityId) const
{
    const SLCity* city = getCityById(cityId);
    return city && city->PlayerId >= 0 ? m_world.playersFace().getPlayerKey(city->PlayerId) : std::string();
}

std::string SLCityManager::getCityZoneId(int cityId) const
{
    const SLCity* city = getCityById(cityId);
    return city ? city->getZoneId() : std::string();
}

bool SLCityManager::isCityPort(int cityId) const
{
    const SLCity* city = getCityById(cityId);
    return city && city->isPort();
}

bool SLCityManager::hasCityBuilding(int cityId, const std::string& building) const
{
    // The id is checked first, so the parts are asked only about cities that exist.
    return getCityById(cityId) && m_world.parts().hasBuilding(cityId, building);
}

std::wstring SLCityManager::getCityDisplayName(int cityId) const
{
    const SLCity* city = getCityById(cityId);
    return city ? city->getName() : std::wstring();
}

int SLCityManager::getResidenceCity(int playerId) const
{
    // Ownerless cities carry a negative PlayerId; without this test a search for −1 would match
    // them.
    if (playerId < 0) return -1;
    const SLCityPartsFace& parts = m_world.parts();
    for (const auto& city : m_cities)
        if (city->PlayerId == playerId && parts.hasBuilding(city->getId(), "Residence")) return city->getId();
    return -1;
}

bool SLCityManager::getCapitalPos(int playerId, Vector3& pos) const
{
    const SLCity* capital = getCityById(getResidenceCity(playerId));
    // On failure the caller's position is left as it was.
    if (!capital) return false;
    pos = capital->getPos();
    return true;
}

void SLCityManager::getCitiesWeekTotals(int playerId, float& industry, float& education) const
{
    // Both sums are zeroed before the id check, so the caller gets defined values for a negative
    // id as well.
    industry = education = 0.0f;
    if (playerId < 0) return;
    for (const auto& city : m_cities)
        if (city->PlayerId == playerId) {
            industry += city->getRealWeekIndustry();
            education += city->getRealWeekEducation();
        }
}

void SLCityManager::registerLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = m_world.scripts();
    // Without a script state nothing is registered and the flag stays false, which makes
    // removeLuaGlobals a no-op later.
    if (!scripts || !scripts->getState()) return;
    // A script class that already exists is used and left to its owner; only one made here is
    // held, and released by the destructor.
    if (!SLCitySC::getInstance()) m_ownScriptClass = std::make_unique<SLCitySC>(m_world);
    if (!SCCityFactors::getInstance()) m_ownFactorsClass = std::make_unique<SCCityFactors>(m_world);
    for (size_t i = 0; i < std::size(kCityGlobals); ++i) scripts->registerFunction(kCityGlobals[i], kCityGlobalBodies[i]);
    m_globalsRegistered = true;
}

void SLCityManager::removeLuaGlobals()
{
    if (!m_globalsRegistered) return;
    ScriptMgr::ScriptManager* scripts = m_world.scripts();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return;
    for (const char* name : kCityGlobals) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        // Assigning nil removes the name from the globals table, so scripts can no longer call in
        // through it after the manager is gone. The raw form bypasses any metamethods set on that
        // table.
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    m_globalsRegistered = false;
}

bool SLCityManager::getCityFactor(int cityId, const std::string& key, float& value) const
{
    SLCity* city = getCityById(cityId);
    if (!city) return false;
    // A linear search over the keys used for saving, so only saved factors can be asked for; with
    // an unknown key the value is left untouched.
    for (int i = 0; i < CCityFactors::kSaved; ++i)
        if (key == CCityFactors::savedKey(i)) {
            value = city->getFactors().saved(i);
            return true;
        }
    return false;
}

LuaPlus::LuaObject SLCityManager::getCityScriptObject(int cityId)
{
    SLCity* city = getCityById(cityId);
    return city ? city->getScriptObject() : LuaPlus::LuaObject();
}

void SLCityManager::setCitiesVisible(bool on)
{
    if (on == m_visible) return;
    // Set before the tokens are looked up, so the state is remembered, and update obeys it, even
    // when there are no tokens to show or hide.
    m_visible = on;
    const SLFishManager* tokens = m_world.tokens();
    if (!tokens) return;
    for (const auto& city : m_cities)
        if (SLFish* token = tokens->getFish(city->getTokenSlot())) on ? token->show() : token->hide();
}

namespace {
/// A city's and a fortification's tokens lie flat on the ground and are seen from above: a point is on one by its
/// distance across the map. Measured through the height as well, the rim of a town on a hillside, where the ground
/// falls away below the token's centre, was on neither token, or on the neighbouring fortification's lower one.
float squaredDistanceOnTheMap(const Vector3& a, const Vector3& b)
{
    // Stays squared to spare a root; callers compare it with the squared radius. Offsets of 3 and
    // 4 give 25, which a token of radius 5 just reaches.
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
}  // namespace

SLCity* SLCityManager::getCityAt(const Vector3& point) const
{
    const SLFishManager* tokens = m_world.tokens();
    if (!tokens) return nullptr;
    for (const auto& city : m_cities) {
        const SLFish* token = tokens->getFish(city->getTokenSlot());
        // Where tokens overlap, the lowest id wins and not the nearest city.
        if (token && token->getRadius() * token->getRadius() >= squaredDistanceOnTheMap(point, city->getPos())) return city.get();
    }
    return nullptr;
}

int SLCityManager::getFortificationAt(const Vector3& point) const
{
    const SLFishManager* tokens = m_world.tokens();
    if (!tokens) return -1;
    const SLFortificationsFace& forts = m_world.fortifications();
    for (const auto& city : m_cities) {
        const int id = city->getId();
        // A hidden fortification is passed over, so a click cannot reveal one that the map does
        // not show.
        if (!forts.hasFortification(id) || !forts.isVisible(id)) continue;
        const SLFish* token = tokens->getFish(forts.getTokenSlot(id));
        // Measured from the token's own position, since a fortification need not stand where its
        // city does.
        if (token && squaredDistanceOnTheMap(point, token->getPosition()) <= token->getRadius() * token->getRadius()) return id;
    }
    return -1;
}

void SLCityManager::fillCityLabels(std::vector<CityLabel>& labels) const
{
    // Above the token's model, so the name never hides under the city's own figure.
    constexpr float kLabelHeight = 50.0f;
    const SLFishManager* tokens = m_world.tokens();
    labels.clear();
    labels.reserve(m_cities.size());
    for (const auto& city : m_cities) {
        const SLPlayer* owner = city->getPlayer();
        Vector3 position = city->getPos();
        position.y += kLabelHeight;
        Vector3 size;
        // Without a token or a model size the label keeps just the fixed height. A city at height
        // 10 with a model 30 high gets its label at 10 + 50 + 30 = 90.
        if (const SLFish* token = tokens ? tokens->getFish(city->getTokenSlot()) : nullptr; token && token->getModelSize(size))
            position.y += size.y;
        // A city without an owner gets colour 0, which as ARGB has zero alpha.
        labels.push_back({city->getName(), owner ? owner->getColour().getAsARGB() : 0u, position});
    }
}
