/*
 * Turns one sub-step's contact points into joints, groups connected bodies into islands and solves
 * each island by iterating over constraint rows. World::solve links every responding contact to
 * its bodies, then floods outwards from each awake, non-static body not yet reached and passes the
 * collected joints to solveIsland. There buildRows fills the rows, repeated sweeps adjust the
 * impulses, and the resulting velocities go back to the server states; positions are left to
 * World::step. Before the call, visited and contactJoints must be cleared on the bodies,
 * normalVelocity filled in and h non-zero.
 */
#include "physics/dynamics/Solver.h"

#include "physics/dynamics/Body.h"
#include "physics/dynamics/Joint.h"
#include "physics/shapes/Shape.h"
#include "physics/dynamics/World.h"

namespace Phisics {

namespace {

const ContactMaterial& materialOf(Shape* s) {
    // Static, because the function returns a reference that must outlive the call. It serves
    // contacts with a null shape or a shape without a material.
    static const ContactMaterial fallback;
    ContactMaterial* m = s != nullptr ? s->getMaterial() : nullptr;
    return m != nullptr ? *m : fallback;
}

void setBlock(float* out, const Vector3& a, const Vector3& b) {
    out[0] = a.x;
    out[1] = a.y;
    out[2] = a.z;
    out[3] = b.x;
    out[4] = b.y;
    out[5] = b.z;
}

float dot6(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] + a[4] * b[4] + a[5] * b[5];
}

}  // namespace

void JointContact::buildRows(RowCursor& cursor, float inverseStep, int& rowCounter) {
    const int R = rowCounter;
    // A side that is missing or not Dynamic keeps zero Jacobians and index 0. Its terms vanish in
    // every product, so sharing index 0 with a real body does no harm.
    const bool dyn1 = body1 != nullptr && body1->server.motionType == Dynamic;
    const bool dyn2 = body2 != nullptr && body2->server.motionType == Dynamic;
    Vector3 r1 = zeroVector(), r2 = zeroVector(), v = zeroVector();
    if (dyn1) {
        const BodyState& s = body1->server;
        r1 = sub(position, s.position);
        v = add(v, add(s.linearVelocity, cross(s.angularVelocity, r1)));
    }
    if (dyn2) {
        const BodyState& s = body2->server;
        r2 = sub(position, s.position);
        v = sub(v, add(s.linearVelocity, cross(s.angularVelocity, r2)));
    }
    const Vector3 n = normal;

    SolverRow& rn = cursor.row[0];
    // Rows are reused between islands and sub-steps, so the old lambda and Jacobians must be
    // wiped; each solve starts from zero impulse.
    rn = SolverRow();
    rn.bodyIndex1 = dyn1 ? body1->islandIndex : 0;
    rn.bodyIndex2 = dyn2 ? body2->islandIndex : 0;
    if (dyn1) setBlock(rn.jacobian1, n, cross(r1, n));
    if (dyn2) setBlock(rn.jacobian2, neg(n), neg(cross(r2, n)));
    // The normal impulse can push the bodies apart but not pull them together.
    rn.lo = 0.0f;
    rn.hi = kMaxFloat;
    rn.frictionIndex = -1;
    const float approach = -normalVelocity;
    float excess = depth - mHardPenetration;
    if (excess < 0.0f) excess = 0.0f;
    // Bounce and push-out exclude each other. With approach 4, bounceVelocity 1 and restitution
    // 0.5 the target is a separating speed of 2. With approach 0.5 instead, an excess of 0.01,
    // mHardPenetrationVelo 0.2 and inverseStep 50 give 0.1. Depth up to mHardPenetration causes no
    // push-out.
    cursor.target[0] = approach > bounceVelocity ? approach * restitution : inverseStep * mHardPenetrationVelo * excess;

    // Minus the tangential part of the relative velocity, not normalised: friction fades as sliding slows.
    const Vector3 t = cross(cross(v, n), n);
    SolverRow& rf = cursor.row[1];
    rf = SolverRow();
    rf.bodyIndex1 = rn.bodyIndex1;
    rf.bodyIndex2 = rn.bodyIndex2;
    if (dyn1) setBlock(rf.jacobian1, t, cross(r1, t));
    if (dyn2) setBlock(rf.jacobian2, neg(t), neg(cross(r2, t)));
    rf.lo = -friction;
    rf.hi = friction;
    // R is the index of this contact's normal row, taken before the counter advances. The sweeps
    // replace the limits set above with ones based on that row's impulse.
    rf.frictionIndex = R;
    rf.frictionCoeff = friction;
    cursor.target[1] = 0.0f;

    cursor.row += 2;
    cursor.target += 2;
    rowCounter += 2;
}

void World::solve(std::vector<ContactPoint>& contacts, float h) {
    ++mSolvePass;
    const std::size_t n = contacts.size();
    // Must grow before the loop: the bodies keep pointers into the pool, and a later resize could
    // move the joints. World::step has already dropped the pointers from the previous sub-step.
    if (contactJointPool.size() < n) contactJointPool.resize(n);
    std::size_t used = 0;
    for (const ContactPoint& c : contacts) {
        const ContactMaterial& m1 = materialOf(c.shape1);
        const ContactMaterial& m2 = materialOf(c.shape2);
        if (m1.noResponse || m2.noResponse) continue;
        const ContactMaterial pair = combineMaterials(m1, m2);
        JointContact& j = contactJointPool[used++];
        j.body1 = c.shape1 != nullptr ? c.shape1->body : nullptr;
        j.body2 = c.shape2 != nullptr ? c.shape2->body : nullptr;
        j.visitTag = 0;
        j.numRows = 2;
        j.position = c.position;
        j.normal = c.normal;
        j.depth = c.depth;
        j.normalVelocity = c.normalVelocity;
        j.restitution = pair.restitution;
        j.bounceVelocity = pair.bounceVelocity;
        j.friction = pair.friction;
        j.mHardPenetration = pair.mHardPenetration;
        j.mHardPenetrationVelo = pair.mHardPenetrationVelo;
        if (j.body1 != nullptr) j.body1->contactJoints.push_back(&j);
        if (j.body2 != nullptr) j.body2->contactJoints.push_back(&j);
    }

    for (Body* seed : bodies) {
        // Sleeping bodies do not start an island, but an awake neighbour can still pull them into
        // one, which wakes them below.
        if (seed->visited != 0 || seed->server.asleep || seed->server.motionType == Static) continue;
        seed->visited = 1;
        islandJoints.clear();
        islandBodies.clear();
        islandStack.clear();
        int rowCount = 0;
        islandStack.push_back(seed);
        auto pushBodies = [&](Joint* j) {
            for (Body* b : {j->body1, j->body2})
                if (b != nullptr && b->visited == 0) {
                    b->visited = 1;
                    islandStack.push_back(b);
                }
        };
        while (!islandStack.empty()) {
            Body* b = islandStack.back();
            islandStack.pop_back();
            islandBodies.push_back(b);
            // A static body joins the island without being expanded, so two piles on the same
            // floor stay separate islands. It stays marked as visited and is listed in one island
            // at most.
            if (b->server.motionType == Static) continue;
            b->server.asleep = false;
            for (JointContact* j : b->contactJoints) {
                // A contact sits in the lists of both its bodies; the tag stops it from adding its
                // rows twice.
                if (j->visitTag != 0) continue;
                j->visitTag = 1;
                islandJoints.push_back(j);
                rowCount += j->getNumRows();
                pushBodies(j);
            }
            for (Joint* j : b->joints) {
                // Comparing with the pass number saves clearing the tags of persistent joints
                // before every solve.
                if (j->visitTag == mSolvePass) continue;
                j->visitTag = mSolvePass;
                // A joint without rows constrains nothing, so it does not merge two islands.
                if (j->getNumRows() == 0) continue;
                islandJoints.push_back(j);
                rowCount += j->getNumRows();
                pushBodies(j);
            }
        }
        ++serverNumIslands;
        // Bodies without joints skip the solver and keep their force, which World::step then
        // integrates.
        if (!islandJoints.empty()) solveIsland(h, rowCount);
    }
}

void World::solveIsland(float h, int m) {
    SolverWorkspace& w = *workspace;
    const std::size_t nb = islandBodies.size();
    w.inverseMasses.resize(nb);
    w.inverseInertias.resize(6 * nb);
    w.externalForces.resize(6 * nb);
    w.velocities.resize(6 * nb);
    w.accelerations.resize(6 * nb);
    float* invMass = w.inverseMasses.ptr();
    float* invI = w.inverseInertias.ptr();
    float* ext = w.externalForces.ptr();
    float* vel = w.velocities.ptr();
    float* acc = w.accelerations.ptr();
    for (std::size_t i = 0; i < nb; ++i) {
        Body* b = islandBodies[i];
        const BodyState& s = b->server;
        // Must be set before buildRows runs, because the rows copy these indices.
        b->islandIndex = static_cast<std::uint16_t>(i);
        invMass[i] = s.inverseMass;
        const Matrix3& I = s.inverseInertiaWorld;
        float* ii = invI + 6 * i;
        // The tensor is symmetric, so six values are enough: xx, xy, xz, yy, yz, zz. applyInertia
        // relies on this order.
        ii[0] = el(I, 0, 0);
        ii[1] = el(I, 0, 1);
        ii[2] = el(I, 0, 2);
        ii[3] = el(I, 1, 1);
        ii[4] = el(I, 1, 2);
        ii[5] = el(I, 2, 2);
        setBlock(ext + 6 * i, s.force, s.torque);
        setBlock(vel + 6 * i, s.linearVelocity, s.angularVelocity);
    }
    w.velocityChanges.resize(6 * nb);
    w.targets.resize(static_cast<std::size_t>(m));
    // Done before the cursor takes its pointer, since growing moves the rows. 1024 rows become
    // 2048 for m = 1500 and 5000 for m = 5000.
    if (w.rows.size() < static_cast<std::size_t>(m))
        w.rows.resize(std::max<std::size_t>(2 * w.rows.size(), static_cast<std::size_t>(m)));
    w.diagonals.resize(static_cast<std::size_t>(m));

    RowCursor cursor{w.targets.ptr(), w.rows.data()};
    int rowCounter = 0;
    const float inverseStep = 1.0f / h;
    for (Joint* j : islandJoints) j->buildRows(cursor, inverseStep, rowCounter);

    // Unconstrained velocities v* = v + h·M⁻¹·F.
    auto applyInertia = [](const float* ii, const float* v, float* out) {
        out[0] = ii[0] * v[0] + ii[1] * v[1] + ii[2] * v[2];
        out[1] = ii[1] * v[0] + ii[3] * v[1] + ii[4] * v[2];
        out[2] = ii[2] * v[0] + ii[4] * v[1] + ii[5] * v[2];
    };
    for (std::size_t i = 0; i < nb; ++i) {
        float* a = acc + 6 * i;
        const float* f = ext + 6 * i;
        a[0] = invMass[i] * f[0];
        a[1] = invMass[i] * f[1];
        a[2] = invMass[i] * f[2];
        applyInertia(invI + 6 * i, f + 3, a + 3);
        // From here on, acc holds the predicted velocity, no longer an acceleration.
        for (int k = 0; k < 6; ++k) a[k] = a[k] * h + vel[6 * i + k];
    }
    SolverRow* rows = w.rows.data();
    const float* targets = w.targets.ptr();
    // The error each row has to remove: the relative velocity predicted along the row minus its
    // target.
    for (int r = 0; r < m; ++r)
        rows[r].rhs = dot6(rows[r].jacobian1, acc + 6 * rows[r].bodyIndex1) +
                      dot6(rows[r].jacobian2, acc + 6 * rows[r].bodyIndex2) - targets[r];
    float* dv = w.velocityChanges.ptr();
    for (std::size_t k = 0; k < 6 * nb; ++k) dv[k] = 0.0f;
    w.sweeps = numIterations;

    // Uses the unscaled Jacobians, so it must come before the scaling below; lambda then stays a
    // true impulse when it is applied to dv.
    for (int r = 0; r < m; ++r) {
        SolverRow& row = rows[r];
        const std::size_t b1 = row.bodyIndex1, b2 = row.bodyIndex2;
        for (int k = 0; k < 3; ++k) {
            row.invMassJacobian1[k] = invMass[b1] * row.jacobian1[k];
            row.invMassJacobian2[k] = invMass[b2] * row.jacobian2[k];
        }
        applyInertia(invI + 6 * b1, row.jacobian1 + 3, row.invMassJacobian1 + 3);
        applyInertia(invI + 6 * b2, row.jacobian2 + 3, row.invMassJacobian2 + 3);
    }
    float* diag = w.diagonals.ptr();
    for (int r = 0; r < m; ++r) {
        const float d = dot6(rows[r].jacobian1, rows[r].invMassJacobian1) + dot6(rows[r].jacobian2, rows[r].invMassJacobian2);
        // A friction row without sliding has zero Jacobians, so d is 0; the factor 1 avoids the
        // division and the row's impulse stays 0.
        diag[r] = d > 0.0001f ? 1.0f / d : 1.0f;
    }
    for (int r = 0; r < m; ++r) {
        for (int k = 0; k < 6; ++k) {
            rows[r].jacobian1[k] *= diag[r];
            rows[r].jacobian2[k] *= diag[r];
        }
        rows[r].rhs *= diag[r];
    }
    int sweep = 0;
    do {
        for (int r = 0; r < m; ++r) {
            SolverRow& row = rows[r];
            if (row.frictionIndex != -1) {
                // The normal row comes earlier in the same sweep, so its fresh impulse sets the
                // limit: coefficient 0.5 and impulse 6 allow -3 to 3.
                row.hi = std::fabs(row.frictionCoeff * rows[row.frictionIndex].lambda);
                row.lo = -row.hi;
            }
            float* dv1 = dv + 6 * row.bodyIndex1;
            float* dv2 = dv + 6 * row.bodyIndex2;
            // Take inverse mass 0.5, a normal through the centre, predicted speed -3 and target 0.
            // Then d is 0.5, the scaled Jacobian 2 and rhs -6, so nl is 6 and dv gains 3, which
            // stops the body. The next sweep gets 6 + 6 - 2 * 3 = 6 and changes nothing.
            float nl = row.lambda - row.rhs - dot6(row.jacobian1, dv1) - dot6(row.jacobian2, dv2);
            if (nl < row.lo)
                nl = row.lo;
            else if (nl > row.hi)
                nl = row.hi;
            // The clamp acts on the accumulated impulse, so a later sweep may take back part of an
            // earlier push.
            const float delta = nl - row.lambda;
            row.lambda = nl;
            for (int k = 0; k < 6; ++k) {
                dv1[k] += delta * row.invMassJacobian1[k];
                dv2[k] += delta * row.invMassJacobian2[k];
            }
        }
        ++sweep;
    } while (sweep < w.sweeps);

    for (std::size_t i = 0; i < nb; ++i) {
        BodyState& s = islandBodies[i]->server;
        const float* v = acc + 6 * i;
        const float* d = dv + 6 * i;
        s.linearVelocity = Vector3(v[0] + d[0], v[1] + d[1], v[2] + d[2]);
        s.angularVelocity = Vector3(v[3] + d[3], v[4] + d[4], v[5] + d[5]);
        // The force is already part of the new velocity; left in place, World::step would add it a
        // second time.
        s.force = zeroVector();
        s.torque = zeroVector();
    }
}

}  // namespace Phisics
