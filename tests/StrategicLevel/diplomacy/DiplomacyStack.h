/** @file DiplomacyStack.h The relations, the world policy, the players of a parameter tree and their diplomacies, made and destroyed in the host's order. */
#pragma once

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayersManager.h"

#include <memory>

/// The players come from the "Players" table of `params`; they are prepared, and the computer's initiatives wait until asked for.
struct DiplomacyStack {
    explicit DiplomacyStack(const OIP::IAttribute* params)
    {
        StrategicCVars_Register();
        relations = std::make_unique<CRelationsManager>();
        world = std::make_unique<SLWorldPolicy>();
        players = std::make_unique<SLPlayersManager>("", params);
        diplomacy = std::make_unique<SLDiplomacyManager>();
        diplomacy->setRunsInitiatives(false);
        players->preparePlayers(true);
    }
    ~DiplomacyStack()
    {
        diplomacy.reset();
        players.reset();
        world.reset();
        relations.reset();
    }
    DiplomacyStack(const DiplomacyStack&) = delete;
    DiplomacyStack& operator=(const DiplomacyStack&) = delete;

    std::unique_ptr<CRelationsManager> relations;
    std::unique_ptr<SLWorldPolicy> world;
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLDiplomacyManager> diplomacy;
};
