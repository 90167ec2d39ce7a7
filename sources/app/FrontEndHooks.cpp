/** @file FrontEndHooks.cpp The front end's hooks as the shell keeps them. */
#include "app/FrontEndHooks.h"

#include <utility>

FrontEndHooks& CurrentFrontEndHooks()
{
    // Built on the first call, so an installer that runs during static initialisation still finds
    // a constructed object.
    static FrontEndHooks hooks;
    return hooks;
}

// Swaps the whole set, so a hook left empty in the argument ends up empty here even if an earlier
// install had filled it.
void InstallFrontEndHooks(FrontEndHooks hooks) { CurrentFrontEndHooks() = std::move(hooks); }

void LoadingScreenNextStep(const std::string& stageKey)
{
    // Calling an empty std::function throws, hence the test. The reference names the stored
    // function, not a copy, so a hook must not install new hooks while it runs.
    if (const auto& hook = CurrentFrontEndHooks().loadingScreenNextStep) hook(stageKey);
}

void LoadingScreenSetProgress(float value, bool add, bool allowFull)
{
    if (const auto& hook = CurrentFrontEndHooks().setLoadingProgress) hook(value, add, allowFull);
}

AttrHolder CurrentProfileTree()
{
    const auto& hook = CurrentFrontEndHooks().currentProfileTree;
    return hook ? hook() : AttrHolder();
}

bool SaveCurrentProfile()
{
    const auto& hook = CurrentFrontEndHooks().saveCurrentProfile;
    // False means either no hook or a hook that answered false; the caller cannot tell which.
    return hook && hook();
}

void CreateFrontEndProfile(const std::wstring& name)
{
    if (const auto& hook = CurrentFrontEndHooks().createProfile) hook(name);
}

int LevelByExperience(int experience)
{
    const auto& hook = CurrentFrontEndHooks().levelByExperience;
    return hook ? hook(experience) : 0;
}

void ShowGameMenu(bool show)
{
    if (const auto& hook = CurrentFrontEndHooks().showGameMenu) hook(show);
}

void ShowFinalScreenOf(const std::string& name)
{
    if (const auto& hook = CurrentFrontEndHooks().showFinalScreen) hook(name);
}

void ShowFrontEndMsgBox(const std::wstring& text, int kind, const std::string& script, const std::string& caption1,
                        const std::string& caption2, const std::string& caption3)
{
    if (const auto& hook = CurrentFrontEndHooks().showMsgBox) hook(text, kind, script, caption1, caption2, caption3);
}

gui_elements::HyperTextGuiElement* ShowFrontEndMsgBoxHT(const std::wstring& text, const std::wstring& attributes,
                                                        int templateKind, int buttonKind, const std::wstring& caption,
                                                        const std::string& script, const std::string& captionKeys)
{
    const auto& hook = CurrentFrontEndHooks().showMsgBoxHT;
    // Nothing is queued without a hook, so the caller must test the pointer before filling the
    // box.
    return hook ? hook(text, attributes, templateKind, buttonKind, caption, script, captionKeys) : nullptr;
}
