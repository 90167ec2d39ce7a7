/** @file RelationsFace.h What the strategic map and players ask of the relations between players, answered by the relations manager once it exists. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <vector>

namespace OIP {
class IAttribute;
}

/**
 * Relations between the strategic players as the lower strategic libraries see them: the players
 * manager registers every player id and hands over the tables of initial relations; the map's
 * territory rules ask which players stand in a relation to a player. The relations manager
 * implements it and installs itself; until then `get()` answers with the null object, which knows
 * no relation and records what it was asked and given.
 *
 * Relation types: 0 Neutral, 1 Opponents, 2 Allies, 3 Protectorate.
 * Methods added later keep a default body. Owns: nothing.
 */
class SLRelationsFace {
public:
    enum RelationType { Neutral = 0, Opponents = 1, Allies = 2, Protectorate = 3 };

    virtual ~SLRelationsFace() = default;

    /// A player id joins the relations (an id already known changes nothing).
    virtual void registerPlayer(int playerId) = 0;
    /// The initial relations from the game parameter tables; either may be null (absent).
    virtual void readInitialRelations(const OIP::IAttribute* relations, const OIP::IAttribute* notFormalRelations) = 0;
    /// The type of a's relation towards b; −1 when either player is unknown.
    virtual int getRelationType(int a, int b) const = 0;
    /// The living players other than "Neutral" and "Rebel" that stand in relation `type` with `player`.
    virtual std::vector<int> getPlayersWithRelation(int player, int type) const = 0;

    /// Adds the value to the relation between the player and every player but "Neutral" and "Rebel", both ways.
    virtual void addRelationValueWithAll(int playerId, float value) = 0;
    /// Adds the value to the relation of a towards b and of b towards a.
    virtual void addMutualRelationValue(int /*a*/, int /*b*/, float /*value*/) {}

    /// The installed relations, or the null object.
    static SLRelationsFace& get();
    /// Installs the relations (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLRelationsFace* relations);
};

/** No relations: every player is unknown, every call recorded. */
class SLNullRelations : public SLRelationsFace {
public:
    void registerPlayer(int playerId) override;
    void readInitialRelations(const OIP::IAttribute* relations, const OIP::IAttribute* notFormalRelations) override;
    int getRelationType(int a, int b) const override;
    std::vector<int> getPlayersWithRelation(int player, int type) const override;
    void addRelationValueWithAll(int playerId, float value) override;
    void addMutualRelationValue(int a, int b, float value) override;

    mutable FaceRecord record;
};
