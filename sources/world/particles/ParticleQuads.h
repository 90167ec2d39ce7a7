/** @file ParticleQuads.h The particle draw's quad writer: colour, size, turn, corners and atlas cell of many particles at once. */
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/maths/Vector.h"
#include "world/particles/ParticleSystem.h"

namespace Scene {

/**
 * How many particles the quad writer works out at a time, by the vector instructions the processor has.
 * Every level writes the same bytes: each lane does the float operations of the portable level, in the
 * same order and never fused into one multiply-add.
 */
enum class ParticleQuadLevel {
    Portable,  ///< four particles in 16-byte vectors (SSE2 on x86-64, plain floats where a target has no vectors)
    Avx2,      ///< eight particles in 32-byte vectors
    Avx512,    ///< sixteen particles in 64-byte vectors
};

/** What every particle of one sub-system's run shares in its quad. */
struct ParticleQuadRun {
    uint32_t cells[AdvSubParticleSystem::kMaxTextures] = {};
    uint32_t textures = 0;
    uint32_t mask = 0;  ///< textures - 1 for one, two or four textures; 0 without any (cells[0] is 0 then)
    uint32_t blendFlag = 0;
    bool tracer = false;

    /// The texture of a serial: serial mod the texture count, without a division for one, two or four.
    uint32_t cellIndex(uint32_t serial) const { return textures == 3 ? serial % 3 : serial & mask; }

    explicit ParticleQuadRun(const AdvSubParticleSystem& sub)
    {
        textures = uint32_t(std::min<size_t>(sub.textures().size(), AdvSubParticleSystem::kMaxTextures));
        for (uint32_t k = 0; k < textures; ++k) cells[k] = sub.cellCode(k) & 0x00FFFFFFu;
        mask = textures ? textures - 1 : 0;
        blendFlag = sub.dstBlend == 6 ? 0xFF000000u : 0u;
        tracer = sub.tracer != 0;
    }
};

/** The camera's view direction and the unit up and right axes camera-facing quads lie on. */
struct ParticleQuadView {
    Vector3 dir, U, R;
};

/// Bytes of one quad: four vertices of position, COLOR0 (the particle's colour) and COLOR1 (its atlas cell).
constexpr uint32_t kParticleQuadBytes = 80;

/**
 * Writes the quads of particles [from, to) of one sub-system into `out`, kParticleQuadBytes each:
 * camera-facing rectangles on U and R, or streaks along the velocity for tracers. `attributes` is
 * the run's, and keeps the alpha of the last particle written, as drawing one at a time does.
 * When `out` sits on 16 bytes the stores go past the caches: finishParticleQuads() must follow
 * before the buffer is handed over.
 */
void writeParticleQuads(AdvParticle* const* from, AdvParticle* const* to, const ParticleQuadRun& run,
                        ParticleAttributeRun& attributes, const ParticleQuadView& view, uint8_t* out);

/// Makes the quads written so far visible to whoever reads the buffer next.
void finishParticleQuads();

/// The level writeParticleQuads uses: the widest the processor runs, until setQuadLevel changes it.
ParticleQuadLevel quadLevel();
/// Whether this processor (and this build) runs the level, and the environment lets the writer use it.
bool quadLevelAvailable(ParticleQuadLevel level);
/// Uses `level` from now on when it is available and answers true; else changes nothing and answers false.
bool setQuadLevel(ParticleQuadLevel level);

}  // namespace Scene
