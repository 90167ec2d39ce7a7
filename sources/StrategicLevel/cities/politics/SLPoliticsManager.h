/** @file SLPoliticsManager.h Every player's politics and the table of how the political systems regard each other. */
#pragma once

#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/map/faces/FaceRecord.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/memory/Singleton.h"

#include <map>
#include <memory>

namespace OIP {
class IAttribute;
}

/**
 * Holds the relations table of the political systems (read once, from "Data/xmlfiles/PoliticalRelations.xml"
 * or handed in by the caller) and one CPoliticSystem per player, made when the players are known
 * (createSystems) or when a player is first asked for, under the system its row of the players
 * table names ("PoliticalSystem"), Anarchism when it names none. While it lives it answers the
 * players' politics face: the start bonus, the current system and its changes, the factions, the
 * average dissent, the hiring factors, the withdrawal of a person's pending hire from the player's
 * global construction stack and the "CPoliticSystem" save.
 *
 * Lifetime: made after the players manager and before the players are started; a save loads the
 * players' systems through the players' own load. Owns: the table and the systems. Main thread only.
 */
class SLPoliticsManager : public OCC::Singleton<SLPoliticsManager>, public SLPoliticsFace {
public:
    /// The table from its file; the leader bonus factor from "PersonProfessions.Leader" ("BonusFactor", 0.2).
    SLPoliticsManager(SLCityWorld& world, const OIP::IAttribute* gameParams);
    /// The table as given (tests, tools); the same factor rule.
    SLPoliticsManager(SLCityWorld& world, const OIP::IAttribute* gameParams, PoliticalRelations relations);
    ~SLPoliticsManager() override;
    SLPoliticsManager(const SLPoliticsManager&) = delete;
    SLPoliticsManager& operator=(const SLPoliticsManager&) = delete;

    /// A system for every player known to the players face that has none yet.
    void createSystems();
    /// The player's politics; made for a known player without one, null for an id that names none.
    CPoliticSystem* getSystem(int playerId) const;
    const PoliticalRelations& getRelations() const { return m_relations; }
    float getLeaderBonusFactor() const { return m_leaderBonusFactor; }

    // SLPoliticsFace
    void applyPoliticalBonus(int playerId) override;
    int currentSystem(int playerId) const override;
    std::string factionName(int politicType) const override;
    bool isDissident(int playerId, int politicType) const override;
    void setPoliticalSystem(int playerId, int type) override;
    bool withdrawPersonQuery(int playerId, int personId) override;
    float averageDissent(int playerId) const override;
    float politicalCoefficient(int playerId, int politicType) const override;
    float cityPopulation(int cityId) const override;
    bool cityHasBuilding(int cityId, const std::string& building) const override;
    float addCityPopulation(int cityId, float amount) override;
    void store(int playerId, const AttrHolder& playerNode) const override;
    bool load(int playerId, const AttrHolder& playerNode) override;


private:
    SLCityWorld& m_world;
    PoliticalRelations m_relations;
    float m_leaderBonusFactor = 0.2f;
    mutable std::map<int, std::unique_ptr<CPoliticSystem>> m_systems;
};
