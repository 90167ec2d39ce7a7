/** @file SLBattlePowerView.h What the pre-battle question shows of the two sides' strength: bars, percentages, hints, the victory chance. */
#pragma once

#include <string>

/**
 * The strength of a battle as the player is shown it before choosing how to fight: the two bars
 * (offensive side first), their rounded percentages, the hint keys of their tooltips, the
 * offensive side's chance of victory and, when the sides differ, by what factor.
 */
struct SLBattlePowerView {
    float bar[2] = {1.0f, 1.0f};  ///< 0 .. 1
    int percent[2] = {100, 100};
    std::string hint[2];
    float victory = 0.0f;  ///< the offensive side's chance in percent; the other side's is 100 − victory
    float factor = 0.0f;   ///< the stronger side's advantage; 0 when no factor line is shown
    bool hasFactor = false;

    /// From the squad counts of both sides and the power ratio of the offensive side over the defending one.
    static SLBattlePowerView make(int offensiveSquads, int defendingSquads, float powerRatio);
};
