/** @file ParticleQuads.cpp The particle quads 4, 8 or 16 at a time, the widest the processor runs, all to the same bytes. */
#include "world/particles/ParticleQuads.h"

#include "platform/VectorLevel.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// This file is built with floating-point contraction off (see CMakeLists.txt): where a level has fused
// multiply-adds the compiler would otherwise merge a product and a sum, rounding once instead of twice, and that
// level's corners would differ from the others' in the last bit.

namespace Scene {

namespace {

/// Where the three 16-byte rows the writer reads start in a particle's record.
constexpr size_t kRowSize = offsetof(AdvParticle, size), kRowPosition = offsetof(AdvParticle, position),
                 kRowAngle = offsetof(AdvParticle, angle);
static_assert(offsetof(AdvParticle, life) == kRowSize + 4 && offsetof(AdvParticle, lifeTotal) == kRowSize + 8,
              "size, life and total life share one row");
static_assert(offsetof(AdvParticle, aspect) == kRowAngle + 4 && offsetof(AdvParticle, serial) == kRowAngle + 12,
              "angle, aspect and serial share one row");
static_assert(kRowAngle + 16 <= sizeof(AdvParticle), "the last row ends inside the record");

/**
 * x, y, z and a spare lane, added and multiplied lane by lane (GCC's vector extension: SIMD
 * registers where the target has them, plain floats elsewhere). Each lane does exactly the float
 * operation a Vector3 would, so the corners come out the same to the last bit.
 */
using QuadLanes = float __attribute__((vector_size(16)));
using QuadLaneBits = uint32_t __attribute__((vector_size(16)));

inline QuadLanes quadLanes(const Vector3& v) { return QuadLanes{v.x, v.y, v.z, 0.0f}; }

/**
 * The pick of lane i in one step of a 4 x 4 transpose done in every 16-byte block of two n-lane vectors a and b
 * (lanes 0 to n - 1 of a, n to 2n - 1 of b): pattern 0 interleaves the blocks' first halves, 1 their second halves,
 * 2 joins the first halves, 3 the second halves.
 */
constexpr int blockPick(int n, int pattern, int i)
{
    constexpr int kPicks[4][4] = {{0, 4, 1, 5}, {2, 6, 3, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}};
    const int base = i / 4 * 4, pick = kPicks[pattern][i % 4];
    return pick < 4 ? base + pick : n + base + pick - 4;
}

/// One 16-byte row of a quad's vertices, streamed past the caches when aligned (see storeQuad).
template <bool kAligned>
inline void storeQuadRow(uint8_t* at, QuadLaneBits row)
{
#if defined(__SSE2__)
    if constexpr (kAligned) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(at), std::bit_cast<__m128i>(row));
        return;
    }
#endif
    std::memcpy(at, &row, 16);
}

/**
 * The four 20-byte vertices of a quad (position, COLOR0, COLOR1 each) as five 16-byte stores.
 * A chunk that starts on 16 bytes keeps every quad there (80 bytes a quad): the stores then go
 * past the caches where the target allows it, as nothing reads the vertices back and they would
 * only push the particles out.
 */
template <bool kAligned>
inline void storeQuad(uint8_t* at, const QuadLanes (&corners)[4], uint32_t colour, uint32_t cell)
{
    const QuadLaneBits tail{colour, cell, 0u, 0u};
    const QuadLaneBits c0 = std::bit_cast<QuadLaneBits>(corners[0]), c1 = std::bit_cast<QuadLaneBits>(corners[1]);
    const QuadLaneBits c2 = std::bit_cast<QuadLaneBits>(corners[2]), c3 = std::bit_cast<QuadLaneBits>(corners[3]);
    const QuadLaneBits seam = __builtin_shufflevector(c2, c3, 2, 4, 2, 4);  // c2.z, c3.x
    const QuadLaneBits rows[5] = {
        __builtin_shufflevector(c0, tail, 0, 1, 2, 4),    // x0 y0 z0 colour
        __builtin_shufflevector(c1, tail, 5, 0, 1, 2),    // cell x1 y1 z1
        __builtin_shufflevector(c2, tail, 4, 5, 0, 1),    // colour cell x2 y2
        __builtin_shufflevector(seam, tail, 0, 4, 5, 1),  // z2 colour cell x3
        __builtin_shufflevector(c3, tail, 1, 2, 4, 5),    // y3 z3 colour cell
    };
    for (int k = 0; k < 5; ++k) storeQuadRow<kAligned>(at + 16 * k, rows[k]);
}

using QuadWriter = void (*)(AdvParticle* const*, AdvParticle* const*, const ParticleQuadRun&, ParticleAttributeRun&,
                            const ParticleQuadView&, uint8_t*);

namespace portable {
#define TARNVALE_QUAD_LANES 4
#include "world/particles/ParticleQuadLanes.inl"
#undef TARNVALE_QUAD_LANES
}  // namespace portable

// The wider levels: every function in these regions, the included ones too, is built for that level's instructions
// and is only called once the processor has been seen to run them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARNVALE_WIDE_QUADS 1

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
#define TARNVALE_QUAD_LANES 8
#include "world/particles/ParticleQuadLanes.inl"
#undef TARNVALE_QUAD_LANES
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace avx512 {
#define TARNVALE_QUAD_LANES 16
#include "world/particles/ParticleQuadLanes.inl"
#undef TARNVALE_QUAD_LANES
}  // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

QuadWriter writerOf(ParticleQuadLevel level)
{
#if defined(TARNVALE_WIDE_QUADS)
    if (level == ParticleQuadLevel::Avx512) return &avx512::write;
    if (level == ParticleQuadLevel::Avx2) return &avx2::write;
#endif
    (void)level;
    return &portable::write;
}

bool runs(ParticleQuadLevel level)
{
    switch (level) {
    case ParticleQuadLevel::Portable: return true;
#if defined(TARNVALE_WIDE_QUADS)
    case ParticleQuadLevel::Avx2: return plat::vectorsAvx2();
    case ParticleQuadLevel::Avx512: return plat::vectorsAvx512f();
#endif
    default: return false;
    }
}

ParticleQuadLevel widest()
{
    for (ParticleQuadLevel level : {ParticleQuadLevel::Avx512, ParticleQuadLevel::Avx2})
        if (runs(level)) return level;
    return ParticleQuadLevel::Portable;
}

/// The level in use and its writer; the draw runs on one thread, as does a test that changes the level.
struct Chosen {
    ParticleQuadLevel level = widest();
    QuadWriter writer = writerOf(level);
};

Chosen& chosen()
{
    static Chosen c;
    return c;
}

}  // namespace

void writeParticleQuads(AdvParticle* const* from, AdvParticle* const* to, const ParticleQuadRun& run,
                        ParticleAttributeRun& attributes, const ParticleQuadView& view, uint8_t* out)
{
    chosen().writer(from, to, run, attributes, view, out);
}

void finishParticleQuads()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

ParticleQuadLevel quadLevel() { return chosen().level; }

bool quadLevelAvailable(ParticleQuadLevel level) { return runs(level); }

bool setQuadLevel(ParticleQuadLevel level)
{
    if (!runs(level)) return false;
    chosen().level = level;
    chosen().writer = writerOf(level);
    return true;
}

}  // namespace Scene
