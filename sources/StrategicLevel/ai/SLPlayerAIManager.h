/** @file SLPlayerAIManager.h Every player's AI, as the players reach it through their AI face. */
#pragma once

#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLPlayerAI.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/memory/Singleton.h"

#include <memory>
#include <vector>

class SLPlayersManager;
namespace OIP {
class IAttribute;
}

/**
 * Makes one SLPlayerAI for each player of the players manager (by id) and serves the players' AI
 * face with them: a player's day runs its AI's day (for the players the computer plays), its save
 * carries the AI's "PlayerAI" node, its landing step, foreign persons and the scripts' war hooks go
 * to the player's war AI. It also serves the persons' commands their war AI face (tasks, power,
 * threatened cities, free persons, squad transfers) from the player's war AI and forces provider.
 * It also answers SLAIPartsFace, the steps the player AI's day reaches of its economist, builder,
 * personnel, research, skills and agents, with the player's own parts; it installs itself there
 * only when nobody else stands in (a test recording the day's schedule keeps its place).
 *
 * Lifecycle: made by the session after the players, installed while it lives, destroyed before
 * the players. Owns: the player AIs. Main thread only.
 */
class SLPlayerAIManager : public SLPlayerAIFace,
                          public SLWarAIFace,
                          public SLAIPartsFace,
                          public OCC::Singleton<SLPlayerAIManager> {
public:
    /// `gameParams`: the tree the forces providers read their templates from (null: none).
    explicit SLPlayerAIManager(SLPlayersManager& players, const OIP::IAttribute* gameParams = nullptr);
    ~SLPlayerAIManager() override;
    SLPlayerAIManager(const SLPlayerAIManager&) = delete;
    SLPlayerAIManager& operator=(const SLPlayerAIManager&) = delete;

    /// The player's AI; null for an id that names no player.
    SLPlayerAI* getAI(int playerId) const;
    /// After a load, once the persons are back: the loaded tasks go back to the persons who carried them.
    void relinkTasks();

    // SLPlayerAIFace
    void dailyUpdate(int playerId) override;
    void developSkills(int playerId, int personId) override;
    void landingStep(int playerId) override;
    void onForeignPerson(int playerId, int personId) override;
    bool usesBudgetItems(int playerId) const override;
    void provideMainPerson(int playerId) override;
    void store(int playerId, const AttrHolder& playerNode) const override;
    bool load(int playerId, const AttrHolder& playerNode) override;
    void attackWeakFrontierEnemyCity(int playerId) override;
    void updateAmericanLanding(int playerId, bool forced) override;
    /// The player's builder, for one city and without the week's threat order.
    void constructBuildings(int playerId, int cityId) override;

    // SLWarAIFace
    bool attackCity(int playerId, int personId, int cityId) override;
    SLTaskAI* addTask(int playerId, const std::string& name, int type) override;
    void removeTask(int playerId, SLTaskAI* task) override;
    SLTaskAI* findTask(int playerId, const std::string& name, int type) const override;
    bool hasSuperiority(int playerId, const SLArmyRef& ours, const SLArmyRef& theirs, bool squadsInReach) const override;
    std::vector<int> getCitiesByThreat(int playerId) const override;
    std::vector<int> getPersonsForTask(int playerId, int type) const override;
    int getSpareSquads(int playerId, const SLArmyRef& army) const override;
    void giveSquads(int playerId, int personId, const SLArmyRef& to, int maxSquads) override;
    void takeSquads(int playerId, const SLArmyRef& from, int personId, int maxSquads) override;
    void leaveGarrison(int playerId, int cityId, int personId) override;
    void putDownRebellion(int playerId, int cityId) override;

    // SLAIPartsFace
    void economistDay(int playerId) override;
    void economistWeeklyReview(int playerId) override;
    void hirePerson(int playerId) override;
    void chooseResearch(int playerId) override;
    void ensureMainPerson(int playerId) override;
    void developPersonSkills(int playerId, int personId) override;
    void builderWeek(int playerId) override;
    void personSkillsUpdate(int playerId) override;
    void agitateOurCities(int playerId) override;
    void increaseIndustryProduction(int playerId) override;

private:
    std::vector<std::unique_ptr<SLPlayerAI>> m_ais;
};
