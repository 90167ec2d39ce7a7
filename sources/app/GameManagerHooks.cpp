/*
 * Runs the registered makers from one process-wide list, forwards to create and backwards to
 * destroy.
 */
#include "app/GameManagerHooks.h"

#include <vector>

namespace {

struct HookedMaker {
    GameManagerMaker maker;
    bool created = false;
};

std::vector<HookedMaker>& makers()
{
    static std::vector<HookedMaker> list;
    return list;
}

}  // namespace

void AddGameManagerMaker(GameManagerMaker maker) { makers().push_back({std::move(maker), false}); }

void CreateHookedGameManagers(const AttrHolder& gameParams)
{
    for (HookedMaker& entry : makers()) {
        if (entry.maker.create) entry.maker.create(gameParams);
        // Set even when create is empty, so a maker with only a destroy still gets it called.
        entry.created = true;
    }
}

void DestroyHookedGameManagers(int doneStep)
{
    for (auto it = makers().rbegin(); it != makers().rend(); ++it) {
        if (it->maker.doneStep != doneStep) continue;
        if (it->created && it->maker.destroy) it->maker.destroy();
        // Repeating the step then destroys nothing twice.
        it->created = false;
    }
}
