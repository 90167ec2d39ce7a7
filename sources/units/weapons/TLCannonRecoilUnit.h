/** @file TLCannonRecoilUnit.h A gun of a vehicle or gun mount: the sub-unit that fires its owner's shots. */
#pragma once

#include "core/maths/Vector.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"

struct RecoilParams;

/**
 * A weapon sub-unit ("CannonRecoil"), carrying one weapon of the guns manager. It fires for its
 * owner: it waits for its rate of fire, checks the ammunition of its root unit's squad, picks
 * the muzzle (its first effect sub-unit, or a random tube of a rocket launcher), searches a
 * ballistic launch velocity for the aim point, hands the shot to the shot manager, plays the
 * shot sound and shows the muzzle effect. Its owner's commands call fireBurst or fireShot.
 *
 * When a shot it fired at a unit hits the ground, the next shot searches its elevation two
 * steps higher (the shot sets lastShotHitGround).
 *
 * Owns: nothing beyond the unit base. Borrows: the weapon record (the guns manager's).
 * Lifetime: a sub-unit of its owner, made by the unit factory under "CannonRecoil".
 */
class TLCannonRecoilUnit : public TLBaseUnit {
public:
    /// Flag bits of a weapon sub-unit.
    static constexpr unsigned FLAG_HAS_WEAPON_ROLE = 0x100000;  ///< it has a "PlayerWeaponType"
    static constexpr unsigned FLAG_FIRE_HELD = 0x200000;        ///< the player holds this weapon's trigger (direct control)

    TLCannonRecoilUnit();
    ~TLCannonRecoilUnit() override;

    /// The base reading, then the weapon of the parameter row's name and the "PlayerWeaponType".
    void init(const OIP::IAttribute* description) override;
    bool canAttack(TLBaseUnit* target) const override;
    /// Counts the time since the last shot, then the base step.
    bool update() override;

    /// The owning player's "ROFMod", read once (1 without a player).
    float getRofModifier();
    /**
     * One shot at the point (the zero vector: along the barrel). False only while the rate of
     * fire forbids a shot; true when a shot left and also when nothing could fire (no weapon, no
     * ammunition, no tube).
     */
    bool fireShot(const Vector3& point);
    /// The next shot of the burst: false while the burst goes on, true when a shot left or the burst restarts.
    bool fireBurst(const Vector3& point);

    const RecoilParams* getWeapon() const { return m_weapon; }
    int getPlayerWeaponType() const { return m_playerWeaponType; }
    float getTimeSinceShot() const { return m_timeSinceShot; }
    void setTimeSinceShot(float seconds) { m_timeSinceShot = seconds; }
    int getShotsInBurst() const { return m_shotsInBurst; }
    int getElevationStep() const { return m_elevationStep; }
    /// The gun mount sets it back to 0 when the target changes or moves.
    void setElevationStep(int step) { m_elevationStep = step; }
    const Vector3& getAimDirection() const { return m_aimDirection; }

    bool lastShotHitGround = false;  ///< a shot fired while aimedAtUnit hit the ground; the next shot uses it
    bool aimedAtUnit = false;        ///< the aim point is a target unit's position (set by the mount's fire command)

private:
    /// The muzzle: a tube chosen by the random table (rocket launchers), the first effect sub-unit, or the gun itself.
    TLBaseUnit* muzzle(bool randomTube, bool& none) const;
    Vector3 aimedVelocity(const Vector3& start, const Vector3& point);
    void playShotSound();
    void showMuzzleFlash(TLBaseUnit* muzzleUnit);
    bool isMachineGunRow() const;

    int m_elevationStep = 0;
    const RecoilParams* m_weapon = nullptr;
    Vector3 m_aimDirection{0.0f, 0.0f, 0.0f};
    float m_timeSinceShot = 100000.0f;
    int m_shotsInBurst = 0;
    int m_playerWeaponType = -1;
    float m_rofModifier = 0.0f;
};

namespace AICannonRecoilCommands {

/** Fires the weapon sub-unit's burst at one point; ends when a shot left or the burst is over. */
class AICShootBurst : public AIUnitCommand<TLCannonRecoilUnit> {
public:
    explicit AICShootBurst(const Vector3& point = Vector3::ZERO) : m_point(point) {}
    const char* getType() const override { return "AICShootBurst"; }
    int onEvent(int event) override;
    int update() override;
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    const Vector3& getPoint() const { return m_point; }

private:
    Vector3 m_point;
};

}  // namespace AICannonRecoilCommands
