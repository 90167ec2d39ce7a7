/** @file SLCheckDayCounterCmd.cpp The day counter watch and the registration of the generic commands. */
#include "StrategicLevel/events/SLCheckDayCounterCmd.h"

#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "core/diag/LogStream.h"
#include "engine/command/CommandSave.h"

namespace {

// Saves name this type: the key must not change.
const bool kRegistered =
    ObjectFactory<AbstractCommand>::registerClass(&ObjectFactory<AbstractCommand>::createInstance<SLCheckDayCounterCmd>, "SLCheckDayCounterCmd");

int readInt(const AttrHolder& node, const char* name, int fallback)
{
    const Attr::AttributePtr& child = node ? node.getAttribute(name) : Attr::AttributePtr();
    return child && child->getType() == Attr::TYPE_INTEGER ? node.getIntAttribute(name, false)->getValue() : fallback;
}

}  // namespace

bool GenericCommandsRegistered() { return kRegistered; }

SLCheckDayCounterCmd::SLCheckDayCounterCmd() : m_seenDay(GetAILogDay()) {}

SLCheckDayCounterCmd::SLCheckDayCounterCmd(int days, int playerId) : PlayerId(playerId), Day(days), m_seenDay(GetAILogDay()) {}

int SLCheckDayCounterCmd::update()
{
    const int today = GetAILogDay();
    // A day number that went back (an older game loaded under a running program) counts nothing.
    if (m_seenDay > 0 && today > m_seenDay) Day -= today - m_seenDay;
    m_seenDay = today;
    if (Day > 0) return 0;
    if (PlayerId >= 0) AILogLine("AI", SLPlayersFace::get().getPlayerKey(PlayerId), "", "SLCheckDayCounterCmd").write();
    exitCode = 1;
    return 1;
}

void SLCheckDayCounterCmd::save(const AttrHolder& attr)
{
    AbstractCommand::save(attr);
    attr.getIntAttribute("PlayerId", true)->setValue(PlayerId);
    attr.getIntAttribute("Day", true)->setValue(Day);
    attr.getIntAttribute("SeenDay", true)->setValue(m_seenDay);
}

bool SLCheckDayCounterCmd::load(const AttrHolder& attr)
{
    if (!attr || !AbstractCommand::load(attr)) return false;
    PlayerId = readInt(attr, "PlayerId", -1);
    Day = readInt(attr, "Day", 0);
    // The day it last counted: the days after it are still to be taken off, also when the save is read
    // while the running game stands on another day (or none). An older save without it counts from now.
    m_seenDay = readInt(attr, "SeenDay", GetAILogDay());
    return true;
}
