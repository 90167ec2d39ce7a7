/** @file SLCityCommands.h The day-based commands a city runs for a player: a standing influence, an agent, a named day timer. */
#pragma once

#include "StrategicLevel/players/days/SLDailyProcesses.h"
#include "engine/command/ObjectCommand.h"

#include <string>

class SLCity;
/// Every command of a city's day-process queue.
using SLCityCommand = ObjectCommand<SLCity>;

/**
 * A player's standing influence on a city: it runs while its player lives. A command of no player
 * (−1) never ends by itself; one whose city or player is gone reports finished. The base of the
 * agent and the timer; not made from saves by itself.
 */
class SLCitySkillInfluenceCmd : public SLCityCommand {
public:
    SLCitySkillInfluenceCmd() = default;
    explicit SLCitySkillInfluenceCmd(int playerId) : PlayerId(playerId) {}

    int update() override { return isOver() ? 1 : 0; }
    void createQueue() override;
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    /// The city this command runs in: its queue's object, else the city it was made for.
    SLCity* getCity() const;
    void setCity(SLCity* city) { m_city = city; }

    int PlayerId = -1;  ///< "PlayerId"

protected:
    /// The influence is over: no city, or a player that no longer lives.
    bool isOver() const;

private:
    SLCity* m_city = nullptr;
};

/**
 * A player's agent in a city ("SLCityAgent"): each day of the city it hands the city and its
 * player to the Lua hook "sl_skills_agent_weekly_action" (skipped when undefined). It ends when its
 * player leaves the game or the city removes it.
 */
class SLCityAgent : public SLCitySkillInfluenceCmd {
public:
    SLCityAgent() = default;
    explicit SLCityAgent(int playerId) : SLCitySkillInfluenceCmd(playerId) {}

    int update() override;
    const char* getType() const override { return "SLCityAgent"; }
};

/**
 * A day timer of a city ("SLCityTimerCmd"): when its days run out it calls the Lua global named by
 * its function with the city's script object and its parameters, then ends. A timer whose player
 * no longer lives ends at its next day without calling anything.
 */
class SLCityTimerCmd : public SLCitySkillInfluenceCmd, public SLTimerCmd {
public:
    SLCityTimerCmd() = default;
    SLCityTimerCmd(std::string name, int playerId, int duration, std::string function, LuaPlus::LuaObject params)
        : SLCitySkillInfluenceCmd(playerId), SLTimerCmd(std::move(name), duration, std::move(function), std::move(params))
    {
    }

    int update() override { return tick() ? 1 : 0; }
    bool tick() override;
    /// The time-out call alone (a capture ending the timer early).
    void onTimeOut();
    const char* getType() const override { return "SLCityTimerCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
};
