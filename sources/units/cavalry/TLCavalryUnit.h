/** @file TLCavalryUnit.h The horseman and his squad: orders, the idle cycle, death, his body; the seam of the patrol he shares with the infantry. */
#pragma once

#include "units/graphics/TLSkinnedUnit.h"
#include "units/squads/TLBaseSquad.h"

#include <functional>

class AbstractCommand;

/// The horseman's own bits of the unit flag word (set with UF_ROOT_ONLY).
namespace cavalryflags {
constexpr unsigned kMoving = 0x100000;     ///< a move has found its route and runs
constexpr unsigned kRunning = 0x200000;    ///< ... at the gallop
constexpr unsigned kDying = 0x400000;      ///< the death animation runs
constexpr unsigned kAlwaysRun = 0x800000;  ///< orders become gallops (also the squad's bit)
constexpr unsigned kSquadCompact = 0x80000000u;  ///< squads: every rider near the leader at the last order
/// Bits of an order (TLTarget's flag word) the horseman reads beside the named ones.
constexpr unsigned kOrderRun = 0x1;
constexpr unsigned kOrderAppend = 0x4;
}  // namespace cavalryflags

/**
 * A horse and its rider as one skinned unit. He walks or gallops along found routes with the
 * horse's turning circle, charges enemy riders and standing soldiers with the sabre, tramples
 * enemy soldiers he rides into at the gallop, and between orders stands replaying his idle
 * animation. He never enters houses (a bridge is not a house to him).
 *
 * While his squad has a target squad he is sent, each time his charge ends, against the next
 * living enemy of that squad that no other charge has claimed, until the squad is gone.
 *
 * Killed, he plays his fall and becomes dead (UF_DEAD) only when it has ended; meanwhile he
 * takes no orders and no damage. Gas kills him at once.
 *
 * Owns: what TLSkinnedUnit owns. Lifetime: made by the unit factory (key "cavalry").
 */
class TLCavalryUnit : public TLSkinnedUnit {
public:
    TLCavalryUnit();
    ~TLCavalryUnit() override;

    bool executeOrder(TLTarget& target) override;
    bool onDamage(const DamageInfo& damage) override;
    bool die(bool instant) override;
    /// The description's physics twin ("PhysicBody"), else the common body "test\Cavalry"; frozen, owned as kind 2.
    void createPhysics(const OIP::IAttribute* description) override;
    /// Sets the always-run bit on the squad (which passes it to its units), then the base behaviour.
    bool setSquad(TLBaseSquad* squad) override;
    /// Riders of any side and standing soldiers; never anything the mission keeps from attack.
    bool canAttack(TLBaseUnit* unit) const override;
    bool update() override;
    void getDebugInfo(std::string& text) override;
    /// The body 15 above the scene node, turned with it.
    void updatePhysicsBody() override;

    /// The target point of the last order executeOrder handled.
    const Vector3& getLastOrderPoint() const { return m_lastOrderPoint; }
    bool isDying() const { return hasFlag(cavalryflags::kDying); }

private:
    Vector3 m_lastOrderPoint{0.0f, 0.0f, 0.0f};
};

/**
 * The horsemen's squad. Each order first decides whether the riders are close together (every
 * living rider within `d_cavalryDeltaNear` of the leader, or no leader): a compact squad's
 * riders follow the leader's route instead of searching their own.
 */
class TLCavalrySquad : public TLBaseSquad {
public:
    ~TLCavalrySquad() override;
    bool executeOrder(TLTarget& target) override;
    /// Whether the squad counted as compact at its last order.
    bool isCompact() const { return hasFlag(cavalryflags::kSquadCompact); }
};

/**
 * The patrol a selected horseman is given with the "patrol" cursor: the soldiers' patrol, which
 * rides with the horsemen's move and charges with their charge. The infantry installs its
 * makers; without them a patrol order is refused.
 */
struct CavalryPatrolHooks {
    std::function<AbstractCommand*(const Vector3& point)> patrol;
    /// Appends a point to a running patrol (a command the maker made).
    std::function<void(AbstractCommand* patrol, const Vector3& point)> addPoint;
    static CavalryPatrolHooks& instance();
};

/// Registers the horseman and his squad under the factory key "cavalry" (again is harmless).
void RegisterCavalryObjects();
