/** @file VectorLevel.cpp The processor's vector instructions, less those the environment turns off. */
#include "platform/VectorLevel.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace plat {

namespace {

// Reports which vector instructions may be used, joining the processor's own answer with an
// environment variable that can turn them all off. On other processors or compilers the answers
// are plain false.
bool forcedByEnvironment()
{
    const char* v = std::getenv(kPortableVectorsVariable);
    if (!v || !*v) return false;
    // The comparison is exact, so a spelling outside this list, such as "Off", counts as forcing
    // portable code.
    for (const char* off : {"0", "off", "no", "false", "OFF", "NO", "FALSE"})
        if (std::strcmp(v, off) == 0) return false;
    return true;
}

} // namespace

bool portableVectorsForced()
{
    // Read once, on the first call, so later changes to the environment have no effect and the
    // answers stay consistent.
    static const bool forced = forcedByEnvironment();
    return forced;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
bool vectorsAvx2()
{
    __builtin_cpu_init();
    return !portableVectorsForced() && __builtin_cpu_supports("avx2");
}

bool vectorsAvx512f()
{
    __builtin_cpu_init();
    return !portableVectorsForced() && __builtin_cpu_supports("avx512f");
}

bool vectorsAvx512Bytes()
{
    __builtin_cpu_init();
    return !portableVectorsForced() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
#else
bool vectorsAvx2() { return false; }
bool vectorsAvx512f() { return false; }
bool vectorsAvx512Bytes() { return false; }
#endif

} // namespace plat
