/** @file PlayerScriptFunctions.cpp The mission script functions of players: the local player, experience and the support counters. */
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptLibrary.h"

namespace {

TLPlayer* playerOfScript(int index)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getTLPlayer(index) : nullptr;
}

TLPlayer* localPlayer()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getTLPlayer(level->getMyPlayerId()) : nullptr;
}

/// a + b held to the int range: a script may add any amount.
int heldSum(int a, int b)
{
    const long long sum = (long long)a + b;
    return sum > 2147483647LL ? 2147483647 : (sum < -2147483648LL ? -2147483647 - 1 : int(sum));
}

bool isSupportType(int type) { return type >= 0 && type < TLPlayer::kSupportTypes; }

int myPlayerId()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getMyPlayerId() : -1;
}

void addXpToPlayer(int xp)
{
    if (TLPlayer* player = localPlayer()) player->addExperience(xp);
}

void setPlayerXp(int xp)
{
    if (TLPlayer* player = localPlayer()) player->setExperience(xp);
}

int supportCount(int index, int type)
{
    TLPlayer* player = playerOfScript(index);
    return player && isSupportType(type) ? player->getSupportCount(type) : -1;
}

void addSupport(int type, int amount)
{
    // Always the first player of the list, whoever plays here; −1 stands for the three calls.
    TLPlayer* player = playerOfScript(0);
    if (!player || (type != -1 && !isSupportType(type))) return;
    const int first = type == -1 ? 0 : type, last = type == -1 ? TLPlayer::SUPPORT_ARTILLERY : type;
    for (int t = first; t <= last; ++t) {
        player->setSupportReserve(t, heldSum(player->getSupportReserve(t), amount));
        player->setSupportCount(t, heldSum(player->getSupportCount(t), amount));
    }
}

void setSupportCount(int index, int type, int value)
{
    TLPlayer* player = playerOfScript(index);
    if (!player || (type != -1 && !isSupportType(type))) return;
    const int first = type == -1 ? 0 : type, last = type == -1 ? TLPlayer::kSupportTypes - 1 : type;
    for (int t = first; t <= last; ++t) {
        player->setSupportReserve(t, value);
        player->setSupportCount(t, value);
    }
}

void sendAllUnitsInBuilding(int index)
{
    if (TLPlayer* player = playerOfScript(index)) player->occupyHousesWithSoldiers();
}

}  // namespace

MISSION_SCRIPT_FUNCTION(get_my_player_id, myPlayerId)
MISSION_SCRIPT_FUNCTION(add_xp_to_player, addXpToPlayer)
MISSION_SCRIPT_FUNCTION(set_player_xp, setPlayerXp)
MISSION_SCRIPT_FUNCTION(get_support_cnt, supportCount)
MISSION_SCRIPT_FUNCTION(add_support, addSupport)
MISSION_SCRIPT_FUNCTION(set_support_cnt, setSupportCount)
MISSION_SCRIPT_FUNCTION(send_all_units_in_building, sendAllUnitsInBuilding)

bool PlayerScriptFunctionsRegistered()
{
    return ScriptFuncNamespaceget_my_player_id::registered && ScriptFuncNamespaceget_support_cnt::registered &&
           ScriptFuncNamespaceadd_support::registered;
}
