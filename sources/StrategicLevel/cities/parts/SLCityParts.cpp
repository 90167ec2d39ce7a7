/** @file SLCityParts.cpp The cities' buildings and construction stacks behind the cities' parts face, and their save. */
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/diag/LogStream.h"

// The face in place is remembered before this object installs itself, so calls it does not handle
// can be passed on to that one.
SLCityParts::SLCityParts(SLCityWorld& world, const OIP::IAttribute* gameParams)
    : m_world(world), m_gameParams(gameParams), m_inner(&SLCityPartsFace::get())
{
    if (const SLCityManager* cities = m_world.cities())
        for (int id = 0; id < cities->getCityCount(); ++id) {
            // City ids run from 0 without gaps: every id below the count must have a city, as it
            // is dereferenced at once. Parts are made here and nowhere else, so a city added later
            // would have none.
            SLCity* city = cities->getCityById(id);
            Parts& parts = m_parts[id];
            parts.buildings = std::make_unique<SLBuildings>(*city, gameParams);
            // The stack keeps a reference to the buildings, so they are made first; Parts declares
            // them first as well, which destroys the stack before them.
            parts.stack = std::make_unique<SLLocalConstructionStack>(*city, *parts.buildings);
        }
    SLCityPartsFace::install(this);
}

// Puts the wrapped face back, but only while this one is still the installed face; a face
// installed over it stays in place. Wrapping faces should therefore go first.
SLCityParts::~SLCityParts()
{
    if (&SLCityPartsFace::get() == this) SLCityPartsFace::install(m_inner == this ? nullptr : m_inner);
}

SLCity* SLCityParts::cityOf(int cityId) const
{
    const SLCityManager* cities = m_world.cities();
    return cities ? cities->getCityById(cityId) : nullptr;
}

// Null for a city without parts; the methods below turn that into false, zero, an empty list or no
// action. The object stays owned here.
SLBuildings* SLCityParts::getBuildings(int cityId) const
{
    const auto it = m_parts.find(cityId);
    return it == m_parts.end() ? nullptr : it->second.buildings.get();
}

SLLocalConstructionStack* SLCityParts::getConstructionStack(int cityId) const
{
    const auto it = m_parts.find(cityId);
    return it == m_parts.end() ? nullptr : it->second.stack.get();
}

// The function holds a bare `this`, so it must not be called after this object is gone.
std::function<SLBaseLocalConstructionStack*(int)> SLCityParts::stackFinder() const
{
    return [this](int cityId) -> SLBaseLocalConstructionStack* { return getConstructionStack(cityId); };
}

void SLCityParts::constructionDay(int cityId)
{
    if (SLLocalConstructionStack* stack = getConstructionStack(cityId)) stack->dailyUpdate();
}

bool SLCityParts::hasBuilding(int cityId, const std::string& building) const
{
    const SLBuildings* buildings = getBuildings(cityId);
    return buildings && buildings->isBuilt(building);
}

// Leaves orders for the same building alone; addBuildingNow is the one that clears them first.
void SLCityParts::addBuilding(int cityId, const std::string& building)
{
    if (SLBuildings* buildings = getBuildings(cityId)) buildings->addBuilding(building, true);
}

void SLCityParts::startRebellion(int cityId, bool withBattle)
{
    if (SLCity* city = cityOf(cityId)) startRebellion(*city, withBattle);
}

void SLCityParts::convertRebelToNeutral(int cityId)
{
    if (SLCity* city = cityOf(cityId)) convertRebelToNeutral(*city);
}

// Unlike message(), the player and the click script come from the caller, not from the city. An
// unknown city or player gives an empty name, and the message is still posted.
void SLCityParts::postCityMessage(int playerId, int type, const std::string& textKey, int cityId, const std::string& clickScript)
{
    const SLCity* city = cityOf(cityId);
    const SLPlayer* player = m_world.playersFace().getPlayer(playerId);
    m_world.gui().postGameMessage(type, textKey, {{"city", city ? city->getName() : std::wstring(), clickScript}},
                                           player ? player->getName() : std::wstring());
}

// Names whoever owns the city at the moment of the call, so around a capture it matters whether it
// is sent before or after.
void SLCityParts::message(const SLCity& city, int type, const std::string& textKey) const
{
    const SLPlayer* owner = city.getPlayer();
    m_world.gui().postGameMessage(type, textKey, {{"city", city.getName(), city.getClickScript()}},
                                           owner ? owner->getName() : std::wstring());
}

void SLCityParts::captureCity(int cityId, int playerId, int kind)
{
    if (SLCity* city = cityOf(cityId)) captureCity(*city, playerId, kind);
}

// A target id without a city becomes a null target, which means giving the capital up, not a
// refusal.
bool SLCityParts::migrateCapitalTo(int cityId, int targetCityId)
{
    SLCity* city = cityOf(cityId);
    return city && migrateCapitalTo(*city, cityOf(targetCityId));
}

// An unknown person reaches the stack as null; the stack has to deal with it.
void SLCityParts::addPersonQuery(int cityId, int personId)
{
    const SLPersonManager* persons = m_world.persons();
    SLLocalConstructionStack* stack = getConstructionStack(cityId);
    if (stack) stack->addPersonQuery(persons ? persons->getPerson(personId) : nullptr);
}

int SLCityParts::countSquadQueries(int cityId, const std::string& type) const
{
    const SLLocalConstructionStack* stack = getConstructionStack(cityId);
    return stack ? stack->countSquadQueries(type) : 0;
}

bool SLCityParts::isBuildingInProduction(int cityId, const std::string& building) const
{
    const SLLocalConstructionStack* stack = getConstructionStack(cityId);
    return stack && stack->isInProduction(building);
}

bool SLCityParts::isBuildingWaiting(int cityId, const std::string& building) const
{
    const SLLocalConstructionStack* stack = getConstructionStack(cityId);
    return stack && stack->isWaitingForConstruction(building);
}

// Clears the building's orders from the city's own stack and from its owner's global one, then
// adds it at once. Were an order left behind, the building could be added a second time later, as
// the built list accepts duplicates.
void SLCityParts::addBuildingNow(int cityId, const std::string& building)
{
    SLBuildings* buildings = getBuildings(cityId);
    SLLocalConstructionStack* stack = getConstructionStack(cityId);
    if (!buildings || !stack) return;
    // Its orders go without refund: the building comes instead of them.
    stack->dropBuildingQuery(building);
    // The city is not tested for null: its buildings and stack were found, and those were made
    // from an existing city.
    if (SLPlayer* owner = cityOf(cityId)->getPlayer()) {
        SLGlobalConstructionStack& global = owner->getGlobalConstructionStack();
        // The queries are gathered in a separate list, so deleting one does not disturb the walk
        // over them.
        std::vector<CSLBaseConstructionQuery*> waiting;
        global.getQueriesByType("building", waiting);
        // The cast to CSLBuildingQuery relies on the "building" filter above. At most one waiting
        // order is deleted, and the loop leaves right away without touching the deleted query
        // again.
        for (CSLBaseConstructionQuery* q : waiting)
            if (q->OwnerCity == cityId && static_cast<CSLBuildingQuery*>(q)->BuildingId == building) {
                global.deleteQuery(q);
                break;
            }
    }
    buildings->addBuilding(building, true);
}

void SLCityParts::cancelBuilding(int cityId, const std::string& building)
{
    if (SLLocalConstructionStack* stack = getConstructionStack(cityId)) stack->removeBuildingFromConstruction(building);
}

void SLCityParts::removeBuilding(int cityId, const std::string& building)
{
    if (SLBuildings* buildings = getBuildings(cityId)) buildings->removeBuilding(building);
}

// Returns a copy, so the caller may add or remove buildings while walking it.
std::vector<std::string> SLCityParts::getBuiltBuildings(int cityId) const
{
    const SLBuildings* buildings = getBuildings(cityId);
    return buildings ? buildings->getBuilt() : std::vector<std::string>();
}

bool SLCityParts::canBuild(int cityId, const std::string& building) const
{
    const SLBuildings* buildings = getBuildings(cityId);
    return buildings && buildings->canBuild(building);
}

// The wrapped face writes first, and it does so even for a city that has no parts here.
void SLCityParts::store(int cityId, const AttrHolder& cityNode) const
{
    m_inner->store(cityId, cityNode);
    const auto it = m_parts.find(cityId);
    if (it == m_parts.end()) return;
    it->second.stack->store(cityNode);
    it->second.buildings->store(cityNode);
}

// The result is the wrapped face's alone: a failure of the stack or the buildings is logged but
// does not make the city's load fail.
bool SLCityParts::load(int cityId, const AttrHolder& cityNode)
{
    const bool others = m_inner->load(cityId, cityNode);
    const auto it = m_parts.find(cityId);
    if (it == m_parts.end()) return others;
    // Each part reports its own failure, as the city's other parts do; the rest still loads.
    if (!it->second.stack->load(cityNode)) OCC::LogStream::writeLine("ERROR", "SLCity::load() : SLLocalConstructionStack loading failed!!!");
    if (!it->second.buildings->load(cityNode)) OCC::LogStream::writeLine("ERROR", "SLCity::load() : SLBuildings loading failed!!!");
    return others;
}
