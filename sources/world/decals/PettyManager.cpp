/** @file PettyManager.cpp Spawning, flying, landing, fading and drawing the ambient sprites. */
#include "world/decals/PettyManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "core/maths/RandomTable.h"
#include "render/draw/DrawDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"

namespace {

// Simulates small textured quads that fly about, land on the terrain, settle flat, fade out and
// are removed. Spawning gives a sprite its random motion and its cell of the shared atlas; Update
// then moves it through those stages, and Render writes the sprites into one dynamic vertex buffer
// in batches. The landed flag separates flight from settling, and the alpha byte of the colour
// serves both as the fade and as the sign that a sprite can go. Random values come from the shared
// table, so the order of the draws shapes the result.
float r() { return RandomTable::nextFloat(); }

/// A random direction from two draws (a, b).
Vector3 randomDirection()
{
    // The angles are 10a and 10b radians. The result has unit length for any a and b, so callers
    // can scale it directly to a speed or an acceleration.
    const float a = r(), b = r();
    return {std::cos(10 * a) * std::cos(10 * b), std::sin(10 * a), std::cos(10 * a) * std::sin(10 * b)};
}

void logError(const char* text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace

CPettyManager::CPettyManager(const CLandscape* map, CSceneManager* scene, const std::string& texture, int cellWidth, int cellHeight)
    : CRenderObject(kKind, scene), m_map(map), m_cellWidth(cellWidth), m_cellHeight(cellHeight)
{
    if (scene) {
        setEffect("PettyRenderObject");
        setShadowEffect("ShadowMap");
    }
    setUseEffect(true);
    CTextureContainer* textures = CTextureContainer::getInstance();
    m_atlas = textures ? textures->GetTexture(texture) : TexturePtr();
    // Either failure leaves the atlas null, which turns later spawns into no-ops while the object
    // itself stays usable.
    if (!m_atlas || !m_atlas->getWidth()) {
        logError("CPettyManager::CPettyManager() Error: There is no texture!!!");
        m_atlas = TexturePtr();
    } else if (cellWidth <= 0 || cellHeight <= 0) {
        logError("CPettyManager::CPettyManager() Error: wrong dh or dw!!!");
        m_atlas = TexturePtr();
    } else {
        m_textureWidth = m_atlas->getWidth();
        m_textureHeight = m_atlas->getHeight();
        // Whole cells are counted: a texture 256 wide with cells of 32 has 8 columns, and a
        // leftover strip at the edge is ignored.
        m_columns = m_textureWidth / cellWidth;
        m_rows = m_textureHeight / cellHeight;
    }
    RestoreDeviceObjects(nullptr);
}

CPettyManager::~CPettyManager() { InvalidateDeviceObjects(); }

gfx::HRESULT CPettyManager::RestoreDeviceObjects(gfx::Device*)
{
    return restoreDecalStream(m_vertexBuffer, m_declaration, kBufferVertices * kDecalVertexStride);
}

gfx::HRESULT CPettyManager::InvalidateDeviceObjects()
{
    releaseDecalStream(m_vertexBuffer, m_declaration, m_writePosition);
    return 0;
}

void CPettyManager::setSizeRange(float minW, float minH, float maxW, float maxH)
{
    m_minSize[0] = minW, m_minSize[1] = minH, m_maxSize[0] = maxW, m_maxSize[1] = maxH;
}

void CPettyManager::spawnAt(const Vector3& point, const std::vector<int>& frames)
{
    for (int frame : frames) {
        // Named draws fix their order, which function arguments would not. The box is centred on
        // the point: for a side of 4, a draw of 0 gives -2 and a draw of 0.5 gives 0.
        const float r1 = r(), r2 = r(), r3 = r();
        spawn(point + Vector3((r1 - 0.5f) * m_box.x, (r2 - 0.5f) * m_box.y, (r3 - 0.5f) * m_box.z), frame);
    }
}

void CPettyManager::spawn(const Vector3& point, int frame)
{
    // Without an atlas there is nothing to cut sprites from.
    if (!m_atlas || m_sprites.size() > kMaxSprites) return;
    auto s = std::make_unique<PettySprite>();
    s->position = point;
    const Vector3 dir = randomDirection();
    s->velocity = dir * (m_speed[0] + r() * (m_speed[1] - m_speed[0]));
    // One draw scales width and height together: from 1 x 2 to 3 x 6, a draw of 0.5 gives 2 x 4.
    // It also sets the starting turn below, where h is half the angle, as a quaternion needs.
    const float size = r();
    s->width = m_minSize[0] + size * (m_maxSize[0] - m_minSize[0]);
    s->height = m_minSize[1] + size * (m_maxSize[1] - m_minSize[1]);
    const Vector3 axis = randomDirection();
    const float h = (size - 0.5f) * 10 * 0.5f;
    s->orientation = Quaternion(axis.x * std::sin(h), axis.y * std::sin(h), axis.z * std::sin(h), std::cos(h));
    s->orientation.normalize();
    for (int i = 0; i < m_phaseCount; ++i) {
        PettySprite::Phase p;
        const Vector3 a = randomDirection();
        p.acceleration = a * (m_accel[0] + r() * (m_accel[1] - m_accel[0]));
        const Vector3 w = randomDirection();
        p.angularAcceleration = w * (m_angular[0] + r() * (m_angular[1] - m_angular[0]));
        p.duration = m_duration[0] + r() * (m_duration[1] - m_duration[0]);
        s->phases.push_back(p);
    }
    if (m_columns > 0) {
        // Frames count along the rows of the atlas: with 8 columns, frame 10 is column 2 of row 1.
        // In a texture 256 wide with cells of 32, its u runs from 0.25 to 0.375.
        const int column = frame % m_columns, row = frame / m_columns;
        s->uL = float(column * m_cellWidth) / float(m_textureWidth);
        s->vT = float(row * m_cellHeight) / float(m_textureHeight);
        s->uR = float((column + 1) * m_cellWidth) / float(m_textureWidth);
        s->vB = float((row + 1) * m_cellHeight) / float(m_textureHeight);
    }
    m_sprites.push_back(std::move(s));
}

void CPettyManager::Update(float dt)
{
    PROFILE_SCOPE("CPettyManager::Update");
    for (size_t i = 0; i < m_sprites.size();) {
        PettySprite& s = *m_sprites[i];
        if (s.landed) {
            if ((s.colour >> 24) == 0) {
                // The last sprite fills the gap, so order is not kept. The index stays, because
                // the moved sprite still needs its update.
                m_sprites[i] = std::move(m_sprites.back());
                m_sprites.pop_back();
                continue;
            }
            if (s.settleTime > 0) {
                // Repeats the small turn chosen at landing until the settle time has run out;
                // fading starts after that.
                s.orientation = s.settleRotation * s.orientation;
                s.orientation.normalize();
                s.settleTime -= dt;
            } else {
                // Takes one step off the alpha byte per update, whatever dt is, so an alpha of 255
                // lasts 255 updates. The test for zero above keeps the subtraction from wrapping.
                s.colour -= 0x01000000u;
            }
            ++i;
            continue;
        }
        // A sprite without phases does not move at all, as gravity and drag are applied in here
        // too.
        if (!s.phases.empty()) {
            // The phases repeat in a cycle. The counter may stand one past the end after the last
            // phase, so it is wrapped before it is used as an index.
            if (s.phase >= int(s.phases.size())) s.phase = 0;
            const PettySprite::Phase& p = s.phases[size_t(s.phase)];
            if (s.phaseTime >= p.duration) {
                s.phaseTime = 0;
                ++s.phase;
            } else {
                s.phaseTime += dt;
            }
            s.position += s.velocity * dt;
            // Adds half the angular velocity times the orientation, the usual quaternion step. The
            // sum drifts from unit length, hence the normalize.
            const Vector3 w = s.angularVelocity * (dt / 2);
            const Quaternion spin = Quaternion(w.x, w.y, w.z, 0) * s.orientation;
            s.orientation = Quaternion(s.orientation.x + spin.x, s.orientation.y + spin.y, s.orientation.z + spin.z,
                                       s.orientation.w + spin.w);
            s.orientation.normalize();
            s.velocity += p.acceleration * dt;
            // Gravity is added to y, so a negative value pulls down. Drag then removes a share of
            // the speed: 0.5 with a dt of 0.1 takes 5 percent.
            s.velocity.y += dt * m_gravity;
            s.velocity -= s.velocity * (dt * m_drag);
            s.angularVelocity += p.angularAcceleration * dt;
            s.angularVelocity -= s.angularVelocity * (dt * m_angularDrag);
        }
        // Without a map nothing lands, and so nothing fades or is removed.
        if (m_map) {
            const float H = m_map->GetHeight(s.position);
            if (H > s.position.y) {
                const Vector3 N = m_map->GetCellNormal(s.position).normalizedCopy();
                // Rests the sprite one unit off the surface along the cell's normal.
                s.position.x += N.x, s.position.y = H + N.y, s.position.z += N.z;
                const Vector3 u = s.orientation.rotate(Vector3(0, 1, 0));
                const Vector3 axis = u.crossProduct(N).normalizedCopy();
                // Rounding can push the product of two unit vectors just past 1, where acos would
                // give NaN.
                const float P = std::clamp(u.dotProduct(N), -1.0f, 1.0f);
                float angle = std::acos(P);
                // Settling turns at 6 radians a second, so an angle of 1.2 takes 0.2 seconds. A dt
                // of zero gives no turn, and the settle time is then 0 rather than a division by
                // zero.
                float R = 6 * dt;
                if (P < 0) {
                    // Upside down: it settles on its other face, the nearer one.
                    R = -R;
                    angle = 3.14159265f - angle;
                }
                s.settleTime = R != 0 ? dt * std::fabs(angle / R) : 0;
                s.settleRotation = MakeQuaternionFromAngleAxis(R, axis);
                s.landed = true;
            }
        }
        ++i;
    }
}

void CPettyManager::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("CPettyManager::Render");
    m_drawCalls = 0;
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (m_sprites.empty() || !effect || !dev || !m_vertexBuffer || !m_declaration) return;
    dev->setVertexDeclaration(m_declaration);
    dev->setStreamSource(0, m_vertexBuffer, 0, kDecalVertexStride);
    // The vertices are written in world space, so the world matrix is the identity.
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->setModelTexture(m_atlas.get());
    effect->commitChanges();
    auto lock = [&]() {
        // At the start of the buffer the old contents are discarded; further on, the lock promises
        // not to touch vertices that earlier draws may still be reading.
        const uint32_t flags = m_writePosition ? rend::kLockNoOverwrite : rend::kLockDiscard;
        return static_cast<DecalVertex*>(dev->lockBuffer(m_vertexBuffer, uint32_t(m_writePosition) * kDecalVertexStride, kBatchVertices * kDecalVertexStride, flags));
    };
    DecalVertex* out = lock();
    if (!out) return;
    int count = 0;
    auto flush = [&]() {
        // The buffer must be unlocked before it is drawn from, and also when no vertices were
        // written.
        dev->unlockBuffer(m_vertexBuffer);
        if (count) {
            dev->drawPrimitive(4, uint32_t(m_writePosition), uint32_t(count / 3));
            ++m_drawCalls;
            ++CSceneManager::bufferDrawCalls();
            if (m_sceneManager) m_sceneManager->addPrimitives(count / 3);
            m_writePosition += count;
            // A lock covers a full batch, so writing starts again at 0 when another would not fit.
            if (m_writePosition + kBatchVertices >= kBufferVertices) m_writePosition = 0;
        }
        count = 0;
    };
    for (const auto& sprite : m_sprites) {
        const PettySprite& s = *sprite;
        // R and F reach from the centre to the edges, so the quad measures twice the width by
        // twice the height.
        const Vector3 R = s.orientation.rotate(Vector3(s.width, 0, 0));
        const Vector3 F = s.orientation.rotate(Vector3(0, 0, s.height));
        const Vector3 N = s.orientation.rotate(Vector3(0, 1, 0));
        const Vector3& P = s.position;
        const struct {
            Vector3 p;
            float u, v;
        } corners[6] = {{P + F - R, s.uL, s.vT}, {P - F - R, s.uL, s.vB}, {P - F + R, s.uR, s.vB},
                        {P + F + R, s.uR, s.vT}, {P + F - R, s.uL, s.vT}, {P - F + R, s.uR, s.vB}};
        for (const auto& c : corners) {
            DecalVertex& v = out[count++];
            v.position = c.p;
            v.normal = N;
            v.colour = s.colour;
            v.u = c.u;
            v.v = c.v;
        }
        // Sprites add six vertices at a time, so the batch size must be a multiple of six for this
        // test to be met.
        if (count == kBatchVertices) {
            flush();
            // After a failed lock there is nothing to unlock, and the remaining sprites are left
            // out of this draw.
            if (!(out = lock())) return;
        }
    }
    flush();
}
