/** @file CCityFactors.h A city's economic and social factors: population, shares of effort, bonuses, and their save form. */
#pragma once

#include "core/attr/Attr.h"

#include <string>

/**
 * The factors of one city. The three shares (life quality, industry, education) are kept in
 * [0, 100] by their setters; every other field takes what it is given, so bonuses may go below 0
 * (an epidemic's penalty) and the income treats a negative total bonus as 0.
 *
 * Saved as one binary value "CityFactors" (chunk kind 0, length 60, the first fifteen fields as
 * little-endian floats in field order); a node without it is read from one float child per field
 * named by its save key. The minimal dissent is neither saved nor loaded.
 *
 * A plain value owned by its city.
 */
struct CCityFactors {
    static constexpr int kSaved = 15;

    float Population = 1000;
    float DPopulation = 0;
    float LifeQuality = 50;
    float BonusLifeQuality = 100;
    float Industry = 25;
    float BonusIndustry = 100;
    float Education = 25;
    float BonusEducation = 100;
    float ProductionSpeed = 100;
    float Separatism = 0;
    float StateSeparatism = 0;
    float BonusEpidemic = 100;
    float MainPersonDefence = 1.0f;
    float ProductionDissent = 1.0f;
    float HumanistAgitation = 1.0f;
    float MinimalDissent = 0;

    void setDefaults() { *this = CCityFactors(); }
    /// Shares: 100 or more stores 100, 0 or less stores 0, a value that is not a number stores 100.
    void setLifeQuality(float value) { LifeQuality = clampShare(value); }
    void setIndustry(float value) { Industry = clampShare(value); }
    void setEducation(float value) { Education = clampShare(value); }
    static float clampShare(float value);

    /// The weekly incomes before any bonus.
    float getWeekIndustry() const { return Industry * Population * 0.0002f; }
    float getWeekEducation() const { return Education * Population * 0.00005f; }

    /// The save key of saved field i (0 .. kSaved − 1) and the field itself.
    static const char* savedKey(int i);
    float& saved(int i);
    float saved(int i) const { return const_cast<CCityFactors*>(this)->saved(i); }

    /// Writes "CityFactors" under the city's node.
    void store(const AttrHolder& node) const;
    /**
     * Reads "CityFactors", or the keyed form when the node has none. A value shorter than its
     * fields, or a keyed form missing some keys, leaves those fields as they were; each gap gives
     * one WARNING naming `owner` and the field. False for a null node, and when a field read is no
     * finite number or lies past kMaxSavedMagnitude either way; the factors then stay as they were
     * (the caller refuses the save).
     */
    bool load(const AttrHolder& node, const std::string& owner);

    /// The largest size of a saved factor: far over any city's population or bonus, and small enough that the
    /// owner's sums of populations and the incomes' products stay well inside a float and a saturated int.
    static constexpr float kMaxSavedMagnitude = 1e9f;

private:
    bool allInRange(const std::string& owner) const;
};
