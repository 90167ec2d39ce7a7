/** @file SLForcesProviderAI.h The part of a computer player that keeps its cities garrisoned: squads ordered, outdated squads replaced, squads carried between cities. */
#pragma once

#include "StrategicLevel/ai/SLPlayerAI.h"

#include <map>
#include <string>

class SLArmy;
class SLCity;
class SLPerson;
class SLWarAI;
namespace OIP {
class IAttribute;
}

/// Template name ("Peace", "Offensive", "Defence", "Max") → squad type → count.
using SLConstructionTemplates = std::map<std::string, std::map<std::string, int>>;

/**
 * The forces provider of one player. Its construction templates come from the game parameters'
 * "SquadsConstructionTemplates" (one child per squad type, an integer attribute per template, 0
 * when absent); the current one is named after the player AI's strategy.
 *
 * Its day (d = offset + D + WeekRndShift): every 9th d one outdated squad of each full garrison
 * is replaced, every 7th squads are ordered by the template, every 5th squads are carried towards
 * the most threatened city with room and out of the least threatened full one (a general walks
 * to the source, takes squads, walks on and gives them). A redeployment is a war AI task of type
 * ttForcesRedeployment named "source-destination" (or the source alone when the squads are only
 * parked in the general's army), which blocks a second one between the same cities.
 *
 * Squads moved between armies never get lost: the target's room is checked first, and a squad a
 * full army refuses goes back to its source. Saves nothing. Owned by the player AI; main thread only.
 */
class SLForcesProviderAI : public SLAbstractAI {
public:
    /// `gameParams`: the tree holding "SquadsConstructionTemplates" (none: no templates).
    SLForcesProviderAI(SLPlayer* player, SLPlayerAI* owner, SLWarAI* war, const OIP::IAttribute* gameParams);

    void dailyUpdate(int dayOffset);
    int getStrategyType() const;
    /// "Max" when asked, else the strategy's template; null when there is none.
    const std::map<std::string, int>* getTemplate(bool useMax) const;
    const SLConstructionTemplates& getTemplates() const { return templates; }

    /// Squads − half the capacity (min(limit, 50)), rounded down; may be negative.
    static int getArmySurplus(const SLArmy& army);
    /// Squads of each type less the current template's count (nothing without a template).
    void getTemplateDeviation(const SLArmy& army, std::map<std::string, int>& out) const;
    /// Moves min(n, squads of `from`) squads, first squads first; stops at a full target. The number moved.
    static int moveSquads(SLArmy& from, SLArmy& to, int n);
    /// Swaps squads one for one so that the city-side army comes nearer to the template.
    void balanceArmies(SLArmy& personArmy, SLArmy& cityArmy) const;
    void giveSquads(SLPerson& person, SLArmy& target, int maximum) const;
    void takeSquads(SLArmy& source, SLPerson& person, int maximum) const;

    SLPerson* findPersonForRedeployment(const SLCity& source, const SLCity* destination) const;
    bool redeploySquads(const SLCity& source, const SLCity& destination, int maximum);
    void redeployForces();
    bool redeploySquadsToCity(const SLCity& destination, std::multimap<int, int>& list);
    bool redeploySquadsFromCity(const SLCity& source, std::multimap<int, int>& list);
    void computeSquadsToBuild(std::map<std::string, int>& out) const;
    void addSquadsToConstruction();
    void replaceArchaicSquads(SLCity& city);
    void replaceArchaicSquadsInCities();

    bool store(const AttrHolder&) override { return true; }
    bool load(const AttrHolder&) override { return true; }

private:
    SLPlayerAI* m_owner;
    SLWarAI* m_war;
    SLConstructionTemplates templates;
    std::map<int, float> threats;  ///< city id → threat, from the last redeployment step
};
