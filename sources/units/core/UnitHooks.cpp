/*
 * Holds the connection points through which other code supplies hosts, queries and callbacks to
 * the units. Each install replaces what was there before, and the lookups and shot calls answer
 * null or false while nothing is installed.
 */
#include "units/core/UnitHooks.h"

namespace {
// Plain pointers that are never deleted here: whoever installs an object keeps it alive, and
// installs null before destroying it. They start null before any static initialiser runs, so an
// early install is not overwritten.
TacticUnitHost* g_tacticUnitHost = nullptr;
UnitHouseQuery* g_houseQuery = nullptr;
}  // namespace

UnitHouseQuery* UnitHouseQuery::get() { return g_houseQuery; }
void UnitHouseQuery::install(UnitHouseQuery* query) { g_houseQuery = query; }

TacticUnitHost* TacticUnitHost::get() { return g_tacticUnitHost; }
void TacticUnitHost::install(TacticUnitHost* host) { g_tacticUnitHost = host; }

UnitTypeHooks& UnitTypeHooks::instance()
{
    static UnitTypeHooks hooks;
    return hooks;
}

#include "units/core/RecoilRecord.h"

namespace {
std::function<const RecoilRecord*(const std::string&)>& recoilLookup()
{
    static std::function<const RecoilRecord*(const std::string&)> lookup;
    return lookup;
}
}  // namespace

void RecoilLookup::install(std::function<const RecoilRecord*(const std::string& name)> lookup)
{
    recoilLookup() = std::move(lookup);
}

// Null means either that no lookup is installed or that the installed one returned null.
const RecoilRecord* RecoilLookup::find(const std::string& name)
{
    return recoilLookup() ? recoilLookup()(name) : nullptr;
}

#include "units/core/UnitShots.h"

namespace {
UnitShots::Maker& unitShotMaker()
{
    static UnitShots::Maker maker;
    return maker;
}
}  // namespace

UnitShots::ImpactReader& unitShotImpactReader()
{
    static UnitShots::ImpactReader reader;
    return reader;
}

void UnitShots::installImpactReader(ImpactReader reader) { unitShotImpactReader() = std::move(reader); }
// Without a reader, impact and radius keep the caller's values, so use them only after a true
// result.
bool UnitShots::readImpact(const void* shot, Vector3& impact, float& radius)
{
    return unitShotImpactReader() ? unitShotImpactReader()(shot, impact, radius) : false;
}

void UnitShots::install(Maker maker) { unitShotMaker() = std::move(maker); }
bool UnitShots::isInstalled() { return bool(unitShotMaker()); }
bool UnitShots::fire(const UnitShotRequest& request) { return unitShotMaker() ? unitShotMaker()(request) : false; }
