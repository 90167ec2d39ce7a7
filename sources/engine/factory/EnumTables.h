/** @file EnumTables.h The program's named values: animations, unit kinds, postures, parameters, ammunition, bonuses. */
#pragma once

// Each list gives the value names of one table in registration order, which
// is their value (the four parameter tables are rebound at start-up). Data
// files and saves hold these names: append, never reorder or rename.

#define ENUM_TABLE_AnimationType(X)                                                                        \
    X(breath) X(climb_over) X(close_combat) X(close_combat_run) X(death_by_bullet_run)                     \
    X(death_by_bullet_stand) X(death_by_explo) X(death_by_fire_run) X(death_by_fire_stand) X(death_by_gas) \
    X(entrench_start) X(entrench) X(entrench_end) X(explo_to_lie) X(gas_mask_on) X(gas_mask_off)           \
    X(jump_trench) X(rotate_minus) X(rotate_plus) X(run) X(run_burning) X(run_to_stay) X(run_to_walk)      \
    X(shellshock) X(shoot_start) X(shoot) X(shoot_end) X(stay_to_run) X(stay_to_walk) X(stay_start)        \
    X(stay) X(stay_end) X(throw_grenade) X(transportation_in) X(transportation_out) X(use_start) X(use)    \
    X(use_end) X(walk) X(walk_water) X(walk_to_run) X(walk_to_stay) X(stand_to_lie) X(lie_to_stand)        \
    X(stand_to_trench) X(trench_to_stand) X(explo_to_stand) X(binocular) X(binocular_start)               \
    X(binocular_end) X(reload) X(rotate_start) X(rotate_end) X(put_up) X(put_down) X(pointing)             \
    X(rotate_start_plus) X(rotate_start_minus) X(rotate_end_plus) X(rotate_end_minus)                     \
    X(rotate_start_plus_walk) X(rotate_start_minus_walk) X(rotate_end_plus_walk) X(rotate_end_minus_walk) \
    X(rotate_minus_walk) X(rotate_plus_walk) X(lie_to_run) X(run_to_lie) X(lie_to_trench)

#define ENUM_TABLE_AnimMarkerType(X) X(shoot) X(jump_start) X(jump_end) X(gas_mask)

#define ENUM_TABLE_UnitState(X) X(STAND) X(LYING) X(TRENCH) X(HOUSE)

#define ENUM_TABLE_UnitType(X)                                                                  \
    X(soldier_union) X(soldier) X(tank) X(Cannon) X(CannonRecoil) X(plane) X(RotateUnit)         \
    X(EffectUnit) X(ArtilleryUnit) X(cavalry) X(ballone) X(supply) X(AAGun) X(animal) X(bird)

#define ENUM_TABLE_RotateUnitType(X) X(Unknown) X(FrontWheel) X(BackWheel) X(Propeller)

#define ENUM_TABLE_MeshType(X) X(gun) X(main) X(gas_mask) X(unknown)

#define ENUM_TABLE_ParamType(X)                                                                          \
    X(Speed) X(WalkSpeed) X(CrawlSpeed) X(RunSpeed) X(SquadSize) X(GrenadeCombatRange) X(FireRange)       \
    X(FireRangeMid) X(FireRangeMin) X(CloseCombatRange) X(RotateRadius) X(RotateSpeed) X(Precision)       \
    X(VisibleRange) X(Health) X(LifeTime) X(Width) X(Length) X(Armor) X(RoundsCount) X(ShellsCount)       \
    X(Experience)

#define ENUM_TABLE_AmmoDamageType(X) X(Frag) X(ArmourPiersing) X(Smoke) X(Gas) X(Fire)

#define ENUM_TABLE_AmmoType(X) X(Bullet) X(Shell) X(Bomb)

#define ENUM_TABLE_EffectType(X) X(dust) X(track) X(flame) X(fire) X(enginesmoke) X(damagesmoke)

#define ENUM_TABLE_PlayerWeaponType(X) \
    X(MainGun) X(TurretMachineGun) X(FlameThrower) X(RocketLauncher) X(ArmorMachineGun) X(SuperMainGun)

#define ENUM_TABLE_RecoilParams(X) X(Ammo)

#define ENUM_TABLE_AmmoParams(X)                                                                       \
    X(ExploFxName) X(MeshName) X(ActionTime) X(TraceFXName) X(TracerFXName) X(DamageRadius)             \
    X(TracerProb) X(DamageType) X(Type) X(VeloMin) X(VeloMax) X(DamageArmor) X(MinDamage) X(MaxDamage) \
    X(MaterialName)

#define ENUM_TABLE_BonusType(X) X(Health) X(SuperAmmo) X(FlameThrower) X(Fuel) X(FullHealth)

#define ENUM_TABLE_ParamsMod(X) \
    X(DamageMod) X(ROFMod) X(ArmorMod) X(MaxHealthMod) X(RotateTurretSpeedMod) X(XPPoints) X(RankUSSR) X(RankAllies)

/**
 * Every table in creation order: its name (the text data files use) and the namespace of its value
 * variables. That namespace is the table's name, except for "RecoilParams" and "AmmoParams", whose
 * names belong to the weapon and ammunition records: their keys are RecoilParamsKey::Ammo,
 * AmmoParamsKey::VeloMax ...
 */
#define ENUM_TABLES(T)                                                                                  \
    T(AnimationType, AnimationType) T(AnimMarkerType, AnimMarkerType) T(UnitState, UnitState)          \
    T(UnitType, UnitType) T(RotateUnitType, RotateUnitType) T(MeshType, MeshType) T(ParamType, ParamType) \
    T(AmmoDamageType, AmmoDamageType) T(AmmoType, AmmoType) T(EffectType, EffectType)                 \
    T(PlayerWeaponType, PlayerWeaponType) T(RecoilParams, RecoilParamsKey) T(AmmoParams, AmmoParamsKey) \
    T(BonusType, BonusType) T(ParamsMod, ParamsMod)

// The value variables: AnimationType::stay, UnitState::STAND, ParamType::Health ...
#define ENUM_DECLARE_VALUE(name) extern int name;
#define ENUM_DECLARE_TABLE(table, scope) namespace scope { ENUM_TABLE_##table(ENUM_DECLARE_VALUE) }
ENUM_TABLES(ENUM_DECLARE_TABLE)
#undef ENUM_DECLARE_TABLE
#undef ENUM_DECLARE_VALUE
