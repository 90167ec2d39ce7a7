/** @file TLRotateUnit.h Wheels and propellers that spin while their vehicle moves; front wheels that steer. */
#pragma once

#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"

/**
 * A spinning part of a model (unit kind RotateUnit, factory key "RotateUnit"), made from a
 * "SubUnits" entry with its "RotateUnitType" ("Unknown" when absent; −1 for a text that is no
 * value): while its root unit moves it turns 0.1 rad per update, about its z axis for Unknown and
 * about its own x axis for the others (a wheel rolls, a propeller turns). A front wheel also
 * steers with its vehicle's turn rate (AIRotateUnitCommands::AIFrontWheelUpdate in its queue).
 *
 * Owns: what every unit owns.
 */
class TLRotateUnit : public TLBaseUnit {
public:
    TLRotateUnit();
    /// The main queue goes first, while the unit is still a wheel to its commands.
    ~TLRotateUnit() override;

    void init(const OIP::IAttribute* description) override;
    /// Nothing: a wheel's speed is its root's.
    bool resetSpeed(int mode) override { return true; }
    bool update() override;

    int getRotateUnitType() const { return m_rotateUnitType; }

private:
    int m_rotateUnitType = 0;
};

namespace AIRotateUnitCommands {

/**
 * Steers a front wheel: the root's yaw rate × 50, within 30 degrees either way, approached in
 * 0.1 rad steps (so the wheel may swing one step about the goal). Never done.
 */
class AIFrontWheelUpdate : public AICommand {
public:
    const char* getType() const override { return "AIFrontWheelUpdate"; }
    int update() override;
};

}  // namespace AIRotateUnitCommands
