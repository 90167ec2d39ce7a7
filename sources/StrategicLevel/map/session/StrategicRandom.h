/** @file StrategicRandom.h The strategic session's own random numbers, saved with the game. */
#pragma once

#include "core/attr/Attr.h"

#include <cstdint>

/**
 * The random numbers of one strategic campaign: players' phase shifts, random squads, professions,
 * hiring picks. The same generator as the game's (state × 214013 + 2531011, draws of bits 16–30),
 * with a state of its own: the campaign does not share draws with the battle or the interface, and
 * a save keeps the state, so a loaded game goes on drawing exactly what the running one would have.
 *
 * The session owns one and makes it current; `current()` answers a fallback engine (seed 1) while
 * no session's engine is current, so model code run alone (tests, tools) still draws reproducibly.
 * Main thread only.
 */
class StrategicRandom {
public:
    explicit StrategicRandom(uint32_t seed = 1) : m_state(seed) {}

    /// 0 to 32767.
    int next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }
    /// next() modulo n; 0 for n ≤ 0 (a draw is spent either way, so the sequence does not depend on n).
    int nextBelow(int n)
    {
        const int value = next();
        return n > 0 ? value % n : 0;
    }
    /// A float in [0, 1).
    float nextUnit() { return float(next()) / 32768.0f; }

    uint32_t getState() const { return m_state; }
    void setState(uint32_t state) { m_state = state; }

    /// Adds "StrategicRandom" with the string "State" (the decimal state) to parent.
    void store(const AttrHolder& parent) const;
    /// Reads what store wrote; false (state unchanged, an ERROR) when the node or a valid state is missing.
    bool load(const AttrHolder& parent);

    /// The current engine: the session's, or the fallback while none is current.
    static StrategicRandom& current();
    /// Makes `engine` current (null: back to the fallback); the caller keeps ownership.
    static void setCurrent(StrategicRandom* engine);

private:
    uint32_t m_state;
};
