/** @file InfantryRegistrations.h What the infantry registers at start-up: its unit and squad keys, its commands, its hooks. */
#pragma once

/**
 * Registers the soldier ("soldier" → TLManUnit) and the infantry squad ("soldier" → TLManSquad)
 * with the factories, the play-animation command with the command factory, and installs the
 * soldier's commands the unit base gives (the push-apart move, the gas mask). Idempotent.
 */
void RegisterInfantry();
