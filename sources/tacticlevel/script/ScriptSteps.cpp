/** @file ScriptSteps.cpp The step queues of the mission script functions. */
#include "tacticlevel/script/ScriptSteps.h"

#include "engine/command/CallFunctionCommands.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/UnitCommands.h"

// Each object holds one queue pointer, settled when it is made, and the chained calls append
// commands to that queue in call order. This constructor reuses the queue of the name or creates
// it, while the static makers hand their result to the private constructor. The pointer stays null
// without a manager, and each appending call then does nothing but delete the step it was given.
ScriptSteps::ScriptSteps(const std::string& queueName)
{
    if (CommonCmdQueueManager* manager = CommonCmdQueueManager::getInstance()) {
        queue = manager->getQueue(queueName);
        if (!queue) queue = manager->createQueue(queueName);
    }
}

ScriptSteps ScriptSteps::afresh(const std::string& queueName)
{
    CommonCmdQueueManager* manager = CommonCmdQueueManager::getInstance();
    return ScriptSteps(manager ? manager->createQueue(queueName) : nullptr);
}

ScriptSteps ScriptSteps::existing(const std::string& queueName)
{
    CommonCmdQueueManager* manager = CommonCmdQueueManager::getInstance();
    return ScriptSteps(manager ? manager->getQueue(queueName) : nullptr);
}

bool ScriptSteps::running(const std::string& queueName)
{
    CommonCmdQueueManager* manager = CommonCmdQueueManager::getInstance();
    return manager && manager->getQueue(queueName);
}

void ScriptSteps::remove(const std::string& queueName)
{
    if (CommonCmdQueueManager* manager = CommonCmdQueueManager::getInstance()) manager->removeQueue(queueName);
}

ScriptSteps& ScriptSteps::once(CallFuncLocalOuter* step)
{
    // The step is owned from the moment of the call, so it is deleted here too and callers never
    // free it.
    if (!queue) {
        delete step;
        return *this;
    }
    auto* command = new CmdCallFunctionGeneral0<CallFuncLocalOuter, bool>(&CallFuncLocalOuter::call, step);
    // Ownership is set by a separate call here; untilDone() passes it as a flag to the
    // constructor.
    command->setOwnsObject(true);
    queue->addCommand(command);
    return *this;
}

ScriptSteps& ScriptSteps::untilDone(CallFuncLocalOuter* step)
{
    using Repeated = CmdCallFunctionGeneral0Ret<CallFuncLocalOuter>;
    if (!queue) {
        delete step;
        return *this;
    }
    queue->addCommand(new Repeated(&CallFuncLocalOuter::call, step, Repeated::REPEAT_UNTIL_TRUE | Repeated::OWNS_OBJECT));
    return *this;
}

ScriptSteps& ScriptSteps::wait(float seconds)
{
    if (queue) queue->addCommand(new AICTimeDelay(seconds));
    return *this;
}
