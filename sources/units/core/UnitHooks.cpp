#include "units/core/UnitHooks.h"

namespace {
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

const RecoilRecord* RecoilLookup::find(const std::string& name)
{
    return recoilLookup() ? recoilLookup()(name) : nullptr;
}
