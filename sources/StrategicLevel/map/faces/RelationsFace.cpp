/** @file RelationsFace.cpp The installed relations and the null object that stands in for them. */
#include "StrategicLevel/map/faces/RelationsFace.h"

#include "core/attr/OIPAttribute.h"

#include <string>

namespace {

// Holds the installed relations and falls back to a single null object while there are none. The
// null object turns each call and its arguments into one record line and keeps no relation, so
// values added through it are not passed on to relations installed later.
SLRelationsFace* g_relations = nullptr;

SLNullRelations& nullRelations()
{
    static SLNullRelations relations;
    return relations;
}

// Either table may be null, so an absent one is recorded as "(none)" instead of being
// dereferenced.
std::string tableName(const OIP::IAttribute* table) { return table ? table->name().c_str() : "(none)"; }

}  // namespace

SLRelationsFace& SLRelationsFace::get() { return g_relations ? *g_relations : nullRelations(); }

void SLRelationsFace::install(SLRelationsFace* relations) { g_relations = relations; }

void SLNullRelations::registerPlayer(int playerId) { record.add("registerPlayer " + std::to_string(playerId)); }

void SLNullRelations::readInitialRelations(const OIP::IAttribute* relations, const OIP::IAttribute* notFormalRelations)
{
    record.add("readInitialRelations " + tableName(relations) + " " + tableName(notFormalRelations));
}

int SLNullRelations::getRelationType(int a, int b) const
{
    record.add("getRelationType " + std::to_string(a) + " " + std::to_string(b));
    // −1 lies outside the relation types, since 0 would already mean Neutral.
    return -1;
}

std::vector<int> SLNullRelations::getPlayersWithRelation(int player, int type) const
{
    record.add("getPlayersWithRelation " + std::to_string(player) + " " + std::to_string(type));
    return {};
}

void SLNullRelations::addRelationValueWithAll(int playerId, float value)
{
    record.add("addRelationValueWithAll " + std::to_string(playerId) + " " + std::to_string(value));
}

void SLNullRelations::addMutualRelationValue(int a, int b, float value)
{
    // std::to_string prints a float with six decimals: players 1 and 2 with 0.5 give
    // "addMutualRelationValue 1 2 0.500000".
    record.add("addMutualRelationValue " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(value));
}
