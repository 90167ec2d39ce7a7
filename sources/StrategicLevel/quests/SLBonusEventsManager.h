/** @file SLBonusEventsManager.h The dated bonus events of the local player's nation: checked daily, fired once, saved. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"

#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/// One pending bonus event: its row of the "BonusEvents" table, its window and its prepared condition.
struct SLBonusEvent {
    const OIP::IAttribute* node = nullptr;
    GameDate BeginDate;
    GameDate EndDate;
    std::string Condition;
    std::string key() const;
};

/**
 * The local player's bonus events, from the rows "<nation>_<event>" of the "BonusEvents" table of
 * its parameter root. Once a day: events whose window has passed are dropped, and the first event
 * in its window whose condition holds (the gameplay option "OptionsGameplay_HistoricalEvents_Check"
 * on) is announced in the small box and runs its bonus script; at most one a day, none in a
 * tutorial. The save keeps the keys of the pending events under "SLBonusEventsManager".
 *
 * Lua: sl_bonus_event_is_done(key) is false while the event is pending, true otherwise.
 * A condition or bonus script that fails is reported by the script manager and the event is not
 * due that day (the bonus's own failure is not looked at).
 *
 * Borrows: the parameter root. Owns: the pending events.
 */
class SLBonusEventsManager : public OCC::Singleton<SLBonusEventsManager> {
public:
    SLBonusEventsManager(const OIP::IAttribute* params, const std::string& ownerKey);
    ~SLBonusEventsManager() override;

    /// The day's step, on the level's current date.
    void update();
    virtual void store(const AttrHolder& parent) const;
    /// False without "SLBonusEventsManager", or when it is damaged (no list of the waiting events).
    virtual bool load(const AttrHolder& parent);

    bool isPending(const std::string& key) const;
    const std::vector<std::unique_ptr<SLBonusEvent>>& getEvents() const { return m_events; }

private:
    void loadTable();
    void fire(const SLBonusEvent& event);
    void clear() { m_events.clear(); }

    const OIP::IAttribute* m_params;
    std::string m_ownerKey;
    std::vector<std::unique_ptr<SLBonusEvent>> m_events;
};
