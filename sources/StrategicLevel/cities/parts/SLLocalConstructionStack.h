/** @file SLLocalConstructionStack.h A city's construction: the buildings it erects and the squads it recruits, day by day. */
#pragma once

#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"

#include <memory>
#include <string>
#include <vector>

class AttrHolder;
class SLBuildings;
class SLCity;
class SLPerson;
class SLPlayer;
class SLSquadParams;

/**
 * The running orders of one city: its building orders and its squad orders (at most 7), oldest
 * first. An order starts only when the owner can pay for it (buildings from budget item 2, squads
 * from item 3 and the city's population, persons from item 4) and, for a squad, when the garrison
 * has room; the owner pays at that moment. Each day every running order advances by one day;
 * finished buildings stand in the city, finished squads join its garrison.
 *
 * An order that cannot start waits in the owner's waiting list (buildings always, squads when
 * asked), unpaid. A cancelled building gives back its whole cost; a cancelled squad gives back
 * what was paid for it (not today's price), its population and the dissent it raised.
 *
 * Save: "SLLocalConstructionStack" with "City", "BuildingsQueries" and "SquadsQueries". A saved
 * list with a gap, or a squad whose type no template has, loses that entry with a WARNING.
 *
 * Owns: the running orders. Not owned: the city and its buildings (it lives as long as they do).
 */
class SLLocalConstructionStack : public SLBaseLocalConstructionStack {
public:
    static constexpr int kMaxSquadOrders = 7;
    /// City flag bits the orders read (scripts set them): instant squads and buildings are cleared after one use.
    static constexpr uint32_t kInstantSquad = 1, kInstantBuilding = 4, kFreeBuilding = 16;

    SLLocalConstructionStack(SLCity& city, SLBuildings& buildings);
    ~SLLocalConstructionStack() override;

    int getPlayerId() const override;
    /// A query handed on by the waiting list: a building, a person or a squad order.
    bool addQuery(std::unique_ptr<CSLBaseConstructionQuery>& query) override;
    /// One day of construction: buildings first, then squads.
    void dailyUpdate();

    /// Orders the building and those of its direct prerequisites neither built nor ordered; false without owner or entry.
    bool addBuildingToConstruction(const std::string& name);
    /// The order of the building, placed nowhere; null without entry or owner.
    std::unique_ptr<CSLBuildingQuery> createBuildingQuery(const std::string& name) const;
    /// Cancels the running orders of the building (whole refund) and its waiting orders and those of its dependants.
    void removeBuildingFromConstruction(const std::string& name);
    /// Orders a squad: it runs at once when it can, else waits when `mayWait`; true when it runs (or was made at once).
    bool addSquadToConstruction(const std::string& type, bool mayWait);
    /// Cancels one running squad order, with its refunds; false when it is not this city's running order.
    bool cancelSquadQuery(CSLSquadQuery* query);
    bool canQueueSquad(const std::string& type) const;
    bool canAffordSquad(const SLSquadParams* params) const;
    bool canAffordPerson(const SLPerson* person) const;
    /// Hires the person at once when affordable; else, with `mayQueue`, asks (the local player) or queues (a computer).
    bool hirePerson(SLPerson* person, bool mayQueue);
    /// A waiting order to hire the person for this city.
    void addPersonQuery(SLPerson* person);
    /// Deletes every running order (no refund).
    void clear();

    /// Garrison places left: the city's free places less the squads on order.
    int getFreeGarrisonPlaces() const;
    const std::vector<std::unique_ptr<CSLBuildingQuery>>& getBuildingQueries() const { return m_buildings; }
    const std::vector<std::unique_ptr<CSLSquadQuery>>& getSquadQueries() const { return m_squads; }
    bool isInProduction(const std::string& building) const;
    /// The owner's queue holds an order of the building for this city that has not come here yet.
    bool isWaitingForConstruction(const std::string& building) const;
    /// Running squad orders of the type (all for "").
    int countSquadQueries(const std::string& type) const;
    /// Takes the running order of the building away, unpaid back (it is built at once instead).
    bool dropBuildingQuery(const std::string& building);

    void store(const AttrHolder& parent) const;
    bool load(const AttrHolder& parent);

private:
    SLPlayer* owner() const;
    void tellSquadsDone() const;

    SLCity& m_city;
    SLBuildings& m_builtList;
    std::vector<std::unique_ptr<CSLBuildingQuery>> m_buildings;
    std::vector<std::unique_ptr<CSLSquadQuery>> m_squads;
};
