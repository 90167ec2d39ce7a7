/** @file VehicleRegistrations.h What the vehicles register at start-up. */
#pragma once

/**
 * The unit factory keys "tank", "supply", "aa_gun" and "Cannon", the squad factory key "tank",
 * and the unit manager's maker of the vehicles' overlap moves. Idempotent; called by the unit
 * layer's registrations (RegisterTacticalObjects).
 */
void RegisterVehicleObjects();
