/*
 * Holds one process-wide hooks pointer without owning it; the installer keeps the object alive
 * until it is replaced.
 */
#include "units/weapons/WeaponHooks.h"

#include "units/squads/TLBaseSquad.h"

namespace {
ShotHooks* g_shotHooks = nullptr;
}  // namespace

ShotHooks* ShotHooks::get() { return g_shotHooks; }
void ShotHooks::install(ShotHooks* hooks) { g_shotHooks = hooks; }

int ShotHooks::selectedDamageType(const TLBaseSquad& squad) const { return squad.getAmmoDamageType(); }
