/** @file SLEventManager.h The campaign's historical messages: shown in the small box as the calendar reaches their dates. */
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

/// One message still to come: its row's name and its date.
struct SLHistoricalEvent {
    std::string name;
    GameDate date;
};

/**
 * The historical messages of the table the scripts chose (sl_set_events(table name), a table of
 * the parameter root: rows with "Date" as d.m.yyyy and "Desc", a text record). Kept sorted by date,
 * at most one is shown a day, captioned "IDS_HistoricalEvent", while the gameplay option
 * "OptionsGameplay_HistoricalMessages_Check" is on; none in a tutorial. With the date check on (the
 * default; sl_set_events_check_date_enabled) the front message waits for its day and is dropped
 * unseen once its day has gone by. The save keeps the table's name and the pending rows' names.
 *
 * Borrows: the parameter root. Owns: the pending messages.
 */
class SLEventManager : public OCC::Singleton<SLEventManager> {
public:
    explicit SLEventManager(const OIP::IAttribute* params);
    ~SLEventManager() override;

    bool setEvents(const std::string& tableName);
    void setCheckDateEnabled(bool on) { m_checkDate = on; }
    void update(const GameDate& today);
    void store(const AttrHolder& parent) const;
    /// False without "SLEventManager", or when it is damaged (no switch or no table name).
    bool load(const AttrHolder& parent);

    const std::vector<std::unique_ptr<SLHistoricalEvent>>& getEvents() const { return m_events; }
    const std::string& getTableName() const { return TableName; }

    bool IsEnabled = true;

private:
    bool addEventFromNode(const OIP::IAttribute* child);
    std::string getDesc(const std::string& name) const;
    void clear() { m_events.clear(); }

    const OIP::IAttribute* m_params;
    std::vector<std::unique_ptr<SLHistoricalEvent>> m_events;
    std::string TableName;
    bool m_checkDate = true;
};
