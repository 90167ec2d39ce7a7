/** @file ScienceWorld.h Players with a small technology table and their sciences, for the science tests. */
#pragma once

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/economy/SLFactors.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/players/windows/SLResearchDoneGUI.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::string tech(const std::string& name, int age, int order, int cost, int time, bool key = false, const std::string& extra = "")
{
    return "<object name=\"" + name + "\"><integer name=\"Age\" value=\"" + std::to_string(age) + "\"/><integer name=\"Order\" value=\"" +
           std::to_string(order) + "\"/><integer name=\"Cost\" value=\"" + std::to_string(cost) + "\"/><integer name=\"Time\" value=\"" +
           std::to_string(time) + "\"/><boolean name=\"IsKey\" value=\"" + (key ? "true" : "false") +
           "\"/><string name=\"Icon\" value=\"i_" + name + "\"/>" + extra + "</object>";
}

/// Two ages of six slots: five ordinary technologies and the key one in the last slot in age 1, two in age 2.
inline std::string scienceTable(const std::string& more = "")
{
    return "<object name=\"Science\">" + tech("A1", 1, 0, 100, 10) + tech("A2", 1, 1, 150, 5) + tech("A3", 1, 2, 50, 2) +
           tech("A4", 1, 3, 50, 2) + tech("A5", 1, 4, 50, 2) + tech("AKey", 1, 5, 200, 3, true) + tech("B1", 2, 0, 80, 4) +
           tech("BKey", 2, 5, 300, 6, true) + more + "</object>";
}

/// Players Alba 0, Borea 1, Neutral 2 without start resources (each test books its own Science).
inline const std::string kPlayers = "<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/><object name=\"Neutral\"/></object>";

/// The players (Alba the local player, played by hand), their sciences, the research-done message and a recording shell.
class ScienceWorld : public ::testing::Test {
protected:
    void SetUp() override { build(scienceTable()); }
    void TearDown() override
    {
        sciences.reset();
        players.reset();
        message.reset();
        params.reset();
        SLShellFace::install(nullptr);
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    void build(const std::string& science)
    {
        sciences.reset();
        players.reset();
        params = std::make_unique<ParamsTree>(kPlayers + science);
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(&relations);
        SLShellFace::install(&shell);
        players = std::make_unique<SLPlayersManager>("", params->root());
        players->setMyPlayerId(0);
        sciences = std::make_unique<SLSciences>(std::vector<SLPlayer*>{player(0), player(1), player(2)}, params->root());
        if (!message) message = std::make_unique<SLResearchDoneGUI>();
    }
    SLPlayer* player(int id) const { return players->getPlayer(id); }
    SLScience& science(int id) const { return *sciences->getScience(id); }
    static float money(const SLPlayer& p, int item) { return p.getBudget().getAmount(resScience, item); }
    /// Books Science into the item the player pays research from.
    void giveScience(int id, float amount) { player(id)->addResource(resScience, amount, biScience); }
    /// Research steps of days first .. last.
    void days(int id, int first, int last)
    {
        for (int day = first; day <= last; ++day) science(id).update(day);
    }

    CVarOverride slots{"ai_slScienceAgeTechAmount", "6"};
    StrategicRandom random{3};
    SLNullRelations relations;
    SLNullShell shell;
    std::unique_ptr<ParamsTree> params;
    std::unique_ptr<SLResearchDoneGUI> message;
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLSciences> sciences;
};

