/** @file PeaceEverywhere.h Relations for the strategic benchmarks, answered as a relations table would. */
#pragma once

#include "StrategicLevel/map/faces/RelationsFace.h"

#include <vector>

/// Every pair at peace, nothing recorded (the null relations record every question for debugging).
struct PeaceEverywhere : SLRelationsFace {
    void registerPlayer(int) override {}
    void readInitialRelations(const OIP::IAttribute*, const OIP::IAttribute*) override {}
    int getRelationType(int, int) const override { return Neutral; }
    std::vector<int> getPlayersWithRelation(int, int) const override { return {}; }
    void addRelationValueWithAll(int, float) override {}
};
