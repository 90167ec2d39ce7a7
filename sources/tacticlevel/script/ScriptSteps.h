/** @file ScriptSteps.h Steps a mission script function runs later, in order, from a named command queue. */
#pragma once

#include <string>

class AbstractCmdQueue;
class CallFuncLocalOuter;

/**
 * A named command queue of steps for a script function that must act over several updates (a
 * blinking button, a run through missions, a list shown line by line). Each step is a function
 * object (CallFuncLocalOuter) the queue owns and deletes when the step is removed:
 * once() calls it a single time, untilDone() calls it every game-speed step until it answers
 * true, wait() pauses for game seconds. The command-queue manager runs the queue every
 * game-speed step of the frame and drops it once it runs empty.
 *
 * The queue of that name is used when it exists, so a second build appends behind the first;
 * afresh() starts a new queue in its place instead, and existing() takes it only when it is
 * there. Without a command-queue manager (or a queue, for existing()) nothing is queued and the
 * steps given are deleted at once. Main thread only.
 */
class ScriptSteps {
public:
    explicit ScriptSteps(const std::string& queueName);
    /// The steps of a new empty queue of that name; one already there is deleted first.
    static ScriptSteps afresh(const std::string& queueName);
    /// The steps of the queue of that name only when it exists (not valid() otherwise).
    static ScriptSteps existing(const std::string& queueName);
    /// Whether a queue of that name exists.
    static bool running(const std::string& queueName);
    /// Deletes the queue of that name with the steps it holds still, if any.
    static void remove(const std::string& queueName);

    /// Whether the steps go anywhere (a command-queue manager exists).
    bool valid() const { return queue != nullptr; }
    ScriptSteps& once(CallFuncLocalOuter* step);
    ScriptSteps& untilDone(CallFuncLocalOuter* step);
    ScriptSteps& wait(float seconds);

private:
    explicit ScriptSteps(AbstractCmdQueue* queue) : queue(queue) {}
    AbstractCmdQueue* queue = nullptr;
};
