/** @file CommonCmdQueueManager.cpp Running, creating and dropping the named command queues. */
#include "engine/command/CommonCmdQueueManager.h"

#include "core/diag/LogStream.h"
#include "core/diag/VerboseLevels.h"
#include "core/text/StringUtils.h"

#include <exception>

// Keeps the named queues in a map that owns them and steps them in name order. Removal by name or
// pointer, reuse of a name in createQueue, and the end or failure of a queue all go through drop,
// which erases the entry and deletes the queue. The queue being updated is the exception: running
// marks it, and its deletion waits until its update has returned.
CommonCmdQueueManager::CommonCmdQueueManager()
{
    // The manager's own level, and the named queues' that "AbstractCmdQueue_setPassableCommonQueue" sets
    // through it; the look-ups the units installed stay.
    static const bool bound = [] {
        bindVerboseClass<CommonCmdQueueManager>("CommonCmdQueueManager");
        DebugManager::Lookups lookups = DebugManager::getInstance().lookups();
        // The lambda asks for the instance at each call instead of capturing this, because it is
        // installed only once and may be called when there is no manager; the answer is then null.
        lookups.queueByName = [](const std::string& name) -> const VerboseObject* {
            const CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
            return queues ? queues->getQueue(name) : nullptr;
        };
        DebugManager::getInstance().setLookups(std::move(lookups));
        return true;
    }();
    (void)bound;
}

CommonCmdQueueManager::~CommonCmdQueueManager()
{
    clear();
}

AbstractCmdQueue* CommonCmdQueueManager::getQueue(const std::string& name) const
{
    auto it = queues.find(name);
    return it == queues.end() ? nullptr : it->second;
}

void CommonCmdQueueManager::drop(QueueMap::iterator entry)
{
    AbstractCmdQueue* queue = entry->second;
    // The pointer is copied out first because erasing invalidates entry. From here on the name is
    // free, even if the deletion has to wait.
    queues.erase(entry);
    if (queue == running) {
        runningDropped = true;
        return;
    }
    delete queue;
}

AbstractCmdQueue* CommonCmdQueueManager::createQueue(const std::string& name)
{
    auto it = queues.find(name);
    if (it != queues.end()) {
        // Overwriting the entry would leave the old queue and its commands alive but unreachable.
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CommonCmdQueueManager::createQueue: \"" << name << "\" is in use; its queue is deleted";
        OCC::LogStream::endl(log);
        drop(it);
    }
    AbstractCmdQueue* queue = new AbstractCmdQueue(nullptr);
    queues[name] = queue;
    return queue;
}

AbstractCmdQueue* CommonCmdQueueManager::addQueue(AbstractCmdQueue* queue)
{
    if (!queue)
        queue = new AbstractCmdQueue(nullptr);
    std::string name = MakeUniqueName(-1);
    // The counter is shared with other generated names; skip any taken by createQueue.
    while (queues.count(name))
        name = MakeUniqueName(-1);
    queues[name] = queue;
    return queue;
}

void CommonCmdQueueManager::removeQueue(const std::string& name)
{
    auto it = queues.find(name);
    if (it != queues.end())
        drop(it);
}

void CommonCmdQueueManager::removeQueue(AbstractCmdQueue* queue)
{
    for (auto it = queues.begin(); it != queues.end(); ++it)
        if (it->second == queue) {
            drop(it);
            return;
        }
}

void CommonCmdQueueManager::clear()
{
    while (!queues.empty())
        drop(queues.begin());
}

void CommonCmdQueueManager::update()
{
    // Walk by name, not by iterator: commands may create and remove queues meanwhile.
    auto it = queues.begin();
    while (it != queues.end()) {
        const std::string name = it->first;
        AbstractCmdQueue* queue = it->second;
        running = queue;
        runningDropped = false;
        // Stays false when update throws, so a failed queue is removed on the same path as a
        // finished one.
        bool keep = false;
        try {
            keep = queue->update();
        } catch (const std::exception& e) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "CommonCmdQueueManager::update: queue \"" << name << "\" threw \"" << e.what()
                << "\"; the queue is removed";
            OCC::LogStream::endl(log);
        } catch (...) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "CommonCmdQueueManager::update: queue \"" << name << "\" threw; the queue is removed";
            OCC::LogStream::endl(log);
        }
        // Must be cleared before the drop below, which would otherwise take the queue for one
        // still running and not delete it.
        running = nullptr;
        if (runningDropped) {
            delete queue;
        } else if (!keep) {
            auto entry = queues.find(name);
            if (entry != queues.end() && entry->second == queue)
                drop(entry);
        }
        // Continues after the copied name, whether or not its entry still exists. If "a" creates
        // "b" while it runs, "b" is stepped in this same pass; if "c" creates it, "b" waits for
        // the next update.
        it = queues.upper_bound(name);
    }
}
