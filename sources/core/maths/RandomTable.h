/** @file RandomTable.h The game's random numbers: its generator and the pre-rolled table read in the game loop. */
#pragma once

#include <cstdint>

/**
 * The process-wide linear congruential generator: state = state × 214013 + 2531011
 * (mod 2^32), each draw giving bits 16–30 of the new state (0 to 32767). Every random
 * decision of the game uses this generator or the table below, never the C library's,
 * so a seed replays a run exactly.
 */
class RandomGenerator {
public:
    static void seed(uint32_t s) { s_state = s; }
    static uint32_t state() { return s_state; }
    /// 0 to 32767.
    static int next()
    {
        s_state = s_state * 214013u + 2531011u;
        return static_cast<int>((s_state >> 16) & 0x7FFFu);
    }

private:
    static inline uint32_t s_state = 1;
};

/**
 * Two tables of 65,536 pre-rolled values (floats in [0, 1), integers 0 to 32767), each read
 * through its own wrapping 16-bit index that is advanced before the read. A random number
 * in the game loop costs one increment and one load.
 *
 * Start-up fills the tables from the current time; tests and replays call init with a seed.
 * Main thread only.
 */
class RandomTable {
public:
    static constexpr int SIZE = 65536;

    /// Seeds the generator, fills both tables (per entry: the integer draw, then the float draw)
    /// and sets both indices to 0, so the first value used is entry 1.
    static void init(uint32_t seed);

    static float nextFloat() { return s_floats[++s_floatIndex]; }
    static int nextInt() { return s_ints[++s_intIndex]; }
    /// a + (b − a) × nextFloat(), in [a, b).
    static float range(float a, float b) { return a + (b - a) * nextFloat(); }

    /// a + (nextInt() mod (b − a)); a when the range is empty.
    static int intInRange(int a, int b) { return b > a ? a + nextInt() % (b - a) : a; }
    static float floatAt(uint16_t i) { return s_floats[i]; }
    static int intAt(uint16_t i) { return s_ints[i]; }

private:
    static float s_floats[SIZE];
    static uint16_t s_floatIndex;
    static uint16_t s_ints[SIZE];
    static uint16_t s_intIndex;
};
