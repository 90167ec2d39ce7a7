/** @file UnitVerbose.h Ties the units, squads and the unit manager to their verbose-level registries. */
#pragma once

namespace unitverbose {

/**
 * Binds the "TLBaseUnit", "TLManUnit", "TLTankUnit", "TLBaseSquad" and "TLUnitManager"
 * registries to their classes and installs the id and name look-ups of the script functions,
 * which ask the unit manager of the moment. Safe to call again.
 */
void bindRegistries();

}  // namespace unitverbose
