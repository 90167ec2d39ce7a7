/*
 * Gives the howitzer, the machine gun and the mortar their differences from the common field gun.
 * Each constructor sets one kind flag, which the shared code tests for range, movement and line of
 * fire rules. The overrides change only which animations and stance steps are queued when joining
 * a squad, stopping, turning and setting up.
 */
#include "units/artillery/GunVariants.h"

#include "engine/factory/EnumTables.h"
#include "units/artillery/ArtilleryCommands.h"
#include "units/commands/AICommand.h"

// ---- the howitzer ----

TLHowitzerUnit::TLHowitzerUnit() { setGunFlag(auHowitzer, true); }

// The flag is set at once and taken off by a queued step after the animation; in between
// executeOrder() refuses attacks.
void TLHowitzerUnit::onJoinSquad()
{
    setGunFlag(auPreparing, true);
    queueAnimation(nullptr, AnimationType::transportation_in, false, 1);
    queueFlags(nullptr, auPreparing, false, true);
}

// ---- the machine gun ----

TLMachineGunUnit::TLMachineGunUnit() { setGunFlag(auMachineGun, true); }

void TLMachineGunUnit::onJoinSquad()
{
    // Busy while it sets up, so that the computer player leaves it alone meanwhile.
    setFlag(UF_USER_TARGET, true);
    // A gun with a lying mount is never put up, so it needs no put_down.
    if (!isLyingMachineGun()) queueAnimation(nullptr, AnimationType::put_down);
    queueAnimation(nullptr, AnimationType::stand_to_lie);
    queueCrewStance(nullptr, UnitState::LYING);
    queueFlags(nullptr, UF_USER_TARGET, false, false);
}

// Unlike the common stop, the flags are reset directly, and only a standing crew is made to lie
// down.
void TLMachineGunUnit::stop()
{
    if (m_mainQueue->isEmpty() || isStayingAtPlace()) return;
    clearAllQueues(true);
    setFlag(UF_USER_TARGET, false);
    setGunFlag(auMoving, false);
    if (m_unitState == UnitState::STAND) {
        // The last argument asks to keep this animation if it is already playing.
        queueAnimation(nullptr, AnimationType::stand_to_lie, false, -1, true);
        queueCrewStance(nullptr, UnitState::LYING);
    }
}

// An ordinary mount is raised and put up before the turn; a lying one only plays rotate_start.
void TLMachineGunUnit::rotateToPoint(const Vector3& point, AbstractCmdQueue* queue)
{
    AbstractCmdQueue* q = queue ? queue : m_mainQueue.get();
    if (!queue) clearAllQueues(true);
    if (!isLyingMachineGun()) {
        queueAnimation(q, AnimationType::stay_end);
        queueAnimation(q, AnimationType::lie_to_stand);
        queueAnimation(q, AnimationType::put_up);
    } else {
        queueAnimation(q, AnimationType::rotate_start);
    }
    q->addCommand(new AIArtilleryCommands::AICRotateAtPlace(point));
}

// The counterpart of rotateToPoint(): each mount returns to its firing pose by its own animations.
void TLMachineGunUnit::addDeployAnimations(AbstractCmdQueue* queue)
{
    if (!isLyingMachineGun()) {
        queueAnimation(queue, AnimationType::put_down);
        queueAnimation(queue, AnimationType::stand_to_lie);
        queueAnimation(queue, AnimationType::stay_start);
    } else {
        queueAnimation(queue, AnimationType::rotate_end);
    }
}

// ---- the mortar ----

TLMortarUnit::TLMortarUnit() { setGunFlag(auMortar, true); }

void TLMortarUnit::stop() { stopWith(false); }
