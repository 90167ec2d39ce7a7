/** @file SLConstructionStacks.h A player's construction stacks: the global one with its type registry and queue, and the player's local one. */
#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSLBaseConstructionQuery;

/// A stack that queries belong to (a city's or a player's); the construction queues derive from it.
class SLBaseLocalConstructionStack {
public:
    virtual ~SLBaseLocalConstructionStack() = default;
    /// The id of the player whose resources pay for its queries.
    virtual int getPlayerId() const = 0;
};

/// The player's own local stack: it holds only the player's id.
class SLPlayerConstructionStack : public SLBaseLocalConstructionStack {
public:
    explicit SLPlayerConstructionStack(int playerId) : m_playerId(playerId) {}
    int getPlayerId() const override { return m_playerId; }

private:
    int m_playerId;
};

/**
 * A player's global construction stack: the registry of query prototypes by type name, and the
 * queue of the player's pending queries (a technology waiting for money, the hire of a person).
 * Processing offers the queued queries their turn, front first, until one is refused, so a
 * query never overtakes the one before it.
 *
 * Owns: the queued queries. Not owned: the prototypes (they live as long as the program).
 */
class SLGlobalConstructionStack {
public:
    SLGlobalConstructionStack() = default;
    ~SLGlobalConstructionStack();
    SLGlobalConstructionStack(const SLGlobalConstructionStack&) = delete;
    SLGlobalConstructionStack& operator=(const SLGlobalConstructionStack&) = delete;

    /// The first prototype of a type name is kept; a second one is refused with a WARNING.
    void registerPrototype(const std::string& type, const CSLBaseConstructionQuery* prototype);
    const CSLBaseConstructionQuery* getPrototype(const std::string& type) const;
    const std::vector<std::pair<std::string, const CSLBaseConstructionQuery*>>& getPrototypes() const { return m_prototypes; }

    /**
     * A new query of the type, queued at the back with the stack and costs given; the caller fills
     * the rest. A type no prototype is registered for gives a WARNING naming it and null.
     */
    CSLBaseConstructionQuery* addQuery(const std::string& type, SLBaseLocalConstructionStack* stack, float industryCost,
                                       float educationCost);
    /// Appends every queued query of the type, in queue order.
    void getQueriesByType(const std::string& type, std::vector<CSLBaseConstructionQuery*>& out) const;
    /// Takes a queued query off the queue, cancels and deletes it; false when it is not queued here.
    bool removeQuery(CSLBaseConstructionQuery* query);
    /// Offers the queries their turn, front first, until one is refused.
    void process();
    /// Drops every query without cancelling it (its player is gone).
    void clear();
    size_t size() const { return m_queue.size(); }

private:
    std::vector<std::pair<std::string, const CSLBaseConstructionQuery*>> m_prototypes;
    std::list<std::unique_ptr<CSLBaseConstructionQuery>> m_queue;
};
