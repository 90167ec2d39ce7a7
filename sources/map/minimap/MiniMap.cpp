/** @file MiniMap.cpp Mini-map point conversions, icon layers drawn in one call, and the camera outline. */
#include "map/minimap/MiniMap.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "gui/drawing/Material.h"
#include "map/objects/MapServices.h"
#include "platform/gfx/GfxTypes.h"
#include "render/camera/Camera.h"
#include "render/draw/ImmediateDevice.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

namespace {

// Stores and draws the icons of a mini-map, keeps an outline of the camera's view, and converts
// points between world, picture and screen. Markers become textured triangles in layers; a change
// sets m_dirty, and the next Render_cam joins the layers into one buffer and draws it in a single
// call. The outline is a separate scene object, rebuilt from the screen corners projected on a
// plane. The conversions scale by picture size and map extent, so both must be set first.
CVar* d_minimapRotateAngle =
    CVar_Register("d_minimapRotateAngle", CVAR_INT, "0", CVAR_GROUP_DEBUG, "turn the mini-map a quarter turn");

}  // namespace

// --- CBaseMap

void CBaseMap::showMiniMap()
{
    if (miniMap) miniMap->show();
}

void CBaseMap::hideMiniMap()
{
    if (miniMap) miniMap->hide();
}

void CBaseMap::toggleMiniMap()
{
    if (!miniMap) return;
    if (miniMap->isVisible())
        miniMap->hide();
    else
        miniMap->show();
}

void CBaseMap::refreshMiniMap()
{
    if (miniMap) miniMap->refreshIcons();
}

// --- CBaseMiniMap

CBaseMiniMap::CBaseMiniMap(CSceneManager* scene, CBaseMap* map) : CRenderObject(2, scene), m_map(map)
{
    // A marker takes six vertices, so each layer has room for 100 markers before it has to grow.
    for (auto& layer : m_layers) layer.reserve(600);
    if (scene) {
        m_outline = new CPolyLineScreenRenderObject(scene);
        m_outline->setOutlineColour(0xFF0000FFu);
        m_outline->setFill(false);
        m_outline->setRenderState(gfx::D3DRS_ZENABLE, 0);
        m_outline->setPosition(Vector3(0, 0, -10000));
        scene->addRenderObject(17, m_outline);
    }
}

CBaseMiniMap::~CBaseMiniMap()
{
    // Without a scene no outline was made, and the other methods test m_outline for the same
    // reason.
    if (m_outline && m_sceneManager) m_sceneManager->removeRenderObject(m_outline, true);
    m_outline = nullptr;
    InvalidateDeviceObjects();
}

void CBaseMiniMap::show()
{
    setVisible(true);
    // The outline is its own object in the scene, so it has to be shown and hidden along with the
    // mini-map.
    if (m_outline) m_outline->setVisible(true);
}

void CBaseMiniMap::hide()
{
    setVisible(false);
    if (m_outline) m_outline->setVisible(false);
}

bool CBaseMiniMap::setPicture(const std::string& name)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    m_picture = textures ? textures->GetTexture(name) : TexturePtr();
    return bool(m_picture);
}

void CBaseMiniMap::setPictureSize(int width, int height)
{
    m_pictureWidth = width;
    m_pictureHeight = height;
}

void CBaseMiniMap::setPlacement(const Vector3& placement)
{
    // The outline's points have the placement added in, so they must be worked out again when it
    // changes.
    m_placement = placement;
    updateOutline();
}

bool CBaseMiniMap::isCursorOnMiniMap(float x, float y) const
{
    return x >= 0 && y >= 0 && x <= float(m_pictureWidth) && y <= float(m_pictureHeight);
}

// The picture's y runs down while the map's z runs from 0 to negative values, hence the minus. On
// a map of 1000 by 1000 with a 200 by 200 picture, (50, 100) becomes (250, 0, -500).
Vector3 CBaseMiniMap::GetMapPointByCursorOnMiniMap(float x, float y) const
{
    if (!m_map || m_pictureWidth == 0 || m_pictureHeight == 0) return Vector3(0, 0, 0);
    return Vector3(x * m_map->getSizeX() / float(m_pictureWidth), 0.0f,
                   -(y * m_map->getSizeZ() / float(m_pictureHeight)));
}

// The reverse of GetMapPointByCursorOnMiniMap, with the world z carried along in the third
// component. The placement is not added, and without a usable map extent the point comes back
// unchanged.
Vector3 CBaseMiniMap::worldToPicture(const Vector3& w) const
{
    if (!m_map || m_map->getSizeX() == 0.0f || m_map->getSizeZ() == 0.0f) return w;
    return Vector3(w.x * float(m_pictureWidth) / m_map->getSizeX(),
                   -(w.z * float(m_pictureHeight) / m_map->getSizeZ()), w.z);
}

// Clamps to the picture, then adds the placement. At 5 world units per pixel, a width of 200 and
// placement x = 10, world x = 250 gives 60, while 1200 gives 240, is held at 200 and ends at 210.
// p.z stays in world units.
void CBaseMiniMap::worldToScreen(Vector3& p) const
{
    if (!m_map || m_pictureWidth == 0 || m_pictureHeight == 0) return;
    const float sx = m_map->getSizeX() / float(m_pictureWidth);
    const float sz = m_map->getSizeZ() / float(m_pictureHeight);
    if (sx == 0.0f || sz == 0.0f) return;
    p.x = std::clamp(p.x / sx, 0.0f, float(m_pictureWidth)) + m_placement.x;
    p.y = std::clamp(-p.z / sz, 0.0f, float(m_pictureHeight)) + m_placement.y;
}

void CBaseMiniMap::updateOutline()
{
    if (!m_outline || !m_sceneManager) return;
    CGameCamera* camera = m_sceneManager->getCamera();
    if (!camera) return;
    const bool turned = d_minimapRotateAngle->getInt() == 1;
    const float height = m_map ? float(m_map->outlineHeight) : 0.0f;
    std::vector<Vector3> points;
    // If the corners do not all meet the plane, the previous outline stays.
    if (!m_sceneManager->pickScreenCornersOnPlane(Plane(Vector3(0, 1, 0), height), points) || points.size() != 4) return;
    if (turned) {
        const CLandscape* land = CLandscape::getInstance();
        const float W = land ? float(land->heights().width()) * land->tileSize() : 0.0f;
        Vector3 c(0, 0, 0);
        for (Vector3& p : points) {
            // This turn and the one below cancel out for offsets from the centre, so the outline
            // moves but keeps its orientation. With W = 1000 a centre at x = 200, z = -300 goes to
            // x = 700, z = -200; a corner offset of (10, 20) in x and z becomes (20, -10) here and
            // (10, 20) again below.
            p = Vector3(p.z + W, p.y, -p.x);
            c = c + p * 0.25f;
        }
        // A quarter turn about the vertical through their centre: (0, 0, 1) goes to (−1, 0, 0).
        for (Vector3& p : points) {
            const Vector3 d = p - c;
            p = c + Vector3(-d.z, d.y, d.x);
        }
    }
    for (Vector3& p : points) worldToScreen(p);
    m_outlinePoints = points;
    std::vector<Vector3> loop = points;
    // Repeating the first point closes the line; m_outlinePoints keeps just the four corners.
    loop.push_back(points.front());
    m_outline->setPoints(&loop);
}

void CBaseMiniMap::update() { updateOutline(); }

size_t CBaseMiniMap::getVertexCount() const
{
    size_t n = 0;
    for (const auto& layer : m_layers) n += layer.size();
    return n;
}

bool CBaseMiniMap::addMarker(const Vector3& point, float w, float h, const std::string& materialName, int layer, bool centred)
{
    if (materialName.empty() || layer < 0 || layer >= kLayers) return false;
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance();
    gui_elements::Material* material = materials ? materials->getMaterial(materialName) : nullptr;
    gui_elements::Technique* technique = material ? material->getTechnique(0) : nullptr;
    gui_elements::Pass* pass = technique ? technique->getPass(0) : nullptr;
    gui_elements::TextureUnit* unit = pass ? pass->getTextureUnit(0) : nullptr;
    if (!unit) return false;
    const std::string& texture = unit->getFrameName(0);
    // The first marker fixes the texture for all later ones, because a single draw call can use
    // only one.
    if (m_iconTextureName.empty()) {
        m_iconTextureName = texture;
        if (CTextureContainer* textures = CTextureContainer::getInstance()) m_icons = textures->GetTexture(texture);
    } else if (texture != m_iconTextureName) {
        return false;  // all icons come from one atlas
    }
    float x = point.x, y = point.y;
    if (centred) {
        x -= w / 2;
        y -= h / 2;
    }
    // Keeps the whole icon within the picture. With origin x = 10, width 200 and w = 16, an icon
    // centred on 205 starts at 197 and is moved to 194, so it ends at 210. The left limit is
    // applied last and wins if the icon is wider than the picture.
    x = std::min(x, float(m_pictureWidth) + m_screenOrigin.x - w);
    x = std::max(x, m_screenOrigin.x);
    y = std::min(y, float(m_pictureHeight) + m_screenOrigin.y - h);
    y = std::max(y, m_screenOrigin.y);
    const float uL = unit->m_u0, vT = unit->m_v0, uR = unit->m_u1, vB = unit->m_v1;
    std::vector<ScreenVertex>& l = m_layers[layer];
    l.push_back({x, y, 1, 1, uL, vT});
    l.push_back({x + w, y, 1, 1, uR, vT});
    l.push_back({x + w, y + h, 1, 1, uR, vB});
    l.push_back({x + w, y + h, 1, 1, uR, vB});
    l.push_back({x, y + h, 1, 1, uL, vB});
    l.push_back({x, y, 1, 1, uL, vT});
    m_dirty = true;
    return true;
}

void CBaseMiniMap::clearMarkers(int layer)
{
    // Layer -1 clears all layers.
    for (int k = 0; k < kLayers; ++k)
        if (layer == -1 || layer == k) m_layers[k].clear();
    m_dirty = true;
    // Only the buffer goes: a derived mini-map's own device objects stay.
    if (getVertexCount() == 0) CBaseMiniMap::InvalidateDeviceObjects();
}

bool CBaseMiniMap::updateBuffer()
{
    PROFILE_SCOPE("CBaseMiniMap::updateBuffer");
    const size_t n = getVertexCount();
    if (n == 0) return false;
    if (!m_bufferLive || m_capacity < n) {
        m_capacity = std::max(m_capacity, n);
        m_buffer.reserve(m_capacity);
        m_bufferLive = true;
    }
    m_buffer.clear();
    // Layers are appended in ascending order and drawn without a depth test, so a higher layer
    // covers a lower one.
    for (const auto& layer : m_layers) m_buffer.insert(m_buffer.end(), layer.begin(), layer.end());
    m_dirty = false;
    return true;
}

void CBaseMiniMap::Render_cam(CBaseCamera*)
{
    PROFILE_SCOPE("CBaseMiniMap::Render_cam");
    if (!m_icons && m_iconTextureName.empty()) return;
    // Changes to the markers cost nothing until here: however many came since the last draw, the
    // buffer is filled once.
    if (m_dirty) updateBuffer();
    if (!m_bufferLive || m_buffer.empty()) return;
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!device) return;
    rend::ImmediateStateScope states(*device);
    states.renderState(gfx::D3DRS_ZENABLE, 0);
    states.renderState(gfx::D3DRS_ZWRITEENABLE, 0);
    states.renderState(gfx::D3DRS_ALPHATESTENABLE, 1);
    states.renderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    states.renderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    states.renderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    // The overlay's winding does not carry over from the original's y-down screen: no culling.
    states.renderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    states.renderState(gfx::D3DRS_FOGENABLE, 0);
    // Colour and alpha come from the texture alone, as the vertices carry no colour.
    states.stageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
    states.stageState(0, gfx::D3DTSS_COLORARG1, gfx::D3DTA_TEXTURE);
    states.stageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG1);
    states.stageState(0, gfx::D3DTSS_ALPHAARG1, gfx::D3DTA_TEXTURE);
    states.samplerState(0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP);
    // In Direct3D 9 the value after ADDRESSU is ADDRESSV, so this clamps the other texture axis.
    states.samplerState(0, gfx::D3DSAMP_ADDRESSU + 1, gfx::D3DTADDRESS_CLAMP);
    device->setTexture(0, m_icons);
    const uint32_t fvf = device->getFVF();
    device->setFVF(kFvf);
    // Two triangles per marker: 12 vertices from two markers make 4 triangles.
    device->drawPrimitiveUP(gfx::D3DPT_TRIANGLELIST, uint32_t(m_buffer.size() / 3), m_buffer.data(), sizeof(ScreenVertex));
    ++CSceneManager::immediateDrawCalls();
    ++m_drawCalls;
    device->setFVF(fvf);
}

// Only reserves room and sets m_dirty; the vertices are copied from the layers at the next draw.
gfx::HRESULT CBaseMiniMap::RestoreDeviceObjects(gfx::Device*)
{
    const size_t n = getVertexCount();
    if (n == 0) return 0;
    m_capacity = std::max(m_capacity, n);
    m_buffer.reserve(m_capacity);
    m_bufferLive = true;
    m_dirty = true;
    return 0;
}

// The markers in m_layers survive, so the buffer can be built again from them.
gfx::HRESULT CBaseMiniMap::InvalidateDeviceObjects()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_bufferLive = false;
    m_dirty = true;
    return 0;
}
