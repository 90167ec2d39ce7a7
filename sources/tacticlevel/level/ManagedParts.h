/** @file ManagedParts.h The level's parts over the subsystems that exist: the unit manager and the house manager. */
#pragma once

/**
 * Installs the makers of the parts whose subsystems are built: the units part over
 * `TLUnitManager` and the houses part over `CHouseManager` (filled with the house types of the
 * game parameter "BasicHouses"). Levels made afterwards drive them; the other parts keep their
 * defaults until their subsystems install theirs.
 */
void InstallManagedLevelParts();
