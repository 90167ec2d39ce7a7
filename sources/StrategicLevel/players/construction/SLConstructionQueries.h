/** @file SLConstructionQueries.h What a player or a city asks to have built: a building, a squad, a person or a technology. */
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>

class AttrHolder;
class SLBaseLocalConstructionStack;

/**
 * One construction query: it waits in its player's waiting list or runs on the stack that carries
 * it out (a city's for buildings and squads, the player's for research) until it is finished.
 * A new query is made by asking the prototype of its kind for a fresh default one (create), so a
 * stack only knows type names. The values start "not yet priced" (costs −1) and are filled by the
 * caller that places the query.
 *
 * Save: serialize binds the fields to children of one object node (the city's stack uses it
 * alone); store and load add the query's city (by name) and, for the player's stack, its player,
 * so a waiting query finds its stack again.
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
    /// Its turn has come on the player's own stack; true when it was carried out.
    virtual bool offer() { return false; }
    /// It is taken off the waiting list at its owner's request, before it was carried out.
    virtual void cancel() {}

    /// Writes (loading false) or reads the fields into / from the object node.
    virtual void serialize(const AttrHolder& node, bool loading);
    /// serialize, then "City" (the city's name, when it has one) and "PlayerLocalStack" (the player's id, when its
    /// stack is a player's).
    void store(const AttrHolder& node) const;
    /**
     * Reads what store wrote: the city by its name (none for a name no city has) and the stack —
     * the player's own stack for a "PlayerLocalStack" of 0 or more, else the one `cityStack` gives
     * for the city (none without a city). False only for an empty node.
     */
    bool load(const AttrHolder& node, const std::function<SLBaseLocalConstructionStack*(int cityId)>& cityStack);

    std::string QueryType;                          ///< the type name it was made under ("building", "union" ...)
    int OwnerCity = -1;                             ///< the city that asks; −1 for none
    SLBaseLocalConstructionStack* Stack = nullptr;  ///< the stack that runs it; none until placed
    /// Both prices are finite: one a save made no number would reach the resources and the queue's order as garbage.
    bool pricesAreNumbers() const { return std::isfinite(IndustryCost) && std::isfinite(EducationCost); }
    float IndustryCost = -1.0f;                     ///< saved as "costIndustrial"; a running squad's: what was paid
    float EducationCost = -1.0f;                    ///< saved as "costEducation"
    std::wstring DisplayName;                       ///< "visibleName"
    std::string IconName;                           ///< "visibleIcon"
    bool NotEnoughResources = false;                ///< "notEnoughtRes": it failed to start for want of money
};

/**
 * The build-time progress shared by buildings and squads: each daily step takes a day off the
 * remaining days; with fewer than one left the query is complete (100), otherwise its completion is
 * the share of the build time done, truncated. A build time of 0 or less (bad data) counts as done
 * at once rather than dividing by it.
 */
struct SLBuildProgress {
    int BuildTime = -1;      ///< days
    int RemainingDays = -1;  ///< saved as "Remained"
    int Completion = -1;     ///< percent; saved as "Complete"
    /// One day; true when finished.
    bool step();
};

class CSLBuildingQuery : public CSLBaseConstructionQuery {
public:
    std::unique_ptr<CSLBaseConstructionQuery> create() const override;
    bool dailyStep() override { return Progress.step(); }
    void serialize(const AttrHolder& node, bool loading) override;
    std::string BuildingId;
    SLBuildProgress Progress;
};

/// A squad ("union"). Its template is looked up by SquadType by whoever needs it.
class CSLSquadQuery : public CSLBaseConstructionQuery {
public:
    std::unique_ptr<CSLBaseConstructionQuery> create() const override;
    bool dailyStep() override { return Progress.step(); }
    void serialize(const AttrHolder& node, bool loading) override;
    SLBuildProgress Progress;
    std::string SquadType;  ///< "Type"
};

class CSLPersonQuery : public CSLBaseConstructionQuery {
public:
    std::unique_ptr<CSLBaseConstructionQuery> create() const override;
    void serialize(const AttrHolder& node, bool loading) override;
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
    void serialize(const AttrHolder& node, bool loading) override;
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
