/** @file WeaponRegistrations.h What the weapons register at start-up: the gun sub-unit, its command, the guns manager. */
#pragma once

/// Registers the weapon sub-unit under "CannonRecoil" and its burst command; what is registered already stays.
void RegisterWeaponObjects();

/**
 * The weapons' part of the unit layer's installer: the registrations above and the shell's hook
 * that makes the guns manager from the game parameters (after they are loaded and their tables
 * numbered) and deletes it at shut-down.
 */
void InstallWeapons();
