/** @file SLFactors.h Per-player and per-person lists of factors that scale costs, times, speeds and radiuses. */
#pragma once

#include "core/attr/Attr.h"

#include <string>
#include <vector>

/// Index of a player's factor, with the names scripts use ("ftSquadsCost" ...). Saves store the values in this order.
enum SLFactorType {
    ftSquadsCost = 0,
    ftSquadsProdTime = 1,
    ftBuildingsProdTime = 2,
    ftScienceCost = 3,
    ftDissentLevel = 4,
    ftIndustry = 5,
    ftEducation = 6,
    ftEnemySpyEfficiency = 7,
    ftSpyHiringCost = 8,
    ftGeneralSpeed = 9,
    ftLeaderSpeed = 10,
    ftGeneralRadius = 11,
    ftPersonSeaModeSpeed = 12,
    ftPersonCountrySpeed = 13,
    ftExchangeRes = 14,
    ftInvalid = 16,  ///< what an unknown name resolves to: it indexes no value
};

/**
 * A short list of floats. Factors 0 to 11 of a player mean "no change" at 0 (a cost is multiplied
 * by 1 + value), factors 12 to 14 at 1.0 (plain multipliers). Saved as one string of the values
 * written "%f" and separated by blanks.
 *
 * Reading goes by index; `get` and `add` check the index, so a name that resolves to ftInvalid
 * reads 0 and changes nothing.
 */
class SLFactors {
public:
    explicit SLFactors(size_t count) : values(count, 0.0f) {}
    virtual ~SLFactors() = default;

    /// Every value becomes 0.
    virtual void reset();

    /// The factor type of a script name ("ftSquadsCost" .. "ftExchangeRes", exact case); ftInvalid otherwise.
    static int typeFromName(const std::string& name);

    /// The value at index; 0 for an index the list does not hold.
    float get(int index) const;
    /// Adds delta to the value at index; false (nothing changed) for an index the list does not hold.
    bool add(int index, float delta);
    size_t size() const { return values.size(); }

    /// Creates (or replaces) the string value `key` under owner. Always true.
    bool store(const AttrHolder& owner, const std::string& key) const;
    /**
     * Reads the string value `key` (absent or empty: nothing changes). The numbers fill the list
     * from the front up to its length; a shorter text leaves the remaining values, and a text with
     * more numbers, or one that is not a finite number, is reported with a WARNING. Always true.
     */
    bool load(const AttrHolder& owner, const std::string& key);

    std::vector<float> values;
};

/** A player's fifteen factors: 0 for types 0..11, 1.0 for 12..14. */
class SLPlayerFactors : public SLFactors {
public:
    SLPlayerFactors();
};

/** A person's one factor: its own radius factor, 0 at creation. */
class SLPersonFactors : public SLFactors {
public:
    SLPersonFactors() : SLFactors(1) {}
};
