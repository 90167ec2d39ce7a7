/** @file WeaponCVars.h Configuration variables the weapon tables, shots, explosions and guns read. */
#pragma once

struct CVar;

/**
 * Registered by static initialisers in WeaponCVars.cpp, with the same type, default, groups and
 * description as every other registration of these names (the first one wins); readers keep
 * the records and read the current value where they use it.
 */
namespace weaponcvars {

// Weapon tables.
extern CVar* d_minROF;                    ///< floor of every weapon's rate of fire
extern CVar* d_changeMinVeloShotFactor;   ///< multiplies "VeloMin"
extern CVar* d_changeMaxAngleShotFactor;  ///< multiplies the weapons' maximum elevation
// Shots.
extern CVar* d_enableRicochet;
extern CVar* d_tankFlameDist;             ///< radius of the flame step's damage sphere
extern CVar* ai_tlAPArmorDamageCoef;      ///< armour-piercing explosions: damage factor
extern CVar* ai_tlAPRadiusCoef;           ///< armour-piercing explosions: radius factor
// Explosions.
extern CVar* cam_coef_shake;
extern CVar* tl_probFactorToExploCrater;
extern CVar* d_DefaultExploName;
// Guns.
extern CVar* d_useChangeAngleIfShotTerrain;
extern CVar* d_deviantAngle;

}  // namespace weaponcvars
