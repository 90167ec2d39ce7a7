/** @file AbstractCommand.h Commands and command queues: the protocol every AI, script and test step runs on. */
#pragma once

#include "core/attr/Attr.h"
#include "core/diag/VerboseObject.h"
#include "engine/factory/ObjectFactory.h"

#include <list>
#include <string>

class AbstractCmdQueue;

/** Events a queue sends to AbstractCommand::onEvent, and the results it returns. */
enum CmdEvent {
    CmdEventAdded = 0,     ///< just put into a queue (addCommand or pushFront)
    CmdEventRemoving = 1,  ///< about to be taken out of its queue and deleted
    CmdEventStarted = 2,   ///< became the current command and is not started yet
    CmdResultRunning = 3,  ///< keep the command; after event 2 it is updated in the same pass
    CmdResultDone = 4,     ///< after event 0 the queue refuses it; after event 2 it is finished at once
    CmdResultRestart = 5,  ///< after event 2 only: the command pushed commands in front of itself
};

/**
 * One activity that lasts longer than a logic step.
 *
 * A queue sends the command its events (added, started, removing) and calls
 * update once per step while it is current. A command may keep children in a
 * sub-queue of its own, so commands form a tree run from its root queue
 * downwards; deleting a command deletes its subtree, every command in it
 * receiving event 1 first.
 *
 * Owns: its sub-queue. The queue that holds it owns the command.
 */
class AbstractCommand {
public:
    AbstractCommand() = default;
    AbstractCommand(const AbstractCommand&) = delete;
    AbstractCommand& operator=(const AbstractCommand&) = delete;
    virtual ~AbstractCommand();

    /** Answers an event; the base keeps the command (3) for every event. */
    virtual int onEvent(int event);
    /** One step; non-zero means finished. The base is finished when its sub-queue has run empty. */
    virtual int update();
    /** The type name: the factory key, and what searches and break commands compare. */
    virtual const char* getType() const;
    /** Appends the type name to out. */
    virtual void getFullType(std::string& out) const;
    /** Sets out to the class name of the bound object; empty in the base. */
    virtual void getObjectType(std::string& out) const;
    /** The sub-queue, created first when create or NeedCreateQueue is set; may be null. */
    virtual AbstractCmdQueue* getQueue(bool create);
    /** Writes the flags chunk "AbstractCmd", "CmdType" and the sub-queue "CmdQueue" into attr. */
    virtual void save(const AttrHolder& attr);
    /** Reads what save wrote (or the older four boolean flags); false when attr is damaged. */
    virtual bool load(const AttrHolder& attr);
    /** Makes the sub-queue; derived commands override it to use another queue class. */
    virtual void createQueue();

    /** A new command of the saved "CmdType", loaded from attr; null when absent, unknown or damaged. */
    static AbstractCommand* createFromAttribute(const AttrHolder& attr);

    /** Puts the command into queue, taking over the queue's object, and re-attaches the sub-queue. */
    void setQueue(AbstractCmdQueue* newQueue);
    /** The first queue outward from this command that has no owner command; null when in no queue. */
    AbstractCmdQueue* getRootQueue() const;

    /** Sets IsImportant to the value; a command marked IsNotImportant never becomes important. */
    void setImportant(bool value) { IsImportant = value && !IsNotImportant; }

    AbstractCmdQueue* queue = nullptr;     ///< the queue holding the command; not owned
    AbstractCmdQueue* subQueue = nullptr;  ///< children; owned
    bool keepWhenCurrent = false;          ///< spared as current command by clear(keepCurrent)
    int exitCode = 0;                      ///< result code, copied into the queue's LastCmdExitCode
    void* object = nullptr;                ///< the object acted on; inherited from the queue
    bool QuickFinish = false;              ///< kept and saved for derived commands
    bool IsImportant = false;              ///< spared by clear(keepImportant)
    bool IsNotImportant = false;           ///< kept and saved for derived commands
    bool NeedCreateQueue = false;          ///< getQueue creates the sub-queue even when not asked to
};

OBJECT_FACTORY_BASE_NAME(AbstractCommand, "class AbstractCommand");

/** Gives a non-null command event 1 and deletes it. */
void deleteCommand(AbstractCommand* command);

/**
 * An ordered list of commands whose first one is current.
 *
 * update starts the current command (event 2), updates it, and on its end
 * removes it and goes on with the next, so several commands may start and
 * finish within one call. Commands may add commands to their own queue or to
 * their sub-queue from inside onEvent and update.
 *
 * Owns: every command in its list, from the moment it was offered.
 */
class AbstractCmdQueue : public VerboseObject {
public:
    using CommandList = std::list<AbstractCommand*>;

    explicit AbstractCmdQueue(AbstractCommand* owner = nullptr);
    AbstractCmdQueue(const AbstractCmdQueue&) = delete;
    AbstractCmdQueue& operator=(const AbstractCmdQueue&) = delete;
    /** Every command gets event 1 and is deleted, front first. */
    virtual ~AbstractCmdQueue();

    /** Adds command after `after` (after the anchor when one is set), else at the end. */
    virtual void addCommand(AbstractCommand* command, AbstractCommand* after = nullptr);
    /** Puts command in front; the command that was current loses its started state. */
    virtual void pushFront(AbstractCommand* command);
    /** One step: true while the current command keeps running, false once the queue is empty. */
    virtual bool update();
    /** The first command, or null. */
    virtual AbstractCommand* getCurrentCommand() const;
    virtual AbstractCommand* getOwnerCommand() const;
    /** Adds "AbstractCmdQueue" to attr with "LastCmdExitCode" and the commands numbered under "Commands". */
    virtual void save(const AttrHolder& attr);
    /**
     * Clears the queue and adds the saved commands again (each gets event 0; none is
     * started). Unknown types are skipped; false when attr has no "AbstractCmdQueue".
     */
    virtual bool load(const AttrHolder& attr);

    /** Removes commands (event 1, deletion), sparing a keepWhenCurrent current one and important ones when asked. */
    void clear(bool keepCurrent, bool keepImportant);
    /** Removes one command of this queue (event 1, deletion); a command not in the list is left alone. */
    void removeCommand(AbstractCommand* command);
    /** True when the current command, or a current command down its sub-queues, has this type name. */
    bool isExecuting(const char* typeName) const;
    /** The first command of this queue (no descent) with this type name, or null. */
    AbstractCommand* findCommand(const char* typeName) const;
    /** Depth-first search in list order through the sub-queues. */
    AbstractCommand* findCommandInTree(const char* typeName) const;
    /** As findCommandInTree, descending into sub-queues only when descend is true. */
    AbstractCommand* findCommandInTree(const char* typeName, bool descend) const;
    /** Type names down the chain of current commands joined by "."; one shared string, overwritten by the next call. */
    const std::string& getCurrentCommandPath() const;

    bool isEmpty() const { return commands.empty(); }
    std::size_t size() const { return commands.size(); }

    CommandList commands;                    ///< running order; the first is current; owned
    AbstractCommand* ownerCommand = nullptr; ///< whose sub-queue this is; null when free-standing
    bool started = false;                    ///< the current command has had event 2 with result 3
    int LastCmdExitCode = 0;                 ///< exit code of the current command, or of the last one removed
    void* object = nullptr;                  ///< copied from the owner command
    AbstractCommand* anchorCommand = nullptr; ///< when set, addCommand inserts after it; not owned

protected:
    /** Event 1, unlinking, deletion of the command at it; returns the next position. */
    virtual CommandList::iterator retire(CommandList::iterator it);
    /** setQueue and event 0; false when the command was refused (it is deleted then). */
    bool admit(AbstractCommand* command);
};
