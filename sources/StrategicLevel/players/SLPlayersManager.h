/** @file SLPlayersManager.h The strategic players of a campaign: creation from the parameter tables, lookups, the day rotation, saves and Lua globals. */
#pragma once

#include "StrategicLevel/map/faces/PlayersFace.h"
#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class SLPlayer;
class CStrategicPlayerSC;

/**
 * Owns every strategic player of the campaign. Player ids are 0, 1, 2 ... in the order of the rows
 * of the "Players" + suffix table; a player is never removed (a defeated one stays, dead).
 *
 * The host creates it once the parameter tables, the script manager, the relations and the cities
 * exist, then loads a save or not, calls preparePlayers once and names the local player. Every frame
 * the host calls update and dailyUpdate with the current day number (counted from 1: day 0 updates
 * nobody); one call of dailyUpdate gives at most one player its day, in id order from a rotation
 * position that saves keep, so a new day's work is spread over as many frames as there are players.
 *
 * Lua: nine globals (sl_get_player_by_nation, sl_get_players_by_nation, sl_get_players,
 * sl_get_player, sl_is_my_player_ai_enabled, sl_set_my_player_ai_enabled, sl_get_my_player_id,
 * sl_get_player_id, sl_make_all_players_dead), registered by the constructor when the players table
 * exists and removed by the destructor. Players cross into Lua as objects of CStrategicPlayerSC.
 *
 * While it lives it is the players face of the map and the level shell (SLPlayersFace).
 *
 * Owns: the players; the player script class when none existed before it. Main thread only.
 */
class SLPlayersManager : public OCC::Singleton<SLPlayersManager>,
                         public OCC::FlagObject<uint8_t>,
                         public SLPlayersFace {
public:
    /// Flag bit: the computer plays the local player too.
    static constexpr uint8_t kMyPlayerAIFlag = 1;

    /**
     * Builds the players from the tables "Players" + suffix, then hands "Relations" + suffix and
     * "NotFormalRelations_" + suffix to the relations, found under `gameParams` (the root of the
     * game parameter tree). A missing players table gives an ERROR, no players and no Lua globals.
     */
    SLPlayersManager(const std::string& suffix, const OIP::IAttribute* gameParams);
    ~SLPlayersManager() override;
    SLPlayersManager(const SLPlayersManager&) = delete;
    SLPlayersManager& operator=(const SLPlayersManager&) = delete;

    int getPlayerCount() const override { return int(m_players.size()); }
    /// The root of the game parameter tree the players were made from (the nations' table lives there too).
    const OIP::IAttribute* getGameParams() const { return m_gameParams; }
    /// The player of that id; null for an id out of range (callers with an outside id test it).
    SLPlayer* getPlayer(int id) const override;
    std::string getPlayerKey(int id) const override;
    bool isValidPlayerId(int id) const { return id >= 0 && id < getPlayerCount(); }
    /// The id of the first player whose name key equals `name` exactly; −1 when none.
    int getPlayerIdByName(const std::string& name) const override;
    SLPlayer* getPlayerByName(const std::string& name) const;

    int getMyPlayerId() const override { return m_myPlayerId; }
    /**
     * Names the local player. An id that names no player is refused (false, nothing changed);
     * otherwise every city is told to build by itself unless it belongs to the new local player.
     */
    bool setMyPlayerId(int id) override;
    bool isMyPlayerAIEnabled() const { return hasFlag(kMyPlayerAIFlag); }
    void setMyPlayerAIEnabled(bool on) { setFlag(kMyPlayerAIFlag, on); }

    /// The display names of the players with these ids, joined by ", "; ids that name no player are left out.
    std::wstring getPlayerNamesText(const std::vector<int>& ids) const;

    /// Per frame: every player's update, in id order.
    void update();
    /// Per frame with the current day number: at most one player's day, in rotation.
    void dailyUpdate(int day);
    /// Once after creation or loading; skipBonus skips the political bonus hooks.
    void preparePlayers(bool skipBonus);
    /// Every living player dies, except the local one when spareMyPlayer is set.
    void makeAllPlayersDead(bool spareMyPlayer);

    /// The rotation position and the day of each player's last day (what saves keep).
    int getCurrentPlayerId() const { return m_currentPlayerId; }
    const std::vector<int>& getLastDailyUpdates() const { return m_lastDailyUpdates; }

    /// Adds "SLPlayersManager" with the manager's values and each player's "Player_<id>".
    void store(const AttrHolder& parent) const;
    /**
     * Reads what store wrote into the players made by construction (the save must come from the same
     * players table). False, nothing changed, without "SLPlayersManager". A local player id that names
     * no player becomes −1 (ERROR); a rotation list or position that does not fit the players is
     * mended (WARNING): the list padded with 0 or cut, the position reset to 0.
     */
    bool load(const AttrHolder& parent);

private:
    void registerLuaGlobals();
    void removeLuaGlobals();

    const OIP::IAttribute* m_gameParams;
    std::vector<std::unique_ptr<SLPlayer>> m_players;
    int m_myPlayerId = -1;
    int m_currentPlayerId = 0;
    std::vector<int> m_lastDailyUpdates;
    bool m_globalsRegistered = false;
    std::unique_ptr<CStrategicPlayerSC> m_ownScriptClass;
};
