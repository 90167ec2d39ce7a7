/** @file SLEconomistAI.h A computer player's money: the budget's shares, the cities' split of their work, the weekly caps. */
#pragma once

#include "StrategicLevel/ai/SLPlayerAI.h"

#include <utility>

class CCityFactors;
class SLCity;

/**
 * Every day sets the budget shares of the player's strategy (the `ai_sl<Strategy>BudgetPercentage…`
 * texts; empty ones change nothing), writes the budget into the AI log (four lines), and divides
 * each city between life quality (in steps of 10 against rising dissent), industry and education
 * (a city keeps the least education that still yields its full education income while the player's
 * education stays below a threshold; the rest works for industry). Once a week it caps the items
 * that have saved more than they can use, the surplus going back to the others by their shares.
 *
 * A city's incomes for other splits are measured on its factors and the factors put back as they
 * were: they are plain values whose change runs nothing. Saves nothing. Not owned: the player, its
 * AI, the table. Main thread only.
 */
class SLEconomistAI : public SLAbstractAI {
public:
    SLEconomistAI(SLPlayer* player, SLPlayerAI* owner, const OIP::IAttribute* gameParams);

    bool store(const AttrHolder&) override { return true; }
    bool load(const AttrHolder&) override { return true; }

    void dailyUpdate();
    void weeklyReview();
    void applyStrategyBudget();
    void balanceCities();
    void adjustLifeQuality(SLCity& city);
    /// Life quality set to `percent` (0..100); industry and education share the change in equal parts, the one with less room first.
    static void setLifeQualityShare(CCityFactors& factors, float percent);
    void shiftSpareEducationToIndustry(SLCity& city);
    void balanceCityShares();
    /// The education threshold of the cities' split from the industry and education potentials; finite inputs only count.
    static float educationThreshold(float industry, float education, float exchangeFactor);
    /// The highest (industry, science) costs of the table's buildings; (0, 0) without it.
    std::pair<float, float> getMaxBuildingCosts() const;
    /// The highest (industry, science) costs of the squad templates for the player.
    std::pair<float, float> getMaxSquadCosts() const;

private:
    SLPlayerAI* m_owner;
    const OIP::IAttribute* m_params;
};
