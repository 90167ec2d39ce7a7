/** @file InfantryMaths.h Small helpers the soldier and his commands share. */
#pragma once

#include "core/maths/RandomTable.h"
#include "core/maths/Vector.h"
#include "engine/command/AbstractCommand.h"

#include <cstring>

class TLBaseUnit;

namespace infantry {

/// House kinds of the house list that the soldier treats apart.
constexpr int kBridgeKind = 4;
constexpr int kTrenchKind = 5;

/// Squared distance in x and z only.
inline float flatDistSq(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

/// A whole number of frames drawn in [from, from + span): the draw scaled and truncated.
inline int randomFrames(float from, float span) { return int(from + span * RandomTable::nextFloat()); }

/// The first command down the chain of current commands of the queue with that type name, or null.
inline AbstractCommand* executingCommand(const AbstractCmdQueue* queue, const char* type)
{
    for (const AbstractCmdQueue* q = queue; q && !q->isEmpty();) {
        AbstractCommand* current = q->getCurrentCommand();
        if (std::strcmp(current->getType(), type) == 0) return current;
        q = current->subQueue;
    }
    return nullptr;
}

/// True when the queue is missing or has nothing in it.
inline bool isIdle(const AbstractCmdQueue* queue) { return !queue || queue->isEmpty(); }

/// The unit of that unique number (the unit manager's), or null when it is gone (or 0).
TLBaseUnit* unitById(uint32_t number);

}  // namespace infantry
