/** @file AIWorld.h Players for the AI's tests: their powers, their wars, a recording of the AI's parts. */
#pragma once

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace aitest {

/// A players table of the named rows (no start resources).
inline std::string playersTable(const std::vector<std::string>& names)
{
    std::string body = "<object name=\"Players\">";
    for (const std::string& name : names) body += "<object name=\"" + name + "\"/>";
    return body + "</object>";
}

/// The relations as the test sets them: a pair (a, b) at war means a regards b as Opponents.
class WarRelations : public SLNullRelations {
public:
    int getRelationType(int a, int b) const override { return wars.count({a, b}) ? Opponents : Neutral; }
    void war(int a, int b)
    {
        wars.insert({a, b});
        wars.insert({b, a});
    }
    std::set<std::pair<int, int>> wars;
};

/// Each player's armies weigh what the test gives; the players' rating is that plus one.
class PoweredArmies : public SLNullArmies {
public:
    int armiesSize(int playerId, float& power) const override
    {
        const auto it = powers.find(playerId);
        power = it == powers.end() ? 0.0f : it->second;
        return 0;
    }
    std::map<int, float> powers;
};

/// The AI's parts not built yet, recorded in call order ("warDay 1").
class RecordedParts : public SLNullAIParts {
public:
    RecordedParts() { install(this); }
    ~RecordedParts() override { install(nullptr); }
    /// The recorded calls for one player, without the id.
    std::vector<std::string> callsOf(int playerId) const
    {
        std::vector<std::string> calls;
        const std::string suffix = " " + std::to_string(playerId);
        for (const std::string& line : record.lines()) {
            const size_t space = line.find(' ');
            if (line.compare(space, suffix.size(), suffix) == 0 && (line.size() == space + suffix.size() || line[space + suffix.size()] == ' '))
                calls.push_back(line.substr(0, space));
        }
        return calls;
    }
};

/// The tutorial runs while `on` is set.
class TutorialGui : public SLNullPlayerGui {
public:
    bool isTutorial() const override { return on; }
    bool on = false;
};

/**
 * A campaign of the named players with their AIs, the level for the day number, and the faces the
 * test controls. Everything is uninstalled in reverse order when it goes.
 */
class World {
public:
    explicit World(const std::vector<std::string>& names, uint32_t seed = 11)
        : params(playersTable(names) + "<object name=\"Relations\"/>"), random(seed)
    {
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(&relations);
        SLArmiesFace::install(&armies);
        SLPlayerGuiFace::install(&gui);
        players = std::make_unique<SLPlayersManager>("", params.root());
        ais = std::make_unique<SLPlayerAIManager>(*players);
    }
    ~World()
    {
        ais.reset();
        players.reset();
        SLPlayerGuiFace::install(nullptr);
        SLArmiesFace::install(nullptr);
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    SLPlayer& player(int id) { return *players->getPlayer(id); }
    SLPlayerAI& ai(int id) { return *ais->getAI(id); }
    /// Gives each player its power and has every player measure its rating again.
    void setPowers(const std::map<int, float>& powers)
    {
        armies.powers = powers;
        for (int id = 0; id < players->getPlayerCount(); ++id) player(id).updateRating();
    }

    ParamsTree params;
    StrategicRandom random;
    CStrategicLevel level;
    WarRelations relations;
    PoweredArmies armies;
    TutorialGui gui;
    RecordedParts parts;
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLPlayerAIManager> ais;
};

}  // namespace aitest
