/** @file SLConstructionQueries.h What a player or a city asks to have built: a building, a squad, a person or a technology. */
#pragma once

#include <memory>
#include <string>

class SLBaseLocalConstructionStack;

/**
 * One construction query: it waits on a construction stack until it is paid for and finished.
 * A new query is made by asking the prototype of its kind for a fresh default one (create), so a
 * stack only knows type names. The values start "not yet priced" (costs −1) and are filled by the
 * caller that queues the query.
 *
 * Owns: its strings. Not owned: the stack and city it belongs to.
 */
class CSLBaseConstructionQuery {
public:
    CSLBaseConstructionQuery() = default;
    virtual ~CSLBaseConstructionQuery() = default;
    CSLBaseConstructionQuery(const CSLBaseConstructionQuery&) = delete;
    CSLBaseConstructionQuery& operator=(const CSLBaseConstructionQuery&) = delete;

    /// A new default query of the same kind, owned by the caller.
    virtual std::unique_ptr<CSLBaseConstructionQuery> create() const = 0;
    /// One day on its stack; true once the query is finished. Kinds without days are never finished by time.
    virtual bool dailyStep() { return false; }
    /// Its turn on the global stack has come; true when it was carried out and leaves the queue.
    virtual bool offer() { return false; }
    /// It is taken off its stack before it was carried out.
    virtual void cancel() {}

    std::string QueryType;                          ///< the type name it was made under ("building", "union" ...)
    int OwnerCity = -1;                             ///< the city that asks; −1 for none
    SLBaseLocalConstructionStack* Stack = nullptr;  ///< the local stack it belongs to; none until queued
    float IndustryCost = -1.0f;
    float EducationCost = -1.0f;
    std::wstring DisplayName;
    std::string IconName;
    bool NotEnoughResources = false;
};

/**
 * The build-time progress shared by buildings and squads: each daily step takes a day off the
 * remaining days; with fewer than one left the query is complete (100), otherwise its completion is
 * the share of the build time done, truncated. A build time of 0 or less (bad data) counts as done
 * at once rather than dividing by it.
 */
struct SLBuildProgress {
    int BuildTime = -1;      ///< days
    int RemainingDays = -1;
    int Completion = -1;     ///< percent
    /// One day; true when finished.
    bool step();
};

class CSLBuildingQuery : public CSLBaseConstructionQuery {
public:
    std::unique_ptr<CSLBaseConstructionQuery> create() const override;
    bool dailyStep() override { return Progress.step(); }
    std::string BuildingId;
    SLBuildProgress Progress;
};

/// A squad ("union").
class CSLSquadQuery : public CSLBaseConstructionQuery {
public:
    std::unique_ptr<CSLBaseConstructionQuery> create() const override;
    bool dailyStep() override { return Progress.step(); }
    SLBuildProgress Progress;
    std::string SquadType;
};

class CSLPersonQuery : public CSLBaseConstructionQuery {
public:
    std::unique_ptr<CSLBaseConstructionQuery> create() const override;
    int PersonId = -1;
};

/**
 * A technology waiting for the Science to pay for it. On its turn it asks the player's science to
 * start the research (paying, not queueing again) and leaves the queue once that succeeded;
 * cancelled, it lets the technology be chosen again.
 */
class CSLScienceQuery : public CSLBaseConstructionQuery {
public:
    std::unique_ptr<CSLBaseConstructionQuery> create() const override;
    bool offer() override;
    void cancel() override;
    std::string TechId;
    int PlayerId = -1;
};

/**
 * The one default query of each kind from which every stack makes its queries, in the order the
 * players register them: "building", "union", "person", "science". They live as long as the program.
 */
struct SLConstructionPrototypes {
    static constexpr int kCount = 4;
    struct Entry {
        const char* type;
        const CSLBaseConstructionQuery* prototype;
    };
    static const Entry* entries();
};
