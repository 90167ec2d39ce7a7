/** @file SLInterfaceHelpers.h What the states, the selection, the persons and the windows share when the player gives orders. */
#pragma once

#include <string>

class SLCity;
class SLControlWorld;
class SLPerson;

namespace SLCheckers {
/// False (with one ERROR) when a player lists the person while the person's owner is missing or another player.
bool checkPersonOwner(const SLControlWorld& world, const SLPerson* person);
}  // namespace SLCheckers

/// The person becomes the one the player orders about: a person-selected state is installed on the level.
bool SelectPerson(SLControlWorld& world, SLPerson* person);

/// Whether the mouse cursor is over an interface element: asked afresh with refresh, else the last answer.
bool IsCursorOverInterface(const SLControlWorld& world, bool refresh);

/**
 * A move of the person to the city needs the sea-movement question: the city is neither the person's
 * owner's nor an ally's, has a built "NavalBase", the person leads an army with a squad, and no land
 * path leads there.
 */
bool NeedsSeaMovementConfirmation(const SLControlWorld& world, const SLPerson* person, const SLCity* city);

/**
 * Pauses the game and asks whether the person is to go to the city by sea: No stops the person, both
 * buttons take the pause back. Nothing happens for an id that names no city.
 */
void ConfirmSeaMovement(const SLControlWorld& world, int personId, int cityId);

/**
 * Asks whether the person is to declare war on the target player (nothing but the person's stop when
 * a blocking forbids the war). Yes declares it and, when the landing port needs it, asks the
 * sea-movement question, else takes the pause back; No stops the person and takes the pause back.
 */
void ConfirmPersonWarDeclaration(const SLControlWorld& world, int personId, int target);

/**
 * The Lua text that plays the war-start video still due (the first war; the second, once the local
 * player has no enemies left after 1930), each at most once a game; empty for none.
 */
std::string GetWarStartVideoCommand(const SLControlWorld& world);

/// The three Lua texts the helpers put behind message box buttons, for the states and tests to share.
namespace sllua {
/// "SLPersMan:get_person(<id>)"
std::string person(int personId);
}  // namespace sllua
