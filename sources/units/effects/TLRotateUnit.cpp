/*
 * Rolls a model part by a fixed step per update while its root unit moves, and steers front
 * wheels. init picks the kind and queues the steering command for a front wheel. Roll and steering
 * write the same rotation without disturbing each other, because a roll about the wheel's x axis
 * leaves that axis, from which the steering angle is read, where it was.
 */
#include "units/effects/TLRotateUnit.h"

#include "core/diag/Profiler.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "units/core/UnitRows.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSpinStep = -0.1f;
constexpr float kSteerFactor = 50.0f;
constexpr float kSteerLimit = 0.5235988f;
constexpr float kSteerStep = 0.1f;

}  // namespace

TLRotateUnit::TLRotateUnit() { setUnitType(UnitType::RotateUnit); }

TLRotateUnit::~TLRotateUnit() { m_mainQueue->clear(false, false); }

void TLRotateUnit::init(const OIP::IAttribute* description)
{
    TLBaseUnit::init(description);
    const std::string kind = unitrow::getStringOr(description, "RotateUnitType", "Unknown");
    m_rotateUnitType = GetEnumTable("RotateUnitType").getValue(kind.c_str());
    if (m_rotateUnitType == RotateUnitType::FrontWheel) addCommand(new AIRotateUnitCommands::AIFrontWheelUpdate());
}

bool TLRotateUnit::update()
{
    PROFILE_SCOPE("TLRotateUnit::update");
    if (isDead()) return true;
    if (getRootUnit()->getSpeed() != 0.0f) {
        const Quaternion rotation = getRotation();
        // The spin is multiplied from the left, so the axis must be given in the outer frame: the
        // part's own x axis is first rotated into it.
        const Vector3 axis = m_rotateUnitType == RotateUnitType::Unknown ? Vector3::UNIT_Z : rotation.rotate(Vector3::UNIT_X);
        Quaternion spin;
        spin.fromAngleAxis(kSpinStep, axis);
        setRotation(spin * rotation);
    }
    TLBaseUnit::update();
    // Read afresh, since the base update may have changed the rotation; normalising removes the
    // drift of repeated products.
    Quaternion q = getRotation();
    q.normalize();
    setRotation(q);
    return true;
}

int AIRotateUnitCommands::AIFrontWheelUpdate::update()
{
    TLBaseUnit* wheel = getUnit();
    if (!wheel) return 0;
    // A yaw rate of 0.008 gives a goal of 0.4; 0.02 would give 1.0 and is held at 0.5235988.
    const float steering =
        std::clamp(wheel->getRootUnit()->getTurningVelocity().y * kSteerFactor, -kSteerLimit, kSteerLimit);
    Vector3 side = wheel->getRotation().rotate(Vector3(-1.0f, 0.0f, 0.0f));
    side.y = 0.0f;
    side.normalize();
    // Both signs are turned back, so this is the heading of the wheel's +x axis: 0 for an unturned
    // wheel.
    const float current = std::atan2(-side.z, -side.x);
    if (std::fabs(current - steering) > 0.001f) {
        // A positive turn about the vertical lowers the current angle.
        Quaternion turn;
        turn.fromAngleAxis(current > steering ? kSteerStep : -kSteerStep, Vector3::UNIT_Y);
        Quaternion q = turn * wheel->getRotation();
        q.normalize();
        wheel->setRotation(q);
    }
    if (AbstractCmdQueue* steps = getQueue(false)) steps->update();
    return 0;
}
