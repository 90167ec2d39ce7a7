/** @file SLBudget.h A strategic player's stock of industry and science, split into the accounts it pays from. */
#pragma once

#include "core/attr/Attr.h"
#include "engine/script/LuaObject.h"

#include <string>
#include <vector>

/// Budget items: 0 is the total, 1..6 the accounts. Saves and configuration texts use these numbers and names.
enum SLBudgetItem {
    biAll = 0,        ///< "All"
    biScience = 1,    ///< "Science"
    biBuildings = 2,  ///< "Buildings"
    biSquads = 3,     ///< "Squads"
    biPersons = 4,    ///< "Persons"
    biSkills = 5,     ///< "Skills"
    biFort = 6,       ///< "Fort"
};

/// The two resources; configuration texts call science "Education".
enum SLResource { resIndustry = 0, resScience = 1 };

/**
 * The budget of one player: per resource, the total (item 0) and six accounts (items 1 to 6).
 * Income booked to the total is split over the accounts by per-resource shares that add up to 1;
 * spending draws on one account or on the whole budget. Two windows keep the last seven bookings
 * of each resource (the cities' daily production), which feed the player's rating.
 *
 * Indexes out of range never touch the tables: getters answer their defaults, setters do nothing,
 * add and spend answer false. A plain value owned by its player.
 */
class SLBudget {
public:
    static constexpr int kResources = 2;
    static constexpr int kItems = 7;
    static constexpr size_t kWindow = 7;
    /// Shares within this of each other count as equal.
    static constexpr float kShareEpsilon = 0.0001f;

    /// Amounts 0, thresholds −1, every share 1/6 (so income is split whole until a configuration text sets the shares).
    SLBudget();

    static bool isResource(int resource) { return resource >= 0 && resource < kResources; }
    static bool isItem(int item) { return item >= 0 && item < kItems; }
    /// The item of a configuration name ("All", "Science", "Buildings", "Squads", "Persons", "Skills", "Fort"); 0 for any other.
    static int itemFromName(const std::string& name);
    /// Gives min(amount, value) out of value: value falls by what is given.
    static float drawUpTo(float& value, float amount);

    float getAmount(int resource, int item) const;
    /// The share of an item as a fraction; 0 out of range.
    float getPercentage(int resource, int item) const;
    float getThreshold(int resource, int item) const;
    void setThreshold(int resource, int item, float value);

    /**
     * Books income. A negative amount spends its absolute value. Items 1..6: the item and the total
     * grow by the amount. Item 0: each account receives amount × its share and the total grows by
     * the sum of the parts.
     */
    bool add(int resource, float amount, int item);
    /**
     * Draws. An amount of 0 or less adds its absolute value. The total falls by the amount, not below
     * 0; a total left within 0.001 of 0 clears the resource in every row. Items 1..6 fall by the whole
     * amount (and may go below 0); item 0 spreads the cost evenly over the accounts, poorest first, a
     * poor account's shortfall passing to the richer ones.
     */
    bool spend(int resource, float amount, int item);

    /// Sets one account's share (item 1..6, percent 0..100) and gives the change in equal parts to the other accounts with a share.
    void setPercentage(int resource, int item, float percent);
    /**
     * The shares of one resource from a configuration text of six pairs of an item name and a
     * percent, separated by commas and blanks ("Science 10, Buildings 40, Squads 30, Persons 10,
     * Skills 5, Fort 5"). Any other number of pieces, or a percent that is not a finite number,
     * changes nothing (a WARNING each time).
     */
    void setPercentages(int resource, const std::string& text);
    /// Moves the whole amount of fromItem to toItem when it exceeds threshold (toItem 0: spread by the shares).
    void moveSurplus(int resource, int fromItem, int toItem, float threshold);
    /// The shares of items 1..6 add up to 1 (within kShareEpsilon) for both resources.
    bool isBalanced() const;
    void clearAmounts();
    void clearResource(int resource);

    /// Appends a booking to a window, dropping the oldest while the window holds kWindow or more.
    static void pushWeeklyIncrease(std::vector<float>& window, float value);
    static float sumWeeklyIncrease(const std::vector<float>& window);
    std::vector<float>& industryWindow() { return m_windows[resIndustry]; }
    std::vector<float>& scienceWindow() { return m_windows[resScience]; }
    const std::vector<float>& industryWindow() const { return m_windows[resIndustry]; }
    const std::vector<float>& scienceWindow() const { return m_windows[resScience]; }

    /// Sets "Industry" and "Science" of `table` to the two totals; returns the table.
    LuaPlus::LuaObject toLuaTable(LuaPlus::LuaObject table) const;
    /// Books the fields "Industry" and "Science" that are numbers into the total; false for nil.
    bool addFromLuaTable(const LuaPlus::LuaObject& table);

    /// Writes "Budget" (Items, Percentage, the two windows, RThreshold) under the player's node.
    void store(const AttrHolder& playerNode) const;
    /**
     * Reads a "Budget" node, or else the start form "Resources" (Industry and Science booked through
     * the shares). Every row must hold exactly two finite numbers; a missing or bad row ends the load
     * with false and one ERROR naming it (what was read before stays). False for a null node.
     */
    bool load(const AttrHolder& playerNode);

private:
    float m_amounts[kItems][kResources] = {};
    float m_shares[kItems][kResources] = {};
    float m_thresholds[kItems][kResources] = {};
    std::vector<float> m_windows[kResources];
};
