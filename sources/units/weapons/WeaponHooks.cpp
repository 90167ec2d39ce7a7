#include "units/weapons/WeaponHooks.h"

namespace {
ShotHooks* g_shotHooks = nullptr;
}  // namespace

ShotHooks* ShotHooks::get() { return g_shotHooks; }
void ShotHooks::install(ShotHooks* hooks) { g_shotHooks = hooks; }
