/** @file TLArtilleryUnit.h A field gun served by a crew of soldiers: manning, crew loss, ground alignment, orders. */
#pragma once

#include "core/maths/Vector.h"
#include "units/core/TLBaseUnit.h"

#include <memory>
#include <string>
#include <vector>

class AbstractCmdQueue;

/**
 * A field gun (unit kind ArtilleryUnit, factory key "artillery"). The gun is one unit; its crew
 * are soldier sub-units standing at the crew places its description's "Crew" node names; its
 * weapon hangs under gun mounts (kind Cannon) among its sub-units; its props (ammunition boxes,
 * shells) are further sub-units shown and hidden by its keyframe animations.
 *
 * A gun without soldier sub-units is not selectable, is a valid target only while crewed, and
 * any player's soldiers may man it, which hands the gun to their player. Guns stand still unless
 * their crew moves them; they follow the ground, sampled every few updates (staggered by their
 * numbers so that many guns spread the rays over steps), and keep their crew on the ground
 * around the tilted carriage.
 *
 * The flag word's soldier bits mean gun states here (the ArtilleryFlag names); every change of
 * them carries UF_ROOT_ONLY so that it stays on the gun. Orders and commands: ArtilleryOrders.cpp
 * and ArtilleryCommands.h; the howitzer, machine gun and mortar refine it (GunVariants.h).
 *
 * Owns: what every unit owns; its crew places. The crew are sub-units (owned as every sub-unit).
 */
class TLArtilleryUnit : public TLBaseUnit {
public:
    /// The gun states in the flag word (the names its debug text prints).
    enum ArtilleryFlag : unsigned {
        auMoving = 0x100000,      ///< the crew is moving the gun
        auMachineGun = 0x200000,  ///< a machine gun
        auHowitzer = 0x400000,    ///< a howitzer: no move orders, no moves
        auPreparing = 0x800000,   ///< being made ready: attack orders refused
        auDie = 0x1000000,        ///< destruction under way: fire refused
        auDamageCrew = 0x2000000, ///< shown in the debug text only
        auZeroIn = 0x4000000,     ///< fire without aiming error
        auMortar = 0x8000000,     ///< a mortar: indirect fire
        auNoAttack = 0x10000000,  ///< attack orders need a player's order
    };

    /// One crew place: a child of the description's "Crew" node.
    struct CrewSlot {
        std::string memberName;   ///< the soldier sub-unit serving the place; empty when free
        std::string unitName;     ///< "UnitName": the dotted path of the place's child in the description
        std::string templateName; ///< the last part of unitName: the soldier's description name
        std::vector<std::string> hiddenUnits;  ///< "HidedUnits" split at ","; kept, not used
    };

    TLArtilleryUnit();
    /// The crew places go; the main queue goes first, while the unit is still a gun to its commands.
    ~TLArtilleryUnit() override;

    // ---- the unit's virtual interface ----
    /// The base list; a howitzer then takes the nearest enemies any unit of the battle reports.
    void updateEnemyList(PtrArray* list = nullptr) override;
    void onFlagsChanged(unsigned bits, bool on) override;
    bool executeOrder(TLTarget& target) override;
    /// Always takes the damage over (fire detaches the crew, a fatal hit kills through the queue).
    bool onDamage(const DamageInfo& damage) override;
    /// The crew is detached and killed, the parts killed, the dead model shown.
    bool die(bool instant) override;
    /// The frozen body "test\Artillery" owned by the gun.
    void createPhysics(const OIP::IAttribute* description) override;
    /// The first squad makes the gun hold its position, runs onJoinSquad and finds the crew.
    bool setSquad(TLBaseSquad* squad) override;
    bool canAttack(TLBaseUnit* target) const override;
    bool update() override;
    void getDebugInfo(std::string& text) override;
    void stop() override;
    void correctTransform() override;
    bool loadFromAttribute(const AttrHolder& node) override;
    int getUnitState() const override { return m_unitState; }
    bool hasCrew() const override { return getCrewCount() > 0; }

    // ---- what the gun kinds refine ----
    /// Queues the turn towards the point into the queue (none: the main queue, cleared first).
    virtual void rotateToPoint(const Vector3& point, AbstractCmdQueue* queue);
    /// Queues the animations that set the gun up again after a turn.
    virtual void addDeployAnimations(AbstractCmdQueue* queue);
    /// Run once, when the gun gets its first squad.
    virtual void onJoinSquad() {}

    // ---- the crew ----
    /// The soldier sub-units, at every depth.
    int getCrewCount() const;
    /// The crew places from the "Crew" node, each with the soldier sub-unit of its template.
    void initCrew();
    /// The place and its soldier become the current ones; −1 and none when either is missing.
    void selectCrewSlot(int index);
    /// A soldier joins the crew at the last free place; false when refused (nothing changes then).
    bool takeCrewMember(TLBaseUnit* soldier);
    /// The squad's living soldiers join one by one until the gun refuses or none is left.
    void manCrewFromSquad(TLBaseSquad* squad);
    /// The soldier leaves the crew (no longer a sub-unit; his place is free).
    void removeCrewMember(TLBaseUnit* soldier);
    /**
     * The soldier (none: every crew member) leaves the gun for a new squad of the gun's player,
     * listed with the unit manager at his place in the world; null when there is no crew or a
     * member has no template name (members moved until then stay moved).
     */
    TLBaseSquad* detachCrewToSquad(TLBaseUnit* soldier, bool clearQueues);
    /// A machine gun's crew takes the stance (queues cleared); other guns ignore it.
    void setCrewStance(int state);
    /// The crew stands on the ground around the tilted gun (every third update by default).
    void alignCrewToGround();

    // ---- orders (ArtilleryOrders.cpp) ----
    /// Ends a running fire at its next chance, or clears the queues of the gun and its parts.
    void abortFire();
    /// The point lies within 18 degrees of the gun's horizontal facing.
    bool isFacing(const Vector3& point) const;
    /**
     * The line of fire towards the aim point, both raised by 12.5 and the start moved 30 towards
     * it, meets an object with an owner (a house, a unit, a map object; not the ground or the water)
     * closer than "FireRangeMin".
     */
    bool isLineOfFireBlocked(const Vector3& aim) const;
    /// Queues a keyframe animation of the gun with its parts (into the main queue when none given).
    void queueAnimation(AbstractCmdQueue* queue, int animationType, bool loop = false, int stopFrame = -1,
                        bool keepIfPlaying = false);
    /// Queues a call that sets or clears flags when the queue reaches it (UF_ROOT_ONLY added when asked).
    void queueFlags(AbstractCmdQueue* queue, unsigned bits, bool on, bool rootOnly);
    /// Queues a call of setCrewStance.
    void queueCrewStance(AbstractCmdQueue* queue, int state);
    /// Sets or clears gun flags, with UF_ROOT_ONLY so that they stay on the gun.
    void setGunFlag(unsigned bits, bool on) { setFlag(bits | UF_ROOT_ONLY, on); }
    /// The flag word's change as a member of the gun (what the queued flag calls run).
    void changeFlags(unsigned bits, bool on) { setFlag(bits, on); }
    /// The name carries the nation word that gives a machine gun its lying set-up (no stand-up, no walk change).
    bool isLyingMachineGun() const;

    const std::vector<std::unique_ptr<CrewSlot>>& getCrewSlots() const { return m_crewSlots; }
    TLBaseUnit* getCurrentCrewMember() const { return m_currentCrewMember; }
    int getCurrentCrewSlot() const { return m_currentCrewSlot; }
    void setUnitStateValue(int state) { m_unitState = state; }
    const Vector3& getFootprint() const { return m_footprint; }

protected:
    /// The stop of the guns; after an interrupted move the crew lies down again when asked.
    void stopWith(bool lieDownAfterMove);

    std::vector<std::unique_ptr<CrewSlot>> m_crewSlots;
    int m_unitState;
    int m_alignSkipCounter;
    int m_crewAlignSkipCounter;
    TLBaseUnit* m_currentCrewMember = nullptr;  ///< a sub-unit of this gun (or none)
    int m_currentCrewSlot = -1;
    Vector3 m_footprint{0.0f, 0.0f, 0.0f};      ///< where the path map holds the gun's mark; zero: none
};
