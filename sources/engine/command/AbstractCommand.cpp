/** @file AbstractCommand.cpp The command protocol: events, results, running, clearing and searching queues. */
#include "engine/command/AbstractCommand.h"

#include "core/diag/VerboseLevels.h"
#include "engine/command/CmdDebugger.h"

#include <algorithm>
#include <cstring>

namespace {

// The names must be equal in full, letter case included; a null name matches no command.
bool sameType(const AbstractCommand* command, const char* typeName)
{
    return typeName && std::strcmp(command->getType(), typeName) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// AbstractCommand

AbstractCommand::~AbstractCommand()
{
    // The child queue's destructor retires its commands, so each child still gets its removing
    // event before it is deleted.
    delete subQueue;
    subQueue = nullptr;
    // The debug tools hold commands they show by pointer only through the command debugger.
    if (CmdDebugger* debugger = CmdDebugger::getInstance()) debugger->forgetCommand(this);
}

int AbstractCommand::onEvent(int)
{
    return CmdResultRunning;
}

int AbstractCommand::update()
{
    // A command without children has nothing left to run.
    AbstractCmdQueue* children = getQueue(false);
    // The two results are opposite: a queue returns true while it has work, a command returns 0
    // while it runs. A command without a queue returns 1, finished.
    return children ? !children->update() : 1;
}

const char* AbstractCommand::getType() const
{
    return "AbstractCommand";
}

void AbstractCommand::getFullType(std::string& out) const
{
    out += getType();
}

void AbstractCommand::getObjectType(std::string& out) const
{
    out.clear();
}

AbstractCmdQueue* AbstractCommand::getQueue(bool create)
{
    if (!subQueue && (create || NeedCreateQueue))
        createQueue();
    return subQueue;
}

void AbstractCommand::createQueue()
{
    subQueue = new AbstractCmdQueue(this);
}

// The object passes down from the new queue to this command and on to its child queue. A null
// queue leaves the old object in place.
void AbstractCommand::setQueue(AbstractCmdQueue* newQueue)
{
    queue = newQueue;
    if (newQueue)
        object = newQueue->object;
    if (AbstractCmdQueue* children = getQueue(false)) {
        children->ownerCommand = this;
        children->object = object;
    }
}

// Climbs from queue to owner command to that command's queue until a queue has no owner. The
// result is null when this command, or an owner on the way up, is in no queue.
AbstractCmdQueue* AbstractCommand::getRootQueue() const
{
    AbstractCmdQueue* q = queue;
    while (q && q->ownerCommand)
        q = q->ownerCommand->queue;
    return q;
}

void deleteCommand(AbstractCommand* command)
{
    if (!command)
        return;
    // Sent before the delete, while the command is still whole.
    command->onEvent(CmdEventRemoving);
    delete command;
}

// ---------------------------------------------------------------------------
// AbstractCmdQueue

AbstractCmdQueue::AbstractCmdQueue(AbstractCommand* owner) : ownerCommand(owner)
{
    static const bool bound = bindVerboseClass<AbstractCmdQueue>("AbstractCmdQueue");
    (void)bound;
    if (owner)
        object = owner->object;
}

AbstractCmdQueue::~AbstractCmdQueue()
{
    clear(false, false);
}

// Ends a listed command and returns the position after it, so clear() can go on from there. The
// event and the tally need the command alive, so the delete comes last. `started` is not touched
// here: the callers reset it when the front changes.
AbstractCmdQueue::CommandList::iterator AbstractCmdQueue::retire(CommandList::iterator it)
{
    AbstractCommand* command = *it;
    command->onEvent(CmdEventRemoving);
    if (CmdTally* tally = CmdDebugger::tally())
        tally->commandEnded(*command);
    CommandList::iterator next = commands.erase(it);
    delete command;
    return next;
}

// The queue is set first, so the command knows its queue and object when the added event arrives.
// A command that answers with done is deleted here without entering the list; after false the
// pointer must not be used.
bool AbstractCmdQueue::admit(AbstractCommand* command)
{
    command->setQueue(this);
    if (command->onEvent(CmdEventAdded) == CmdResultDone) {
        deleteCommand(command);
        return false;
    }
    return true;
}

void AbstractCmdQueue::addCommand(AbstractCommand* command, AbstractCommand* after)
{
    // The queue's anchor, when set, overrides the place the caller asked for.
    if (anchorCommand)
        after = anchorCommand;
    if (!command || !admit(command))
        return;
    // With A, B, C in the list and `after` = A, the new command lands between A and B. An `after`
    // that is not in the list gives end(), so the command is appended.
    auto position = after ? std::find(commands.begin(), commands.end(), after) : commands.end();
    if (position != commands.end())
        ++position;
    // An added command never displaces a started current one, so `started` stays as it is.
    commands.insert(position, command);
}

void AbstractCmdQueue::pushFront(AbstractCommand* command)
{
    if (!command || !admit(command))
        return;
    commands.push_front(command);
    // The new front still needs its start event. The command it displaced gets another start event
    // when it is first again.
    started = false;
}

// Runs commands from the front until one is still unfinished, so several short ones can end in a
// single call. True means a command is still running, false that the queue is empty.
bool AbstractCmdQueue::update()
{
    while (!commands.empty()) {
        // Keep the position, not "the front": a command may push others in front of itself.
        CommandList::iterator current = commands.begin();
        AbstractCommand* command = *current;
        bool finished = false;
        if (!started) {
            int result = command->onEvent(CmdEventStarted);
            if (CmdTally* tally = CmdDebugger::tally())
                tally->commandStarted(*command);
            LastCmdExitCode = command->exitCode;
            if (result == CmdResultRunning) {
                started = true;
            } else if (result == CmdResultRestart) {
                // Another command is now in front, so the loop starts that one; this command gets
                // its start event again once it returns to the front.
                if (commands.front() != command)
                    continue;
                // Restart without a new front command would spin here for ever: run it instead.
                std::ostream& log = OCC::LogStream::beginEntry("ERROR");
                log << "AbstractCmdQueue::update: \"" << command->getType()
                    << "\" asked to restart but put no command in front of itself";
                OCC::LogStream::endl(log);
                started = true;
            } else {
                // Any other result ends the command without a single update.
                finished = true;
            }
        }
        // A command that has just started gets its first update in the same pass.
        if (!finished) {
            int result = command->update();
            LastCmdExitCode = command->exitCode;
            if (result == 0)
                return true;
        }
        // Copied before retire() deletes the command that holds it.
        LastCmdExitCode = command->exitCode;
        // `started` speaks of the front. A command that pushed others before itself and then
        // finished is taken out from behind them, which leaves the front unchanged.
        if (current == commands.begin())
            started = false;
        retire(current);
    }
    return false;
}

AbstractCommand* AbstractCmdQueue::getCurrentCommand() const
{
    return commands.empty() ? nullptr : commands.front();
}

AbstractCommand* AbstractCmdQueue::getOwnerCommand() const
{
    return ownerCommand;
}

void AbstractCmdQueue::clear(bool keepCurrent, bool keepImportant)
{
    if (commands.empty())
        return;
    CommandList::iterator it = commands.begin();
    // The current command stays, still started, if the caller asks for it and the command itself
    // allows it. Otherwise the flag is reset, so whatever ends up in front gets a start event,
    // even an important command that was already running.
    if (keepCurrent && (*it)->keepWhenCurrent)
        ++it;
    else
        started = false;
    while (it != commands.end()) {
        if (keepImportant && (*it)->IsImportant)
            ++it;
        else
            it = retire(it);
    }
}

// Looks in this queue, not in child queues, and ignores a command it does not find. A command that
// is found is deleted, so the caller's pointer ends here.
void AbstractCmdQueue::removeCommand(AbstractCommand* command)
{
    auto it = std::find(commands.begin(), commands.end(), command);
    if (it == commands.end())
        return;
    // The next current command must get its start event, as after any other removal of the front.
    if (it == commands.begin())
        started = false;
    retire(it);
}

// Follows the current commands down: the front here, the front of its child queue, and so on. A
// command waiting behind a front does not count.
bool AbstractCmdQueue::isExecuting(const char* typeName) const
{
    const AbstractCmdQueue* q = this;
    while (q && !q->commands.empty()) {
        AbstractCommand* current = q->commands.front();
        if (sameType(current, typeName))
            return true;
        q = current->subQueue;
    }
    return false;
}

AbstractCommand* AbstractCmdQueue::findCommand(const char* typeName) const
{
    for (AbstractCommand* command : commands)
        if (sameType(command, typeName))
            return command;
    return nullptr;
}

AbstractCommand* AbstractCmdQueue::findCommandInTree(const char* typeName) const
{
    return findCommandInTree(typeName, true);
}

// Depth first: a command's children are searched before the next command in the list. Waiting
// commands count too, unlike in isExecuting().
AbstractCommand* AbstractCmdQueue::findCommandInTree(const char* typeName, bool descend) const
{
    for (AbstractCommand* command : commands) {
        if (sameType(command, typeName))
            return command;
        if (descend && command->subQueue)
            if (AbstractCommand* found = command->subQueue->findCommandInTree(typeName, true))
                return found;
    }
    return nullptr;
}

const std::string& AbstractCmdQueue::getCurrentCommandPath() const
{
    // One text shared by all queues: the next call on any queue overwrites it, so a caller that
    // keeps the path must copy it. A current "Move" whose child queue runs "Turn" gives
    // "Move.Turn"; an empty queue gives an empty text.
    static std::string path;
    path.clear();
    const AbstractCmdQueue* q = this;
    while (q && !q->commands.empty()) {
        AbstractCommand* current = q->commands.front();
        if (!path.empty())
            path += '.';
        path += current->getType();
        q = current->subQueue;
    }
    return path;
}
