/** @file CommandBlocks.cpp Serial, parallel, AND and OR blocks, the IF, exit-code tests, loops and breaks. */
#include "engine/command/CommandBlocks.h"

#include <cstring>

namespace {

bool isType(const AbstractCommand* command, const char* typeName)
{
    return command && std::strcmp(command->getType(), typeName) == 0;
}

} // namespace

// Saves name these types: the keys must not change. The order only decides
// which of two creators of one key would win.
REGISTER_IN_FACTORY(AbstractCommand, CommandBlockOR, "CommandBlockOR");
REGISTER_IN_FACTORY(AbstractCommand, CommandBlockAND, "CommandBlockAND");
REGISTER_IN_FACTORY(AbstractCommand, CommandBlockSerial, "CommandBlockSerial");
REGISTER_IN_FACTORY(AbstractCommand, CommandBlockParallel, "CommandBlockParallel");
REGISTER_IN_FACTORY(AbstractCommand, CommandIF, "CommandIF");
REGISTER_IN_FACTORY(AbstractCommand, LastCmdExitCode, "LastCmdExitCode");
// Loops and breaks are restorable as well: a loaded program that lost them would
// run its body once, or never leave it.
REGISTER_IN_FACTORY(AbstractCommand, CommandLoop, "CommandLoop");
REGISTER_IN_FACTORY(AbstractCommand, CommandBreakLoop, "CommandBreakLoop");

bool CommandBlocksRegistered()
{
    return true;
}

// ---------------------------------------------------------------------------
// Blocks

CommandBlock* CommandBlock::addCommand(AbstractCommand* child)
{
    getQueue(true)->addCommand(child, nullptr);
    return this;
}

// Blocks ask for their sub-queue with create set: a loaded block may carry a cleared
// NeedCreateQueue flag and still has to hold its children somewhere.

int CommandBlockSerial::onEvent(int event)
{
    if (event != CmdEventStarted)
        return CmdResultRunning;
    AbstractCmdQueue* children = getQueue(true);
    if (children->isEmpty())
        return CmdResultDone;
    // Children added before the block itself was queued take over its object now.
    for (AbstractCommand* child : children->commands)
        child->setQueue(children);
    return CmdResultRunning;
}

int CommandBlockParallel::onEvent(int event)
{
    AbstractCmdQueue* children = getQueue(true);
    const bool isOR = isType(this, "CommandBlockOR");
    for (auto it = children->commands.begin(); it != children->commands.end();) {
        AbstractCommand* child = *it;
        child->setQueue(children);
        if (event == CmdEventStarted && child->onEvent(CmdEventStarted) == CmdResultDone) {
            it = children->commands.erase(it);
            deleteCommand(child);
            if (isOR)
                return CmdResultDone;
            continue;
        }
        ++it;
    }
    if (event == CmdEventStarted && children->isEmpty())
        return CmdResultDone;
    return CmdResultRunning;
}

int CommandBlockAND::update()
{
    AbstractCmdQueue* children = getQueue(true);
    for (auto it = children->commands.begin(); it != children->commands.end();) {
        AbstractCommand* child = *it;
        if (child->update() == 1) {
            it = children->commands.erase(it);
            deleteCommand(child);
        } else {
            ++it;
        }
    }
    return children->isEmpty() ? 1 : 0;
}

int CommandBlockOR::update()
{
    AbstractCmdQueue* children = getQueue(true);
    for (AbstractCommand* child : children->commands) {
        if (child->update() != 0) {
            exitCode = child->exitCode;
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// CommandIF

CommandIF::CommandIF(AbstractCommand* cond, AbstractCommand* whenTrue, AbstractCommand* whenFalse)
    : condition(cond), onTrue(whenTrue), onFalse(whenFalse), keepCondition(true)
{
    NeedCreateQueue = true;
}

CommandIF::~CommandIF()
{
    // Members outside any queue go without event 1.
    delete condition;
    delete onTrue;
    delete onFalse;
}

int CommandIF::onEvent(int event)
{
    if (event != CmdEventStarted)
        return CmdResultRunning;
    if (resumeBranch) {
        // Loaded while its branch ran: the branch is back in the sub-queue; testing again
        // would lose it (one-shot) or queue a second branch behind it (keep mode).
        resumeBranch = false;
        branchStarted = true;
        return CmdResultRunning;
    }
    if (!condition)
        return CmdResultDone;
    AbstractCmdQueue* children = getQueue(true);
    if (keepCondition) {
        if (!condition->queue)
            condition->setQueue(children);
        AbstractCommand*& chosen = condition->update() == 1 ? onTrue : onFalse;
        if (chosen) {
            AbstractCommand* branch = chosen;
            chosen = nullptr;
            children->addCommand(branch, nullptr);
        }
        branchStarted = true;
        return CmdResultRunning;
    }
    condition->setQueue(children);
    const bool result = condition->update() == 1;
    delete condition;
    condition = nullptr;
    AbstractCommand*& chosen = result ? onTrue : onFalse;
    AbstractCommand*& other = result ? onFalse : onTrue;
    if (!chosen)
        return CmdResultDone;
    AbstractCommand* branch = chosen;
    chosen = nullptr;
    children->addCommand(branch, nullptr);
    delete other;
    other = nullptr;
    branchStarted = true;
    return CmdResultRunning;
}

int CommandIF::update()
{
    int finished = AbstractCommand::update();
    if (finished)
        branchStarted = false;
    return finished;
}

// ---------------------------------------------------------------------------
// LastCmdExitCode

int LastCmdExitCode::update()
{
    if (!watchedQueue && queue) {
        AbstractCommand* block = queue->ownerCommand;
        if (isType(block, "CommandBlockSerial") && block->queue) {
            AbstractCommand* test = block->queue->ownerCommand;
            if (isType(test, "CommandIF"))
                watchedQueue = test->queue;
        }
    }
    if (watchedQueue) {
        const bool equal = watchedQueue->LastCmdExitCode == expectedCode;
        return equal == matchEqual ? 1 : 0;
    }
    // Not inside a serial block inside an IF: there is no exit code to test. Report it
    // and test false. Within an IF's condition that means never finishing (a finished
    // condition reads as true); anywhere else the test ends with exit code 1, so no
    // block or loop waits on it for ever.
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "LastCmdExitCode::update: not the only child of a CommandBlockSerial that is the condition of a "
           "CommandIF; the test is false";
    OCC::LogStream::endl(log);
    exitCode = 1;
    for (const AbstractCommand* inner = this; inner->queue;) {
        AbstractCommand* owner = inner->queue->ownerCommand;
        if (!owner)
            break;
        auto* test = dynamic_cast<CommandIF*>(owner);
        if (test && test->condition == inner)
            return 0;
        inner = owner;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Loops

CommandLoop::CommandLoop(AbstractCommand* loopCondition) : condition(loopCondition)
{
    NeedCreateQueue = true;
}

CommandLoop::~CommandLoop()
{
    delete condition;
}

int CommandLoop::onEvent(int event)
{
    if (event == CmdEventStarted)
        if (auto* body = static_cast<CmdQueueLoop*>(getQueue(false)))
            body->startLoop();
    return CmdResultRunning;
}

AbstractCmdQueue* CommandLoop::getQueue(bool)
{
    if (!subQueue && NeedCreateQueue)
        createQueue();
    return subQueue;
}

void CommandLoop::createQueue()
{
    subQueue = new CmdQueueLoop(this, condition);
}

void CommandLoop::breakLoop()
{
    if (!subQueue)
        createQueue();
    static_cast<CmdQueueLoop*>(subQueue)->breakRequested = true;
}

CmdQueueLoop::CmdQueueLoop(CommandLoop* owner, AbstractCommand* loopCondition)
    : AbstractCmdQueue(owner), cursor(commands.end()), condition(loopCondition)
{
}

void CmdQueueLoop::startLoop()
{
    for (AbstractCommand* command : commands)
        command->setQueue(this);
    cursor = commands.begin();
    locked = true;
    // A loop restarted by an enclosing loop begins afresh, not with the last run's break.
    cursorStarted = false;
    breakRequested = false;
    if (resumeCursor >= 0) {
        // Loaded while running: go on with the command that was running, which starts again.
        for (int i = 0; i < resumeCursor && cursor != commands.end(); ++i)
            ++cursor;
        breakRequested = resumeBreak;
        resumeCursor = -1;
    }
}

AbstractCmdQueue::CommandList::iterator CmdQueueLoop::retire(CommandList::iterator it)
{
    const bool atCursor = it == cursor;
    CommandList::iterator next = AbstractCmdQueue::retire(it);
    if (atCursor) {
        // The pass goes on with the command after the removed one, which has not started yet.
        cursor = next;
        cursorStarted = false;
    }
    return next;
}

void CmdQueueLoop::addCommand(AbstractCommand* command, AbstractCommand* after)
{
    if (!locked) {
        AbstractCmdQueue::addCommand(command, after);
        return;
    }
    if (!command)
        return;
    // The caller handed the command over; a running body takes nothing new, so it goes
    // the way of a refused command.
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "CmdQueueLoop::addCommand: \"" << command->getType() << "\" given to a running loop is dropped";
    OCC::LogStream::endl(log);
    deleteCommand(command);
}

bool CmdQueueLoop::update()
{
    for (;;) {
        if (cursor == commands.end())
            return false;
        AbstractCommand* command = *cursor;
        if (!cursorStarted) {
            command->onEvent(CmdEventStarted);
            cursorStarted = true;
        }
        if (command->update() != 1)
            return true;
        ++cursor;
        cursorStarted = false;
        if (cursor != commands.end())
            continue;
        if (breakRequested)
            return false;
        if (!condition || condition->update() != 0)
            return false;
        cursor = commands.begin();
        return true;
    }
}

int CommandBreakLoop::update()
{
    for (AbstractCmdQueue* q = queue; q;) {
        AbstractCommand* owner = q->ownerCommand;
        if (!owner)
            break;
        if (isType(owner, "CommandLoop"))
            if (auto* loop = dynamic_cast<CommandLoop*>(owner)) {
                loop->breakLoop();
                return 1;
            }
        q = owner->queue;
    }
    exitCode = 1;
    return 1;
}

CmdBreak::CmdBreak(bool first, bool second, const char* text)
    : firstFlag(first), secondFlag(second), name(text ? text : "")
{
}
