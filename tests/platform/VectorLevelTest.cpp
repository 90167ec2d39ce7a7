/** @file VectorLevelTest.cpp The wider vector instructions the fast paths may use, and the setting that keeps them portable. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/VectorLevel.h"

namespace {

TEST(VectorLevel, TheEnvironmentKeepsEveryFastPathAtItsPortableLevel)
{
    const char* v = std::getenv(plat::kPortableVectorsVariable);
    const std::string value = v ? v : "";
    const bool asked = !value.empty() && value != "0" && value != "off" && value != "no" && value != "false" &&
                       value != "OFF" && value != "NO" && value != "FALSE";
    EXPECT_EQ(plat::portableVectorsForced(), asked);
    if (asked) {
        EXPECT_FALSE(plat::vectorsAvx2());
        EXPECT_FALSE(plat::vectorsAvx512f());
        EXPECT_FALSE(plat::vectorsAvx512Bytes());
        return;
    }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Otherwise each answer is the processor's own.
    __builtin_cpu_init();
    EXPECT_EQ(plat::vectorsAvx2(), bool(__builtin_cpu_supports("avx2")));
    EXPECT_EQ(plat::vectorsAvx512f(), bool(__builtin_cpu_supports("avx512f")));
    EXPECT_EQ(plat::vectorsAvx512Bytes(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512bw") &&
                                              __builtin_cpu_supports("avx512vbmi"));
#endif
    // The byte picks of AVX-512 come only with AVX2.
    if (plat::vectorsAvx512Bytes()) {
        EXPECT_TRUE(plat::vectorsAvx2());
    }
}

}  // namespace
