/** @file LandscapePathRO.cpp The path-map overlay: its shared grid, the cell colours and the plain draw. */
#include "render/objects/LandscapePathRO.h"

#include "core/diag/Profiler.h"
#include "render/camera/Camera.h"
#include "render/device/DefaultStates.h"
#include "render/draw/ImmediateDevice.h"
#include "render/scene/SceneManager.h"

namespace {

// One grid for every overlay: the editor shows one map at a time, and a static buffer costs no allocation.
struct PathOverlayShared {
    // At 16 bytes each, the 200,000 vertices take 3,200,000 bytes of static storage.
    LandscapePathRO::PathVertex vertices[LandscapePathRO::kMaxVertices];
    int count = 0;
    Vector3 lastEye{0.0f, 0.0f, 0.0f};
    // Makes the next draw rebuild even when the eye equals lastEye, as it would for a camera at
    // the origin after resetSharedGrid.
    bool forceRebuild = false;
    uint32_t layerBits = 0;
    bool blending = false;
};

PathOverlayShared& pathOverlay()
{
    static PathOverlayShared shared;
    return shared;
}

}  // namespace

LandscapePathRO::LandscapePathRO(CSceneManager* sceneManager, const Scene::PathOverlayTerrain* terrain,
                                 const Scene::PathOverlayCells* cells)
    : CRenderObject(kKind, sceneManager), m_terrain(terrain), m_cells(cells)
{
}

LandscapePathRO::~LandscapePathRO() = default;

uint32_t LandscapePathRO::getLayerBits() { return pathOverlay().layerBits; }
void LandscapePathRO::setLayerBits(uint32_t bits) { pathOverlay().layerBits = bits & 7u; }

void LandscapePathRO::toggleLayerBits(uint32_t bits)
{
    // With bits 0 and 1 shown, toggling 1 leaves 2 (layer 0 off), while toggling 6 from there
    // gives 6, because layer 2 was not yet set. Toggling 0 changes nothing, and the final mask
    // drops bits above the three layers.
    uint32_t& current = pathOverlay().layerBits;
    current = (current & bits) == bits ? current & ~bits : current | bits;
    current &= 7u;
}

void LandscapePathRO::setBlending(bool on) { pathOverlay().blending = on; }
bool LandscapePathRO::getBlending() { return pathOverlay().blending; }
const LandscapePathRO::PathVertex* LandscapePathRO::getVertices() { return pathOverlay().vertices; }
int LandscapePathRO::getVertexCount() { return pathOverlay().count; }

void LandscapePathRO::resetSharedGrid()
{
    PathOverlayShared& shared = pathOverlay();
    shared.count = 0;
    shared.lastEye = Vector3(0.0f, 0.0f, 0.0f);
    shared.forceRebuild = true;
}

uint32_t LandscapePathRO::cellColour(const Scene::PathMapCell* cell, uint32_t layerBits)
{
    if (!cell) return kNoCellColour;
    // Base 3 gives 60, hence 0xAA00003C. The value stays within the blue byte up to base 12 (240).
    uint32_t colour = kNoCellColour | (cell->base * 20u);
    for (int k = 0; k < 3; ++k) {
        if (!(layerBits & (1u << k))) continue;
        const uint32_t v = cell->layers[k];
        // Layers are combined by OR, so a colour part set by one layer is never darkened by
        // another and the order of layers does not matter. A layer value 0x10 over base 3 adds
        // 0x20 to the blue, which 0x3C already contains, and then full red: 0xAAFF003C.
        colour |= v * 2u;
        if (v & (0x300u | 0xF0u)) colour |= 0xFF0000u;
        if (v & 0xF0000000u) colour |= 0xFF00u;
        // 0x1000 alone gives red 0xEE; 0x2000 or 0x4000 raises it to 0xFF through the next test.
        if (v & 0x7000u) colour |= 0xEE0000u;
        if (v & 0x6000u) colour |= 0xFF0000u;
    }
    return colour;
}

int LandscapePathRO::rebuild(const CBaseCamera& camera)
{
    PathOverlayShared& shared = pathOverlay();
    shared.count = 0;
    // The eye and the flag are recorded before the terrain test, so an overlay without terrain
    // also counts as built for this eye, with an empty grid.
    shared.lastEye = camera.getPosition();
    shared.forceRebuild = false;
    if (!m_terrain) return 0;

    const float cell = m_terrain->getCellSize();
    // With 32 cells of 16 units a patch is 512 units wide and each of its 16 quads 32 units.
    const float width = static_cast<float>(m_terrain->getPatchCellsX()) * cell;
    const float depth = static_cast<float>(m_terrain->getPatchCellsZ()) * cell;
    const float quadWidth = width / kQuadsPerSide, quadDepth = depth / kQuadsPerSide;
    const Frustum& frustum = camera.getFrustum();
    const uint32_t bits = shared.layerBits;
    PathVertex* out = shared.vertices;
    int& count = shared.count;

    const int patches = m_terrain->getPatchCount();
    for (int p = 0; p < patches; ++p) {
        int column = 0, row = 0;
        Frustum::Box box{};
        // Only the box is replaced here; column and row stay as getPatch left them, or 0.
        if (!m_terrain->getPatch(p, column, row, box)) box = m_terrain->getDefaultPatchBox();
        if (!frustum.isBoxVisible(box)) continue;
        const float startX = static_cast<float>(column) * width, startZ = static_cast<float>(row) * depth;
        for (int j = 0; j < kQuadsPerSide; ++j) {
            for (int i = 0; i < kQuadsPerSide; ++i) {
                // Quads are written only while the count after them stays below the limit; the rest are skipped.
                if (count + 6 >= kMaxVertices) return count;
                const float x0 = startX + static_cast<float>(i) * quadWidth, x1 = x0 + quadWidth;
                const float z0 = startZ + static_cast<float>(j) * quadDepth, z1 = z0 + quadDepth;
                const float h00 = m_terrain->getHeight(x0, z0), h10 = m_terrain->getHeight(x1, z0);
                const float h11 = m_terrain->getHeight(x1, z1), h01 = m_terrain->getHeight(x0, z1);
                // A thirty-second of the patch is half a quad, so the lookup point is the quad's
                // centre in x and z. Its height is that of the first corner, and z is negated
                // because the path map is asked in world space.
                const Scene::PathMapCell* cell =
                    m_cells ? m_cells->getCell(Vector3(x0 + width / 32.0f, h00, -(z0 + depth / 32.0f))) : nullptr;
                const uint32_t c = cellColour(cell, bits);
                // Two triangles share the diagonal from (x0, z0) to (x1, z1). All six vertices
                // carry the same colour, so a quad is flat coloured with no blend towards its
                // neighbours.
                out[count++] = {x0, h00, -z0, c};
                out[count++] = {x1, h10, -z0, c};
                out[count++] = {x1, h11, -z1, c};
                out[count++] = {x0, h00, -z0, c};
                out[count++] = {x1, h11, -z1, c};
                out[count++] = {x0, h01, -z1, c};
            }
        }
    }
    return count;
}

void LandscapePathRO::Render_cam(CBaseCamera* camera)
{
    PROFILE_SCOPE("LandscapePathRO::Render");
    PathOverlayShared& shared = pathOverlay();
    if (!(shared.layerBits & 7u) || !camera) return;
    const Vector3& eye = camera->getPosition();
    // The eye is compared exactly, so the smallest move rebuilds the grid. This happens before the
    // device test, so the grid can be refreshed even when nothing is drawn.
    if (shared.forceRebuild || eye.x != shared.lastEye.x || eye.y != shared.lastEye.y || eye.z != shared.lastEye.z)
        rebuild(*camera);

    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!device) return;
    RestoreDefaultStates();
    {
        using namespace gfx;
        rend::ImmediateStateScope states(*device);
        states.renderState(D3DRS_ZENABLE, 0);
        states.renderState(D3DRS_ZWRITEENABLE, 0);
        states.renderState(D3DRS_ALPHATESTENABLE, 0);
        // The two blend factors below matter only while this is on; the colour's alpha of 0xAA
        // (170 of 255) then covers about two thirds of the terrain.
        states.renderState(D3DRS_ALPHABLENDENABLE, shared.blending ? 1u : 0u);
        states.renderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        states.renderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        states.renderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The vertices are already in world space.
        device->setWorldTransform(D3DMATRIX::identity());
        device->setTexture(0, TexturePtr());
        // The vertex format is saved and put back by hand, apart from the render states, which the
        // scope object handles.
        const uint32_t previousFVF = device->getFVF();
        device->setFVF(kFVF);
        int draws = 0;
        // Only whole patches are drawn. A grid that reached the limit holds 199,998 vertices: 130
        // patches use 199,680 of them, and the last 318, a patch cut short, are left out.
        for (int first = 0; first + kPatchVertices <= shared.count; first += kPatchVertices)
            if (device->drawPrimitiveUP(D3DPT_TRIANGLELIST, kPatchVertices / 3, shared.vertices + first, sizeof(PathVertex)))
                ++draws;
        device->setFVF(previousFVF);
        CSceneManager::immediateDrawCalls() += draws;
    }
}
