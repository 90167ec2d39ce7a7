/** @file Watchers.h The watcher visualisers: structured log lines of formations and commands, the sound buffers on screen, the idle-attack finder. */
#pragma once

#include "core/maths/Vector.h"
#include "debug/visualisers/DebugVisualizer.h"
#include "engine/command/AbstractCommand.h"
#include "engine/command/CmdDebugger.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

/*
 * Each watcher is made disabled by the debug manager, switched on with dbx_enable_dbgvis (name,
 * true) and does its work in draw, once per frame while the game runs (none draws while paused).
 *
 * The logging ones write one "MESSAGE" entry per line: "DbgVisType#<name>", a TAB,
 * "Frame#<game step>", a TAB, then key#value fields separated by TABs (vectors as V3{x, y, z}).
 * What a watcher keeps between frames it keeps by unit number, never by pointer: a unit that is
 * gone is simply not met again.
 */

namespace DbxVisWatchFormationnmspc {
/// The first two soldiers of squad 0 while they move: where they go, how far, the formation's offsets, the stop.
class WatchFormation : public DebugVisualizer {
public:
    WatchFormation();
    void draw() override;

private:
    bool m_moveTracked = false;
    bool m_shiftsPending = false;
};
}  // namespace DbxVisWatchFormationnmspc

namespace DbxVisWatchFormationMoveTonmspc {
/// The path point each of the first two soldiers of squad 0 heads for, logged when it changes.
class WatchFormationMoveTo : public DebugVisualizer {
public:
    WatchFormationMoveTo();
    void draw() override;

private:
    std::map<uint32_t, Vector3> m_lastPoint;  ///< by unit number
};
}  // namespace DbxVisWatchFormationMoveTonmspc

namespace DbxVisUnitCommandsVisnmspc {
/// Every unit's current command path, one line per unit per frame.
class UnitCommandsVis : public DebugVisualizer {
public:
    UnitCommandsVis();
    void draw() override;
};
}  // namespace DbxVisUnitCommandsVisnmspc

namespace DbxVisCommonCmdQueueWatchnmspc {
/// Every named queue of the command-queue manager with its current command path.
class CommonCmdQueueWatch : public DebugVisualizer {
public:
    CommonCmdQueueWatch();
    void draw() override;
};
}  // namespace DbxVisCommonCmdQueueWatchnmspc

namespace DbxVisLogAllCommandsnmspc {
/**
 * Two tallies of command type names, logged and emptied every frame with a "---" line between
 * them: the commands the queues started since the last frame, then the commands they let go.
 * It listens to the queues only while enabled, so a game that never switches it on pays nothing.
 */
class LogAllCommands : public DebugVisualizer, public CmdTally {
public:
    LogAllCommands();
    ~LogAllCommands() override;
    void draw() override;
    void onFlagChanged(unsigned mask, bool on) override;
    /// One more of the type in tally 0 or 1.
    void count(int tally, const std::string& typeName) { ++m_tallies[tally & 1][typeName]; }
    void commandStarted(const AbstractCommand& command) override { count(0, command.getType()); }
    void commandEnded(const AbstractCommand& command) override { count(1, command.getType()); }

private:
    std::map<std::string, unsigned> m_tallies[2];
};
}  // namespace DbxVisLogAllCommandsnmspc

namespace DbxVisManAttackListenernmspc {
/// A unit whose attack command has had nothing to do on two frames running gets its attack made the command debugger's command.
class ManAttackListener : public DebugVisualizer {
public:
    ManAttackListener();
    void draw() override;

private:
    std::set<uint32_t> m_idle;  ///< unit numbers whose attack was idle on the last frame
};
}  // namespace DbxVisManAttackListenernmspc

namespace DbxVisCheckTargetsnmspc {
/// Walks the attacking soldiers and their enemies' squads; reports and changes nothing.
class CheckTargets : public DebugVisualizer {
public:
    CheckTargets();
    void draw() override;
};
}  // namespace DbxVisCheckTargetsnmspc

namespace DbxVisEmptyQueueListenernmspc {
/// Walks the squads' units to the first one moving or idle; reports and changes nothing.
class EmptyQueueListener : public DebugVisualizer {
public:
    EmptyQueueListener();
    void draw() override;
};
}  // namespace DbxVisEmptyQueueListenernmspc

namespace DbxVisSoundBuffersWatchernmspc {
/// The media centre's sound slots, one screen line each, in the message area "__snd_buffers".
class SoundBuffersWatcher : public DebugVisualizer {
public:
    SoundBuffersWatcher();
    void draw() override;
};
}  // namespace DbxVisSoundBuffersWatchernmspc

/// Whether the nine watchers registered (referenced by the installer); the first two files' parts of it.
bool WatchersRegistered();
bool FormationWatchersRegistered();
bool SoundBuffersWatcherRegistered();
