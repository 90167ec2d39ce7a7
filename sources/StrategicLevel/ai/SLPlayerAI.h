/** @file SLPlayerAI.h The computer opponent of one strategic player: its strategy, its day in a fixed order, its save. */
#pragma once

#include "core/attr/Attr.h"
#include "core/maths/Vector.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class SLBuilderAI;
class SLCity;
class SLEconomistAI;
class SLForcesProviderAI;
class SLPerson;
class SLPersonSkillsAI;
class SLPlayer;
class SLWarAI;
namespace OIP {
class IAttribute;
}

/** Base of the AI parts: whether the part works, and the player it plays for (not owned). */
class SLAbstractAI {
public:
    explicit SLAbstractAI(SLPlayer* player) : player(player) {}
    virtual ~SLAbstractAI() = default;
    SLAbstractAI(const SLAbstractAI&) = delete;
    SLAbstractAI& operator=(const SLAbstractAI&) = delete;

    /// Writes the part's state under the given node.
    virtual bool store(const AttrHolder& node) = 0;
    virtual bool load(const AttrHolder& node) = 0;

    bool active = true;
    SLPlayer* player;
};

/// The strategies: 0 "Peace", 1 "Offensive", 2 "Defence".
enum SLStrategyType { stPeace = 0, stOffensive = 1, stDefence = 2 };
/// The strategy's name; empty for any other number.
std::string StrategyTypeName(int type);

/**
 * Whether hiring candidate a should replace the best so far, b, for the wanted profession: never
 * when a is cheaper for the player; then a's main profession being the wanted one, its level in
 * it, having it at all, and last a lower total level.
 */
bool HireCandidateOrder(const SLPerson& a, const SLPerson& b, const std::string& wanted, const SLPlayer& player);

/**
 * What makes a person a player's main person, each later field deciding only on a tie of the
 * earlier ones: of the player's nation, of its current political system, conformist, opportunist,
 * not dissident, the level of "Leader" (−1 without it), the total level, the id (greater first).
 */
struct MainPersonKey {
    bool nation, current, conformist, opportunist, notDissident;
    int leader, total, id;
    auto tie() const { return std::tie(nation, current, conformist, opportunist, notDissident, leader, total, id); }
};
MainPersonKey GetMainPersonKey(const SLPerson& person, const SLPlayer& player);
/// The persons with the one the player would take as its main person first.
void SortByMainPersonOrder(std::vector<SLPerson*>& persons, const SLPlayer& player);

/**
 * The computer opponent of one player. It chooses the player's strategy each day from the power
 * balance (Peace without enemies; with some, Defence while the strongest enemy's balance is above
 * its own, else Offensive), which its parts read, and runs its day in this order:
 *  1. the strategy;
 *  2. the economist's day;
 *  3. a main person named when the player has none;
 *  4. on the player's weekly day ((D + WeekRndShift) divisible by 7): the budget review, hiring,
 *     the builder, research, and, unless the strategy is Offensive, fortification;
 *  5. the war AI's day; 6. the forces provider's day; 7. the person-skills AI;
 *  8. on its monthly day ((D + MonthRndShift) divisible by `sl_foreignPolicyUpdatePeriod`), the
 *     foreign policy of its diplomacy (never for "Neutral" and "Rebel");
 *  9. agitation; 10. industry.
 * D is the level's day number (GetAILogDay). Nothing runs while the AI is inactive or the quests
 * are in tutorial mode. The player AI owns its parts: the war AI, the forces provider, the builder,
 * the economist and the person-skills AI (made in the constructor, reading `gameParams`). Its day
 * reaches the economist, the builder, the personnel, research, skills and agents through
 * SLAIPartsFace, which the AI manager answers with these parts (a test may stand in for it).
 *
 * Personnel and research: hiring by the strategy's profile ("PersonsHiringProfiles.<nation>",
 * read once by the constructor), the main person, a person's development, the weekly research.
 * Agents: a Humanist sent to the most restless city, a Minister to the city of most industry below
 * `sl_IndustryBonusMax`, each for 30 days within its profession's radius, at most one of each a day.
 *
 * A change of strategy writes the AI log line "changeStrategyType" with the new strategy's name.
 *
 * Save: "PlayerAI" {"StrategyType", "TechForDevelopment", "PlayerWarAI"} in the player's node.
 * The tree keeps copies of the values, so it may outlive the AI.
 */
class SLPlayerAI : public SLAbstractAI {
public:
    /// `gameParams`: the game parameter tree (its "SquadsConstructionTemplates"); null: none.
    explicit SLPlayerAI(SLPlayer& player, const OIP::IAttribute* gameParams = nullptr);
    ~SLPlayerAI() override;

    SLWarAI& getWarAI() { return *m_war; }
    const SLWarAI& getWarAI() const { return *m_war; }
    SLForcesProviderAI& getForcesProvider() { return *m_forces; }
    SLBuilderAI& getBuilder() { return *m_builder; }
    SLEconomistAI& getEconomist() { return *m_economist; }
    SLPersonSkillsAI& getPersonSkills() { return *m_skills; }

    // --- personnel and research
    void loadHiringProfile(const std::string& strategy);
    /// The profile (profession → wanted persons) of the strategy; null without one.
    const std::map<std::string, int>* getHiringProfile(int strategyType) const;
    void hirePerson();
    void ensureMainPerson();
    void developPersonSkills(SLPerson& person);
    bool hasSpecialist(const std::string& profession) const;
    void chooseResearch();

    // --- agents, agitation, industry
    bool canPersonTakeTask(const SLPerson& person, int taskType) const;
    /// The person walks into its profession's radius of the city, stays `days` and drops its task; ends when the city changes hands.
    bool sendPersonToCityToProfInfluence(SLPerson& person, SLCity& city, const std::string& profession, int days);
    bool sendHumanistToCity(SLCity* city, int bloc);
    bool sendMinisterToCity(SLCity* city);
    void agitateOurCities();
    void increaseIndustryProduction();
    /**
     * Where an agent with the radius should stand to reach the most people near the city: of the
     * twelve points around the city at the radius (then 50 nearer each round while above 10), the
     * first reachable by land from `start` whose circle holds the largest population of the cities
     * within twice the radius; `start` itself when none holds anyone.
     */
    Vector3 findInfluencePoint(const SLCity& city, float radius, const Vector3& start) const;

    void dailyUpdate();
    void defineStrategyType();
    /// Runs the player's diplomacy AI for every kind of offer (not for "Neutral" and "Rebel").
    void updateForeignPolicy();
    /// A city's dissent state changed: the AI does not react to it yet.
    void onDissentStateChanged(int /*cityId*/, int /*previousState*/) {}

    /// Adds "PlayerAI" to the player's node; true.
    bool store(const AttrHolder& playerNode) override;
    /// Reads "PlayerAI": false (nothing changed) without it; a war AI that fails to load is logged and the load still succeeds.
    bool load(const AttrHolder& playerNode) override;
    /// Binds "StrategyType" and "TechForDevelopment" of node to the fields (created with their defaults when missing).
    void bindAttributes(const AttrHolder& node, bool loading);

    int getStrategyType() const { return StrategyType; }
    const std::string& getTechForDevelopment() const { return TechForDevelopment; }
    void setTechForDevelopment(const std::string& tech) { TechForDevelopment = tech; }
    /// While set (the builder queues a building) the player's resources are those of the AI's budget items.
    bool usesBudgetItems() const { return m_budgetItems; }
    void setUsesBudgetItems(bool on) { m_budgetItems = on; }

    int getPlayerId() const;

private:
    int StrategyType = stPeace;
    std::string TechForDevelopment;
    bool sendInfluencer(SLCity* city, int taskType, const std::string& profession, int bloc, const char* operation);

    bool m_budgetItems = false;
    const OIP::IAttribute* m_params;
    std::map<std::string, std::map<std::string, int>> m_profiles;
    std::unique_ptr<SLWarAI> m_war;
    std::unique_ptr<SLForcesProviderAI> m_forces;
    std::unique_ptr<SLBuilderAI> m_builder;
    std::unique_ptr<SLEconomistAI> m_economist;
    std::unique_ptr<SLPersonSkillsAI> m_skills;
};
