/** @file SLConstructionStacks.h A player's construction stacks: the global one with its type registry and waiting list, and the player's local one. */
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AttrHolder;
class CSLBaseConstructionQuery;

/// The position a saved list's child names ("0", "1" ...): −1 for a name that is no position below `count`.
int SavedListPosition(const std::string& name, int count);

/// A stack that runs queries (a city's or a player's); the waiting list hands its queries to one.
class SLBaseLocalConstructionStack {
public:
    virtual ~SLBaseLocalConstructionStack() = default;
    /// The id of the player whose resources pay for its queries.
    virtual int getPlayerId() const = 0;
    /// The player's own stack (research) rather than a city's.
    virtual bool isPlayerStack() const { return false; }
    /**
     * Takes the query and starts it. True when taken: the stack then owns it, or has already
     * carried it out and destroyed it, and `query` is left empty. False leaves it with the caller.
     */
    virtual bool addQuery(std::unique_ptr<CSLBaseConstructionQuery>& query) = 0;
};

/// The player's own stack: it carries out research queries (their offer), nothing else.
class SLPlayerConstructionStack : public SLBaseLocalConstructionStack {
public:
    explicit SLPlayerConstructionStack(int playerId) : m_playerId(playerId) {}
    int getPlayerId() const override { return m_playerId; }
    bool isPlayerStack() const override { return true; }
    bool addQuery(std::unique_ptr<CSLBaseConstructionQuery>& query) override;

private:
    int m_playerId;
};

/**
 * A player's global construction stack: the registry of query prototypes by type name, and the
 * waiting list of the player's orders that could not start yet (no money, no room). Processing
 * hands the waiting queries to their stacks, front first, until one is refused, so a query never
 * overtakes the one before it. Every waiting query has a stack to go to and has not been paid for.
 *
 * Save: "GlobalConstructionStack" with "Queries", one child per waiting query named by its
 * position. A saved list with a gap, a type no prototype has or a query that finds no stack loses
 * that entry with a WARNING; the others keep their order.
 *
 * Owns: the waiting queries. Not owned: the prototypes (they live as long as the program).
 */
class SLGlobalConstructionStack {
public:
    /// `playerId`: the owner, whose local player alone hears that its waiting list ran empty.
    explicit SLGlobalConstructionStack(int playerId = -1);
    ~SLGlobalConstructionStack();
    SLGlobalConstructionStack(const SLGlobalConstructionStack&) = delete;
    SLGlobalConstructionStack& operator=(const SLGlobalConstructionStack&) = delete;

    /// The first prototype of a type name is kept; a second one is refused with a WARNING.
    void registerPrototype(const std::string& type, const CSLBaseConstructionQuery* prototype);
    const CSLBaseConstructionQuery* getPrototype(const std::string& type) const;
    const std::vector<std::pair<std::string, const CSLBaseConstructionQuery*>>& getPrototypes() const { return m_prototypes; }

    /// A new query of the type (costs 0, no city), in no list; null for a type without prototype.
    std::unique_ptr<CSLBaseConstructionQuery> createFromPrototype(const std::string& type) const;
    /**
     * A new query of the type appended to the waiting list with the stack, city and costs given; the
     * caller fills the rest. A type no prototype is registered for gives a WARNING naming it and null.
     */
    CSLBaseConstructionQuery* createQuery(SLBaseLocalConstructionStack* stack, const std::string& type, int cityId,
                                          float industryCost, float educationCost);
    /// createQuery without a city.
    CSLBaseConstructionQuery* addQuery(const std::string& type, SLBaseLocalConstructionStack* stack, float industryCost,
                                       float educationCost)
    {
        return createQuery(stack, type, -1, industryCost, educationCost);
    }
    /**
     * The query goes to `stack`; when the stack refuses it, it waits at the end of the list. True
     * when the stack took it. Null: false.
     */
    bool addQuery(std::unique_ptr<CSLBaseConstructionQuery> query, SLBaseLocalConstructionStack* stack);

    /// Every waiting query, in waiting order.
    std::vector<CSLBaseConstructionQuery*> getQueries() const;
    /// Appends every waiting query of the type, in waiting order.
    void getQueriesByType(const std::string& type, std::vector<CSLBaseConstructionQuery*>& out) const;
    /// A waiting "person" query hires the same person (and, with a city, for that city).
    bool isPersonQueued(int cityId, int personId) const;
    /// The query's position in the waiting list; −1 when it is not there.
    int indexOf(const CSLBaseConstructionQuery* query) const;
    /// Takes a waiting query off the list, cancels and deletes it; false when it is not waiting here.
    bool removeQuery(CSLBaseConstructionQuery* query);
    /// Takes a waiting query off the list and deletes it without cancelling it.
    bool deleteQuery(CSLBaseConstructionQuery* query);
    /// Deletes, without cancelling, every waiting query of the city (it changed hands).
    void removeCityQueries(int cityId);
    /// Swaps the query with the one before (after) it; false when it is not waiting or cannot move.
    bool moveUp(CSLBaseConstructionQuery* query);
    bool moveDown(CSLBaseConstructionQuery* query);
    /// Puts the query first (last); false when it is not waiting or is there already.
    bool moveToTop(CSLBaseConstructionQuery* query);
    bool moveToBottom(CSLBaseConstructionQuery* query);
    /**
     * Whether the queue window may offer to put the waiting query at `index`. Only buildings have an
     * order to keep: a building never passes, in either direction, a waiting building of its own city
     * that it needs (read from "needToBuild" of the "StrategicCityBuildings" table) or that needs it.
     * False for a query that is not waiting here, an index off the list, and for a building the place it
     * holds already.
     */
    bool canMoveTo(const CSLBaseConstructionQuery* query, int index) const;
    /// canMoveTo of the place one before (after) the query, the first (the last); false when it is there already.
    bool canMoveUp(const CSLBaseConstructionQuery* query) const;
    bool canMoveDown(const CSLBaseConstructionQuery* query) const;
    bool canMoveToTop(const CSLBaseConstructionQuery* query) const;
    bool canMoveToBottom(const CSLBaseConstructionQuery* query) const;
    /// Orders the list by 0 industry ascending, 1 descending, 2 science ascending, 3 descending; equal costs keep their order.
    void sortByCost(int mode);

    /**
     * Hands the waiting queries to their stacks, front first, until one is refused (a query without
     * stack is offered its turn itself). When the last one leaves, the local player is told, unless
     * a tutorial runs or its gameplay option is off.
     */
    void processWaitingQueries();
    void process() { processWaitingQueries(); }
    /// Drops every query without cancelling it (its player is gone).
    void clear();
    size_t size() const { return m_queue.size(); }

    /// Adds "GlobalConstructionStack" (with "Queries" when anything waits).
    void store(const AttrHolder& parent) const;
    /**
     * Replaces the list with the saved one; `cityStack` gives a city's stack for the queries of a
     * city. False (list unchanged) without "GlobalConstructionStack".
     */
    bool load(const AttrHolder& parent, const std::function<SLBaseLocalConstructionStack*(int cityId)>& cityStack);

private:
    using Queue = std::list<std::unique_ptr<CSLBaseConstructionQuery>>;
    Queue::iterator find(const CSLBaseConstructionQuery* query);
    void tellQueueEmpty() const;

    int m_playerId;
    std::vector<std::pair<std::string, const CSLBaseConstructionQuery*>> m_prototypes;
    Queue m_queue;
};
