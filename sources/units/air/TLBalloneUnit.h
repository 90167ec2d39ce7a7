/** @file TLBalloneUnit.h Observation balloons: the balloon unit, its squad, its rise and descent, and its idle look. */
#pragma once

#include "units/commands/AICommand.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/squads/TLBaseSquad.h"

#include <string>

/**
 * A tethered observation balloon with an observer. It stands landed on the ground or raised to
 * height 500; raised, it doubles its squad's view radius and lets its side's artillery near it
 * fire without aiming error; landed, it hides from aircraft. It never attacks. A computer
 * player's balloon goes up when no enemy aircraft is near and, by a small chance per check,
 * comes down when some are.
 *
 * Flag 0x100000 means landed (a new balloon is landed).
 * Owns: what TLSkinnedUnit owns. Lifetime: made by the unit factory (key "ballone").
 */
class TLBalloneUnit : public TLSkinnedUnit {
public:
    static constexpr unsigned kLanded = 0x100000;
    /// The artillery's bits: fire without aiming error, and the machine-gun kind that is never zeroed in.
    static constexpr unsigned kArtilleryZeroIn = 0x4000000, kArtilleryMachineGun = 0x200000;
    static constexpr float kRaisedHeight = 500.0f;

    TLBalloneUnit();
    ~TLBalloneUnit() override;

    bool die(bool instant) override;
    void createPhysics(const OIP::IAttribute* description) override;
    void setPosition(const Vector3& position) override;
    /// The automatic up-and-down decision; never returns an enemy.
    TLBaseUnit* findNearestEnemy() override;
    bool update() override;
    Vector3 getSize() const override;
    void updatePhysicsBody() override;

    /// Raises a landed balloon or lowers a raised one (the HUD's balloon button and the automatic decision).
    void toggleHeight();
    bool isLanded() const { return hasFlag(kLanded); }
    /// Sets or clears the zero-in bit on its own side's artillery within reach of the raised balloon.
    void spotForArtillery(bool on);
};

/**
 * The balloons' squad: the automatic decision of every balloon, every 30th game step (spread
 * over the steps by the squad's number). The base squad's own, slower enemy search reaches the
 * same decision; a step decides once.
 */
class TLBalloneSquad : public TLBaseSquad {
public:
    bool update() override;
    void findEnemyAndAttack() override;

private:
    unsigned m_lastCheck = ~0u;
};

/** Moves a balloon up to 500 or down to the ground at 2 a step, its squad's view factor with it. */
class AICBalloneMove : public AIUnitCommand<TLBalloneUnit> {
public:
    const char* getType() const override { return "AICBalloneMove"; }
    int onEvent(int event) override;
    int update() override;
    /// Up or down, the goal and the rates; a loaded move goes on.
    void savedFields(unitsave::Fields& fields) override;

    bool up = false;
    float targetHeight = -1.0f;
    float factorRate = 0.0f;
    float climbRate = 2.0f;
};

/**
 * The balloon's looped look ("stay" landed, "binocular" raised): plays the animation on the
 * skinned figure once at its start and keeps it looping; never finishes on its own.
 */
class AICBalloneLook : public AIUnitCommand<TLBalloneUnit> {
public:
    explicit AICBalloneLook(const std::string& animation = "stay") : m_animation(animation) {}
    const char* getType() const override { return "AICBalloneLook"; }
    int onEvent(int event) override;
    int update() override { return 0; }
    /// The animation; a loaded look plays it again.
    void savedFields(unitsave::Fields& fields) override;

    const std::string& getAnimation() const { return m_animation; }

private:
    std::string m_animation;
};
