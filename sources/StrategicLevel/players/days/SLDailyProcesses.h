/** @file SLDailyProcesses.h Day-based commands of players, persons and cities: the never-ending block, its queue, and the day timer. */
#pragma once

#include "engine/command/CommandBlocks.h"
#include "engine/command/ObjectCommand.h"
#include "engine/script/LuaObject.h"

#include <string>
#include <vector>

/** A command that never ends: it keeps a day-process block alive. Its type name is "SLInfiniteEmptyCommand". */
class SLInfiniteEmptyCommand : public AbstractCommand {
public:
    int update() override { return 0; }
    const char* getType() const override { return "SLInfiniteEmptyCommand"; }
    void createQueue() override {}
};

/**
 * The block of an owner's day-based processes (timers, counters, watches): every child runs side
 * by side, one step per day of the owner; a child that reports 1 is removed and deleted. Its first
 * child is always one SLInfiniteEmptyCommand, so the block never finishes and its queue never
 * runs empty. Type name "SLDailyProcesses".
 *
 * A process may add or remove processes of the same block while the block steps (a timer's script
 * cancelling another timer): the step works on the list as it was when the step began, processes
 * added meanwhile run from the next day, and removals wait until the step is over.
 *
 * Owns: its processes (in its sub-queue).
 */
class SLDailyProcesses : public CommandBlockAND {
public:
    SLDailyProcesses();

    int update() override;
    const char* getType() const override { return "SLDailyProcesses"; }
    /**
     * Restores the processes saved under "CmdQueue" through the checked command loader: a damaged
     * tree is refused whole (one ERROR naming the fault) and the block keeps no process of it. In
     * every case the block ends up with its never-ending command, so it cannot finish.
     */
    bool load(const AttrHolder& attr) override;

    /// Appends a process (the block takes it; one the queue refuses is deleted).
    void addProcess(AbstractCommand* process);
    /**
     * Unlinks a process and deletes it without the removal event; false when it is not a process of
     * this block, or is the never-ending command (which must stay). While the block steps, the
     * process is skipped for the rest of the step and deleted after it.
     */
    bool removeProcess(AbstractCommand* process);
    bool containsProcess(const AbstractCommand* process) const;
    /// The processes (the never-ending command first) in list order.
    std::vector<AbstractCommand*> getProcesses() const;
    /// Adds the never-ending command when none is there (a save made without it); true when one was added.
    bool ensureEndless();

private:
    bool m_stepping = false;
    std::vector<AbstractCommand*> m_removed;  ///< removed during the step, deleted after it
};

/** Saves and loads of the day-process queues, shared by every owner class. */
namespace sldays {
/// Adds "SLDailyProcessesQueue" to parent and lets the block save into it.
void storeQueue(SLDailyProcesses* block, const AttrHolder& parent);
/// Reads "SLDailyProcessesQueue": false without it; a block that fails to load is logged and the load still answers true.
bool loadQueue(SLDailyProcesses* block, const AttrHolder& parent);
}  // namespace sldays

/**
 * The day-process queue of an owner of class T whose commands are of class C (a player, a person,
 * a city). It holds exactly one SLDailyProcesses block for its whole life, made by the
 * constructor; the owner steps it once per day from its daily update.
 *
 * Owns: the block and through it every process. The owner is not owned.
 */
template <class T, class C>
class SLDailyProcessesQueue : public ObjectCmdQueue<T> {
public:
    explicit SLDailyProcessesQueue(T* owner) : ObjectCmdQueue<T>(nullptr, owner), m_owner(owner)
    {
        this->addCommand(new SLDailyProcesses);
    }

    /// The block (the front command), or null if something took it out.
    SLDailyProcesses* getBlock() const
    {
        return this->commands.empty() ? nullptr : dynamic_cast<SLDailyProcesses*>(this->commands.front());
    }
    /// Adds a process to the block (deleted when there is no block).
    void addProcess(C* process)
    {
        if (SLDailyProcesses* block = getBlock())
            block->addProcess(process);
        else
            deleteCommand(process);
    }
    /// Removes a process of the block and deletes it without the removal event; nothing when it is not there.
    void removeCommand(AbstractCommand* process)
    {
        if (SLDailyProcesses* block = getBlock()) block->removeProcess(process);
    }
    /// The processes of the block whose type name is `type`, in list order.
    std::vector<C*> findProcesses(const char* type) const
    {
        std::vector<C*> found;
        if (SLDailyProcesses* block = getBlock())
            for (AbstractCommand* process : block->getProcesses())
                if (std::string(process->getType()) == type)
                    if (C* typed = dynamic_cast<C*>(process)) found.push_back(typed);
        return found;
    }
    /// One day: the block steps every process.
    void dailyUpdate() { this->update(); }

    void store(const AttrHolder& parent) const { sldays::storeQueue(getBlock(), parent); }
    bool load(const AttrHolder& parent) { return sldays::loadQueue(getBlock(), parent); }

    T* getOwner() const { return m_owner; }

private:
    T* m_owner;
};

/**
 * What makes a command a day timer: a name, the days left, and the Lua function called with the
 * parameters when the days have run out. A timer with 1 day or less runs out at its first day.
 * The function is called protected: a script error is logged and the timer still ends.
 */
class SLTimerCmd {
public:
    SLTimerCmd() = default;
    SLTimerCmd(std::string name, int duration, std::string function, LuaPlus::LuaObject params)
        : Name(std::move(name)), Duration(duration), OnTimeOutScriptFunc(std::move(function)), ScriptParams(std::move(params))
    {
    }
    virtual ~SLTimerCmd() = default;

    /// One day: true when the timer has run out (its function, when it names a global, has been called).
    virtual bool tick();
    /// Adds "SLTimerCmd" {Duration, Name, OnTimeOutScriptFunc, ScriptParams} to node.
    void save(const AttrHolder& node) const;
    /// Reads "SLTimerCmd"; false (one ERROR) without it, so a damaged timer is dropped rather than run out silently.
    bool load(const AttrHolder& node);

    std::string Name;                 ///< "Name"
    int Duration = -1;                ///< "Duration": days left
    std::string OnTimeOutScriptFunc;  ///< "OnTimeOutScriptFunc": a Lua global, may be empty
    LuaPlus::LuaObject ScriptParams;  ///< "ScriptParams": the function's one argument
};
