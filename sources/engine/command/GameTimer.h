/** @file GameTimer.h Call-backs after an amount of game time, once or periodically. */
#pragma once

#include "core/memory/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

/** Timer flag bits. */
enum GameTimerFlags : unsigned char {
    GTF_REMOVE_WHEN_STOPPED = 0x01,  ///< destroyed by the first update in which it is not running
    GTF_REPEAT = 0x02,               ///< after firing, remaining is reloaded and the timer keeps running
    GTF_RUNNING = 0x04,              ///< remaining counts down
    GTF_SUSPENDED = 0x10,            ///< neither advanced nor removed, whatever the other bits
};

/** A timer's number: given once, in creation order, never reused. */
using GameTimerId = std::uint64_t;

/** What the manager drives: one step of game time. */
class BaseGameTimer {
public:
    virtual ~BaseGameTimer() = default;
    /** Advances by dt seconds; true means the manager must destroy the timer. */
    virtual bool update(float dt) = 0;
    /** The timer's number; an owner that keeps it instead of the pointer can never reach another timer by it. */
    GameTimerId getId() const { return id; }

private:
    friend class GameTimerManager;
    GameTimerId id = 0;
};

/** A timer calling a member function of its owner (no call when the owner is null). */
template <class T>
class GameTimer : public BaseGameTimer, public OCC::FlagObject<unsigned char> {
public:
    using Callback = void (T::*)();

    GameTimer(T* timerOwner, Callback timerCallback, float timerPeriod)
        : period(timerPeriod), remaining(timerPeriod), callback(timerCallback), owner(timerOwner)
    {
    }

    bool update(float dt) override
    {
        if (hasFlag(GTF_SUSPENDED))
            return false;
        if (!hasFlag(GTF_RUNNING))
            return hasFlag(GTF_REMOVE_WHEN_STOPPED);
        remaining -= dt;
        if (!(remaining > 0.0f)) {
            // The overshoot is dropped: a repeating period is rounded up to whole steps.
            if (hasFlag(GTF_REPEAT))
                remaining = period;
            setFlag(GTF_RUNNING, hasFlag(GTF_REPEAT));
            if (owner && callback)
                (owner->*callback)();
        }
        // Read after the call-back, which may have restarted its own timer.
        return hasFlag(GTF_REMOVE_WHEN_STOPPED) && !hasFlag(GTF_RUNNING);
    }

    float period;        ///< seconds; reloaded after each firing of a repeating timer
    float remaining;     ///< seconds until the next firing
    Callback callback;
    T* owner;            ///< not owned
};

/**
 * Owns every game timer and advances them once per logic sub-step, in the
 * order they were created, so a run fires them in the same order every time.
 *
 * Call-backs may add timers (first advanced in the next update) and remove
 * other timers, even their own: a removed timer is skipped at once and its
 * object destroyed when it is not the one running.
 *
 * Owns: the timers. Lifetime: one instance, built by the shell.
 */
class GameTimerManager : public OCC::Singleton<GameTimerManager> {
public:
    GameTimerManager() = default;
    ~GameTimerManager() override;

    /** A new timer with remaining = period and the given flag bits; the manager owns it. */
    template <class T>
    GameTimer<T>* addTimer(T* owner, typename GameTimer<T>::Callback callback, float period, unsigned char flags)
    {
        auto* timer = new GameTimer<T>(owner, callback, period);
        timer->setFlag(flags, true);
        insert(timer);
        return timer;
    }

    /** Destroys the timer when it is live; null and timers already gone are ignored. */
    void removeTimer(BaseGameTimer* timer);
    /** Destroys the timer of that number when it is live; false when it is gone. */
    bool removeTimer(GameTimerId id);
    /** The live timer of that number, or null. */
    BaseGameTimer* findTimer(GameTimerId id) const;
    /** Advances every timer by dt seconds and destroys those that report so. */
    void update(float dt);
    /** Destroys every timer. */
    void clear();
    /** Number of live timers. */
    std::size_t getTimerCount() const { return byTimer.size(); }

    /** The fixed length of one logic sub-step, 1 / g_ticksBySec seconds. */
    static float getStepLength();

private:
    struct Slot {
        GameTimerId id;
        BaseGameTimer* timer;  ///< null once removed; the slot goes at the next compaction
    };

    void insert(BaseGameTimer* timer);
    void release(std::size_t slot);
    std::size_t slotOf(GameTimerId id) const;
    void compact();

    std::vector<Slot> slots;  ///< ascending ids
    std::unordered_map<const BaseGameTimer*, GameTimerId> byTimer;
    GameTimerId nextId = 1;
    std::size_t holes = 0;
    bool updating = false;
    BaseGameTimer* current = nullptr;  ///< the timer whose update is running
    bool currentRemoved = false;
};
