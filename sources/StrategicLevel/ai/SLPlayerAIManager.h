/** @file SLPlayerAIManager.h Every player's AI, as the players reach it through their AI face. */
#pragma once

#include "StrategicLevel/ai/SLPlayerAI.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/memory/Singleton.h"

#include <memory>
#include <vector>

class SLPlayersManager;

/**
 * Makes one SLPlayerAI for each player of the players manager (by id) and serves the players' AI
 * face with them: a player's day runs its AI's day (for the players the computer plays), its save
 * carries the AI's "PlayerAI" node. The steps of the parts not built yet (skills, landing, the
 * main person, foreign persons) go on to SLAIPartsFace.
 *
 * Lifecycle: made by the session after the players, installed while it lives, destroyed before
 * the players. Owns: the player AIs. Main thread only.
 */
class SLPlayerAIManager : public SLPlayerAIFace, public OCC::Singleton<SLPlayerAIManager> {
public:
    explicit SLPlayerAIManager(SLPlayersManager& players);
    ~SLPlayerAIManager() override;
    SLPlayerAIManager(const SLPlayerAIManager&) = delete;
    SLPlayerAIManager& operator=(const SLPlayerAIManager&) = delete;

    /// The player's AI; null for an id that names no player.
    SLPlayerAI* getAI(int playerId) const;

    // SLPlayerAIFace
    void dailyUpdate(int playerId) override;
    void developSkills(int playerId, int personId) override;
    void landingStep(int playerId) override;
    void onForeignPerson(int playerId, int personId) override;
    bool usesBudgetItems(int playerId) const override;
    void provideMainPerson(int playerId) override;
    void store(int playerId, const AttrHolder& playerNode) const override;
    bool load(int playerId, const AttrHolder& playerNode) override;

private:
    std::vector<std::unique_ptr<SLPlayerAI>> m_ais;
};
