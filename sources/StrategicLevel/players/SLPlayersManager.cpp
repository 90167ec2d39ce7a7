/** @file SLPlayersManager.cpp Players from the parameter tables, the day rotation, the save tree and the players' Lua globals. */
#include "StrategicLevel/players/SLPlayersManager.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"

#include <cstdlib>
#include <iterator>

#include <lua.hpp>

namespace {

// Names pair by index with kPlayerGlobalBodies, so the two lists must keep the same order.
// removeLuaGlobals walks this list alone.
const char* const kPlayerGlobals[] = {
    "sl_get_player_by_nation", "sl_get_players_by_nation",    "sl_get_players",
    "sl_get_player",           "sl_is_my_player_ai_enabled",  "sl_set_my_player_ai_enabled",
    "sl_get_my_player_id",     "sl_get_player_id",            "sl_make_all_players_dead",
};

// --- the Lua globals: each answers nil, −1 or nothing once the manager is gone.

using ScriptMgr::detail::argBoolean;
using ScriptMgr::detail::argNumber;
using ScriptMgr::detail::argString;

// Leaves one value on the Lua stack on either path, nil when there is no player or no script
// class. The callers depend on this for their return count and for lua_rawset at -3.
void pushPlayer(lua_State* L, SLPlayer* player)
{
    CStrategicPlayerSC* scripts = CStrategicPlayerSC::getInstance();
    if (!player || !scripts) {
        lua_pushnil(L);
        return;
    }
    scripts->createObject(player).push(L);
}

int getPlayerByNation(lua_State* L)
{
    const std::string name = argString(L, 1);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    pushPlayer(L, players ? players->getPlayerByName(name) : nullptr);
    return 1;
}

// Takes names separated by "|" and keys the result by position from 0. With "A|X|B" and no player
// X, the table has keys 0 and 2, so a script cannot walk it with ipairs.
int getPlayersByNation(lua_State* L)
{
    const std::string names = argString(L, 1);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    lua_newtable(L);
    int index = 0;
    for (const std::string& name : SplitString(names, "|")) {
        if (SLPlayer* player = players ? players->getPlayerByName(name) : nullptr) {
            lua_pushnumber(L, index);
            pushPlayer(L, player);
            // Key and value lie above the table, which is therefore at -3; the call pops both and
            // leaves the table on top for the next round or the return.
            lua_rawset(L, -3);
        }
        ++index;  // a name of no player leaves its key unset
    }
    return 1;
}

// Keys are the player ids and so start at 0. Without a manager the loop never runs and the script
// gets an empty table, not nil.
int getPlayers(lua_State* L)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    lua_newtable(L);
    for (int id = 0; players && id < players->getPlayerCount(); ++id) {
        lua_pushnumber(L, id);
        pushPlayer(L, players->getPlayer(id));
        lua_rawset(L, -3);
    }
    return 1;
}

int getPlayerById(lua_State* L)
{
    // The cast drops the fraction, so 1.9 asks for player 1.
    const int id = int(argNumber(L, 1));
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    pushPlayer(L, players ? players->getPlayer(id) : nullptr);
    return 1;
}

int isMyPlayerAIEnabled(lua_State* L)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    lua_pushboolean(L, players && players->isMyPlayerAIEnabled());
    return 1;
}

int setMyPlayerAIEnabled(lua_State* L)
{
    // The argument is read before the manager is looked up, so a wrong one is reported even when
    // no manager exists.
    const bool on = argBoolean(L, 1);
    if (SLPlayersManager* players = SLPlayersManager::getInstance()) players->setMyPlayerAIEnabled(on);
    return 0;
}

int getMyPlayerId(lua_State* L)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // A script sees -1 both when no manager exists and when no local player has been named.
    lua_pushnumber(L, players ? players->getMyPlayerId() : -1);
    return 1;
}

int getPlayerId(lua_State* L)
{
    const std::string name = argString(L, 1);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    lua_pushnumber(L, players ? players->getPlayerIdByName(name) : -1);
    return 1;
}

int makeAllPlayersDead(lua_State* L)
{
    const bool spare = argBoolean(L, 1);
    if (SLPlayersManager* players = SLPlayersManager::getInstance()) players->makeAllPlayersDead(spare);
    return 0;
}

// Each global checks its arguments by the binding's rules: a wrong one raises "bad argument".
template <int (*Body)(lua_State*)>
int guardedGlobal(lua_State* L)
{
    // Body is a template argument, so the lambda needs no capture and the user pointer can stay
    // null; each instantiation is a separate plain function that Lua can register.
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return Body(state); }, nullptr);
}

// Entry i is registered under name i. The registering loop is bounded by the number of names, so a
// new global needs an entry in both lists.
lua_CFunction const kPlayerGlobalBodies[] = {
    guardedGlobal<getPlayerByNation>,   guardedGlobal<getPlayersByNation>,   guardedGlobal<getPlayers>,
    guardedGlobal<getPlayerById>,       guardedGlobal<isMyPlayerAIEnabled>,  guardedGlobal<setMyPlayerAIEnabled>,
    guardedGlobal<getMyPlayerId>,       guardedGlobal<getPlayerId>,          guardedGlobal<makeAllPlayersDead>,
};

// Days are written in id order, so {5, 5, 4} becomes "5 5 4". An empty list gives an empty text,
// which load turns back into an empty list.
std::string joinDays(const std::vector<int>& days)
{
    std::string text;
    for (size_t i = 0; i < days.size(); ++i) {
        if (i) text += ' ';
        text += std::to_string(days[i]);
    }
    return text;
}

}  // namespace

SLPlayersManager::SLPlayersManager(const std::string& suffix, const OIP::IAttribute* gameParams) : m_gameParams(gameParams)
{
    // Installed before the table is looked up, so the manager is the players face even when it
    // ends up with no players.
    SLPlayersFace::install(this);
    const OIP::IAttribute* table = gameParams ? gameParams->findChild(("Players" + suffix).c_str()) : nullptr;
    if (!table) {
        OCC::LogStream::writeLine("ERROR", "Invalid name of players params table: Players" + suffix);
        return;
    }
    SLRelationsFace& relations = SLRelationsFace::get();
    m_players.reserve(table->childCount());
    for (uint32_t i = 0; i < table->childCount(); ++i) {
        const OIP::IAttribute* row = table->childAt(i);
        // The size before the push is the new player's index. getPlayer relies on id and index
        // being equal, so rows must not be skipped or reordered here.
        const int id = int(m_players.size());
        m_players.push_back(std::make_unique<SLPlayer>(id, row));
        relations.registerPlayer(id);
    }
    // Read after the loop, when every player is already registered with the relations. gameParams
    // cannot be null here, because the table was found under it.
    relations.readInitialRelations(gameParams->findChild(("Relations" + suffix).c_str()),
                                   gameParams->findChild(("NotFormalRelations_" + suffix).c_str()));
    registerLuaGlobals();
}

SLPlayersManager::~SLPlayersManager()
{
    // Uninstalls only itself: if another face has been installed since, that one stays.
    if (&SLPlayersFace::get() == this) SLPlayersFace::install(nullptr);
    // Order matters: the globals go first so scripts can no longer reach the players through them,
    // then the script class forgets the players while they still exist, and only then are they
    // destroyed. The owned script class goes last because forgetPlayers may run on it.
    removeLuaGlobals();
    if (CStrategicPlayerSC* scripts = CStrategicPlayerSC::getInstance()) scripts->forgetPlayers();
    m_players.clear();
    m_lastDailyUpdates.clear();
    m_ownScriptClass.reset();
}

SLPlayer* SLPlayersManager::getPlayer(int id) const { return isValidPlayerId(id) ? m_players[id].get() : nullptr; }

int SLPlayersManager::getPlayerIdByName(const std::string& name) const
{
    for (const auto& player : m_players)
        if (player->getNationKey() == name) return player->getId();
    return -1;
}

std::string SLPlayersManager::getPlayerKey(int id) const
{
    const SLPlayer* player = getPlayer(id);
    return player ? player->getNationKey() : std::string();
}

// A failed lookup gives -1, which getPlayer refuses as out of range, so an unknown name ends as
// null.
SLPlayer* SLPlayersManager::getPlayerByName(const std::string& name) const { return getPlayer(getPlayerIdByName(name)); }

// Refuses -1 as well, so it cannot clear the local player; load writes the member directly for
// that.
bool SLPlayersManager::setMyPlayerId(int id)
{
    if (!isValidPlayerId(id)) return false;
    m_myPlayerId = id;
    SLCityFace& cities = SLCityFace::get();
    // Overwrites the setting of every city, whatever it was. For id 2, a city owned by 2 gets
    // false and a city owned by 0 gets true.
    for (int city = 0; city < cities.getCityCount(); ++city)
        cities.setCityAutoBuilding(city, cities.getCityOwner(city) != id);
    return true;
}

std::wstring SLPlayersManager::getPlayerNamesText(const std::vector<int>& ids) const
{
    std::wstring text;
    for (int id : ids) {
        const SLPlayer* player = getPlayer(id);
        if (!player) continue;
        // Tests the text rather than the loop position, so an invalid id at the front leaves no
        // stray separator.
        if (!text.empty()) text += L", ";
        text += player->getName();
    }
    return text;
}

void SLPlayersManager::update()
{
    PROFILE_SCOPE("SLPlayersManager::update");
    for (const auto& player : m_players)
        if (player) player->update();
}

// With three players, days {4, 4, 4} and position 0, three calls with day 5 serve players 0, 1 and
// 2 and bring the position back to 0; a fourth call finds 5 there and returns. Skipped days are
// not made up: a player last served on day 4 goes straight to 6 if that is the current day.
void SLPlayersManager::dailyUpdate(int day)
{
    PROFILE_SCOPE("SLPlayersManager::dailyUpdate");
    const int count = getPlayerCount();
    if (count == 0) return;
    // The list is created on first use. 0 stands for no day yet, which is why day 0 updates
    // nobody.
    if (m_lastDailyUpdates.empty()) m_lastDailyUpdates.assign(size_t(count), 0);
    if (m_currentPlayerId < 0 || m_currentPlayerId >= count || int(m_lastDailyUpdates.size()) != count) {
        // Only a damaged state gets here (load mends both); keep inside the lists.
        m_lastDailyUpdates.resize(size_t(count), 0);
        m_currentPlayerId = 0;
    }
    // Returns without moving the position, so the rotation waits at this player until the day
    // number rises.
    if (m_lastDailyUpdates[size_t(m_currentPlayerId)] >= day) return;
    if (SLPlayer* player = m_players[size_t(m_currentPlayerId)].get()) {
        // The day is recorded before the player's work, so a nested call for the same day returns
        // at the test above instead of repeating it.
        m_lastDailyUpdates[size_t(m_currentPlayerId)] = day;
        player->dailyUpdate(day);
    }
    m_currentPlayerId = (m_currentPlayerId + 1) % count;
}

void SLPlayersManager::preparePlayers(bool skipBonus)
{
    for (const auto& player : m_players)
        if (player) player->prepare(skipBonus);
}

void SLPlayersManager::makeAllPlayersDead(bool spareMyPlayer)
{
    for (const auto& player : m_players) {
        if (!player || !player->isAlive()) continue;
        // With no local player the id is -1, which matches nobody, so nobody is spared.
        if (spareMyPlayer && player->getId() == m_myPlayerId) continue;
        player->makeDead();
    }
}

void SLPlayersManager::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("SLPlayersManager", true);
    if (Attr::IntPtr v = node.getIntAttribute("MyPlayerId", true)) v->setValue(m_myPlayerId);
    if (Attr::IntPtr v = node.getIntAttribute("CurrentPlayerId", true)) v->setValue(m_currentPlayerId);
    for (const auto& player : m_players) player->store(node);
    if (Attr::StringPtr v = node.getStringAttribute("LastDailyUpdates", true)) v->setValue(joinDays(m_lastDailyUpdates));
}

bool SLPlayersManager::load(const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("SLPlayersManager", false);
    if (!node) return false;
    // Kept in a local and applied at the end, so the member never holds an unchecked id. A save
    // without the value applies the present id again.
    int myPlayerId = m_myPlayerId;
    if (const Attr::IntPtr v = node.getIntAttribute("MyPlayerId", false)) myPlayerId = v->getValue();
    if (const Attr::IntPtr v = node.getIntAttribute("CurrentPlayerId", false)) m_currentPlayerId = v->getValue();
    bool whole = true;
    // One failed player does not stop the others from loading. The result is then false although
    // much of the state has already changed.
    for (const auto& player : m_players)
        if (!player->load(node)) {
            OCC::LogStream::writeLine("ERROR", "SLPlayersManager::load() : SLPlayer loading failed!!!");
            whole = false;
        }
    // An empty list is a save made before any player's day, and is that list: only a save without it keeps the days.
    if (const Attr::StringPtr days = node.getStringAttribute("LastDailyUpdates", false)) {
        m_lastDailyUpdates.clear();
        // Empty text is not split, so it cannot yield a piece that atoi would read as day 0.
        if (!days->getValue().empty())
            for (const std::string& piece : SplitString(days->getValue(), " ")) m_lastDailyUpdates.push_back(std::atoi(piece.c_str()));
    }

    const int count = getPlayerCount();
    // An empty list passes because dailyUpdate fills it on first use. For three players, "4 4"
    // becomes {4, 4, 0}.
    if (!m_lastDailyUpdates.empty() && int(m_lastDailyUpdates.size()) != count) {
        OCC::LogStream::writeLine("WARNING", "SLPlayersManager::load: \"LastDailyUpdates\" holds " +
                                  std::to_string(m_lastDailyUpdates.size()) + " days for " + std::to_string(count) +
                                  " players; missing days count as 0");
        m_lastDailyUpdates.resize(size_t(count), 0);
    }
    // With no players there is no valid index, so 0 is the only position accepted then.
    if (m_currentPlayerId < 0 || (count > 0 && m_currentPlayerId >= count) || (count == 0 && m_currentPlayerId != 0)) {
        OCC::LogStream::writeLine("WARNING", "SLPlayersManager::load: \"CurrentPlayerId\" " + std::to_string(m_currentPlayerId) +
                                  " names no player; the day rotation starts again at 0");
        m_currentPlayerId = 0;
    }
    // -1 is a valid saved state, meaning no local player. It needs its own branch because
    // setMyPlayerId would refuse it and the load would count as failed.
    if (myPlayerId == -1) {
        m_myPlayerId = -1;
    } else if (!setMyPlayerId(myPlayerId)) {
        OCC::LogStream::writeLine("ERROR", "SLPlayersManager::load: \"MyPlayerId\" " + std::to_string(myPlayerId) +
                                " names no player; the game has no local player");
        m_myPlayerId = -1;
        whole = false;
    }
    return whole;
}

void SLPlayersManager::registerLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // Without a script state nothing is registered and the flag stays false, so the destructor has
    // nothing to remove.
    if (!scripts || !scripts->getState()) return;
    // Created only when none exists, and then owned here; an existing one is left to its owner.
    if (!CStrategicPlayerSC::getInstance()) m_ownScriptClass = std::make_unique<CStrategicPlayerSC>();
    for (size_t i = 0; i < std::size(kPlayerGlobals); ++i) scripts->registerFunction(kPlayerGlobals[i], kPlayerGlobalBodies[i]);
    m_globalsRegistered = true;
}

void SLPlayersManager::removeLuaGlobals()
{
    if (!m_globalsRegistered) return;
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return;
    for (const char* name : kPlayerGlobals) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        // Assigning nil deletes the global. The raw form bypasses any metamethod on the globals
        // table and pops both pushed values, so the stack stays balanced.
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    m_globalsRegistered = false;
}
