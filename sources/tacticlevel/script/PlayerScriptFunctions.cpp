/** @file PlayerScriptFunctions.cpp The mission script functions of players: the local player, experience and the support counters. */
#include <string>
#include <vector>

#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "units/manager/TLUnitManager.h"
#include "units/nations/CNationsManager.h"
#include "units/squads/TLBaseSquad.h"

namespace {

// The index comes straight from the script, so every caller here tests the result for null before
// using it.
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
    // One operand is widened first, so the addition is done in long long and cannot overflow:
    // 2147483000 + 1000 gives 2147484000, which is then held to 2147483647.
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

// Answers -1 for a missing player or a type out of range, which a script can tell from a count of
// 0. Here -1 as the type is no wildcard: it fails isSupportType and also gives -1.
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
        // Reserve and count are raised separately and need not be equal: with a reserve of 2 and a
        // count of 5, an amount of 3 makes them 5 and 8. A negative amount lowers both.
        player->setSupportReserve(t, heldSum(player->getSupportReserve(t), amount));
        player->setSupportCount(t, heldSum(player->getSupportCount(t), amount));
    }
}

void setSupportCount(int index, int type, int value)
{
    TLPlayer* player = playerOfScript(index);
    if (!player || (type != -1 && !isSupportType(type))) return;
    // Type -1 spans every type isSupportType accepts, up to kSupportTypes - 1, while add_support
    // ends its span at SUPPORT_ARTILLERY.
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

int tacticalIdOfStrategic(int strategicId)
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getPlayerIdByStrategicId(strategicId) : -1;
}

/// The player's support part (null for a missing player or one without support).
PlayerSupportPart* supportOfScript(int index)
{
    TLPlayer* player = playerOfScript(index);
    return player ? player->getSupport() : nullptr;
}

// The name is matched as a part of names, so one call from a script can start several supports:
// three zones containing the text give three callSupport calls, no match gives none.
void callSupportOnEntities(int type, int index, std::string name)
{
    PlayerSupportPart* support = supportOfScript(index);
    const LevelEntitiesPart* entities = MissionEntitiesOfLevel();
    if (!support || !entities) return;
    if (type == TLPlayer::SUPPORT_BOMBER) {
        // A bomber flies along a path: in at its first point, its sign at the second.
        for (const MissionPath& path : entities->pathsByName(name)) {
            // points[1] is read below, so a path of one point or none is passed over and the next
            // match is still tried.
            if (path.points.size() < 2) continue;
            support->setSupportSign(path.points[1], true);
            support->callSupport(type, path.points[0], true);
        }
        return;
    }
    for (const MissionZone& zone : entities->zonesByName(name)) support->callSupport(type, zone.centre, true);
}

void createAndAddSupport(int index, std::string templateName, int count)
{
    if (PlayerSupportPart* support = supportOfScript(index)) support->addSupportSquads(templateName, count);
}

void createAndSendSupport(int index, std::string templateName, float x, float z)
{
    if (PlayerSupportPart* support = supportOfScript(index)) support->callSupportWithSquad(templateName, Vector3(x, 100.0f, z));
}

void addReinforcement(int index, std::string templateName, int count)
{
    TLPlayer* player = playerOfScript(index);
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!player || !manager) return;
    std::vector<TLBaseSquad*> squads;
    // A count of 0 or less makes no squad and ends at the empty check below. A squad that
    // createSquad fails to make is left out, so fewer than count may be placed.
    for (int i = 0; i < count; ++i)
        if (TLBaseSquad* squad = manager->createSquad(templateName, -1, false)) {
            squad->updatePanelIcon(index);
            squads.push_back(squad);
        }
    TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
    if (squads.empty() || !areas) return;
    // Any arrange type but "attack" is treated as defending. An attacker passes "attack" then
    // "defend", everyone else the reverse.
    const bool attacks = player->getArrangeType() == "attack";
    areas->placeSquads(squads, attacks ? "attack" : "defend", attacks ? "defend" : "attack", false, true);
}

std::string randomSquadName(int index)
{
    TLPlayer* player = playerOfScript(index);
    CNationsManager* nations = CNationsManager::getInstance();
    if (!player || !nations) return std::string();
    const std::vector<std::string>& names = nations->getUnitNames(player->getNation());
    if (names.empty()) return std::string();
    // The draw leaves the list's last name out; a list of one name has nothing else to give.
    if (names.size() == 1) return names.front();
    // With 4 names the divisor is 3, so a draw of 7 gives index 1 and index 3 never comes up. The
    // cast keeps a negative draw from giving a negative index. A single name would make the
    // divisor 0, hence the return above.
    return names[size_t(RandomTable::nextInt()) % (names.size() - 1)];
}

}  // namespace

// Dispatch reads each function's C++ signature to check and convert the script's arguments, so
// changing a parameter's type or order changes what mission scripts must pass.
MISSION_SCRIPT_FUNCTION(get_my_player_id, myPlayerId)
MISSION_SCRIPT_FUNCTION(add_xp_to_player, addXpToPlayer)
MISSION_SCRIPT_FUNCTION(set_player_xp, setPlayerXp)
MISSION_SCRIPT_FUNCTION(get_support_cnt, supportCount)
MISSION_SCRIPT_FUNCTION(add_support, addSupport)
MISSION_SCRIPT_FUNCTION(set_support_cnt, setSupportCount)
MISSION_SCRIPT_FUNCTION(send_all_units_in_building, sendAllUnitsInBuilding)
MISSION_SCRIPT_FUNCTION(get_tl_player_id_by_sl_id, tacticalIdOfStrategic)
MISSION_SCRIPT_FUNCTION(call_support, callSupportOnEntities)
MISSION_SCRIPT_FUNCTION(create_and_add_support, createAndAddSupport)
MISSION_SCRIPT_FUNCTION(create_and_send_support, createAndSendSupport)
MISSION_SCRIPT_FUNCTION(add_reinforcement, addReinforcement)
MISSION_SCRIPT_FUNCTION(get_random_name_squad, randomSquadName)

bool PlayerScriptFunctionsRegistered()
{
    // Three flags stand for the family: reading them ties this object file into the program, and
    // the other registrations above come with it.
    return ScriptFuncNamespaceget_my_player_id::registered && ScriptFuncNamespaceget_support_cnt::registered &&
           ScriptFuncNamespaceadd_support::registered;
}
