/** @file FormationFaces.h What a formation asks of the squads and units it lays out. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

class TLFormation;

/**
 * A unit as a formation sees it: alive or not, a sub-unit or not, soldier or tank, where it is
 * and where it will be, which way it faces, and how fast it goes. The unit layer's units answer
 * through this face (an adapter in this library once they exist).
 */
class FormationUnitFace {
public:
    virtual ~FormationUnitFace() = default;
    virtual bool isDead() const = 0;
    /// True for a unit that hangs under another (a gun's crew, a mount).
    virtual bool isSubUnit() const = 0;
    virtual bool isSoldier() const = 0;
    virtual bool isTank() const = 0;
    virtual Vector3 getPosition() const = 0;
    virtual Quaternion getRotation() const = 0;
    virtual void setRotation(const Quaternion& rotation) = 0;
    /// Where the unit will be `time` seconds ahead, and its forward direction then.
    virtual Vector3 getPositionAndDirection(float time, Vector3& direction) const = 0;
    /// The unit's "Speed" parameter when it has one as a number, else 0.
    virtual float getSpeedParam() const = 0;
    /// A soldier's order speed (walking or running as ordered); 0 for other units.
    virtual float getOrderSpeed() const { return 0; }
};

/**
 * A squad as a formation sees it: its units in order, its leader, its centre, the template its
 * units stand in and whether it is mirrored, its link back to the formation, and its own update.
 */
class FormationSquadFace {
public:
    virtual ~FormationSquadFace() = default;
    virtual int getUnitCount() const = 0;
    /// Unit `index` of the squad's list; null for an empty entry.
    virtual FormationUnitFace* getUnit(int index) const = 0;
    /// The squad's leader; with preferFormation the formation's leader when the squad is in one.
    virtual FormationUnitFace* getLeader(bool preferFormation) = 0;
    /// The index of the squad's own leader in its list, −1 without one.
    virtual int getLeaderIndex() = 0;
    virtual Vector3 calcCenter() = 0;
    /// The squad template its units stand in (0 normally, 1 while crossing a bridge).
    virtual int getTemplateIndex() const = 0;
    virtual bool isMirrored() const = 0;
    virtual TLFormation* getFormation() const = 0;
    virtual void setFormation(TLFormation* formation) = 0;
    /// The squad's own per-step update; false when the squad is finished.
    virtual bool update() = 0;
};
