/** @file SLWorldPolicy.cpp Power figures, ratings, share tests, border kinds and sl_world_get_player_info. */
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <lua.hpp>

namespace {

// Turns each living player's economy and army figures into one power number, ranks the players by
// it and answers share and border questions from stored results. recalculate fills the records and
// the world total; the share tests, getStrongestPlayer and the Lua global only read them, so their
// power figures are those of the last recalculation. The border kinds live apart from this:
// rebuildBorders replaces them all by walking over neighbouring cities, and setBorderKind writes a
// single cell. The Lua global is registered by the constructor and taken away by the destructor.
const char kWorldInfoGlobal[] = "sl_world_get_player_info";

// Expects the table on top of the stack. Once key and value are pushed the table sits at -3, and
// the raw set pops both, so the table is on top again for the next field.
void setField(lua_State* L, const char* key, double value)
{
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

// Leaves exactly one value for Lua: nil when there is no world policy or the id has no record,
// else a new table. The numbers are copied, so a table kept by a script does not follow later
// recalculations.
int worldPlayerInfoBody(lua_State* L, void*)
{
    const int id = int(ScriptMgr::detail::argNumber(L, 1));
    const SLWorldPolicy* world = SLWorldPolicy::getInstance();
    const SLWorldPolicy::PlayerInfo* info = world ? world->getPlayerInfo(id) : nullptr;
    if (!info) {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    setField(L, "allies_power", info->alliesPower);
    setField(L, "power", info->power);
    setField(L, "dissent_percent", info->dissentPercent);
    setField(L, "forces_cost", info->forcesCost);
    setField(L, "population", info->population);
    setField(L, "rating", info->rating);
    setField(L, "science_percent", info->sciencePercent);
    setField(L, "weekly_dres", info->weeklyResIncome);
    return 1;
}

int worldPlayerInfo(lua_State* L) { return ScriptMgr::guardedCall(L, worldPlayerInfoBody, nullptr); }

// Names and bodies pair up by index. The count 1 is written out in both the registration and the
// removal, so another global needs an entry in each array and both counts raised.
const char* const kWorldGlobals[] = {kWorldInfoGlobal};
const sldiplomacy::LuaGlobalBody kWorldBodies[] = {worldPlayerInfo};

}  // namespace

// A variable that does not exist leaves the member's default, 200 for the first factor and 3 for
// the second. Later changes to the variables do not reach this object.
SLWorldPolicy::SLWorldPolicy()
{
    if (slcvars::ai_slDiplomacyPowerFactor1) m_powerFactor1 = slcvars::ai_slDiplomacyPowerFactor1->getFloat();
    if (slcvars::ai_slDiplomacyPowerFactor2) m_powerFactor2 = slcvars::ai_slDiplomacyPowerFactor2->getFloat();
    registerLuaGlobal();
}

SLWorldPolicy::~SLWorldPolicy() { removeLuaGlobal(); }

void SLWorldPolicy::registerLuaGlobal() { m_globalRegistered = sldiplomacy::RegisterLuaGlobals(kWorldGlobals, kWorldBodies, 1); }

// Removes the global only if the registration reported success; clearing the flag makes a second
// call do nothing.
void SLWorldPolicy::removeLuaGlobal()
{
    if (m_globalRegistered) sldiplomacy::RemoveLuaGlobals(kWorldGlobals, 1);
    m_globalRegistered = false;
}

void SLWorldPolicy::dailyUpdate()
{
    PROFILE_SCOPE("SLWorldPolicy::dailyUpdate");
    recalculate();
}

// With factors 200 and 3, forces 999, income 10, science 50, population 100 and dissent 20 give 10
// × 1.5 × 200 = 3000, plus 1000, plus 0.8 × 3 × 100 = 240, so 4240. The 1 added to the forces
// gives a player with nothing at all a power of 1 rather than 0.
float SLWorldPolicy::computePower(float forcesCost, float weeklyResIncome, float sciencePercent, int population, float dissentPercent) const
{
    const float power = weeklyResIncome * (sciencePercent * 0.01f + 1.0f) * m_powerFactor1 + (forcesCost + 1.0f) +
                        (1.0f - dissentPercent * 0.01f) * m_powerFactor2 * float(population);
    if (std::isfinite(power)) return power;
    // Amounts and costs past any campaign's can carry a sum out of the floats: the power is then the largest
    // float of its sign, and never no number, which the ranking could not order.
    return std::isnan(power) ? 0.0f : std::copysign(FLT_MAX, power);
}

// Works in passes whose order matters: powers first, then the allies' sums, then the ratings.
// Summing allies inside the first loop would mix new powers with old ones for allies of a higher
// id.
void SLWorldPolicy::recalculate()
{
    // Reset before the early return: without a players manager the total is 0 and the share tests
    // answer false, though the records keep their old figures.
    m_totalPower = 0.0f;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players) return;
    std::vector<std::pair<float, int>> ranked;
    for (int id = 0; id < players->getPlayerCount(); ++id) {
        SLPlayer* player = players->getPlayer(id);
        // Indexing creates the record on the first visit, for a dead player too; one that was
        // never seen alive keeps rating 0.
        PlayerInfo& info = m_records[id];
        if (!player->isAlive()) {
            // The allies' sum below reads the record of any listed ally without asking whether it
            // lives, so a dead player's old power must not stay here.
            info.power = 0.0f;
            continue;
        }
        info.dissentPercent = SLPoliticsFace::get().averageDissent(id);
        SLArmiesFace::get().armiesSize(id, info.forcesCost);
        info.population = player->getPopulation();
        info.sciencePercent = SLScienceFace::get().progressPercent(id);
        info.weeklyResIncome = SLBudget::sumWeeklyIncrease(player->getBudget().industryWindow());
        info.power = computePower(info.forcesCost, info.weeklyResIncome, info.sciencePercent, info.population, info.dissentPercent);
        ranked.emplace_back(info.power, id);
        m_totalPower += info.power;
        info.personsWithArmy = SLDiplomacyWorldFace::get().countPersonsWithArmy(id);
    }
    // Sorted ascending and read backwards, so among equal powers the larger id gets the better
    // rating. Powers 5, 9, 5 for ids 0, 1, 2 sort to 0, 2, 1 and give ratings 1 to id 1, 2 to id 2
    // and 3 to id 0.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const CRelationsManager* relations = CRelationsManager::getInstance();
    for (int id = 0; id < players->getPlayerCount(); ++id) {
        PlayerInfo& info = m_records[id];
        info.alliesPower = 0.0f;
        std::vector<int> allies;
        if (relations) relations->getPlayersWithRelation(id, SLRelationsFace::Allies, allies, nullptr);
        for (int ally : allies) info.alliesPower += m_records[ally].power;
    }
    int rating = 1;
    for (auto it = ranked.rbegin(); it != ranked.rend(); ++it) m_records[it->second].rating = rating++;
}

// The pointer leads into the map and stays valid while this object lives, since records are not
// erased, but the figures behind it change with the next recalculation.
const SLWorldPolicy::PlayerInfo* SLWorldPolicy::getPlayerInfo(int playerId) const
{
    const auto it = m_records.find(playerId);
    return it != m_records.end() ? &it->second : nullptr;
}

// The cells are directed: (a, b) and (b, a) are stored apart. 0 lies outside the enum and means
// that no border is recorded; looking up with find keeps a query from adding empty rows.
int SLWorldPolicy::getBorderKind(int a, int b) const
{
    const auto row = m_borderKinds.find(a);
    if (row == m_borderKinds.end()) return 0;
    const auto cell = row->second.find(b);
    return cell != row->second.end() ? cell->second : 0;
}

void SLWorldPolicy::setBorderKind(int a, int b, int kind) { m_borderKinds[a][b] = kind; }

const char* SLWorldPolicy::getBorderKindName(int kind)
{
    switch (kind) {
    case NotAlliesSea: return "NotAlliesSea";
    case Sea: return "Sea";
    case NotAlliesLand: return "NotAlliesLand";
    case AlliesLand: return "AlliesLand";
    case Land: return "Land";
    default: return "Unknown";
    }
}

// The comparison is strict. With a total of 400, own power 100 and allies' power 60 the share is
// 0.4, so 30 percent passes and 50 does not. The test of the total also keeps the division from
// meeting zero.
bool SLWorldPolicy::isPowerShareAbove(int playerId, float percent) const
{
    const PlayerInfo* info = getPlayerInfo(playerId);
    if (!info || m_totalPower <= 0.0f) return false;
    return percent * 0.01f < (info->alliesPower + info->power) / m_totalPower;
}

// Adds only the listed players' own power, not that of their allies. An id listed twice counts
// twice, and an empty list has a share of 0.
bool SLWorldPolicy::isGroupPowerShareAbove(const std::vector<int>& players, float percent) const
{
    if (m_totalPower <= 0.0f) return false;
    float sum = 0.0f;
    for (int id : players)
        if (const PlayerInfo* info = getPlayerInfo(id)) sum += info->power;
    return percent * 0.01f < sum / m_totalPower;
}

SLPlayer* SLWorldPolicy::getStrongestPlayer() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* best = nullptr;
    float bestPower = 0.0f;
    for (int id = 0; players && id < players->getPlayerCount(); ++id) {
        SLPlayer* player = players->getPlayer(id);
        const PlayerInfo* info = getPlayerInfo(id);
        if (!player->isAlive() || player->isRebel() || player->isNeutral() || !info) continue;
        if (info->power > bestPower) {
            bestPower = info->power;
            best = player;
        }
    }
    return best;
}

// Drops every stored kind first, those written by setBorderKind included. A player without cities,
// or whose first city's name resolves to a negative id, ends up with no row.
void SLWorldPolicy::rebuildBorders()
{
    m_borderKinds.clear();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    for (int id = 0; players && id < players->getPlayerCount(); ++id) {
        const SLPlayer* player = players->getPlayer(id);
        if (player->getCityNames().empty()) continue;
        const int city = SLCityFace::get().getCityIdByName(player->getCityNames().front());
        if (city < 0) continue;
        // Kinds depend on whose view is taken, so each player needs a full walk of its own and
        // must not inherit the cities visited for the previous one.
        m_visitedCities.clear();
        walkBorders(city, id);
    }
}

void SLWorldPolicy::walkBorders(int startCity, int player)
{
    // Depth first in the borders' order, as a recursion would go, with a stack of its own: a long
    // chain of cities must not run out of the thread's stack.
    struct Frame {
        int city;
        std::vector<int> neighbours;
        size_t next;
    };
    const SLCityFace& cities = SLCityFace::get();
    const CRelationsManager* relations = CRelationsManager::getInstance();
    std::vector<Frame> stack;
    auto enter = [&](int city) {
        m_visitedCities.push_back(city);
        Frame frame{city, {}, 0};
        SLDiplomacyWorldFace::get().getNeighbourCities(city, frame.neighbours);
        stack.push_back(std::move(frame));
    };
    enter(startCity);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.neighbours.size()) {
            stack.pop_back();
            continue;
        }
        // Both ids are copied out before enter can run: it pushes onto the stack, which may move
        // the frames and leave top dangling.
        const int c = top.city;
        const int n = top.neighbours[top.next++];
        const int o1 = cities.getCityOwner(c), o2 = cities.getCityOwner(n);
        if (o1 != o2) {
            // Say player 0 borders 1, and 1 borders 2. The step from 0 to 1 is Land. The step from
            // 1 to 2 is AlliesLand if 1 is an ally whose own cell already holds Land or
            // AlliesLand, and NotAlliesLand otherwise.
            int kind = NotAlliesLand;
            if (o1 == player || o2 == player) kind = Land;
            else if (const CRelationsManager::Relation* r = relations ? relations->getRelation(player, o1) : nullptr;
                     r && r->Type == SLRelationsFace::Allies &&
                     (getBorderKind(player, o1) == Land || getBorderKind(player, o1) == AlliesLand))
                kind = AlliesLand;
            // The cell belongs to the owner on the far side of the step. Kinds only rise, as the
            // larger enum value is the closer contact: a Land found once is not lowered by a later
            // NotAlliesLand.
            int& current = m_borderKinds[player][o2];
            if (current == 0 || current < kind) current = kind;
        }
        // Only the descent is skipped for a visited city; the owners are compared on every step,
        // so borders between two cities already seen still count. This check is also what ends the
        // walk on a ring of cities.
        if (std::find(m_visitedCities.begin(), m_visitedCities.end(), n) == m_visitedCities.end()) enter(n);
    }
}
