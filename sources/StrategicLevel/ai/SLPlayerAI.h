/** @file SLPlayerAI.h The computer opponent of one strategic player: its strategy, its day in a fixed order, its save. */
#pragma once

#include "core/attr/Attr.h"

#include <memory>
#include <string>

class SLForcesProviderAI;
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
 * are in tutorial mode. The player AI owns its war AI and forces provider (made in the constructor,
 * the forces provider reading its templates from `gameParams`); the other parts are reached through
 * SLAIPartsFace until they exist.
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
    SLForcesProviderAI& getForcesProvider() { return *m_forces; }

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
    bool m_budgetItems = false;
    std::unique_ptr<SLWarAI> m_war;
    std::unique_ptr<SLForcesProviderAI> m_forces;
};
