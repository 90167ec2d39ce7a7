/** @file PlayersFace.h What the strategic map and level ask of the players, answered by the players manager. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>

class SLPlayer;

/**
 * The players as the map and the level shell see them, below the players' own library: how many,
 * each one's name key, the local player, and the player objects themselves for the callers above
 * that know them. The players manager implements it and installs itself while it lives; until then
 * `get()` answers with the null object: no players, no local player, calls recorded.
 *
 * Methods added later keep a default body. Owns: nothing.
 */
class SLPlayersFace {
public:
    virtual ~SLPlayersFace() = default;

    virtual int getPlayerCount() const = 0;
    /// The player of that id; null for an id that names none.
    virtual SLPlayer* getPlayer(int id) const = 0;
    /// The player's name key (a nation key, "Rebel", "Neutral"); empty for an id that names none.
    virtual std::string getPlayerKey(int id) const = 0;
    /// The id of the player with that name key; −1 for none.
    virtual int getPlayerIdByName(const std::string& name) const = 0;
    /// The local player's id; −1 while none is named.
    virtual int getMyPlayerId() const = 0;
    /// Names the local player; false (nothing changed) for an id that names no player.
    virtual bool setMyPlayerId(int /*id*/) { return false; }

    static SLPlayersFace& get();
    /// Installs the players (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLPlayersFace* players);
};

/** No players: every question answers "none", every call recorded. */
class SLNullPlayers : public SLPlayersFace {
public:
    int getPlayerCount() const override { return 0; }
    SLPlayer* getPlayer(int id) const override;
    std::string getPlayerKey(int id) const override;
    int getPlayerIdByName(const std::string& name) const override;
    int getMyPlayerId() const override { return -1; }

    mutable FaceRecord record;
};
