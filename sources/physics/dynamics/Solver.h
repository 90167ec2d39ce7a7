/** @file Solver.h Rows and scratch arrays of the island solver (projected Gauss-Seidel without warm starting). */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Phisics {

/// One constraint row; Jacobians hold the linear then the angular part for each body.
struct SolverRow {
    float lo = 0.0f, hi = 0.0f;
    int frictionIndex = -1;  ///< -1, or the island index of the normal row that bounds this one
    float frictionCoeff = 0.0f;
    float lambda = 0.0f;
    float rhs = 0.0f;
    std::uint16_t bodyIndex1 = 0, bodyIndex2 = 0;  ///< island indices (0 for a side without a dynamic body)
    float jacobian1[6] = {};
    float jacobian2[6] = {};
    float invMassJacobian1[6] = {};
    float invMassJacobian2[6] = {};
};

/**
 * Growable scratch arrays of the solver, reused every sub-step.
 *
 * resize() grows to max(2 × capacity, n) without keeping the contents: every
 * user refills the whole array.
 */
struct SolverArray {
    std::vector<float> data;
    std::size_t size = 0;
    explicit SolverArray(std::size_t capacity = 1024) { data.resize(capacity); }
    void resize(std::size_t n) {
        if (n > data.size()) data.assign(std::max<std::size_t>(2 * data.size(), n), 0.0f);
        size = n;
    }
    float* ptr() { return data.data(); }
};

struct SolverWorkspace {
    std::vector<SolverRow> rows = std::vector<SolverRow>(1024);
    SolverArray targets, inverseMasses, inverseInertias, externalForces, velocities, accelerations, velocityChanges;
    SolverArray diagonals{1000};
    int sweeps = 5;
};

}  // namespace Phisics
