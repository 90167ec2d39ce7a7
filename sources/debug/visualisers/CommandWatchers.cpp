/** @file CommandWatchers.cpp The watchers of commands: units' and named queues' command paths, the tallies, idle attacks and the two silent walks. */
#include "debug/visualisers/Watchers.h"

#include "debug/visualisers/WatchLine.h"
#include "engine/command/CmdDebugger.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/factory/EnumTables.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/infantry/commands/SoldierCombat.h"
#include "units/manager/TLUnitManager.h"

namespace {

using debugvis::WatchLine;

constexpr const char* kAttackCommand = "AICInAttack";

/// The attack at the top level of the unit's main queue, or null.
AbstractCommand* topLevelAttack(const TLBaseUnit& unit)
{
    AbstractCmdQueue* queue = unit.getMainQueue();
    return queue ? queue->findCommand(kAttackCommand) : nullptr;
}

}  // namespace

namespace DbxVisUnitCommandsVisnmspc {

UnitCommandsVis::UnitCommandsVis() : DebugVisualizer("UnitCommandsVis") {}

void UnitCommandsVis::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    for (int i = 0; i < units->getUnitCount(); ++i) {
        const TLBaseUnit* unit = units->getUnit(i);
        AbstractCmdQueue* queue = unit ? unit->getMainQueue() : nullptr;
        if (!unit) continue;
        WatchLine(getName()).field("Unit", unit->getUnikalNumber()).field("Command", queue ? queue->getCurrentCommandPath() : std::string());
    }
}

}  // namespace DbxVisUnitCommandsVisnmspc

namespace DbxVisCommonCmdQueueWatchnmspc {

CommonCmdQueueWatch::CommonCmdQueueWatch() : DebugVisualizer("CommonCmdQueueWatch") {}

void CommonCmdQueueWatch::draw()
{
    const CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
    if (!queues) return;
    for (const auto& entry : queues->getQueues())
        if (entry.second) WatchLine(getName()).field("QueueName", entry.first).field("Command", entry.second->getCurrentCommandPath());
}

}  // namespace DbxVisCommonCmdQueueWatchnmspc

namespace DbxVisLogAllCommandsnmspc {

LogAllCommands::LogAllCommands() : DebugVisualizer("LogAllCommands") {}

LogAllCommands::~LogAllCommands()
{
    if (CmdDebugger::tally() == this) CmdDebugger::setTally(nullptr);
}

void LogAllCommands::onFlagChanged(unsigned, bool)
{
    // What was counted while it was off would be old news on the first frame back: start afresh.
    if (hasFlag(FLAG_ENABLED)) {
        if (CmdDebugger::tally() != this) {
            m_tallies[0].clear();
            m_tallies[1].clear();
        }
        CmdDebugger::setTally(this);
    } else if (CmdDebugger::tally() == this) {
        CmdDebugger::setTally(nullptr);
    }
}

void LogAllCommands::draw()
{
    for (const auto& entry : m_tallies[0]) WatchLine(getName()).field("CommandType", entry.first).field("CommandsCount", entry.second);
    WatchLine(getName()).field("CommandType", "---");
    for (const auto& entry : m_tallies[1]) WatchLine(getName()).field("CommandType", entry.first).field("CommandsCount", entry.second);
    m_tallies[0].clear();
    m_tallies[1].clear();
}

}  // namespace DbxVisLogAllCommandsnmspc

namespace DbxVisManAttackListenernmspc {

ManAttackListener::ManAttackListener() : DebugVisualizer("ManAttackListener") {}

void ManAttackListener::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    for (int i = 0; i < units->getUnitCount(); ++i) {
        const TLBaseUnit* unit = units->getUnit(i);
        if (!unit) continue;
        const uint32_t number = unit->getUnikalNumber();
        AbstractCommand* attack = topLevelAttack(*unit);
        // The attack makes its sub-queue when asked to; without asking, a missing one holds nothing.
        AbstractCmdQueue* steps = attack ? attack->getQueue(false) : nullptr;
        if (!attack || (steps && !steps->isEmpty())) {
            m_idle.erase(number);
        } else if (!m_idle.insert(number).second) {
            // Idle on the frame before too: the last such unit of the list wins.
            if (CmdDebugger* debugger = CmdDebugger::getInstance()) debugger->selectedCommand = attack;
        }
    }
}

}  // namespace DbxVisManAttackListenernmspc

namespace DbxVisCheckTargetsnmspc {

CheckTargets::CheckTargets() : DebugVisualizer("CheckTargets") {}

void CheckTargets::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    for (int s = 0; s < units->getSquadCount(); ++s) {
        const TLBaseSquad* squad = units->getSquad(s);
        if (!squad || squad->getUnitType() != UnitType::soldier) continue;
        for (int u = 0; u < squad->getUnitCount(); ++u) {
            const TLBaseUnit* unit = squad->getUnit(u);
            AbstractCmdQueue* queue = unit ? unit->getMainQueue() : nullptr;
            if (!queue || !queue->isExecuting(kAttackCommand)) continue;
            const auto* attack = dynamic_cast<const AISoldierCommands::AICInAttack*>(topLevelAttack(*unit));
            // The enemy's squad is looked at and not used: the walk only checks that it can be reached.
            if (const TLBaseUnit* enemy = attack ? attack->getTargetUnit() : nullptr) (void)enemy->getSquad();
        }
    }
}

}  // namespace DbxVisCheckTargetsnmspc

namespace DbxVisEmptyQueueListenernmspc {

EmptyQueueListener::EmptyQueueListener() : DebugVisualizer("EmptyQueueListener") {}

void EmptyQueueListener::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    // It stops at the first unit that walks or stands idle, and does nothing with it.
    for (int s = 0; s < units->getSquadCount(); ++s) {
        const TLBaseSquad* squad = units->getSquad(s);
        for (int u = 0; squad && u < squad->getUnitCount(); ++u) {
            const TLBaseUnit* unit = squad->getUnit(u);
            const AbstractCmdQueue* queue = unit ? unit->getMainQueue() : nullptr;
            if (queue && (queue->findCommand("AICMoveToEx") || queue->isEmpty())) return;
        }
    }
}

}  // namespace DbxVisEmptyQueueListenernmspc

namespace {
REGISTER_DEBUG_VISUALIZER(s_unitCommandsVis, DbxVisUnitCommandsVisnmspc::UnitCommandsVis, "UnitCommandsVis");
REGISTER_DEBUG_VISUALIZER(s_commonCmdQueueWatch, DbxVisCommonCmdQueueWatchnmspc::CommonCmdQueueWatch, "CommonCmdQueueWatch");
REGISTER_DEBUG_VISUALIZER(s_logAllCommands, DbxVisLogAllCommandsnmspc::LogAllCommands, "LogAllCommands");
REGISTER_DEBUG_VISUALIZER(s_manAttackListener, DbxVisManAttackListenernmspc::ManAttackListener, "ManAttackListener");
REGISTER_DEBUG_VISUALIZER(s_checkTargets, DbxVisCheckTargetsnmspc::CheckTargets, "CheckTargets");
REGISTER_DEBUG_VISUALIZER(s_emptyQueueListener, DbxVisEmptyQueueListenernmspc::EmptyQueueListener, "EmptyQueueListener");
}  // namespace

bool WatchersRegistered()
{
    return FormationWatchersRegistered() && SoundBuffersWatcherRegistered() && s_unitCommandsVis && s_commonCmdQueueWatch &&
           s_logAllCommands && s_manAttackListener && s_checkTargets && s_emptyQueueListener;
}
