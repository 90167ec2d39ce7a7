/** @file Joint.h Joints between bodies: the abstract base and the two-row contact joint. */
#pragma once

#include "physics/base/PhysicsMath.h"

#include <vector>

namespace Phisics {

class Body;
struct SolverRow;

/// Where buildRows writes: the next free target value and the next free row.
struct RowCursor {
    float* target = nullptr;
    SolverRow* row = nullptr;
};

/** Abstract joint; the engine defines only contact joints, but islands also follow persistent ones. */
class Joint {
public:
    virtual ~Joint() = default;
    virtual int getNumRows() { return numRows; }
    /// Writes numRows rows and targets at the cursor and advances it and the row counter.
    virtual void buildRows(RowCursor& cursor, float inverseStep, int& rowCounter) = 0;
    /// Appends debug segments (pairs of points).
    virtual void debugDraw(std::vector<Vector3>& lines) = 0;

    Body* body1 = nullptr;
    Body* body2 = nullptr;
    int visitTag = 0;  ///< contact joints: visited flag; persistent joints: last solve pass
    int numRows = 0;
};

/** One contact for one sub-step: a normal row (bounce or push-out) and one friction row. */
class JointContact : public Joint {
public:
    JointContact() { numRows = 2; }
    void buildRows(RowCursor& cursor, float inverseStep, int& rowCounter) override;
    void debugDraw(std::vector<Vector3>& lines) override {}

    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 normal{0.0f, 0.0f, 0.0f};
    float depth = 0.0f;
    float restitution = 0.0f;
    float bounceVelocity = 0.0f;
    float friction = 0.0f;
    float mHardPenetration = 0.0f;
    float mHardPenetrationVelo = 0.0f;
    float normalVelocity = 0.0f;
};

}  // namespace Phisics
