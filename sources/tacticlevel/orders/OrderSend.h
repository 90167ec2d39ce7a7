/** @file OrderSend.h The player's order to the squads of his selection. */
#pragma once

#include <string>
#include <vector>

#include "core/maths/Vector.h"

class CTacticLevel;
class CTLSelect;
class TLBaseSquad;
class TLPlayer;
class TLUnitManager;

/**
 * The plain order of a player to his selection at the point: one order target (the point,
 * TF_APPEND with `append`, TF_ALT_ORDER with `alt`, the extra bits) aimed at the squad of the
 * enemy unit under an attack cursor (or at the point, TF_ATTACK_POINT), or at the house under the
 * cursor (whose occupants are the target when another player holds it and Ctrl is not held);
 * given to each selected squad of the player (of any player in debug mode and in the editor).
 * The pending order voice of the level is queued afterwards. Nothing for an empty selection.
 */
void SendSelectionOrder(CTacticLevel& level, TLPlayer& player, CTLSelect& selection, const Vector3& point, bool append,
                        bool alt, unsigned extraFlags);

/**
 * The squads an order goes to, put into new formations, so that squads sent together keep their places to
 * each other instead of each laying its men out from the same point: squads already exactly one formation keep it
 * for an appended order; otherwise every squad leaves its formation (each man's commands cleared first unless they
 * were that one formation) and the squads go, in their order, into formations of squads whose leaders are within
 * `d_NewTypeLength` of the first one's, at most `d_formationMaxSquadCount` + 1 a formation, one squad a formation
 * when a squad is on a bridge or the order is to a house (`house`). Squads without a leader take none.
 */
void FormOrderFormations(TLUnitManager& manager, const std::vector<TLBaseSquad*>& selected, bool append, bool house);

/**
 * While `d_checkBridgeAtTarget` is on, an order point on a bridge's deck is moved beyond the bridge end
 * nearer to it (the level's path part); false when it stays where it is.
 */
bool SnapPointOffBridge(CTacticLevel& level, Vector3& point);

/// The "RightPanelType" of every selected squad, the order voices' kinds.
std::vector<std::string> SelectionPanelTypes(const CTLSelect& selection);
