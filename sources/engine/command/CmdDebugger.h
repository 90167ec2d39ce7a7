/** @file CmdDebugger.h Measures of command updates and events, and text dumps of command trees. */
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

class AbstractCommand;
class AbstractCmdQueue;
struct CVar;

/** What was measured for one command type in one place of a command tree. */
struct CmdMeasureEntry {
    std::string commandType;      ///< the command's type name
    std::string fullCommandType;  ///< object type, "::", the current-command path of the root queue
    uint32_t updateCount = 0;
    uint32_t eventCount = 0;
    float totalUpdateTime = 0;  ///< milliseconds
    float totalEventTime = 0;   ///< milliseconds
    uint32_t lastFrame = 0;
    uint32_t framesWithUpdate = 0;
    int64_t startTime = 0;  ///< counter value at the start of the call being measured
};

/**
 * Told of the commands every queue starts and lets go, for a developer's count of what the game
 * does; at most one listens at a time (CmdDebugger::setTally), and none in a normal game.
 */
class CmdTally {
public:
    virtual ~CmdTally() = default;
    /// A queue started the command (its "started" event ran).
    virtual void commandStarted(const AbstractCommand& command) = 0;
    /// A queue let the command go, done or taken out, just before deleting it.
    virtual void commandEnded(const AbstractCommand& command) = 0;
};

/**
 * The development tool of the command system: counts and times command
 * updates and events (when "d_ProfilingCommandsEnabled" is on), writes sorted
 * reports of the measures to the log, and dumps a queue's command tree as
 * indented text for the unit debug panel.
 *
 * The measure table (1000 entries and one overflow entry that gathers every
 * command measured once the table is full) lives as long as the program; the
 * debugger counts how much of it is in use. The script functions
 * "reset_profiler_info" and "log_profiler_info" call reset and logReport.
 *
 * Owns: nothing; the commands it measures and dumps belong to their queues.
 */
class CmdDebugger : public OCC::Singleton<CmdDebugger> {
public:
    static constexpr uint32_t kTableSize = 1000;

    CmdDebugger();

    /** Counts a frame; called at the start of each tactical update step. */
    void update() { ++frameCounter; }
    void endFrame() {}

    /** The command's update, measured when measuring is on. */
    int timedUpdate(AbstractCommand* command);
    /** The command's answer to `event`, measured when measuring is on; removals (1) never are. */
    int timedOnEvent(AbstractCommand* command, int event);

    /** Appends the command tree of `queue` (five spaces per level) and lists its commands in dumpedCommands. */
    void dumpQueue(AbstractCmdQueue* queue, std::string& text) { dump(queue, text, 0); }
    /** A command is deleted: it stops being the selected command and leaves the list of the last dump. */
    void forgetCommand(const AbstractCommand* command);
    /** Writes the four sorted sections of the measures as "MESSAGE" entries. */
    void logReport();
    void reset();

    /** The listener the queues tell of started and ended commands; null for none. */
    static CmdTally* tally() { return s_tally; }
    static void setTally(CmdTally* listener) { s_tally = listener; }

    /** Entry `i` of the measure table; kTableSize is the overflow entry. */
    static CmdMeasureEntry& entry(uint32_t i);
    static bool measuring();

    AbstractCommand* selectedCommand = nullptr;     ///< picked in a debug panel; not owned; null once deleted
    std::vector<AbstractCommand*> dumpedCommands;   ///< one per line of the last top-level dump; a deleted one is null
    uint32_t entryCount = 0;
    int32_t currentEntry = 0;
    uint32_t frameCounter = 0;

private:
    static inline CmdTally* s_tally = nullptr;
    CmdMeasureEntry& findEntry(AbstractCommand* command, bool create);
    void dump(AbstractCmdQueue* queue, std::string& text, int depth);
};
