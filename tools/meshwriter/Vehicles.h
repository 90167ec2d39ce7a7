/** @file Vehicles.h The vehicles' writer of `writemesh vehicles`. */
#pragma once

#include <filesystem>

/**
 * Writes the tank, the supply truck and the anti-aircraft truck: their part models (one texture a
 * vehicle, so the parts draw as one instanced object) under DATA/Objects/Vehicles, and their unit
 * descriptions with the ports of the mounts and weapons and their physics twins under
 * DATA/Units/Vehicles; 0 on success.
 */
int writeVehicles(const std::filesystem::path& data);
