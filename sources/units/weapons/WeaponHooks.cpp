#include "units/weapons/WeaponHooks.h"

namespace {
ShotHooks* g_shotHooks = nullptr;
ExplosionWorld* g_explosionWorld = nullptr;
}  // namespace

ShotHooks* ShotHooks::get() { return g_shotHooks; }
void ShotHooks::install(ShotHooks* hooks) { g_shotHooks = hooks; }

ExplosionWorld* ExplosionWorld::get() { return g_explosionWorld; }
void ExplosionWorld::install(ExplosionWorld* world) { g_explosionWorld = world; }
