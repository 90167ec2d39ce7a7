/** @file CommonCmdQueueManager.h Free-standing command queues kept under names and run once per logic step. */
#pragma once

#include "core/diag/VerboseObject.h"
#include "core/memory/Singleton.h"
#include "engine/command/AbstractCommand.h"

#include <map>
#include <string>

/**
 * Owns named free-standing queues for whatever has no queue of its own
 * (mission scripts and their timers, message sequences, automatic tests) and
 * runs them in name order once per logic step. A queue lives as long as it has
 * work: the first update that finds it empty drops it.
 *
 * Commands running in a queue may create and remove other queues; a queue
 * removed while it is the one running is deleted once its update has returned.
 *
 * Owns: every queue in the map. Lifetime: one instance, built by the shell.
 */
class CommonCmdQueueManager : public OCC::Singleton<CommonCmdQueueManager>, public VerboseObject {
public:
    using QueueMap = std::map<std::string, AbstractCmdQueue*>;

    CommonCmdQueueManager();
    ~CommonCmdQueueManager() override;

    /** The queue stored under name, or null. */
    AbstractCmdQueue* getQueue(const std::string& name) const;
    /** A new empty queue under name; a queue already there is deleted first. */
    AbstractCmdQueue* createQueue(const std::string& name);
    /** Stores queue (a new empty one when null) under a fresh "u…" name and returns it. */
    AbstractCmdQueue* addQueue(AbstractCmdQueue* queue = nullptr);
    /** Deletes the queue of that name, if any. */
    void removeQueue(const std::string& name);
    /** Deletes the first queue in name order that is this pointer, if any. */
    void removeQueue(AbstractCmdQueue* queue);
    /** Deletes every queue in name order. */
    void clear();
    /** Runs every queue once in name order, dropping those that report empty or throw. */
    void update();

    const QueueMap& getQueues() const { return queues; }

private:
    /** Takes the entry out of the map and deletes its queue, later when it is the one running. */
    void drop(QueueMap::iterator entry);

    QueueMap queues;
    AbstractCmdQueue* running = nullptr;  ///< the queue whose update is in progress
    bool runningDropped = false;          ///< it was removed meanwhile: delete it when its update returns
};
