/** @file OrderFlags.h The order target's bits the player's orders set (the unit layer names the others). */
#pragma once

namespace orderflags {

enum : unsigned {
    kRun = 0x1,          ///< a double click: the move runs
    kUserOrder = 0x2,    ///< the player's own order
    kAppend = 0x4,       ///< Shift: queued behind the current commands
    kAlt = 0x10,         ///< Alt: the other kind of move
    kPoint = 0x20,       ///< the point is valid
    kHouse = 0x80,       ///< the house is the target
    kAttackPoint = 0x200,
    kSquad = 0x800,      ///< the squad is the target
};

}  // namespace orderflags
