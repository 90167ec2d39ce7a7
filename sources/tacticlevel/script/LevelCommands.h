/** @file LevelCommands.h The named function objects of the battle's countdown to the key-point win. */
#pragma once

#include <string>

#include "engine/command/CallFunctionCommands.h"

namespace AddMessageToLowerPanelCallFunctionNamespace {
/** Every fifth call shows the text, ": " and the seconds left (total − counter) in the default message area. */
class AddMessageToLowerPanel : public GlobalFunction {
public:
    AddMessageToLowerPanel() = default;
    AddMessageToLowerPanel(const std::wstring& text, int total, int counter);
    bool call() override;
    int getCounter() const { return counter; }

private:
    std::wstring text;
    int total = 0;
    int counter = 0;
};
}  // namespace AddMessageToLowerPanelCallFunctionNamespace

namespace checkAndFadeOutTacticCallFunctionNamespace {
/** Ends the battle for the player when that player still holds every key point; done at once. */
class checkAndFadeOutTactic : public GlobalFunction {
public:
    checkAndFadeOutTactic() = default;
    checkAndFadeOutTactic(int playerId, bool first, bool second);
    bool call() override;

private:
    int playerId = -1;
    bool first = false, second = false;  // kept with the object, not read
};
}  // namespace checkAndFadeOutTacticCallFunctionNamespace

namespace checkPlayerAresCallFunctionNamespace {
/** True once the player no longer holds every key point (the countdown then ends early). */
class checkPlayerAres : public GlobalFunction {
public:
    checkPlayerAres() = default;
    checkPlayerAres(int playerId, bool first, bool second);
    bool call() override;

private:
    int playerId = -1;
    bool first = false, second = false;  // kept with the object, not read
};
}  // namespace checkPlayerAresCallFunctionNamespace

using LevelStep = CmdCallFunctionGeneral0Ret<CallFuncLocalOuter>;
/// A step that calls the object's `call` until it answers true (or once), owning the object.
inline LevelStep* makeLevelStep(CallFuncLocalOuter* object, bool repeat)
{
    return new LevelStep(&CallFuncLocalOuter::call, object, LevelStep::OWNS_OBJECT | (repeat ? LevelStep::REPEAT_UNTIL_TRUE : 0u));
}

/// The factory names of the three function objects are registered (a reference keeps them linked).
bool LevelCommandsRegistered();
