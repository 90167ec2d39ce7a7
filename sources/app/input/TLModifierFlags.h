/** @file TLModifierFlags.h Which modifier keys each player holds, as the battle's order code reads them. */
#pragma once

#include <cstdint>

/**
 * Shift, ctrl and alt held, one byte flag per player id. The keyboard writes them at the local
 * player's id every poll; the selection and order code of the battle reads them. Ids outside
 * 0 .. kPlayers − 1 are ignored by set and read as not held.
 */
struct TLModifierFlags {
    static constexpr int kPlayers = 100;

    uint8_t shift[kPlayers] = {};
    uint8_t ctrl[kPlayers] = {};
    uint8_t alt[kPlayers] = {};

    /// The process's one set of flags.
    static TLModifierFlags& instance()
    {
        static TLModifierFlags flags;
        return flags;
    }
    static bool isPlayerId(int32_t id) { return id >= 0 && id < kPlayers; }

    void set(int32_t playerId, bool shiftHeld, bool ctrlHeld, bool altHeld)
    {
        if (!isPlayerId(playerId)) return;
        shift[playerId] = shiftHeld;
        ctrl[playerId] = ctrlHeld;
        alt[playerId] = altHeld;
    }
    bool isShift(int32_t playerId) const { return isPlayerId(playerId) && shift[playerId]; }
    bool isCtrl(int32_t playerId) const { return isPlayerId(playerId) && ctrl[playerId]; }
    bool isAlt(int32_t playerId) const { return isPlayerId(playerId) && alt[playerId]; }
    void clear() { *this = TLModifierFlags(); }
};
