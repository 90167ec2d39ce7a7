/** @file ValueNoise.h A smooth value noise for made pictures and patterned ground. */
#pragma once

#include <cmath>
#include <cstdint>

/**
 * A smooth value noise in 0..1 on a unit lattice: hashed lattice values of `seed` eased between. With
 * `period` > 0 the lattice repeats every `period` cells, so a picture of that many cells tiles.
 */
inline float SmoothValueNoise(float x, float y, uint32_t seed, int period = 0)
{
    auto wrap = [period](int i) { return period > 0 ? (i % period + period) % period : i; };
    auto lattice = [&](int i, int j) {
        uint32_t h = uint32_t(wrap(i)) * 73856093u ^ uint32_t(wrap(j)) * 19349663u ^ seed;
        h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
        return float(h & 0xFFFF) / 65535.0f;
    };
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const float fx = x - float(i), fy = y - float(j);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * sx;
    const float b = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * sx;
    return a + (b - a) * sy;
}
