/** @file InterfaceAll.cpp The interface repaint: queueing, sorting, material states, quads and texts. */
#include "app/ui/InterfaceAll.h"

#include <algorithm>
#include <cmath>

#include "app/ui/GuiDevice.h"
#include "app/ui/TextDrawing.h"
#include "core/diag/LogStream.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/OverlayManager.h"
#include "render/device/Texture.h"
#include "render/scene/SceneManager.h"

using gui_elements::GuiRenderOp;

namespace {

constexpr gfx::HRESULT kDriverInternalError = static_cast<gfx::HRESULT>(0x88760827u);
constexpr const char* kWhere = "CInterfaceAll::RepaintWindows";

// One list for the whole program, reused between passes so its storage is not allocated each
// frame. It holds bare pointers: the records belong to others and must outlive the drawing and any
// use of lastRenderList().
std::vector<const GuiRenderOp*>& renderList()
{
    static std::vector<const GuiRenderOp*> list = [] {
        std::vector<const GuiRenderOp*> l;
        l.reserve(256);
        return l;
    }();
    return list;
}

// The parts join into one line, for example "failed Present in CInterfaceAll::RepaintWindows:
// devicelost".
void logFailure(const char* what, const char* detail = "")
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << what << kWhere << detail;
    OCC::LogStream::endl(log);
}

// Maps 0..1 to a byte with rounding: 0.5 gives 127.5 and so 128, 1.0 gives 255.
uint32_t channel(float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)) & 0xFFu; }

/// Keeps the texture-size reduction off while the interface may load textures.
struct FullSizeTextures {
    // Initialised before the constructor's body runs, so these hold the old settings by the time
    // it overwrites them with 1.
    int32_t divisor = TextureSizeDivisor, minimum = TextureMinimumSize;
    FullSizeTextures() { TextureSizeDivisor = TextureMinimumSize = 1; }
    ~FullSizeTextures()
    {
        TextureSizeDivisor = divisor;
        TextureMinimumSize = minimum;
    }
};

}  // namespace

CInterfaceAll::~CInterfaceAll() { renderList().clear(); }

const std::vector<const GuiRenderOp*>& CInterfaceAll::lastRenderList() const { return renderList(); }

// Queues records, sorts them, draws them through a state cache and, without a scene manager, wraps
// this in its own frame. A given overlay takes precedence over cursorOnly.
void CInterfaceAll::RepaintWindows(CSceneManager* sceneManager, bool cursorOnly, gui_elements::Overlay* overlay)
{
    // Declared first so that it covers the texture look-ups while drawing; its destructor puts the
    // settings back on each early return as well.
    FullSizeTextures fullSize;
    auto& list = renderList();
    // Emptied before the first return, so a pass that cannot draw leaves no stale pointers behind.
    list.clear();
    m_materialLookups = m_quadDraws = 0;
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    appui::GuiDevice* device = appui::GuiDevice::current();
    if (!overlays || !device) return;

    int width = overlays->getViewportWidth(), height = overlays->getViewportHeight();
    // Inside a scene the device's viewport decides the size; an own frame keeps the size the
    // overlay manager already has. Either way it is set before queueing.
    if (sceneManager) {
        float w = 0, h = 0;
        device->getViewportSize(w, h);
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
    overlays->setViewportSize(width, height);
    if (overlay) overlay->queueForRendering(&list);
    else if (cursorOnly) {
        if (gui_elements::Overlay* cursor = overlays->getCursorOverlay()) cursor->queueForRendering(&list);
    } else {
        overlays->_queueOverlaysForRendering(width, height, &list);
        // A frame of the interface's own has no cursor pass after it: the cursor comes with it.
        if (gui_elements::Overlay* cursor = sceneManager ? nullptr : overlays->getCursorOverlay()) cursor->queueForRendering(&list);
    }
    // Leaves before the clear and the present, so an empty interface does not wipe the picture on
    // screen; the message hook is skipped too.
    if (list.empty()) return;

    const bool ownFrame = sceneManager == nullptr;
    if (ownFrame) {
        // Clears to opaque blue, farthest depth and stencil 0. A failure is only logged and the
        // frame goes on.
        if (gfx::FAILED(device->clear(gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL, 0xFF0000FFu,
                                      1.0f, 0)))
            logFailure("failed Clear in ");
        if (gfx::FAILED(device->beginScene())) {
            // A begin fails while an earlier scene is still open, so that one is closed and the
            // begin tried once more. After a second failure nothing is drawn or presented.
            device->endScene();
            if (gfx::FAILED(device->beginScene())) {
                logFailure("failed BeginScene in ");
                return;
            }
        }
    }

    // The cursor's overlay comes last whatever its z-order, so a modal dialog above it never hides the cursor.
    const gui_elements::Overlay* cursorOverlay = overlays->getCursorOverlay();
    const uint32_t cursorZ = cursorOverlay ? cursorOverlay->getZOrder() : UINT32_MAX;
    // The upper bits of a record's z-value are compared with the cursor overlay's z-order. With
    // the cursor at 5, a record of 0x00070000 is still drawn before the cursor's 0x00050002. The
    // sort must be stable to keep equal values in queueing order.
    std::stable_sort(list.begin(), list.end(), [cursorZ](const GuiRenderOp* a, const GuiRenderOp* b) {
        const bool aCursor = a->zOrder >> 16 == cursorZ, bCursor = b->zOrder >> 16 == cursorZ;
        return aCursor != bCursor ? bCursor : a->zOrder < b->zOrder;
    });
    {
        // The inner block ends the cache's life here, so the scene's states are back before the
        // message hook runs and before the scene ends.
        appui::GuiStateCache cache(*device);
        drawRecords(cache, sceneManager);
    }
    // Runs before endScene(), so what the hook draws still lands in this frame. The step is fixed,
    // whatever time really passed.
    if (!overlay && !cursorOnly && m_screenMessages) m_screenMessages(0.02f);

    if (ownFrame) {
        if (gfx::FAILED(device->endScene())) logFailure("failed EndScene in ");
        const gfx::HRESULT hr = device->present();
        if (gfx::FAILED(hr)) {
            if (hr == kDriverInternalError) logFailure("failed Present in ", ": driverinternalerror");
            else if (hr == gfx::D3DERR_DEVICELOST) {
                logFailure("failed Present in ", ": devicelost");
                // Only a lost device is passed on to the scene manager; the other failures are
                // just logged.
                CSceneManager::setDeviceLost(true);
            } else if (hr == gfx::D3DERR_INVALIDCALL) logFailure("failed Present in ", ": invalidcall");
            else logFailure("failed Present in ");
        }
    }
}

// Goes through the sorted list once, drawing each record's quads and then its texts, so a later
// record covers both.
void CInterfaceAll::drawRecords(appui::GuiStateCache& c, CSceneManager* sceneManager)
{
    using namespace gfx;
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance();
    CTextureContainer* textures = CTextureContainer::getInstance();
    // With the depth test off, list order alone decides what lies on top.
    c.renderState(D3DRS_ZENABLE, 0);
    c.renderState(D3DRS_ZWRITEENABLE, 0);
    const std::string* previousName = nullptr;
    gui_elements::Pass* pass = nullptr;
    gui_elements::TextureUnit* unit = nullptr;
    bool statesDirty = true;
    rend::ImmediateDrawTally tally;
    for (const GuiRenderOp* op : renderList()) {
        if (!op->materialName.empty()) {
            // Neighbouring records of one material share a look-up: materials A, A, B, A cost
            // three. The name is kept as a pointer into the record, which is valid as long as the
            // records live.
            if (!previousName || *previousName != op->materialName) {
                previousName = &op->materialName;
                ++m_materialLookups;
                gui_elements::Material* m = materials ? materials->getMaterial(op->materialName) : nullptr;
                // An unknown material leaves pass null: its quads are skipped, its texts still
                // drawn.
                pass = m ? m->getFirstPass() : nullptr;
                unit = m ? m->getFirstTextureUnit() : nullptr;
                statesDirty = true;
            }
            if (statesDirty && pass && unit) {
                statesDirty = false;
                {
                    // Blending and alpha test go on and off together; a unit that plays a video
                    // file is drawn opaque even with alpha enabled.
                    const uint32_t blend = unit->m_alphaEnabled && unit->m_videoFile.empty() ? 1 : 0;
                    c.renderState(D3DRS_ALPHABLENDENABLE, blend);
                    c.renderState(D3DRS_ALPHATESTENABLE, blend);
                    c.renderState(D3DRS_SRCBLEND, pass->m_srcBlend);
                    c.renderState(D3DRS_DESTBLEND, pass->m_destBlend);
                    c.samplerState(0, D3DSAMP_ADDRESSU, unit->m_addressMode);
                    c.samplerState(0, D3DSAMP_ADDRESSV, unit->m_addressMode);
                    c.samplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
                    c.samplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
                    c.samplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
                    const gui_elements::StageBlock& a = unit->m_alphaBlock;
                    // The block itself names the stage state that receives its operation; only the
                    // two arguments go to fixed states.
                    c.stageState(0, a.stageState, a.operation);
                    c.stageState(0, D3DTSS_ALPHAARG1, a.source1);
                    c.stageState(0, D3DTSS_ALPHAARG2, a.source2);
                    const gui_elements::StageBlock& col = unit->m_colourBlock;
                    c.stageState(0, col.stageState, col.operation);
                    c.stageState(0, D3DTSS_COLORARG1, col.source1);
                    c.stageState(0, D3DTSS_COLORARG2, col.source2);
                    // The second stage stays off: a stage the scene left on would combine into the GUI.
                    c.stageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                    c.stageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
                }
            }
            if (statesDirty && pass && !unit) {
                // A pass without texture units (the built-in white materials) draws its diffuse colour.
                statesDirty = false;
                c.renderState(D3DRS_ALPHABLENDENABLE, 0);
                c.renderState(D3DRS_ALPHATESTENABLE, 0);
                // Selecting the diffuse argument for both alpha and colour keeps any texture out
                // of the result.
                c.stageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                c.stageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
                c.stageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                c.stageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
                c.stageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                c.stageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
            }
            if (pass && op->vertices.size() >= 4) {
                // A negative frame counts as 0; cast directly to unsigned, -1 would become
                // 4294967295.
                const std::string& frame =
                    unit ? unit->getFrameName(static_cast<uint32_t>(std::max(op->textureFrame, 0))) : std::string();
                TexturePtr texture = textures && !frame.empty() ? textures->GetTexture(frame) : TexturePtr();
                // A quad without a texture is still drawn if its pass has a diffuse colour other
                // than 0.
                if (texture || pass->m_diffuse.getAsARGB() != 0) {
                    c.fvf(gui_elements::kGuiVertexFVF);
                    // Binding a null texture matters too: it removes the previous record's picture
                    // from the stage.
                    c.texture(0, texture);
                    c.renderState(D3DRS_CULLMODE, D3DCULL_CW);
                    // Each four vertices form a strip of two triangles. Left-over vertices are
                    // ignored: 10 give two quads, since 8 + 4 exceeds 10.
                    for (size_t i = 0; i + 4 <= op->vertices.size(); i += 4) {
                        c.device().drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &op->vertices[i], sizeof(gui_elements::GuiVertex));
                        ++tally.draws;
                        tally.primitives += 2;
                        ++m_quadDraws;
                    }
                }
            }
        }
        // Texts need the opposite culling from the quads, so it is switched within each record.
        c.renderState(D3DRS_CULLMODE, D3DCULL_CCW);
        for (size_t i = 0; i < op->lines.size(); ++i) {
            // Colour and position lists may be shorter than the lines: missing entries become
            // opaque white and the corner 0, 0.
            const Colour colour = i < op->lineColours.size() ? op->lineColours[i] : Colour(1, 1, 1, 1);
            const auto pos = i < op->linePositions.size() ? op->linePositions[i] : std::pair<float, float>(0, 0);
            // Packed as alpha, red, green, blue from the top byte down: opaque red becomes
            // 0xFFFF0000.
            const uint32_t argb = channel(colour.a) << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
            show_text(op->fontName, 0, static_cast<int>(pos.first), static_cast<int>(pos.second), op->lines[i], argb, &c);
        }
        // Text sets its own blending and stages: the next quads set their material's states again
        // (through the cache, so only what text changed reaches the device).
        if (!op->lines.empty()) statesDirty = true;
    }
    // Added once after the loop; this tally counts the quads drawn here, two triangles each, not
    // the texts.
    rend::addToFrameStatistics(sceneManager, tally);
}
