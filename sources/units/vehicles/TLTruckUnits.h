/** @file TLTruckUnits.h The supply truck and the anti-aircraft gun truck, and the truck's volley commands. */
#pragma once

#include "units/commands/AICommand.h"
#include "units/vehicles/TLTankUnit.h"

/**
 * The supply truck (factory key "supply", unit kind supply): a tank in every respect (moves,
 * patrols, turns, direct control) that never attacks.
 */
class TLTruckUnit : public TLTankUnit {
public:
    TLTruckUnit();
    ~TLTruckUnit() override;
    bool canAttack(TLBaseUnit* unit) const override { return false; }
    /// Forgets a dead target squad, then the tank's step.
    bool update() override;
};

/**
 * The anti-aircraft gun truck (factory key "aa_gun", unit kind AAGun): it attacks only visible,
 * living aircraft and balloons, one aimed volley of all its mounts per attack order
 * (AAGunCommands::AICInAttack); every other order is a tank's.
 */
class TLAAGunTruck : public TLTankUnit {
public:
    TLAAGunTruck();
    ~TLAAGunTruck() override;
    bool executeOrder(TLTarget& target) override;
    bool canAttack(TLBaseUnit* unit) const override;
    bool update() override;
};

namespace vehicles {
/// When the squad's target squad is dead, the squad forgets it (both trucks do this before their step).
void forgetDeadTargetSquad(TLBaseUnit& truck);
}  // namespace vehicles

namespace AAGunCommands {

/**
 * One volley: started, it hands an AICJustFire to its own sub-queue, aimed at the target point or
 * d_advAAFire ahead of the target aircraft along its nose; it ends when that has run.
 */
class AICInAttack : public AIUnitCommand<TLAAGunTruck> {
public:
    explicit AICInAttack(const TLTarget& target);
    /// A volley at the origin that a loaded save fills in.
    AICInAttack() = default;
    const char* getType() const override { return "AICInAttack"; }
    /// The aim point; the volley is given again when the loaded command starts.
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;
    const Vector3& getAimPoint() const { return m_aimPoint; }

private:
    Vector3 m_aimPoint{0.0f, 0.0f, 0.0f};
};

/**
 * Gives every mount of the truck a turn towards the aim point and a shot at it, and ends. With no
 * aim point the first mount fires straight ahead of its first weapon (300 on) and the others
 * turn towards that same point. The HUD's fire button of the truck makes one directly.
 */
class AICJustFire : public AIUnitCommand<TLAAGunTruck> {
public:
    explicit AICJustFire(const Vector3& aimPoint = Vector3::ZERO) : m_aimPoint(aimPoint) {}
    const char* getType() const override { return "AICJustFire"; }
    int onEvent(int event) override;
    int update() override;
    /// The aim; a loaded volley is given again.
    void savedFields(unitsave::Fields& fields) override;

    const Vector3& getAimPoint() const { return m_aimPoint; }

private:
    Vector3 m_aimPoint;
};

}  // namespace AAGunCommands
