/** @file SLPoliticsManager.cpp The players' politics and the part of the players' face they answer. */
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"

#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "core/attr/OIPAttribute.h"

#include <algorithm>

namespace {

// Walks from the game parameters through "PersonProfessions" to "Leader"; 0.2 is the fallback
// handed to the final read.
float leaderBonusFactor(const OIP::IAttribute* gameParams)
{
    const OIP::IAttribute* leader = slparams::child(slparams::child(gameParams, "PersonProfessions"), "Leader");
    return slparams::getFloat(leader, "BonusFactor", 0.2f);
}

PoliticalRelations relationsFromFile()
{
    PoliticalRelations relations;
    relations.loadFile(PoliticalRelations::kFile);
    return relations;
}

}  // namespace

// Delegates with the table read from its file, so both ways of construction share one body and
// differ only in where the relations come from.
SLPoliticsManager::SLPoliticsManager(SLCityWorld& world, const OIP::IAttribute* gameParams)
    : SLPoliticsManager(world, gameParams, relationsFromFile())
{
}

// Makes no systems yet; they come from createSystems or from the first getSystem call. m_systems
// is declared after m_relations, so the systems are destroyed before the table that was handed to
// them.
SLPoliticsManager::SLPoliticsManager(SLCityWorld& world, const OIP::IAttribute* gameParams, PoliticalRelations relations)
    : m_world(world), m_relations(std::move(relations)), m_leaderBonusFactor(leaderBonusFactor(gameParams))
{
    SLPoliticsFace::install(this);
}

SLPoliticsManager::~SLPoliticsManager()
{
    // Withdraws the face only while this object is still the installed one, so a face installed
    // later stays in place. This runs before the members are destroyed, so the face is gone before
    // its systems are.
    if (&SLPoliticsFace::get() == this) SLPoliticsFace::install(nullptr);
}

void SLPoliticsManager::createSystems()
{
    // The result is dropped because the call is made for its side effect: getSystem builds what is
    // missing and leaves existing systems alone.
    for (int id = 0; id < m_world.playersFace().getPlayerCount(); ++id) getSystem(id);
}

// Looks the player up and builds the system on a miss, which is why m_systems is mutable. The map
// holds unique_ptrs, so a returned pointer stays valid when other players are added.
CPoliticSystem* SLPoliticsManager::getSystem(int playerId) const
{
    const auto it = m_systems.find(playerId);
    if (it != m_systems.end()) return it->second.get();
    const SLPlayer* player = m_world.playersFace().getPlayer(playerId);
    // Nothing is remembered for an unknown id, so a later call can still succeed once the player
    // exists.
    if (!player) return nullptr;
    // A nation's row may name the system it starts under; the others start in anarchy.
    const int named = CPoliticSystem::getSystemId(slparams::getString(player->getParams(), "PoliticalSystem"));
    auto system = std::make_unique<CPoliticSystem>(m_world, playerId, m_relations, named ? named : int(politics::kAnarchism));
    // The system is not in the map yet while attach runs, so nothing reached from there may ask
    // getSystem for the same player: it would build a second one.
    system->attach();
    return m_systems.emplace(playerId, std::move(system)).first->second.get();
}

void SLPoliticsManager::applyPoliticalBonus(int playerId)
{
    if (CPoliticSystem* system = getSystem(playerId)) system->applyCurrentBonus();
}

std::string SLPoliticsManager::factionName(int politicType) const { return CPoliticSystem::getSystemName(politicType); }

bool SLPoliticsManager::isDissident(int playerId, int politicType) const
{
    const CPoliticSystem* system = getSystem(playerId);
    return system && system->isInFaction(politics::kDissidents, politicType);
}

void SLPoliticsManager::setPoliticalSystem(int playerId, int type)
{
    if (CPoliticSystem* system = getSystem(playerId)) system->setCurrentPolitics(type, true);
}

// Withdraws at most one order, the first whose PersonId matches. False means an unknown player, no
// such order, or a refusal by removeQuery.
bool SLPoliticsManager::withdrawPersonQuery(int playerId, int personId)
{
    SLPlayer* player = m_world.playersFace().getPlayer(playerId);
    if (!player) return false;
    std::vector<CSLBaseConstructionQuery*> queries;
    // The "person" filter is what the cast to CSLPersonQuery below relies on.
    player->getGlobalConstructionStack().getQueriesByType("person", queries);
    for (CSLBaseConstructionQuery* query : queries)
        if (static_cast<CSLPersonQuery*>(query)->PersonId == personId)
            return player->getGlobalConstructionStack().removeQuery(query);
    return false;
}

// Gives 0 for an unknown player, the index that stands for the neutrals in a city's shares.
int SLPoliticsManager::currentSystem(int playerId) const
{
    const CPoliticSystem* system = getSystem(playerId);
    return system ? system->getCurrent() : 0;
}

float SLPoliticsManager::averageDissent(int playerId) const
{
    const CPoliticSystem* system = getSystem(playerId);
    return system ? system->getAverageCityDissent() : 0.0f;
}

float SLPoliticsManager::politicalCoefficient(int playerId, int politicType) const
{
    const CPoliticSystem* system = getSystem(playerId);
    // The fallback is 1 and not 0, because a factor of 1 changes nothing in a product.
    return system ? system->getPersonCostFactor(politicType) : 1.0f;
}

float SLPoliticsManager::cityPopulation(int cityId) const
{
    const SLCityManager* cities = m_world.cities();
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    return city ? city->getFactors().Population : 0.0f;
}

bool SLPoliticsManager::cityHasBuilding(int cityId, const std::string& building) const
{
    return m_world.parts().hasBuilding(cityId, building);
}

// Returns the change really made, not the one asked for. With 9990 people, adding 50 stops at
// 10000 and returns 10; with 30 people, adding -50 stops at 0 and returns -30.
float SLPoliticsManager::addCityPopulation(int cityId, float amount)
{
    const SLCityManager* cities = m_world.cities();
    SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    if (!city) return 0.0f;
    // Bound by reference, so the assignment below writes into the city itself.
    float& population = city->getFactors().Population;
    const float before = population;
    population = std::clamp(population + amount, 0.0f, 10000.0f);
    return population - before;
}

// Writes the construction stack and the politics under the same player node; load reads both back
// from it.
void SLPoliticsManager::store(int playerId, const AttrHolder& playerNode) const
{
    if (SLPlayer* player = m_world.playersFace().getPlayer(playerId)) player->getGlobalConstructionStack().store(playerNode);
    if (const CPoliticSystem* system = getSystem(playerId)) system->store(playerNode);
}

bool SLPoliticsManager::load(int playerId, const AttrHolder& playerNode)
{
    // The waiting orders of cities find their cities' stacks again through the cities' parts.
    SLPlayer* player = m_world.playersFace().getPlayer(playerId);
    const SLCityParts* parts = m_world.cityParts();
    // A stack that fails to load is only logged, and the politics are still loaded. The returned
    // value speaks for the politics alone.
    if (player && !player->getGlobalConstructionStack().load(playerNode, parts ? parts->stackFinder() : nullptr))
        OCC::LogStream::writeLine("ERROR", "SLPlayer::load() : SLGlobalConstructionStack loading failed!!!");
    // Builds the system under its starting politics if the player has none yet, then lets the
    // saved node be loaded into it.
    CPoliticSystem* system = getSystem(playerId);
    return system && system->load(playerNode);
}
