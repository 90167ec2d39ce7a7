/** @file FrontEndHooks.cpp The front end's hooks as the shell keeps them. */
#include "app/FrontEndHooks.h"

#include <utility>

FrontEndHooks& CurrentFrontEndHooks()
{
    static FrontEndHooks hooks;
    return hooks;
}

void InstallFrontEndHooks(FrontEndHooks hooks) { CurrentFrontEndHooks() = std::move(hooks); }

void LoadingScreenNextStep(const std::string& stageKey)
{
    if (const auto& hook = CurrentFrontEndHooks().loadingScreenNextStep) hook(stageKey);
}

void LoadingScreenSetProgress(float value, bool add, bool allowFull)
{
    if (const auto& hook = CurrentFrontEndHooks().setLoadingProgress) hook(value, add, allowFull);
}
