/** @file RandomTable.cpp The pre-rolled random tables and their start-up fill. */
#include "core/maths/RandomTable.h"

#include <ctime>

float RandomTable::s_floats[SIZE];
uint16_t RandomTable::s_floatIndex = 0;
uint16_t RandomTable::s_ints[SIZE];
uint16_t RandomTable::s_intIndex = 0;

void RandomTable::init(uint32_t seed)
{
    RandomGenerator::seed(seed);
    for (int i = 0; i < SIZE; ++i) {
        s_ints[i] = static_cast<uint16_t>(RandomGenerator::next());
        s_floats[i] = static_cast<float>(RandomGenerator::next()) * (1.0f / 32768.0f);
    }
    s_floatIndex = 0;
    s_intIndex = 0;
}

namespace {
// Filled before the game starts, with a different seed each run; the tables live in this
// file, so any user of them links this initialiser in.
struct StartupFill {
    StartupFill() { RandomTable::init(static_cast<uint32_t>(std::time(nullptr))); }
} startupFill;
}  // namespace
