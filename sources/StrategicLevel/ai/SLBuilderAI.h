/** @file SLBuilderAI.h The buildings a computer player's cities put into their construction queues. */
#pragma once

#include "StrategicLevel/ai/SLPlayerAI.h"

#include <map>
#include <string>
#include <vector>

class SLCity;
class SLPlayerAI;
class SLWarAI;

/**
 * Chooses, once a week, one building for each of the player's cities, from the least to the most
 * threatened: first the call-up office, then the barracks, then one of the first two buildable
 * entries of the build order of the player's strategy. The shares of the current queue level
 * ("AI_Percent_Queue_<N>" of each building of "StrategicCityBuildings") hold back buildings that
 * already have their share of the player's cities, and a building waits in a city while a more
 * threatened city lacks it.
 *
 * The build orders ("AI_<Strategy>Order", 0 when absent, so such buildings come first) are read
 * once for the program by the first builder. A city's choice that its queue refused, or that waits
 * for a more threatened city, stays pending and is tried again next time. The pending choices are
 * the builder's only saved state ("PendingBuildings": city id → building): a loaded game that chose
 * anew would build other things than the saved one.
 *
 * A building the table has no entry for is never chosen, not even the call-up office or the
 * barracks: a queue cannot take it, and the city would wait for it for ever.
 *
 * Not owned: the player, its AI, the war AI, the table. Main thread only.
 */
class SLBuilderAI : public SLAbstractAI {
public:
    SLBuilderAI(SLPlayer* player, SLPlayerAI* owner, SLWarAI* war, const OIP::IAttribute* gameParams);

    /// Writes the pending choices under the player AI's node.
    bool store(const AttrHolder& node) override;
    /// Reads them back; a save without them leaves none pending.
    bool load(const AttrHolder& node) override;

    void weeklyUpdate();
    /// Queues at most one building in the city; `ordered` (threat → city id) makes it wait for more threatened cities and hold to the shares.
    void constructBuildings(SLCity& city, const std::multimap<int, int>* ordered);
    void countBuildings();
    void updateQueueLevel();
    int getQueueLevel() const { return m_level; }
    float getShare(const std::string& building) const;
    bool isBelowQueueShare(const std::string& building) const;
    /// The build order of the strategy; null when there is none.
    static const std::vector<std::string>* getBuildOrder(int strategyType);
    /// Fills the strategy's build order from the table unless it has one.
    static void loadBuildOrder(const OIP::IAttribute* gameParams, const std::string& strategy);
    /// Forgets the build orders (a test that changes the table reads them again).
    static void clearBuildOrders();
    const std::string& getPending(int cityId) const;

private:
    bool isBuiltOrQueued(const SLCity& city, const std::string& building) const;
    bool hasEntry(const std::string& building) const;

    SLPlayerAI* m_owner;
    SLWarAI* m_war;
    const OIP::IAttribute* m_table;
    int m_level = 0;
    std::map<std::string, float> m_shares;
    std::map<std::string, unsigned> m_counts;
    std::map<std::string, unsigned> m_allowed;
    std::map<int, std::string> m_pending;
};
