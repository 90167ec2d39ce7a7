/** @file TLPlaneUnitEx.h Aircraft: the plane unit (fighter, scout, bomber) and its squad. */
#pragma once

#include "units/core/TLBaseUnit.h"
#include "units/squads/TLBaseSquad.h"

/**
 * A fighter, scout or bomber of the battle. It flies above the landscape, never touches the
 * path map and is never set on the ground: everything it does in the air is done by the plane
 * commands (AIPlaneCommands) in its main queue. This class turns orders into those commands,
 * picks the attack that fits a target, plays the engine sound, keeps its enemy list, and dies
 * by falling.
 *
 * A living plane is never placed below the landscape: a move that would take it under the
 * terrain keeps it a little above (a falling plane is not held up).
 *
 * Owns: what TLBaseUnit owns. Lifetime: made by the unit factory (key "plane"), owned by the
 * unit manager.
 */
class TLPlaneUnitEx : public TLBaseUnit {
public:
    /// Support squad flags: while set the squad skips its base update; set by a support call; cleared at take-off.
    static constexpr unsigned kSquadSkipUpdate = 0x100000, kSquadCalled = 0x200000, kSquadLeftBase = 0x4000;
    /// Height kept above the landscape by a living plane.
    static constexpr float kGroundClearance = 30.0f;

    TLPlaneUnitEx();
    ~TLPlaneUnitEx() override;

    void onFlagsChanged(unsigned bits, bool on) override;
    bool executeOrder(TLTarget& target) override;
    bool onDamage(const DamageInfo& damage) override { return false; }
    bool die(bool instant) override;
    void init(const OIP::IAttribute* description) override;
    void createPhysics(const OIP::IAttribute* description) override;
    bool isVisibleToMe(TLBaseUnit* target, const Vector3& point, float boxSize) override;
    bool resetSpeed(int mode) override;
    bool canAttack(TLBaseUnit* unit) const override { return true; }
    bool update() override;
    void updatePhysicsBody() override;
    void setPosition(const Vector3& position) override;

    /// Pushes the attack that fits the target's kind to the front of the main queue; false when none fits.
    bool attackUnit(TLBaseUnit* target);
    /// Appends the wait on base to the main queue.
    void goToBase();
    /// Marks the plane as falling (the landscape no longer holds it up).
    void setFalling(bool on) { m_falling = on; }
    bool isFalling() const { return m_falling; }
    /// The support kind of the plane's "Type": 0 bombers, 1 scouts and fighters.
    int getSupportKind() const;
    /// A text of the description ("" when absent).
    std::string getDescriptionText(const char* key) const;
    int getEngineSound() const { return m_engineSound; }

    int enemyScanCountdown = 0;

private:
    void stopEngineSound();
    bool m_falling = false;
    int m_engineSound = -1;
};

/**
 * The squad of planes: it shows no marker, can be selected only in the map editor, and takes
 * its top speed from its template's "Speed". While squad flag 0x100000 is set it skips its step.
 */
class TLPlaneSquad : public TLBaseSquad {
public:
    void updateScreenMarker() override;
    bool update() override;
    bool canBeSelected() const override;
    float getMaxSpeed() const override;
};
