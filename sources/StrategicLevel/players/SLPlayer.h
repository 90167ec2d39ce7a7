/** @file SLPlayer.h One side of the strategic campaign: a nation, or the pseudo players "Rebel" and "Neutral". */
#pragma once

#include "StrategicLevel/players/days/SLDailyProcesses.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/economy/SLFactors.h"

#include <memory>
#include <string>

namespace OIP {
class IAttribute;
}

class SLPlayer;
/// Every command a player runs in its own queues.
using SLPlayerCommand = ObjectCommand<SLPlayer>;

/**
 * A strategic player, made by the players manager from one row of the "Players" table; its id is
 * its index there, and its name key is the row's key (a nation key, "Rebel" or "Neutral").
 *
 * What it holds so far: its budget and factors, its day-process queue with its timers, the phase
 * shifts of its weekly, monthly and yearly work, and whether it lives. Its persons, cities, AI,
 * diplomacy, science and politics join it with the subsystems that own them; the day chain runs
 * the steps that exist (the day-process queue) in their place among the others.
 *
 * Lifecycle: constructed with the manager, loaded after construction when a game is loaded,
 * prepared once, destroyed with the manager. Owns: budget, factors, day-process queue.
 */
class SLPlayer {
public:
    /// The row's "Industry" and "Science" numbers are booked into the budget through the shares the
    /// peace budget texts give; the shifts are drawn from the session's random numbers.
    SLPlayer(int id, const OIP::IAttribute* row);
    virtual ~SLPlayer();
    SLPlayer(const SLPlayer&) = delete;
    SLPlayer& operator=(const SLPlayer&) = delete;

    int getId() const { return m_id; }
    /// The row's key: the nation key, "Rebel" or "Neutral".
    const std::string& getNationKey() const { return m_nation; }
    /// The display name: the string-table text of "IDS_NATION_" + the nation key.
    const std::wstring& getName() const { return m_name; }
    const OIP::IAttribute* getParams() const { return m_row; }
    bool isRebel() const { return m_nation == "Rebel"; }
    bool isNeutral() const { return m_nation == "Neutral"; }
    bool isAlive() const { return IsAlive; }
    /// The player sits at this computer (the players manager's local player).
    bool isMyPlayer() const;
    /// The computer plays it: any other player, or the local one while its AI is switched on.
    bool isAIControlled() const;

    SLBudget& getBudget() { return m_budget; }
    const SLBudget& getBudget() const { return m_budget; }
    SLPlayerFactors& getFactors() { return m_factors; }
    const SLPlayerFactors& getFactors() const { return m_factors; }
    SLDailyProcessesQueue<SLPlayer, SLPlayerCommand>& getDailyProcesses() { return *m_dailyProcesses; }

    /// The first timer of the day-process queue with that name; null when none.
    class SLPlayerTimerCmd* getTimer(const std::string& name) const;
    /// A new timer of `days` days that calls the Lua global `function` with `params` when it runs out.
    void addTimer(const std::string& name, int days, const std::string& function, const LuaPlus::LuaObject& params);
    /// Removes every timer of that name; the number removed.
    int removeTimer(const std::string& name);

    /// Per frame.
    void update();
    /// The player's day (a living player only): the steps of the day chain in their order.
    void dailyUpdate(int day);
    /// Once after creation or loading.
    void prepare(bool skipBonus);
    bool isPrepared() const { return m_prepared; }
    /// Alive → dead, final: IsAlive cleared, then onDeath.
    void makeDead();

    /// Writes "Player_<id>" into the players manager's node.
    void store(const AttrHolder& managerNode) const;
    /// Reads "Player_<id>"; false when that node is missing. A part that fails is logged and loading goes on.
    bool load(const AttrHolder& managerNode);

    bool IsAlive = true;
    int CurrentDay = 0;       ///< construction signal for the global construction stack; saved
    int WeekRndShift = 0;     ///< phase of the weekly work: the id
    int MonthRndShift = 0;    ///< 0..29
    int YearRndShift = 0;     ///< 0..364
    int ArmySquadsLimit = 50;

protected:
    /// What a player's death does beyond the flag; nothing of it exists yet.
    virtual void onDeath() {}

private:
    int m_id;
    const OIP::IAttribute* m_row;
    std::string m_nation;
    std::wstring m_name;
    bool m_prepared = false;
    SLBudget m_budget;
    SLPlayerFactors m_factors;
    std::unique_ptr<SLDailyProcessesQueue<SLPlayer, SLPlayerCommand>> m_dailyProcesses;
};

/** A player's day timer ("SLPlayerTimerCmd"): one step per day of its player; re-created from saves by its type name. */
class SLPlayerTimerCmd : public SLPlayerCommand, public SLTimerCmd {
public:
    SLPlayerTimerCmd() = default;
    SLPlayerTimerCmd(std::string name, int duration, std::string function, LuaPlus::LuaObject params)
        : SLTimerCmd(std::move(name), duration, std::move(function), std::move(params))
    {
    }

    int update() override { return tick() ? 1 : 0; }
    const char* getType() const override { return "SLPlayerTimerCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
};
