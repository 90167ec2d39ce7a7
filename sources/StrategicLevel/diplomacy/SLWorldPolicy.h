/** @file SLWorldPolicy.h The players sized up against each other: power, allies' power, ratings, border kinds. */
#pragma once

#include "core/memory/Singleton.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class SLPlayer;

/**
 * Once a day it computes every player's power (a weighted sum of weekly industry increase, science
 * progress, forces, population and dissent), ranks the living players by it, sums each player's
 * living allies' power and keeps the world's total; on demand it finds how each player's territory
 * reaches every other (its own land, an ally's land, anyone's land). Diplomacy weighs offers by
 * these figures and the share tests below.
 *
 * Power = W × (science × 0.01 + 1) × factor 1 + (forces + 1) + (1 − dissent × 0.01) × factor 2 ×
 * population, with the factors `ai_slDiplomacyPowerFactor1` and `ai_slDiplomacyPowerFactor2`
 * copied at construction. A player's record appears at the first recalculation that visits it and
 * is never removed; a dead player's power is 0, its other figures (its rating too) stay.
 *
 * The share tests answer false while the world has no power at all or the player has no record
 * (nothing to compare with). Lua: sl_world_get_player_info. Owns: its records. Main thread only.
 */
class SLWorldPolicy : public OCC::Singleton<SLWorldPolicy> {
public:
    enum BorderKind { NotAlliesSea = 1, Sea = 2, NotAlliesLand = 3, AlliesLand = 4, Land = 5 };

    struct PlayerInfo {
        float forcesCost = 0.0f;
        float weeklyResIncome = 0.0f;
        float sciencePercent = 0.0f;
        float dissentPercent = 0.0f;
        int population = 0;
        float power = 0.0f;
        float alliesPower = 0.0f;
        int rating = 0;
        int personsWithArmy = 0;
    };

    SLWorldPolicy();
    ~SLWorldPolicy() override;
    SLWorldPolicy(const SLWorldPolicy&) = delete;
    SLWorldPolicy& operator=(const SLWorldPolicy&) = delete;

    void dailyUpdate();
    void recalculate();
    float computePower(float forcesCost, float weeklyResIncome, float sciencePercent, int population, float dissentPercent) const;
    /// Null for a player never visited by a recalculation.
    const PlayerInfo* getPlayerInfo(int playerId) const;
    float getTotalPower() const { return m_totalPower; }

    int getBorderKind(int a, int b) const;
    void setBorderKind(int a, int b, int kind);
    /// "NotAlliesSea" … "Land"; "Unknown" for any other value.
    static const char* getBorderKindName(int kind);
    /// The player and its allies hold more than `percent` of the world's power.
    bool isPowerShareAbove(int playerId, float percent) const;
    /// The listed players (those with a record) hold more than `percent` of the world's power.
    bool isGroupPowerShareAbove(const std::vector<int>& players, float percent) const;
    /// The living player with the greatest power above 0 ("Rebel" and "Neutral" left out; ties: the smaller id).
    SLPlayer* getStrongestPlayer() const;
    /// Every player's kinds, walked from its first city through the cities whose zones border.
    void rebuildBorders();

private:
    void walkBorders(int startCity, int player);
    void registerLuaGlobal();
    void removeLuaGlobal();

    std::map<int, std::map<int, int>> m_borderKinds;
    std::map<int, PlayerInfo> m_records;
    float m_totalPower = 0.0f;
    float m_powerFactor1 = 200.0f;
    float m_powerFactor2 = 3.0f;
    std::vector<int> m_visitedCities;
    bool m_globalRegistered = false;
};
