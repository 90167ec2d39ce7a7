/** @file LevelCommands.cpp The countdown's function objects and their names in the factory. */
#include "tacticlevel/script/LevelCommands.h"

#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"

namespace AddMessageToLowerPanelCallFunctionNamespace {

// Counts down to the end of a battle with three function objects: one posts the time left, one
// tells whether the player has lost the key points, and one ends the game if he still holds them.
// Objects built with arguments are armed, while those the factory makes by name are not and answer
// false. A step may repeat its call until it hears true, so the return values steer the countdown.
AddMessageToLowerPanel::AddMessageToLowerPanel(const std::wstring& message, int totalSeconds, int startCounter)
    : text(message), total(totalSeconds), counter(startCounter)
{
    armed = true;
}

bool AddMessageToLowerPanel::call()
{
    if (!armed) return false;
    // With a total of 60 and a counter starting at 0, the first call shows 60, the next four show
    // nothing and the sixth shows 55.
    if (counter % 5 == 0) LevelShell::current().addScreenMessage(text + L": " + std::to_wstring(total - counter), "");
    ++counter;
    return true;
}

}  // namespace AddMessageToLowerPanelCallFunctionNamespace

namespace checkAndFadeOutTacticCallFunctionNamespace {

checkAndFadeOutTactic::checkAndFadeOutTactic(int player, bool a, bool b) : playerId(player), first(a), second(b) { armed = true; }

bool checkAndFadeOutTactic::call()
{
    if (!armed) return false;
    CTacticLevel* level = CTacticLevel::getInstance();
    // Ownership is tested again at this moment, and the step counts as done even if the player no
    // longer holds the points.
    if (level && level->getKeyPointOwner() == playerId) level->gameOver(playerId);
    return true;
}

}  // namespace checkAndFadeOutTacticCallFunctionNamespace

namespace checkPlayerAresCallFunctionNamespace {

checkPlayerAres::checkPlayerAres(int player, bool a, bool b) : playerId(player), first(a), second(b) { armed = true; }

bool checkPlayerAres::call()
{
    if (!armed) return false;
    CTacticLevel* level = CTacticLevel::getInstance();
    // A missing level counts as lost, so a step repeating this call ends instead of waiting on.
    return !level || level->getKeyPointOwner() != playerId;
}

}  // namespace checkPlayerAresCallFunctionNamespace

namespace {

template <class T>
GlobalFunction* makeEmpty()
{
    return new T;
}

// Saved command queues make these again by name; made so they are empty (unarmed).
const bool s_addMessage = ObjectFactory<GlobalFunction>::registerClass(
    makeEmpty<AddMessageToLowerPanelCallFunctionNamespace::AddMessageToLowerPanel>, "AddMessageToLowerPanel");
const bool s_checkAndFadeOut = ObjectFactory<GlobalFunction>::registerClass(
    makeEmpty<checkAndFadeOutTacticCallFunctionNamespace::checkAndFadeOutTactic>, "checkAndFadeOutTactic");
const bool s_checkPlayer = ObjectFactory<GlobalFunction>::registerClass(
    makeEmpty<checkPlayerAresCallFunctionNamespace::checkPlayerAres>, "checkPlayerAres");

}  // namespace

bool LevelCommandsRegistered() { return s_addMessage && s_checkAndFadeOut && s_checkPlayer; }
