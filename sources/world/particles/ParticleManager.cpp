/** @file ParticleManager.cpp Effects by name, the game-step update, the texture atlas and the batched quad draw. */
#include "world/particles/ParticleManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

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
#include "world/particles/ParticleQuads.h"

namespace Scene {

namespace {

// Turns the live particle effects into textured quads: effects are created or cloned by name,
// stepped once per game step and drawn from one shared atlas. Requests go through createContainer
// into m_live, which updateSystems steps and prunes. Render sorts the visible systems' particles
// into batches, sends changed atlas pixels to the device, and draw streams the quads through a
// ring of vertex chunks. Loading a texture touches only the pixels in memory, so it needs no
// device until the next Render. The device buffers come from RestoreDeviceObjects, and Render
// draws nothing until all of them exist.
constexpr uint32_t kVertexBytes = kParticleQuadBytes / 4, kTexcoordBytes = 8;
constexpr float kInset = 0.0035f;

// The console variables are pointers that may be null; these two helpers then give the fallback,
// so the manager works with its defaults.
bool flag(CVar* v, bool fallback) { return v ? v->getBool() : fallback; }
int number(CVar* v, int fallback) { return v ? v->getInt() : fallback; }

void logError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

ParticleManager* makeWorldManager(CSceneManager* scene) { return new WorldParticleManager(scene); }

}  // namespace

WorldParticleManager::WorldParticleManager(CSceneManager* scene) : ParticleManager(scene)
{
    // At most 16 cells of 128 pixels keep the atlas side within 2048, and at least 1 keeps the
    // divisions by m_cells valid.
    m_cells = std::clamp(number(cvars::r_particlesTexturesNum, 8), 1, 16);
    // The draw needs F a positive multiple of 4 no larger than S, and S within 16-bit indices.
    m_size = std::clamp(number(cvars::r_particlesDiscard, 20000), 4, 65536) / 4 * 4;
    // Clamped against the already rounded m_size, so a chunk always fits the buffer. The fallbacks
    // give chunks of 2000 vertices, or 500 quads, in a buffer of 20000.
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

// The container stays owned by m_live. The returned pointer is good only until updateSystems finds
// the system finished or the live systems are destroyed, so a caller must not delete it or keep it
// beyond that.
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
    // A null entry marks an earlier failure and falls through to another load; only a real
    // prototype is cloned.
    if (cached != m_cache.end() && cached->second) return std::make_unique<AdvParticleSystemContainer>(*cached->second);
    const bool debug = flag(cvars::d_particleDebug, false);
    std::unique_ptr<AdvParticleSystemContainer> made;
    try {
        made = std::make_unique<AdvParticleSystemContainer>(this, name);
    } catch (const std::exception&) {
        made.reset();
    }
    // In debug mode a new container is handed out without being cached, so the script is run again
    // at each request and edits to it show. A prototype cached earlier still wins, as the lookup
    // above comes first.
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
        // The limit is tested before each system, not inside it: a system that starts at 99999 may
        // still emit and carry the total past 100000, and the systems after it are then updated
        // without emission.
        const int n = m_live[i]->update(dt, total < kEmissionLimit);
        if (n == 0) finished.push_back(i);
        total += n;
    }
    // Erased from the back so that the remaining indices stay right: with 1 and 3 finished,
    // removing 3 first leaves 1 where it was.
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
    // The row goes into the low byte and the column into the next, each as a fraction of 255
    // rounded down. With 8 cells a side, slot 10 is row 1, column 2: 31 and 63, giving 0x3F1F. The
    // largest value, 15 * 255 / 16 = 239, still fits its byte.
    return static_cast<uint32_t>(row * 255 / m_cells) | static_cast<uint32_t>(column * 255 / m_cells) << 8;
}

uint32_t WorldParticleManager::getTextureCell(const std::string& name)
{
    auto known = m_slots.find(name);
    if (known != m_slots.end()) return slotCode(known->second);
    // A full atlas, 64 textures at 8 cells a side, answers 0, which is also the code of slot 0.
    // The name is not recorded.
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
        // For a source 256 high, rows 0, 1 and 127 read source rows 1, 3 and 255; for one 64 high,
        // row 127 reads 63. The min keeps the index inside the image.
        const uint32_t sy = std::min<uint32_t>(h - 1, uint32_t((y + 0.5f) * h / kCellPixels));
        // First byte of this cell's row within the whole atlas. For slot 10 at 8 cells a side, y =
        // 0 starts at texel 128 * 1024 + 256.
        uint8_t* out = &m_atlas[(size_t(row * kCellPixels + y) * side + size_t(column) * kCellPixels) * 4];
        for (int x = 0; x < kCellPixels; ++x) {
            const uint32_t sx = std::min<uint32_t>(w - 1, uint32_t((x + 0.5f) * w / kCellPixels));
            std::memcpy(out + x * 4, &src[(size_t(sy) * w + sx) * 4], 4);
        }
    }
    // Only marks the pixels as changed; the next Render uploads them, so several textures loaded
    // between two frames cost one upload.
    m_atlasDirty = true;
    return true;
}

bool WorldParticleManager::uploadAtlas()
{
    // True means nothing is left to send, which also holds before any texture was loaded. Render
    // therefore tests m_atlasTexture as well. Each failure below leaves the dirty flag set, so the
    // upload is tried again at the next draw.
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
    // Copied row by row because the locked rows may be further apart than side * 4 bytes.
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
    // Each object is made only when missing, so a repeated call fills in what an earlier one could
    // not create and leaves the rest alone.
    if (!m_vertexBuffer) m_vertexBuffer = dev->createVertexBuffer(uint32_t(m_size) * kVertexBytes, true);
    if (!m_texcoordBuffer) {
        m_texcoordBuffer = dev->createVertexBuffer(uint32_t(m_size) * kTexcoordBytes, false);
        if (auto* uv = static_cast<float*>(m_texcoordBuffer ? dev->lockBuffer(m_texcoordBuffer, 0, uint32_t(m_size) * kTexcoordBytes, 0) : nullptr)) {
            // Coordinates run within a single cell and are the same for every quad, so this stream
            // is written once; the cell itself travels in each vertex's second colour. With 8
            // cells a side they span 0.0035 to 0.1215.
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
                // Two triangles per quad sharing the diagonal 0-2: quad 1 gets 4, 5, 6 and 4, 6,
                // 7. The corner order must match the texture coordinates above and the order the
                // quad writer stores.
                const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
                std::memcpy(ix + q * 6, six, sizeof six);
            }
            dev->unlockBuffer(m_indexBuffer);
        }
    }
    if (!m_declaration) {
        // Offsets 0, 12 and 16 must agree with the 20-byte vertices the quad writer stores; stream
        // 1 holds just the texture coordinates.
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
    // A newly created buffer must be filled from its start, where lockChunk asks for a discarding
    // lock.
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
    // Batches outlive the frame to keep their allocated memory; only the count is reset, so count
    // and not the vector's size tells how many pointers are valid.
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
        // Keeps the list in ascending draw group, which is the drawing order: with groups 0 and 5
        // present, group 3 stops at 5 and is inserted before it.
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
    // Discarding at position 0 gives fresh memory while the device may still read the old
    // contents. The other chunks promise not to touch vertices already submitted, which holds
    // because the position only moves forward until it wraps.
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
    // The up axis is rebuilt from the direction and R, so the three are perpendicular even when
    // the camera's up is not. Without a camera this gives the plain z, y and x axes.
    const ParticleQuadView view{dir, dir.crossProduct(R).normalizedCopy(), R};
    int q = 0;
    auto flush = [&]() -> bool {
        // Must come before the unlock: the vertices may have been streamed past the caches, and
        // the fence completes those stores before the device is given the buffer.
        finishParticleQuads();
        dev->unlockBuffer(m_vertexBuffer);
        if (q > 0) {
            // At position 2000 with 300 quads, this draws vertices 2000 to 3199 from index 3000 as
            // 600 triangles. The start index is exact because the position is always a multiple of
            // 4.
            dev->drawIndexedPrimitive(4 /* triangle list */, 0, uint32_t(m_writePosition), uint32_t(4 * q),
                                      uint32_t(m_writePosition / 4 * 6), uint32_t(2 * q));
            ++m_drawCalls;
            ++CSceneManager::bufferDrawCalls();
            m_quads += q;
            if (m_sceneManager) m_sceneManager->addPrimitives(2 * q);
            m_writePosition += 4 * q;
            // Wraps unless a whole further chunk ends before the buffer does, since lockChunk
            // always locks m_flush vertices. With 2000 and 20000, position 17996 goes on and 18000
            // returns to 0.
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
                // Limited by both the run and the room left in the chunk: 1200 particles from an
                // empty 500-quad chunk go out as 500, 500 and 200. The last 200 stay pending, so
                // one draw call can hold several runs and even several draw groups.
                const int n = int(std::min<std::ptrdiff_t>(runEnd - next, chunkQuads - q));
                writeParticleQuads(next, next + n, run, attributes, view, out + size_t(q) * kParticleQuadBytes);
                next += n;
                q += n;
                if (q == chunkQuads) {
                    flush();
                    out = static_cast<uint8_t*>(lockChunk());
                    // flush has already unlocked the previous chunk, so leaving here holds no
                    // lock; the particles not yet written are skipped for this frame.
                    if (!out) return;
                }
            }
        }
    }
    // Draws the partly filled last chunk. It is needed even with no quads pending, since a chunk
    // is still locked and has to be unlocked.
    flush();
}

}  // namespace Scene

void installWorldParticles() { Scene::ParticleManager::setMaker(&Scene::makeWorldManager); }
