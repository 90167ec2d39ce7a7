/** @file DamageInfo.h What a shot, an explosion, fire or gas does to one unit. */
#pragma once

#include "core/maths/Vector.h"

class TLBaseUnit;

/// The kinds of damage: the source that built the record.
enum DamageKind : int { DAMAGE_NONE = 0, DAMAGE_SHOT = 1, DAMAGE_EXPLOSION = 2, DAMAGE_GAS = 3, DAMAGE_FIRE = 4 };

/**
 * One application of damage, handed to TLBaseUnit::hit. The attacker is not owned; the unit
 * manager clears it in every record it keeps when the attacker is deleted.
 */
struct DamageInfo {
    TLBaseUnit* attacker = nullptr;  ///< may be null (scripts, the map)
    float healthDamage = 0.0f;
    float armourDamage = 0.0f;
    Vector3 source{0.0f, 0.0f, 0.0f};  ///< where the damage came from
    int kind = DAMAGE_NONE;
};
