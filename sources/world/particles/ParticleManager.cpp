/** @file ParticleManager.cpp Effects by name, the game-step update, the texture atlas and the batched quad draw. */
#include "world/particles/ParticleManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "render/camera/Camera.h"
#include "render/device/Texture.h"
#include "render/draw/DrawDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/scene/SceneManager.h"

namespace Scene {

namespace {

constexpr uint32_t kVertexBytes = 20, kTexcoordBytes = 8;
constexpr float kInset = 0.0035f;

bool flag(CVar* v, bool fallback) { return v ? v->getBool() : fallback; }
int number(CVar* v, int fallback) { return v ? v->getInt() : fallback; }

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

ParticleManager* makeWorldManager(CSceneManager* scene) { return new WorldParticleManager(scene); }

/**
 * x, y, z and a spare lane, added and multiplied lane by lane (GCC's vector extension: SIMD
 * registers where the target has them, plain floats elsewhere). Each lane does exactly the float
 * operation a Vector3 would, so the corners come out the same to the last bit.
 */
using QuadLanes = float __attribute__((vector_size(16)));
using QuadLaneBits = uint32_t __attribute__((vector_size(16)));

// Picks four lanes out of two vectors (lanes 0-3 from a, 4-7 from b). GCC takes the picks as a
// mask vector, clang as constant arguments.
#if defined(__clang__)
#define PICK_QUAD_LANES(a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#else
#define PICK_QUAD_LANES(a, b, i0, i1, i2, i3) __builtin_shuffle(a, b, QuadLaneBits{i0, i1, i2, i3})
#endif

inline QuadLanes quadLanes(const Vector3& v) { return QuadLanes{v.x, v.y, v.z, 0.0f}; }

/**
 * Sines and cosines of four quads' turns to within 1e-3, a fraction of a texel at any drawn size:
 * the library's pair costs more than the rest of a particle's quad. No turn: sine 0, cosine 1.
 */
inline void quadSinCos(QuadLanes angle, QuadLanes& s, QuadLanes& c)
{
    constexpr float kTwoPi = 6.2831853f, kInvTwoPi = 0.15915494f, kPi = 3.14159265f;
    const QuadLaneBits kNoSign{0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu};
    auto magnitude = [&](QuadLanes v) { return std::bit_cast<QuadLanes>(std::bit_cast<QuadLaneBits>(v) & kNoSign); };
    // Turns to the nearest whole number, ties to even: adding and taking away 1.5 x 2^23 rounds
    // exactly that way below 2^22 and needs no library call; larger turns take the library's.
    const QuadLanes turns = angle * kInvTwoPi;
    constexpr float kRoundBias = 12582912.0f;
    QuadLanes whole = (turns + kRoundBias) - kRoundBias;
    const auto small = magnitude(turns) < 4194304.0f;
    if (!(small[0] && small[1] && small[2] && small[3]))
        for (int k = 0; k < 4; ++k)
            if (!small[k]) whole[k] = std::nearbyint(turns[k]);
    const QuadLanes x = angle - kTwoPi * whole;  // into [-pi, pi]
    // cos(x) = sin(x + pi/2), folded back into [-pi, pi].
    const QuadLanes shifted = x + kPi / 2;
    const QuadLanes y = shifted > kPi ? shifted - kTwoPi : shifted;
    // Parabola with one correction step (Bhaskara-style), error below 1e-3.
    constexpr float B = 4 / kPi, C = -4 / (kPi * kPi);
    auto sine = [&](QuadLanes v) {
        const QuadLanes first = B * v + C * v * magnitude(v);
        return 0.225f * (first * magnitude(first) - first) + first;
    };
    const auto turned = angle != 0;
    s = turned ? sine(x) : 0.0f;
    c = turned ? sine(y) : 1.0f;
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
    const QuadLaneBits seam = PICK_QUAD_LANES(c2, c3, 2, 4, 2, 4);  // c2.z, c3.x
    const QuadLaneBits rows[5] = {
        PICK_QUAD_LANES(c0, tail, 0, 1, 2, 4),    // x0 y0 z0 colour
        PICK_QUAD_LANES(c1, tail, 5, 0, 1, 2),    // cell x1 y1 z1
        PICK_QUAD_LANES(c2, tail, 4, 5, 0, 1),    // colour cell x2 y2
        PICK_QUAD_LANES(seam, tail, 0, 4, 5, 1),  // z2 colour cell x3
        PICK_QUAD_LANES(c3, tail, 1, 2, 4, 5),    // y3 z3 colour cell
    };
    for (int k = 0; k < 5; ++k) storeQuadRow<kAligned>(at + 16 * k, rows[k]);
}

/// Makes the chunk's streamed stores visible before the buffer is unlocked.
inline void finishStreamedQuads()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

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

/** Colour, half size, aspect and turn of up to four particles of one sub-system, one per lane. */
struct ParticleLanes {
    QuadLaneBits colour;
    QuadLanes half, aspect, s, c;

    /// Lanes from `count` on repeat the last particle, so the alpha left in the run is the last particle's.
    ParticleLanes(AdvParticle* const* ps, int count, ParticleAttributeRun& attributes)
    {
        const AdvParticle* p[4];
        for (int k = 0; k < 4; ++k) p[k] = ps[k < count ? k : count - 1];
        auto gather = [&](float AdvParticle::*field) {
            return QuadLanes{p[0]->*field, p[1]->*field, p[2]->*field, p[3]->*field};
        };
        const QuadLanes life = gather(&AdvParticle::life), total = gather(&AdvParticle::lifeTotal);
        const QuadLanes t = total != 0 ? 1.0f - life / total : 1.0f;
        // Lane by lane the sums of ParticleAttributeRun's own operator(), to the last bit.
        auto lookUp = [&](const KeyLookup& keys) {
            if (!keys.searches()) return keys.interpolate(t);
            QuadLanes v;
            for (int k = 0; k < 4; ++k) v[k] = keys(t[k]);
            return v;
        };
        colour = QuadLaneBits{} | 0xFFFFFFFFu;
        if (attributes.hasAlpha()) {
            QuadLanes a = QuadLanes{} + attributes.alpha();
            if (!attributes.alphaKeys().empty()) {
                a = lookUp(attributes.alphaKeys());
                attributes.setAlpha(a[3]);
            }
            const QuadLanes bytes = ParticleAttributeRun::heldChannel(a) * 255 + 0.5f;
            // The bytes lie in [0.5, 255.5]: the signed conversion truncates them as the unsigned one would, with
            // one instruction instead of the unsigned one's dozen.
            using SignedLanes = int32_t __attribute__((vector_size(16)));
            colour = std::bit_cast<QuadLaneBits>(__builtin_convertvector(bytes, SignedLanes)) << 24 | attributes.rgb();
        }
        QuadLanes size = gather(&AdvParticle::size);
        if (!attributes.scaleKeys().empty()) size = size * lookUp(attributes.scaleKeys());
        half = size / 2;
        aspect = gather(&AdvParticle::aspect);
        quadSinCos(gather(&AdvParticle::angle), s, c);
    }
};

/** Rows a, b, c, d of four lanes each into columns: [k] = {a[k], b[k], c[k], d[k]}. */
inline void transposeQuadLanes(QuadLaneBits a, QuadLaneBits b, QuadLaneBits c, QuadLaneBits d, QuadLaneBits (&out)[4])
{
    const QuadLaneBits ab01 = PICK_QUAD_LANES(a, b, 0, 4, 1, 5), ab23 = PICK_QUAD_LANES(a, b, 2, 6, 3, 7);
    const QuadLaneBits cd01 = PICK_QUAD_LANES(c, d, 0, 4, 1, 5), cd23 = PICK_QUAD_LANES(c, d, 2, 6, 3, 7);
    out[0] = PICK_QUAD_LANES(ab01, cd01, 0, 1, 4, 5);
    out[1] = PICK_QUAD_LANES(ab01, cd01, 2, 3, 6, 7);
    out[2] = PICK_QUAD_LANES(ab23, cd23, 0, 1, 4, 5);
    out[3] = PICK_QUAD_LANES(ab23, cd23, 2, 3, 6, 7);
}
#undef PICK_QUAD_LANES

/**
 * The quads of up to four camera-facing particles, one particle per lane: each lane does, axis by axis, the float
 * operations of the one-particle loop below (left to the tracers), so the corners are the same to the last bit. The
 * 20 floats of a particle's four vertices then come out of five 4 x 4 transposes as its five 16-byte rows.
 */
template <bool kAligned>
inline void writeFacingQuads(AdvParticle* const* ps, int count, const ParticleLanes& lanes, const ParticleQuadRun& run,
                             const Vector3& U, const Vector3& R, uint8_t* out)
{
    const AdvParticle* p[4];
    for (int k = 0; k < 4; ++k) p[k] = ps[k < count ? k : count - 1];
    const QuadLanes c = lanes.c, s = lanes.s, half = lanes.half, tall = lanes.half * lanes.aspect;
    QuadLaneBits corner[4][3];
    const float up[3] = {U.x, U.y, U.z}, right[3] = {R.x, R.y, R.z};
    constexpr float Vector3::*kAxes[3] = {&Vector3::x, &Vector3::y, &Vector3::z};
    for (int axis = 0; axis < 3; ++axis) {
        const float Vector3::*along = kAxes[axis];
        const QuadLanes H1 = (up[axis] * c + right[axis] * s) * tall;
        const QuadLanes H2 = (right[axis] * c - up[axis] * s) * half;
        const QuadLanes at{p[0]->position.*along, p[1]->position.*along, p[2]->position.*along, p[3]->position.*along};
        corner[0][axis] = std::bit_cast<QuadLaneBits>(at + H2 - H1);
        corner[1][axis] = std::bit_cast<QuadLaneBits>(at + H1 + H2);
        corner[2][axis] = std::bit_cast<QuadLaneBits>(at + H1 - H2);
        corner[3][axis] = std::bit_cast<QuadLaneBits>(at - H1 - H2);
    }
    const QuadLaneBits colour = lanes.colour;
    QuadLaneBits cell;
    for (int k = 0; k < 4; ++k) cell[k] = run.cells[run.cellIndex(p[k]->serial)] | run.blendFlag;
    QuadLaneBits rows[5][4];
    transposeQuadLanes(corner[0][0], corner[0][1], corner[0][2], colour, rows[0]);  // x0 y0 z0 colour
    transposeQuadLanes(cell, corner[1][0], corner[1][1], corner[1][2], rows[1]);    // cell x1 y1 z1
    transposeQuadLanes(colour, cell, corner[2][0], corner[2][1], rows[2]);          // colour cell x2 y2
    transposeQuadLanes(corner[2][2], colour, cell, corner[3][0], rows[3]);          // z2 colour cell x3
    transposeQuadLanes(corner[3][1], corner[3][2], colour, cell, rows[4]);          // y3 z3 colour cell
    for (int k = 0; k < count; ++k, out += 4 * kVertexBytes)
        for (int row = 0; row < 5; ++row) storeQuadRow<kAligned>(out + 16 * row, rows[row][k]);
}

/**
 * Writes the quads of particles [from, to) of one sub-system into `out`: camera-facing squares
 * on U and R, or streaks along the velocity for tracers. Colour, size and turn are worked out
 * four particles at a time.
 */
template <bool kAligned>
void writeParticleQuads(AdvParticle* const* from, AdvParticle* const* to, const ParticleQuadRun& run,
                        ParticleAttributeRun& attributes, const Vector3& dir, const Vector3& U, const Vector3& R,
                        uint8_t* out)
{
    const QuadLanes up = quadLanes(U), right = quadLanes(R);
    while (from != to) {
        const int count = int(std::min<std::ptrdiff_t>(to - from, 4));
        // The particles two groups on are asked for now: their records are cold by the time the draw comes to them.
        if (to - from > 12)
            for (int k = 8; k < 12; ++k) __builtin_prefetch(from[k]);
        const ParticleLanes lanes(from, count, attributes);
        if (!run.tracer) {
            writeFacingQuads<kAligned>(from, count, lanes, run, U, R, out);
            out += size_t(count) * 4 * kVertexBytes;
            from += count;
            continue;
        }
        for (int k = 0; k < count; ++k, out += 4 * kVertexBytes) {
            const AdvParticle& p = *from[k];
            const uint32_t cell = run.cells[run.cellIndex(p.serial)] | run.blendFlag;
            QuadLanes A1 = up, A2 = right;
            if (run.tracer) {
                Vector3 across = p.velocity.crossProduct(dir);
                across.normalize();
                A1 = quadLanes(across);
                A2 = quadLanes(p.velocity);
            }
            const float c = lanes.c[k], s = lanes.s[k], h = lanes.half[k];
            const QuadLanes H1 = (A1 * c + A2 * s) * (h * lanes.aspect[k]);
            const QuadLanes H2 = (A2 * c - A1 * s) * h;
            const QuadLanes at = quadLanes(p.position);
            const QuadLanes corners[4] = {at + H2 - H1, at + H1 + H2, at + H1 - H2, at - H1 - H2};
            storeQuad<kAligned>(out, corners, lanes.colour[k], cell);
        }
        from += count;
    }
}

}  // namespace

WorldParticleManager::WorldParticleManager(CSceneManager* scene) : ParticleManager(scene)
{
    m_cells = std::clamp(number(cvars::r_particlesTexturesNum, 8), 1, 16);
    // The draw needs F a positive multiple of 4 no larger than S, and S within 16-bit indices.
    m_size = std::clamp(number(cvars::r_particlesDiscard, 20000), 4, 65536) / 4 * 4;
    m_flush = std::clamp(number(cvars::r_particlesFlush, 2000), 4, m_size) / 4 * 4;
    if (scene) {
        setEffect(kEffectName);
        m_alternateEffect = lookUpEffect(kBumpEffectName);
    }
    RestoreDeviceObjects(scene ? scene->getDevice() : nullptr);
}

WorldParticleManager::~WorldParticleManager()
{
    destroyAllSystems();
    InvalidateDeviceObjects();
}

ParticleSystem* WorldParticleManager::createSystem(const std::string& type, const std::string& baseName, const std::string&)
{
    return createSystem(type, baseName);
}

bool WorldParticleManager::removeAllSystems(bool flag)
{
    destroyLiveSystems();
    return flag;
}

AdvParticleSystemContainer* WorldParticleManager::createSystem(const std::string& type, const std::string& name)
{
    if (type != "AdvancedSystem") return nullptr;
    std::unique_ptr<AdvParticleSystemContainer> c = createContainer(name);
    if (!c) return nullptr;
    m_live.push_back(std::move(c));
    return m_live.back().get();
}

std::unique_ptr<AdvParticleSystemContainer> WorldParticleManager::createContainer(const std::string& name)
{
    if (name.empty()) return nullptr;
    auto cached = m_cache.find(name);
    if (cached != m_cache.end() && cached->second) return std::make_unique<AdvParticleSystemContainer>(*cached->second);
    const bool debug = flag(cvars::d_particleDebug, false);
    std::unique_ptr<AdvParticleSystemContainer> made;
    try {
        made = std::make_unique<AdvParticleSystemContainer>(this, name);
    } catch (const std::exception&) {
        made.reset();
    }
    if (debug) return made;
    if (!made) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "cant load effect from file: " << name;
        OCC::LogStream::endl(log);
        m_cache[name] = nullptr;  // tried again at the next request
        return nullptr;
    }
    auto copy = std::make_unique<AdvParticleSystemContainer>(*made);
    // The prototype only serves as the source of clones: it must not hold a node of the scene.
    made->setNode(nullptr);
    m_cache[name] = std::move(made);
    return copy;
}

int WorldParticleManager::updateSystems(float dt)
{
    PROFILE_SCOPE("particles update");
    if (!flag(cvars::d_particleUpdate, true)) return 0;
    int total = 0;
    std::vector<size_t> finished;
    for (size_t i = 0; i < m_live.size(); ++i) {
        const int n = m_live[i]->update(dt, total < kEmissionLimit);
        if (n == 0) finished.push_back(i);
        total += n;
    }
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) m_live.erase(m_live.begin() + static_cast<long>(*it));
    m_total = total;
    return total;
}

void WorldParticleManager::destroyAllSystems()
{
    m_cache.clear();
    destroyLiveSystems();
}

void WorldParticleManager::destroyLiveSystems()
{
    // Batches point into the particles of the systems: drop them first.
    for (Batch& b : m_batches) b.count = 0;
    m_live.clear();
}

// --- the atlas -----------------------------------------------------------------------------------

uint32_t WorldParticleManager::slotCode(int slot) const
{
    const int column = slot % m_cells, row = slot / m_cells;
    return static_cast<uint32_t>(row * 255 / m_cells) | static_cast<uint32_t>(column * 255 / m_cells) << 8;
}

uint32_t WorldParticleManager::getTextureCell(const std::string& name)
{
    auto known = m_slots.find(name);
    if (known != m_slots.end()) return slotCode(known->second);
    if (m_usedSlots >= m_cells * m_cells) return 0;
    const int slot = m_usedSlots;
    m_slots[name] = slot;
    if (!loadOneTexture(name, slot)) return 0;
    ++m_usedSlots;
    return slotCode(slot);
}

bool WorldParticleManager::loadOneTexture(const std::string& name, int slot)
{
    const int side = kCellPixels * m_cells;
    std::vector<uint8_t> bytes;
    gfx::Image image;
    if (!CTextureContainer::readFile(name, bytes) || gfx::FAILED(gfx::decodeImage(bytes.data(), bytes.size(), image)) ||
        image.levels.empty()) {
        logError(std::string("Scene::ParticleManager::loadOneTexture") + " not find texture " + name);
        return false;
    }
    if (m_atlas.empty()) m_atlas.assign(size_t(side) * side * 4, 0);
    // The image arrives at the cell's size: each cell texel takes the source texel under its centre.
    const uint32_t w = image.info.Width, h = image.info.Height;
    const std::vector<uint8_t>& src = image.levels[0];
    const int column = slot % m_cells, row = slot / m_cells;
    for (int y = 0; y < kCellPixels; ++y) {
        const uint32_t sy = std::min<uint32_t>(h - 1, uint32_t((y + 0.5f) * h / kCellPixels));
        uint8_t* out = &m_atlas[(size_t(row * kCellPixels + y) * side + size_t(column) * kCellPixels) * 4];
        for (int x = 0; x < kCellPixels; ++x) {
            const uint32_t sx = std::min<uint32_t>(w - 1, uint32_t((x + 0.5f) * w / kCellPixels));
            std::memcpy(out + x * 4, &src[(size_t(sy) * w + sx) * 4], 4);
        }
    }
    m_atlasDirty = true;
    return true;
}

bool WorldParticleManager::uploadAtlas()
{
    if (!m_atlasDirty) return true;
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures || m_atlas.empty()) return false;
    const int side = kCellPixels * m_cells;
    if (!m_atlasTexture)
        m_atlasTexture = textures->CreateTexture(kAtlasName, side, side, 1, gfx::D3DFMT_A8R8G8B8, 0, gfx::D3DPOOL_MANAGED);
    gfx::Texture* t = m_atlasTexture ? m_atlasTexture->getD3DTexture() : nullptr;
    if (!t) return false;
    gfx::D3DLOCKED_RECT locked{};
    if (gfx::FAILED(t->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) {
        logError("Cant lock destiny texture");
        return false;
    }
    for (int y = 0; y < side; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, &m_atlas[size_t(y) * side * 4], size_t(side) * 4);
    t->UnlockRect(0);
    m_atlasDirty = false;
    return true;
}

// --- device objects ------------------------------------------------------------------------------

gfx::HRESULT WorldParticleManager::RestoreDeviceObjects(gfx::Device*)
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (!dev) return gfx::E_FAIL;
    if (!m_vertexBuffer) m_vertexBuffer = dev->createVertexBuffer(uint32_t(m_size) * kVertexBytes, true);
    if (!m_texcoordBuffer) {
        m_texcoordBuffer = dev->createVertexBuffer(uint32_t(m_size) * kTexcoordBytes, false);
        if (auto* uv = static_cast<float*>(m_texcoordBuffer ? dev->lockBuffer(m_texcoordBuffer, 0, uint32_t(m_size) * kTexcoordBytes, 0) : nullptr)) {
            const float a = 1.0f / m_cells - kInset, e = kInset;
            for (int q = 0; q < m_size / 4; ++q) {
                const float quad[8] = {a, a, a, e, e, e, e, a};
                std::memcpy(uv + q * 8, quad, sizeof quad);
            }
            dev->unlockBuffer(m_texcoordBuffer);
        }
    }
    if (!m_vertexBuffer || !m_texcoordBuffer) return gfx::E_FAIL;
    if (!m_indexBuffer) {
        m_indexBuffer = dev->createIndexBuffer(uint32_t(m_size / 4) * 12);
        if (auto* ix = static_cast<uint16_t*>(m_indexBuffer ? dev->lockBuffer(m_indexBuffer, 0, uint32_t(m_size / 4) * 12, 0) : nullptr)) {
            for (int q = 0; q < m_size / 4; ++q) {
                const uint16_t b = static_cast<uint16_t>(q * 4);
                const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
                std::memcpy(ix + q * 6, six, sizeof six);
            }
            dev->unlockBuffer(m_indexBuffer);
        }
    }
    if (!m_declaration) {
        const rend::DeclElement decl[4] = {
            {0, 0, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_POSITION, 0},
            {0, 12, gfx::D3DDECLTYPE_D3DCOLOR, 0, gfx::D3DDECLUSAGE_COLOR, 0},
            {0, 16, gfx::D3DDECLTYPE_D3DCOLOR, 0, gfx::D3DDECLUSAGE_COLOR, 1},
            {1, 0, gfx::D3DDECLTYPE_FLOAT2, 0, gfx::D3DDECLUSAGE_TEXCOORD, 0},
        };
        m_declaration = dev->createVertexDeclaration(decl, 4);
    }
    return 0;
}

gfx::HRESULT WorldParticleManager::InvalidateDeviceObjects()
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (dev) {
        if (m_vertexBuffer) dev->releaseBuffer(m_vertexBuffer);
        if (m_declaration) dev->releaseVertexDeclaration(m_declaration);
        if (m_texcoordBuffer) dev->releaseBuffer(m_texcoordBuffer);
        if (m_indexBuffer) dev->releaseBuffer(m_indexBuffer);
    }
    m_vertexBuffer = m_declaration = m_texcoordBuffer = m_indexBuffer = nullptr;
    m_writePosition = 0;
    return 0;
}

// --- drawing -------------------------------------------------------------------------------------

void WorldParticleManager::Render_cam(CBaseCamera*)
{
    // Particles are drawn only through their effect.
    throw std::logic_error("Scene::ParticleManager::Render_cam is not supported");
}

void WorldParticleManager::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("ParticleManager::Render");
    m_drawCalls = m_quads = 0;
    if (!flag(cvars::d_particleRender, true) || !effect) return;
    for (Batch& b : m_batches) b.count = 0;
    if (m_live.empty()) return;
    effect->setVector(rend::SemanticEffect::MATDIFFUSE, materialDiffuse);
    effect->setVector(rend::SemanticEffect::MATAMBIENT, materialAmbient);
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->commitChanges();
    CBaseCamera* camera = m_sceneManager ? m_sceneManager->getCamera() : nullptr;
    for (auto& system : m_live) {
        if (!system->visible) continue;
        const Vector3 centre = system->getBoundingCentre();
        if (camera && !camera->getFrustum().isSphereVisible(centre, system->getBoundingRadius())) continue;
        auto at = std::find_if(m_batches.begin(), m_batches.end(), [&](const Batch& b) { return b.drawGroup >= system->drawGroup; });
        if (at == m_batches.end() || at->drawGroup != system->drawGroup) {
            at = m_batches.insert(at, Batch{system->drawGroup, {}, 0});
            at->particles.reserve(15000);
        }
        system->collectParticles(camera, at->particles, at->count);
    }
    if (m_batches.empty()) return;
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (!dev || !m_vertexBuffer || !m_texcoordBuffer || !m_indexBuffer || !m_declaration) return;
    dev->setVertexDeclaration(m_declaration);
    dev->setStreamSource(0, m_vertexBuffer, 0, kVertexBytes);
    dev->setStreamSource(1, m_texcoordBuffer, 0, kTexcoordBytes);
    dev->setIndices(m_indexBuffer);
    if (uploadAtlas() && m_atlasTexture) effect->setModelTexture(m_atlasTexture.get());
    effect->commitChanges();
    draw(camera);
}

void* WorldParticleManager::lockChunk()
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    const uint32_t flags = m_writePosition == 0 ? rend::kLockDiscard : rend::kLockNoOverwrite;
    return dev->lockBuffer(m_vertexBuffer, uint32_t(m_writePosition) * kVertexBytes, uint32_t(m_flush) * kVertexBytes, flags);
}

void WorldParticleManager::draw(CBaseCamera* camera)
{
    PROFILE_SCOPE("particles LetsDrawWithFX_Blend");
    rend::DrawDevice* dev = rend::DrawDevice::current();
    auto* out = static_cast<uint8_t*>(lockChunk());
    if (!out) return;
    const Vector3 dir = camera ? camera->getDirection() : Vector3(0, 0, 1);
    const Vector3 up = camera ? camera->getUp() : Vector3(0, 1, 0);
    const Vector3 R = up.crossProduct(dir).normalizedCopy();
    const Vector3 U = dir.crossProduct(R).normalizedCopy();
    int q = 0;
    auto flush = [&]() -> bool {
        finishStreamedQuads();
        dev->unlockBuffer(m_vertexBuffer);
        if (q > 0) {
            dev->drawIndexedPrimitive(4 /* triangle list */, 0, uint32_t(m_writePosition), uint32_t(4 * q),
                                      uint32_t(m_writePosition / 4 * 6), uint32_t(2 * q));
            ++m_drawCalls;
            ++CSceneManager::bufferDrawCalls();
            m_quads += q;
            if (m_sceneManager) m_sceneManager->addPrimitives(2 * q);
            m_writePosition += 4 * q;
            if (m_writePosition + m_flush >= m_size) m_writePosition = 0;
        }
        q = 0;
        return true;
    };
    const int chunkQuads = m_flush / 4;
    for (Batch& batch : m_batches) {
        AdvParticle* const* next = batch.particles.data();
        AdvParticle* const* const end = next + batch.count;
        while (next != end) {
            // What a sub-system gives all its particles is read once per run of them (collection keeps them together).
            AdvSubParticleSystem& sub = *(*next)->system;
            // A sub-system collects all its live particles in one go, so its run is usually that long: only the
            // run's last particle is read here instead of each one, else the run is walked particle by particle.
            AdvParticle* const* runEnd = next + std::clamp<std::ptrdiff_t>(sub.liveCount(), 1, end - next);
            if (runEnd[-1]->system != &sub) runEnd = next + 1;
            while (runEnd != end && (*runEnd)->system == &sub) ++runEnd;
            const ParticleQuadRun run(sub);
            ParticleAttributeRun attributes(sub);
            while (next != runEnd) {
                const int n = int(std::min<std::ptrdiff_t>(runEnd - next, chunkQuads - q));
                uint8_t* at = out + size_t(4 * q) * kVertexBytes;
                if (reinterpret_cast<uintptr_t>(at) % 16 == 0)
                    writeParticleQuads<true>(next, next + n, run, attributes, dir, U, R, at);
                else
                    writeParticleQuads<false>(next, next + n, run, attributes, dir, U, R, at);
                next += n;
                q += n;
                if (q == chunkQuads) {
                    flush();
                    out = static_cast<uint8_t*>(lockChunk());
                    if (!out) return;
                }
            }
        }
    }
    flush();
}

}  // namespace Scene

void installWorldParticles() { Scene::ParticleManager::setMaker(&Scene::makeWorldManager); }
