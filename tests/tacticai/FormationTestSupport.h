/** @file FormationTestSupport.h Squads and units of plain fields for the formation tests. */
#pragma once

#include "core/maths/Quaternion.h"
#include "tacticai/formations/FormationFaces.h"
#include "tacticai/formations/TLFormation.h"

#include <cmath>
#include <memory>
#include <vector>

namespace formationtest {

/// The turn about the vertical that faces a unit along (x, z).
inline Quaternion facing(float x, float z)
{
    Quaternion q;
    // A unit with no rotation looks along −z, so both arguments are negated: (0, −1) gives angle
    // 0. Only the direction of (x, z) counts, not its length.
    q.fromAngleAxis(std::atan2(-x, -z), Vector3::UNIT_Y);
    return q;
}

class TestUnit : public FormationUnitFace {
public:
    explicit TestUnit(Vector3 p, bool soldier = true) : position(p), soldier(soldier) {}
    bool isDead() const override { return dead; }
    bool isSubUnit() const override { return subUnit; }
    bool isSoldier() const override { return soldier; }
    bool isTank() const override { return !soldier; }
    Vector3 getPosition() const override { return position; }
    Quaternion getRotation() const override { return rotation; }
    void setRotation(const Quaternion& q) override { rotation = q; }
    Vector3 getPositionAndDirection(float time, Vector3& direction) const override
    {
        // A straight run along the present facing, with no turn or order considered: with no
        // rotation, speed 10 and time 2 give a place 20 further along −z.
        direction = rotation.rotate(Vector3(0, 0, -1));
        return position + direction * (speed * time);
    }
    float getSpeedParam() const override { return speed; }
    float getOrderSpeed() const override { return orderSpeed; }

    Vector3 position;
    Quaternion rotation = Quaternion::IDENTITY;
    bool soldier;
    bool dead = false;
    bool subUnit = false;
    float speed = 0;
    float orderSpeed = 0;
};

class TestSquad : public FormationSquadFace {
public:
    /// `count` units in rows of four behind `at`; the first is the leader.
    TestSquad(Vector3 at, int count, bool soldiers = true)
    {
        // Unit 5 stands one column across and one row back, at `at` + (20, 0, 20). +z is behind
        // because new units look along −z. A count of 0 leaves the squad empty.
        for (int i = 0; i < count; ++i)
            units.push_back(std::make_unique<TestUnit>(at + Vector3(float(i % 4) * 20, 0, float(i / 4) * 20), soldiers));
        centre = at;
    }
    int getUnitCount() const override { return static_cast<int>(units.size()); }
    FormationUnitFace* getUnit(int i) const override { return i >= 0 && i < getUnitCount() ? units[i].get() : nullptr; }
    FormationUnitFace* getLeader(bool preferFormation) override
    {
        // The formation's leader wins only when asked for and present. Otherwise a dead or
        // out-of-range own leader gives null: no other unit steps in, so a test has to move
        // leaderIndex itself.
        if (preferFormation && formation && formation->getLeader()) return formation->getLeader();
        return leaderIndex >= 0 && leaderIndex < getUnitCount() && !units[leaderIndex]->dead ? units[leaderIndex].get() : nullptr;
    }
    int getLeaderIndex() override { return leaderIndex; }
    Vector3 calcCenter() override
    {
        // The empty check also keeps the division below from a count of 0. Dead units still weigh
        // in the mean.
        if (!centreFromUnits || units.empty()) return centre;
        Vector3 sum(0, 0, 0);
        for (const auto& u : units) sum += u->position;
        return sum / static_cast<float>(units.size());
    }
    int getTemplateIndex() const override { return templateIndex; }
    bool isMirrored() const override { return mirrored; }
    TLFormation* getFormation() const override { return formation; }
    void setFormation(TLFormation* f) override { formation = f; }
    bool update() override
    {
        ++updates;
        return alive;
    }
    // Unchecked, unlike getUnit, which gives null for an index out of range.
    TestUnit& unit(int i) { return *units[i]; }

    std::vector<std::unique_ptr<TestUnit>> units;
    int leaderIndex = 0;
    Vector3 centre;
    bool centreFromUnits = false;  ///< the centre follows the units (else the fixed one above)
    int templateIndex = 0;
    bool mirrored = false;
    // A plain pointer that the squad neither owns nor clears when it goes.
    TLFormation* formation = nullptr;
    // What update() returns. It is set by hand and does not follow the units' dead flags.
    bool alive = true;
    int updates = 0;
};

}  // namespace formationtest
