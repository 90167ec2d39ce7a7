/** @file CommandBlocks.h Composite commands: serial, parallel, AND and OR blocks, the IF, exit-code tests and loops. */
#pragma once

#include "engine/command/AbstractCommand.h"

/**
 * Base of the blocks: children live in the block's own sub-queue, which the
 * block creates on demand (NeedCreateQueue is set).
 */
class CommandBlock : public AbstractCommand {
public:
    CommandBlock() { NeedCreateQueue = true; }
    /** Adds child at the end of the sub-queue (it may be refused there); returns the block for chaining. */
    CommandBlock* addCommand(AbstractCommand* child);
};

/** Runs its children one after another; finished when the last has finished. */
class CommandBlockSerial : public CommandBlock {
public:
    int onEvent(int event) override;
    const char* getType() const override { return "CommandBlockSerial"; }
};

/**
 * Starts every child when it starts. Its own update is the queue's, so after
 * the block start the children still run in order, each getting one more start
 * event when it becomes current.
 */
class CommandBlockParallel : public CommandBlock {
public:
    int onEvent(int event) override;
    const char* getType() const override { return "CommandBlockParallel"; }
};

/** Updates every child each step and drops those that report exactly 1; finished when none is left. */
class CommandBlockAND : public CommandBlockParallel {
public:
    int update() override;
    const char* getType() const override { return "CommandBlockAND"; }
};

/** Finished in the first step in which any child finishes, taking that child's exit code. */
class CommandBlockOR : public CommandBlockParallel {
public:
    int update() override;
    const char* getType() const override { return "CommandBlockOR"; }
};

/**
 * Tests a condition command once at its start and queues the chosen branch in
 * its sub-queue; lasts as long as that branch runs.
 *
 * Keep mode keeps the condition and the untaken branch, so the IF can be
 * started again inside a loop; one-shot mode deletes both after the test.
 * After a save and reload of a started IF, the next start resumes the branch
 * restored into the sub-queue instead of testing again.
 *
 * Owns: the condition, and each branch until it is queued.
 */
class CommandIF : public AbstractCommand {
public:
    /** The state a command created by type name starts with: keep mode, nothing to test. */
    CommandIF() = default;
    CommandIF(AbstractCommand* condition, AbstractCommand* onTrue, AbstractCommand* onFalse);
    ~CommandIF() override;

    int onEvent(int event) override;
    int update() override;
    const char* getType() const override { return "CommandIF"; }
    /** Adds "Condition", "CommandOnTrue", "CommandOnFalse" (those present), "KeepCondition", "BranchStarted". */
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    AbstractCommand* condition = nullptr;  ///< owned
    AbstractCommand* onTrue = nullptr;     ///< owned until queued
    AbstractCommand* onFalse = nullptr;    ///< owned until queued
    bool keepCondition = true;             ///< keep mode
    bool branchStarted = false;            ///< a branch chosen at the last start is running in the sub-queue
    bool resumeBranch = false;             ///< set by loading a started IF: the next start resumes, not re-tests
};

/**
 * Compares the exit code of the command that finished just before an IF with
 * an expected code. Placed as the only child of a serial block that is the
 * condition of a CommandIF; anywhere else it reports the misplacement and
 * tests false.
 */
class LastCmdExitCode : public AbstractCommand {
public:
    LastCmdExitCode() = default;
    LastCmdExitCode(int expected, bool equal) : expectedCode(expected), matchEqual(equal) {}

    int update() override;
    const char* getType() const override { return "LastCmdExitCode"; }
    /** Adds "ExpectedCode" and "MatchEqual", so a loaded test compares as the saved one. */
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    AbstractCmdQueue* watchedQueue = nullptr;  ///< the queue holding the IF; found on first use; not owned
    int expectedCode = 0;
    bool matchEqual = true;
};

class CmdQueueLoop;

/**
 * Repeats its body (the commands in its CmdQueueLoop) until a break command
 * runs or its condition finishes at the end of a pass. Body commands stay in
 * the list and get a start event at the beginning of every pass.
 *
 * Owns: the condition and, through its queue, the body.
 */
class CommandLoop : public CommandBlock {
public:
    /** The state a loop created by type name starts with: no condition (it ends after one pass). */
    CommandLoop() : CommandLoop(nullptr) {}
    explicit CommandLoop(AbstractCommand* condition);
    ~CommandLoop() override;

    int onEvent(int event) override;
    AbstractCmdQueue* getQueue(bool create) override;
    void createQueue() override;
    const char* getType() const override { return "CommandLoop"; }
    /** Adds "Condition" and, for a running loop, "LoopCursor" and "BreakRequested". */
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    /** Ends the loop at the end of the current pass. */
    void breakLoop();

    AbstractCommand* condition = nullptr;  ///< owned
};

/** The body queue of a CommandLoop: a cursor walks the list, nothing is removed while the loop runs. */
class CmdQueueLoop : public AbstractCmdQueue {
public:
    CmdQueueLoop(CommandLoop* owner, AbstractCommand* loopCondition);

    /** While locked (running), a command offered is dropped: event 1 and deletion. */
    void addCommand(AbstractCommand* command, AbstractCommand* after = nullptr) override;
    /** One step of the pass; false when the loop is over. */
    bool update() override;

    /** Keeps the cursor valid when the body loses a command (clear, removeCommand). */
    CommandList::iterator retire(CommandList::iterator it) override;

    /** Puts the cursor on the first command and locks the body; called when the loop starts. */
    void startLoop();

    CommandList::iterator cursor;              ///< the command of the pass now running
    AbstractCommand* condition = nullptr;      ///< the loop's condition; not owned
    bool locked = false;
    bool cursorStarted = false;
    bool breakRequested = false;
    int resumeCursor = -1;     ///< set by loading a running loop: the next start resumes the pass there
    bool resumeBreak = false;  ///< with resumeCursor: the saved break request
};

/** Ends the nearest enclosing loop at the end of its pass; outside any loop it finishes with exit code 1. */
class CommandBreakLoop : public AbstractCommand {
public:
    int update() override;
    const char* getType() const override { return "CommandBreakLoop"; }
};

/** A command every queue refuses (all events answer 4). */
class CmdBreak : public AbstractCommand {
public:
    CmdBreak(bool first, bool second, const char* name);
    int onEvent(int) override { return CmdResultDone; }
    int update() override { return 1; }
    const char* getType() const override { return "CmdBreak"; }

    bool firstFlag = false;
    bool secondFlag = false;
    std::string name;
};

/**
 * Referenced by the command loader so that the block registrations, which
 * live beside the classes, are linked into every program that loads commands.
 */
bool CommandBlocksRegistered();
