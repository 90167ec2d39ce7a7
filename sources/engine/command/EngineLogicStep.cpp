/** @file EngineLogicStep.cpp Running the named queues and the game timers once per logic sub-step. */
#include "engine/command/EngineLogicStep.h"

#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"

void RunEngineLogicSubStep()
{
    if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance())
        queues->update();
    if (GameTimerManager* timers = GameTimerManager::getInstance())
        timers->update(GameTimerManager::getStepLength());
}

int RunEngineLogicSubSteps(int steps, bool paused, const std::function<void()>& afterEach)
{
    if (paused)
        return 0;
    int run = 0;
    for (; run < steps; ++run) {
        RunEngineLogicSubStep();
        if (afterEach)
            afterEach();
    }
    return run;
}
