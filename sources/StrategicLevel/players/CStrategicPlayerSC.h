/** @file CStrategicPlayerSC.h The script class through which strategic players cross into Lua. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

class SLPlayer;

/**
 * Makes the Lua object of an SLPlayer (a table holding the player under "_ptr"), which the players
 * manager's globals hand to scripts. The player's script methods are registered on this class as
 * they are built; objects are tracked, so a script that keeps a player object after its game ended
 * gets a Lua error instead of reaching a freed player.
 */
class CStrategicPlayerSC : public ScriptMgr::ScriptClass<SLPlayer>, public OCC::Singleton<CStrategicPlayerSC> {
public:
    CStrategicPlayerSC();

    /// The player decides its prisoners' fates (its window for the local player); nothing for a player that is gone.
    void process_captives(LuaPlus::LuaObject self);
};
