/** @file ArtilleryRegistrations.h What the field guns register at start-up: their unit and squad keys. */
#pragma once

/**
 * Registers the guns under "artillery", "howitzer", "machinegun" and "mortar" (units) and the
 * artillery squad under the same four squad keys; what is registered already stays.
 */
void RegisterArtilleryObjects();
