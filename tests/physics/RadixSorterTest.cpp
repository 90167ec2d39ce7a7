/*
 * Checks the index order that the float sorter produces, and when it may keep its previous order
 * instead of sorting again. Small fixed inputs pin down exact indices and the call and coherence
 * counters. Larger inputs go through expectSortedPermutation, which compares the result with
 * std::sort under keyLess. Each of those is sorted twice by one sorter, so the second run starts
 * from the indices of the first.
 */
#include "physics/space/RadixSorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using Phisics::RadixSorter;

namespace {

// Comparing bits tells -0.0 from +0.0, which == treats as equal.
std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Total order the sorter promises: by value, with -0.0 before +0.0.
bool keyLess(float a, float b) {
    // Two zeros of the same sign compare false both ways, as std::sort requires of equal elements.
    if (a == b) return std::signbit(a) && !std::signbit(b);
    return a < b;
}

// Indices below n with no repeats must form a permutation. The order among equal keys is left
// open, since only the key at each position is compared. A failed ASSERT leaves this helper, not
// the calling test.
void expectSortedPermutation(const std::vector<float>& keys, const RadixSorter& sorter) {
    const std::uint32_t* idx = sorter.getIndices();
    const std::size_t n = keys.size();
    std::vector<bool> seen(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_LT(idx[i], n);
        ASSERT_FALSE(seen[idx[i]]) << "index " << idx[i] << " repeated";
        seen[idx[i]] = true;
    }
    std::vector<float> expected = keys;
    std::sort(expected.begin(), expected.end(), keyLess);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(bitsOf(keys[idx[i]]), bitsOf(expected[i])) << "position " << i;
}

}  // namespace

TEST(RadixSorter, SortsSmallKeysAndAnswersUnchangedKeysFromCoherence) {
    RadixSorter s;
    const float keys[] = {3.0f, -1.0f, 2.0f, -5.0f};
    s.sort(keys, 4);
    const std::uint32_t* idx = s.getIndices();
    EXPECT_EQ((std::vector<std::uint32_t>(idx, idx + 4)), (std::vector<std::uint32_t>{3, 1, 2, 0}));
    EXPECT_EQ(s.coherentHits(), 0);
    s.sort(keys, 4);
    EXPECT_EQ(s.coherentHits(), 1);
    EXPECT_EQ((std::vector<std::uint32_t>(s.getIndices(), s.getIndices() + 4)),
              (std::vector<std::uint32_t>{3, 1, 2, 0}));

    // A size change drops the old order: five ascending keys are the identity, found by coherence.
    const float five[] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    // The old four indices could not cover five keys, so the order starts again as 0 to 4. These
    // keys already ascend in it, which counts as a second coherent hit.
    s.sort(five, 5);
    EXPECT_EQ(s.coherentHits(), 2);
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(s.getIndices()[i], i);
    EXPECT_EQ(s.calls(), 3);
}

TEST(RadixSorter, IgnoresEmptyInput) {
    RadixSorter s;
    const float k = 1.0f;
    // A null pointer, a zero count and a negative count must each return before the call counter
    // moves.
    s.sort(nullptr, 3);
    s.sort(&k, 0);
    s.sort(&k, -2);
    EXPECT_EQ(s.calls(), 0);
    EXPECT_EQ(s.size(), 0u);
}

TEST(RadixSorter, EqualKeysKeepValidIndices) {
    RadixSorter s;
    const std::vector<float> a = {5.0f, 1.0f, 3.0f};
    s.sort(a.data(), 3);  // indices 1, 2, 0
    const std::vector<float> same = {2.0f, 2.0f, 2.0f};
    // Any order of equal keys is sorted, so the earlier 1, 2, 0 passes the coherence check and
    // stays. A fresh sort from the identity would give 0, 1, 2.
    s.sort(same.data(), 3);
    EXPECT_EQ((std::vector<std::uint32_t>(s.getIndices(), s.getIndices() + 3)), (std::vector<std::uint32_t>{1, 2, 0}));
    EXPECT_EQ(s.coherentHits(), 1);
}

TEST(RadixSorter, AgreesWithStdSortOnRandomAndAdversarialKeys) {
    const float denormMin = std::numeric_limits<float>::denorm_min();
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> wide(-1e6f, 1e6f);
    std::uniform_int_distribution<std::uint32_t> anyBits(0, 0xffffffffu);

    struct Case {
        const char* what;
        std::vector<float> keys;
    };
    std::vector<Case> cases;
    {
        std::vector<float> k(5000);
        for (float& f : k) f = wide(rng);
        cases.push_back({"random wide range", k});
    }
    {
        std::vector<float> k;
        // Counts kept keys, not draws: about 1 pattern in 256 is a NaN and is dropped, because
        // keyLess gives std::sort no valid order with NaN among the keys.
        while (k.size() < 5000) {
            float f;
            const std::uint32_t b = anyBits(rng);
            std::memcpy(&f, &b, 4);
            if (!std::isnan(f)) k.push_back(f);  // any bit pattern but NaN, infinities included
        }
        cases.push_back({"random bit patterns", k});
    }
    cases.push_back({"signed zeros and denormals",
                     {0.0f, -0.0f, denormMin, -denormMin, FLT_MIN, -FLT_MIN, 0.0f, -0.0f, 3 * denormMin, -2 * denormMin,
                      FLT_MAX, -FLT_MAX, 1.0f, -1.0f}});
    {
        // Negative floats read as unsigned integers run backwards: -2.0 has larger bits than -1.0.
        // A sorter that ignored this would return these keys in reverse.
        std::vector<float> k(3000);
        for (std::size_t i = 0; i < k.size(); ++i) k[i] = -float(i) - 0.5f;
        cases.push_back({"all negative, descending", k});
    }
    {
        std::vector<float> k(3000);
        for (std::size_t i = 0; i < k.size(); ++i) k[i] = float(k.size() - i);
        cases.push_back({"all positive, descending", k});
    }
    {
        std::vector<float> k(2000);
        // Even positions are negative and odd ones positive, so 2000 keys share 14 bit patterns.
        // Both zeros are among them: i = 0 gives -0.0 and i = 7 gives +0.0.
        for (std::size_t i = 0; i < k.size(); ++i) k[i] = (i % 2 ? 1.0f : -1.0f) * float(i % 7);
        cases.push_back({"many duplicates of both signs", k});
    }
    {
        std::vector<float> k(1000, 42.0f);
        k[500] = 41.0f;  // bytes 0..2 shared by nearly every key; one early break
        cases.push_back({"one key out of place", k});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadixSorter s;
        s.sort(c.keys.data(), int(c.keys.size()));
        expectSortedPermutation(c.keys, s);
        // Sorting again from valid indices, after a small perturbation, still agrees.
        std::vector<float> moved = c.keys;
        // Every third finite key is halved. In the positive descending run the leading 3000
        // becomes 1500 and has to move to the middle.
        for (std::size_t i = 0; i < moved.size(); i += 3)
            if (std::isfinite(moved[i])) moved[i] = moved[i] * 0.5f;
        s.sort(moved.data(), int(moved.size()));
        expectSortedPermutation(moved, s);
    }
}
