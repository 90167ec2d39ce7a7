/** @file ManagedParts.h The level's parts over the subsystems that exist: units, houses, trees, misc objects, roads, the path map. */
#pragma once

/**
 * Installs the makers of the parts whose subsystems are built: the units part over
 * `TLUnitManager`, the houses part over `CHouseManager` (with the house types of the game
 * parameter "BasicHouses"), the trees part over `CTreeManager` ("TreesTypes") and
 * `CTreeContainer`, the misc objects part over `MiscsManager`, the roads part over
 * `CSplineObjectManager` and `RoadTypeLibrary`, and the path part over `CTacticPassabilityMap`
 * on the level's landscape, and the mission-entities part over its own `MissionsEntityManager`. Levels made afterwards drive them; the other parts keep their
 * defaults until their subsystems install theirs.
 */
void InstallManagedLevelParts();
