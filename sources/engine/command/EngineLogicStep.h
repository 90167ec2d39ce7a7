/** @file EngineLogicStep.h The engine services' share of the shell's logic sub-steps. */
#pragma once

#include <functional>

/**
 * One logic sub-step of the engine services, in the frame's order: the named
 * command queues, then the game timers by the fixed step 1 / g_ticksBySec
 * seconds. Managers not built yet are skipped.
 */
void RunEngineLogicSubStep();

/**
 * The sub-steps of one frame: none while paused, otherwise `steps` of them (the
 * game speed), each followed by `afterEach` (the shell's listener, scene and
 * level updates). Returns the number of sub-steps run.
 */
int RunEngineLogicSubSteps(int steps, bool paused, const std::function<void()>& afterEach = {});
