/** @file GameTimer.cpp Advancing, adding and removing game timers in creation order. */
#include "engine/command/GameTimer.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"

#include <algorithm>

GameTimerManager::~GameTimerManager()
{
    clear();
}

void GameTimerManager::insert(BaseGameTimer* timer)
{
    timer->id = nextId++;
    slots.push_back({timer->id, timer});
    byTimer.emplace(timer, timer->id);
}

std::size_t GameTimerManager::slotOf(GameTimerId id) const
{
    auto it = std::lower_bound(slots.begin(), slots.end(), id,
                               [](const Slot& slot, GameTimerId wanted) { return slot.id < wanted; });
    return it != slots.end() && it->id == id ? std::size_t(it - slots.begin()) : slots.size();
}

void GameTimerManager::release(std::size_t slot)
{
    BaseGameTimer* timer = slots[slot].timer;
    slots[slot].timer = nullptr;
    ++holes;
    byTimer.erase(timer);
    if (timer == current)
        currentRemoved = true;  // destroyed once its own update has returned
    else
        delete timer;
}

void GameTimerManager::compact()
{
    if (!holes)
        return;
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& slot) { return !slot.timer; }),
                slots.end());
    holes = 0;
}

void GameTimerManager::removeTimer(BaseGameTimer* timer)
{
    if (!timer)
        return;
    auto it = byTimer.find(timer);
    if (it == byTimer.end())
        return;
    release(slotOf(it->second));
    if (!updating && holes > slots.size() / 2)
        compact();
}

bool GameTimerManager::removeTimer(GameTimerId id)
{
    std::size_t slot = slotOf(id);
    if (slot == slots.size() || !slots[slot].timer)
        return false;
    release(slot);
    if (!updating && holes > slots.size() / 2)
        compact();
    return true;
}

BaseGameTimer* GameTimerManager::findTimer(GameTimerId id) const
{
    std::size_t slot = slotOf(id);
    return slot == slots.size() ? nullptr : slots[slot].timer;
}

void GameTimerManager::update(float dt)
{
    PROFILE_SCOPE("GameTimerManager::update");
    updating = true;
    // Timers added by call-backs sit past this bound and start with the next update.
    const std::size_t count = slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        BaseGameTimer* timer = slots[i].timer;
        if (!timer)
            continue;
        current = timer;
        const bool done = timer->update(dt);
        current = nullptr;
        if (currentRemoved) {
            currentRemoved = false;
            delete timer;
        } else if (done) {
            release(i);
        }
    }
    updating = false;
    compact();
}

void GameTimerManager::clear()
{
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].timer)
            release(i);
    if (!updating)
        compact();
}

float GameTimerManager::getStepLength()
{
    // The shell registers the variable; before it does, and for nonsense values, the default 30.
    int ticks = 30;
    // Variables are never unregistered: once found, the variable is kept (its value is still read every time).
    static const CVar* found = nullptr;
    if (!found) found = CVar_Find("g_ticksBySec");
    if (const CVar* variable = found) {
        if (variable->type == CVAR_INT)
            ticks = variable->getInt();
        else if (variable->type == CVAR_FLOAT)
            ticks = int(variable->getFloat());
    }
    return 1.0f / float(ticks > 0 ? ticks : 30);
}
