/** @file RandomTableTest.cpp The game's generator and the fill and read order of the random table. */
#include <gtest/gtest.h>

#include <set>

#include "core/maths/RandomTable.h"
#include "core/maths/Vector.h"

// Pins down the exact number sequence of a seeded generator and of the precomputed table filled
// from it, then checks ranges and random turns of a vector. The generator and the table are static
// state shared by the tests, so each test seeds or initialises before it reads. Filling draws an
// integer and then a float for each entry, which lets the table be checked against the sequence in
// the first test.
TEST(RandomGenerator, ReproducesTheKnownSequence)
{
    RandomGenerator::seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(e, RandomGenerator::next());
    // Seeding again in mid-sequence starts a new one, whatever was drawn before.
    RandomGenerator::seed(0);
    EXPECT_EQ(38, RandomGenerator::next());
    EXPECT_EQ(7719, RandomGenerator::next());
}

TEST(RandomTable, FillsIntegerThenFloatPerEntryAndReadsFromEntryOne)
{
    RandomTable::init(1);
    EXPECT_EQ(41, RandomTable::intAt(0));
    // Entry 0 takes the first two draws for seed 1: 41 as its integer and 18467 divided by 32768
    // as its float. Entry 1 takes the next two.
    EXPECT_EQ(18467 / 32768.0f, RandomTable::floatAt(0));
    EXPECT_EQ(6334, RandomTable::intAt(1));
    EXPECT_EQ(26500 / 32768.0f, RandomTable::floatAt(1));
    EXPECT_EQ(19169, RandomTable::intAt(2));

    // Reading starts at entry 1, so the first integer is 6334 and not 41; entry 0 comes up only
    // after a wrap.
    EXPECT_EQ(6334, RandomTable::nextInt());
    EXPECT_EQ(26500 / 32768.0f, RandomTable::nextFloat());
    EXPECT_EQ(19169, RandomTable::nextInt());  // the two indices run independently

    // Filling again also puts both read positions back to the start.
    RandomTable::init(1);
    for (int i = 1; i < RandomTable::SIZE; ++i) ASSERT_EQ(RandomTable::floatAt(uint16_t(i)), RandomTable::nextFloat());
    EXPECT_EQ(RandomTable::floatAt(0), RandomTable::nextFloat());  // the 65536th draw wraps to entry 0
    EXPECT_EQ(RandomTable::floatAt(1), RandomTable::nextFloat());
    // Only floats were drawn since the refill, so the integer position still stands at entry 1.
    EXPECT_EQ(RandomTable::intAt(1), RandomTable::nextInt());
}

TEST(RandomTable, SameSeedSameTablesAndValuesInRange)
{
    RandomTable::init(12345);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) first.push_back(RandomTable::nextFloat());
    RandomTable::init(12345);
    // The loop stops at the first mismatch, since one shifted value would make the rest differ as
    // well.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(first[i], RandomTable::nextFloat());
    RandomTable::init(54321);
    EXPECT_NE(first[0], RandomTable::nextFloat());

    float lo = 1, hi = 0;
    // The integer extremes start just outside the permitted range of 0 to 32767, so the first draw
    // replaces both.
    int ilo = 32768, ihi = -1;
    for (int i = 0; i < RandomTable::SIZE; ++i) {
        lo = std::min(lo, RandomTable::nextFloat());
        hi = std::max(hi, RandomTable::nextFloat());
        ilo = std::min(ilo, RandomTable::nextInt());
        ihi = std::max(ihi, RandomTable::nextInt());
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LT(hi, 1.0f);
    EXPECT_GE(ilo, 0);
    EXPECT_LE(ihi, 32767);
    // With equal bounds the result has to be exactly that bound, whatever number is drawn.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(2.0f, RandomTable::range(2, 2));
    for (int i = 0; i < 100; ++i) {
        // The lower bound can be returned but the upper one cannot, because the floats stay below
        // 1.
        const float r = RandomTable::range(-3, 5);
        EXPECT_GE(r, -3.0f);
        EXPECT_LT(r, 5.0f);
    }
}

TEST(RandomTable, DeviantKeepsTheAngleToTheOriginalDirection)
{
    RandomTable::init(7);
    const Vector3 dir(0, 0, 1);
    // Collects the distinct x components; a fixed turn axis would give the same value in all 20
    // rounds.
    std::set<float> seen;
    for (int i = 0; i < 20; ++i) {
        const Vector3 d = dir.randomDeviant(0.3f);
        EXPECT_NEAR(0.3f, dir.angleBetween(d), 1e-4f);
        EXPECT_NEAR(1.0f, d.length(), 1e-5f);
        seen.insert(d.x);
    }
    EXPECT_GT(seen.size(), 10u);  // the turn axis really varies
    // Here a vector at right angles to the direction is passed in as well; the angle must still
    // come out as asked.
    const Vector3 d = dir.randomDeviant(0.5f, {1, 0, 0});
    EXPECT_NEAR(0.5f, dir.angleBetween(d), 1e-4f);
}
