/** @file AirSupport.h Support planes: squads put on base, bomber and scout calls, support kinds; the aircraft's start-up registrations. */
#pragma once

#include "core/maths/Vector.h"

#include <string>

class TLBaseSquad;

/**
 * What the tactical level's players and the mission scripts use to bring aircraft over the
 * battle. A player's support squads wait hidden on base; a call takes them off the base, places
 * them at the edge of the map and sends them: bombers level-bomb the point and return, scouts
 * circle over it and return.
 */
namespace airsupport {

enum Kind : int { kBomber = 0, kScout = 1 };

/// The support kind of a plane "Type": "air_bomber" 0, "air_scout" and "air_fighter" 1; any other text is logged and counts as 1.
int kindOf(const std::string& type);
/// Every plane of the squad goes to wait on base.
void addSupportSquad(TLBaseSquad* squad);
/**
 * Calls the squad's waiting planes onto the point: their commands are cleared (which takes them
 * off the base), each is placed at the map edge facing the point, bombers then level-bomb it and
 * return to base, scouts circle over it for their "LifeTime" and return. The squad gets flag
 * 0x200000. False when the squad has no living plane.
 */
bool callSupport(TLBaseSquad* squad, int kind, const Vector3& point);
/// Where a called plane enters: on the map edge beyond the point, seen from the map's middle (clamped into the map).
Vector3 entryPoint(const Vector3& point, float height);

}  // namespace airsupport

/// Registers the aircraft and balloon classes under their factory keys (again is harmless).
void RegisterAirObjects();
