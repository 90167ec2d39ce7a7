/** @file GroundContact.h A soldier's ground contact at many feet side by side with a height query at the same points. */
#pragma once

#include "SideBySide.h"
#include "physics/game/PhysicManager.h"

#include <algorithm>
#include <vector>

namespace bench {

/**
 * Each soldier's ground contact as his every step asks it (a downward physics ray from 30 above
 * him against the ground, houses, bridges and trenches: groups 5 and 15) side by side with
 * `height(point)`, a height query of the ground alone, at the same feet: ns a man and `ratio`
 * (sideBySide), `men` and `grounded` (the rays that met something).
 */
template <class Height>
void groundContactAgainst(benchmark::State& state, Physics::PhysicManager& physics, const std::vector<Vector3>& feet,
                          Height&& height)
{
    float sink = 0.0f;
    int grounded = 0;
    sideBySide(
        state,
        [&] {
            grounded = 0;
            for (const Vector3& at : feet) {
                bool found = false;
                sink += physics.getHeightBelow(at + Vector3(0.0f, 30.0f, 0.0f), Physics::kGroundMask, nullptr, &found);
                grounded += found ? 1 : 0;
            }
        },
        [&] {
            for (const Vector3& at : feet) sink += height(at);
        },
        double(std::max<size_t>(1, feet.size())));
    benchmark::DoNotOptimize(sink);
    state.counters["men"] = double(feet.size());
    state.counters["grounded"] = grounded;
}

}  // namespace bench
