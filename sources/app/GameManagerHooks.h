/** @file GameManagerHooks.h The game-wide managers that libraries above the shell make when the shell makes its own. */
#pragma once

#include <functional>

class AttrHolder;

/**
 * The shell builds below the battle libraries, yet start-up makes some of their managers (the
 * nations, the guns) with its own game managers. Each library adds a maker from its installer,
 * which the program calls before the start-up; the shell runs every `create` at its game-manager
 * step with the game parameter tree, and every `destroy`, last made first, at the shut-down step
 * the maker names (the first, unless the manager must outlive the levels).
 */
struct GameManagerMaker {
    std::function<void(const AttrHolder& gameParams)> create;
    std::function<void()> destroy;
    /// The shut-down step that destroys it: a manager whose objects a level's units and shots still hold
    /// (the guns' ammunition) goes only after the levels are done.
    int doneStep = 1;
};

void AddGameManagerMaker(GameManagerMaker maker);
/// The start-up's game-manager step.
void CreateHookedGameManagers(const AttrHolder& gameParams);
/// The shut-down's step: the makers of that step, last made first; a maker that was not created is not destroyed.
void DestroyHookedGameManagers(int doneStep);
