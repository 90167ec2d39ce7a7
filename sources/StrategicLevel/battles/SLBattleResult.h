/** @file SLBattleResult.h The outcome of one battle as the campaign sees it: per side what it brought and lost, the winner, the quality text. */
#pragma once

#include <array>
#include <string>

class SLArmy;
class SLArmySquads;

/// One side of a battle's outcome; all zero after a reset.
struct SLBattleSideResult {
    SLArmy* army = nullptr;  ///< null once the army is gone (a rebellion's loyalists)
    int player = -1;         ///< the army's player as the battle began
    int deadInArmy = 0;
    int deadReinforcements = 0;
    int retreated = 0;
    int reinforcementCount = 0;
    int total = 0;
    int totalDead = 0;
    float experienceValue = 0.0f;  ///< what this side's losses are worth to the enemy
    int trophyValue = 0;           ///< industry of this side's destroyed artillery and tanks
};

/**
 * What a battle did to both sides, the winning side and the key of the text that qualifies the
 * outcome for the local player. The battle manager owns one and refills it for every battle; the
 * statistics dialog reads a copy taken before the manager resets for the next battle.
 */
class SLBattleResult {
public:
    /// What the record reads of the battle it describes.
    struct Battle {
        SLArmy* armies[2] = {nullptr, nullptr};
        const SLArmySquads* reinforcements[2] = {nullptr, nullptr};
        SLArmy* forcedWinner = nullptr;
        bool keyAreasCaptured = false;
        int localPlayer = -1;
    };

    SLBattleResult() { reset(); }
    void reset();
    /// initSide both sides, decideWinner, chooseQuality.
    void compute(const Battle& battle);
    void initSide(const Battle& battle, int side);
    void updateLosses(const Battle& battle, int side);
    void updateAllLosses(const Battle& battle);
    void addRetreated(int side, int count);
    void decideWinner(const Battle& battle);
    void chooseQuality(const Battle& battle);

    const SLBattleSideResult* getSide(int side) const { return side == 0 || side == 1 ? &sides[size_t(side)] : nullptr; }
    int getWinner() const { return winner; }
    const SLBattleSideResult* getWinnerSide() const { return getSide(winner); }
    const SLBattleSideResult* getLoserSide() const { return winner < 0 ? nullptr : getSide(1 - winner); }
    /// The id of the winner side's army's player; −1 without a winner.
    int getWinnerPlayer() const;
    /// The army is about to go: the record keeps its figures and its player, no longer the army.
    void forgetArmy(const SLArmy* army);
    std::string getQualityKey() const { return qualityKey; }

private:
    std::array<SLBattleSideResult, 2> sides;
    int winner = -1;
    std::string qualityKey;
};
