/** @file SceneManagerFrame.cpp The frame phases of the scene manager: begin, the lists in their order, end, update, device loss. */
#include "render/scene/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/config/CoreCVars.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "render/camera/Camera.h"
#include "render/draw/DebugDraw.h"
#include "render/device/DefaultStates.h"
#include "render/draw/DrawDevice.h"
#include "render/draw/DrawQueue.h"
#include "render/effects/EffectManager.h"
#include "render/scene/ParticleManager.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderLog.h"
#include "render/objects/Renderable.h"
#include "render/effects/SemanticEffect.h"
#include "render/device/StateMgr.h"
#include "render/device/Texture.h"

/** Profiles the rest of the block under the phase name and tells the frame trace that the phase began. */
#define SCENE_PHASE(name) \
    PROFILE_SCOPE(name);  \
    trace(name)

namespace {

// Drives one frame in a fixed order. beginRender rejects an unusable camera, resets the counters,
// re-places moved objects, finds what is visible, then presents the previous image and clears the
// targets. renderScene walks the scene lists upward, with the shadow pass inside list 0, followed
// by post-processing, the overlay lists and the cursor. endRender flushes the device and records
// the frame rate. The phases share the visible lists, whose entries can turn null during drawing,
// and m_frameSkipped, by which beginRender tells renderScene to draw nothing.
gfx::Effect* compiled(rend::SemanticEffect* effect)
{
    if (!effect) return nullptr;
    try {
        return effect->getEffect();
    } catch (const rend::EffectException&) {
        // An effect that throws here becomes null, so callers treat it like a missing effect and
        // skip the draw instead of losing the frame.
        return nullptr;
    }
}

// Copies element for element without transposing, so both matrix types must use the same row and
// column order.
gfx::D3DMATRIX toD3D(const Matrix4& m)
{
    gfx::D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[i][j];
    return r;
}

/// Sets the drawing flag for the scope, so deletions wait for the end of the frame's drawing.
struct DrawingScope {
    bool& flag;
    // The earlier value is put back rather than false, so an inner scope cannot end the protection
    // of an outer one.
    bool was;
    explicit DrawingScope(bool& f) : flag(f), was(f) { flag = true; }
    ~DrawingScope() { flag = was; }
};

}  // namespace

void CSceneManager::traceEffect(const char* what, const rend::SemanticEffect* effect) const
{
    if (m_trace) m_trace(std::string(what) + " " + (effect ? effect->name() : std::string("none")));
}

// --- begin ---------------------------------------------------------------------------------------

void CSceneManager::beginRender(bool findVisible)
{
    // Cleared before the camera check, so a skip from an earlier frame does not carry over.
    m_frameSkipped = false;
    if (!m_camera) return;
    SCENE_PHASE("begin render");
    if (!cameraUsable(m_camera)) {
        // A camera without a usable projection would put NaN into every matrix of the frame.
        m_frameSkipped = true;
        return;
    }

    m_primitiveCount = 0;
    immediateDrawCalls() = 0;
    bufferDrawCalls() = 0;
    m_fullListThisFrame = false;
    // A snapshot of a running count; endRender compares against it to see whether the queue filled
    // up in this frame.
    m_drawQueueFlushesAtBegin = rend::DrawQueue::fullFlushes();
    rend::CStateMgr::textureBinds() = 0;

    gfx::Device* device = m_device ? m_device : rend::g_device;
    if (device) {
        const gfx::D3DMATRIX view = toD3D(m_camera->getViewMatrix());
        const gfx::D3DMATRIX projection = toD3D(m_camera->getProjectionMatrix());
        device->SetTransform(gfx::D3DTS_VIEW, &view);
        device->SetTransform(gfx::D3DTS_PROJECTION, &projection);
    }

    // Objects moved since the last frame take their new place in the octree before anything is found.
    std::vector<Scene::Renderable*> pending;
    // The swap empties the member first, so an object queued again during the loop waits for the
    // next frame and cannot disturb the iteration.
    pending.swap(m_pendingReinsert);
    for (Scene::Renderable* object : pending) {
        object->updateWorldTransform();
        if (m_visibilityMgr) insertVisible(object);
    }

    // Without a visibility pass the visible lists, the fill mode and m_postProcessingActive keep
    // the values of the last frame that had one.
    if (findVisible) {
        findVisibleObjects(m_camera);
        if (getWireframe() == 1) {
            if (device) device->SetRenderState(gfx::D3DRS_FILLMODE, gfx::D3DFILL_WIREFRAME);
            m_postProcessingActive = false;
        } else {
            if (device) device->SetRenderState(gfx::D3DRS_FILLMODE, gfx::D3DFILL_SOLID);
            m_postProcessingActive = m_postProcessingWanted;
        }
    }

    trace("present");
    // This shows what was drawn before this call, so it has to come before the clear. A failed
    // present marks the device lost and leaves the targets uncleared.
    if (!rend::Render::presentScene()) {
        setDeviceLost(true);
        return;
    }
    setDeviceLost(false);
    trace("clear");
    rend::Render::clearTargets(m_fogColour, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL);
}

// --- the scene -----------------------------------------------------------------------------------

void CSceneManager::renderScene()
{
    if (!m_camera || m_frameSkipped) return;
    SCENE_PHASE("render scene");
    {
        DrawingScope drawing(m_drawing);
        CGameCamera* camera = m_camera;

        if (rend::SceneLight* sun = getLight(0)) {
            trace("shadow fit");
            fitShadowCamera(camera, sun);
        }
        if (m_commonEffect) {
            trace("common params");
            setupCommonParams(camera);
        }
        applyFogStates();

        for (int i = 0; i < kFirstOverlayList; ++i) {
            SCENE_PHASE("render cycle");
            // Repeated for each list, because the callbacks and objects of the list before may
            // have changed the fog states.
            applyFogStates();
            if (RepaintFunction repaint = m_repaint[static_cast<size_t>(i)]) {
                SCENE_PHASE("RepaintFunctions");
                repaint(this, camera);
            }
            renderModelInstances(i);
            // List 0 draws no model instances, so the shadow map is filled before the first model
            // instance and before any visible list is drawn. Only the repaint callback of list 0
            // runs earlier.
            if (i == 0) {
                trace("shadow pass");
                renderShadowPass();
            }
            if (i == kParticleList && m_particleManager) {
                trace("particles");
                m_particleManager->setNormalMode();
                // Once per list: a frame begun without a visibility pass keeps last frame's entry.
                auto& particles = m_visibleLists[kParticleList];
                if (std::find(particles.begin(), particles.end(), m_particleManager) == particles.end())
                    particles.push_back(m_particleManager);
            }
            // renderVisibleList appends to this list, so leftovers would be drawn again with the
            // next list. It is cleared even when the visible list is empty and the call is
            // skipped.
            plainPassList().clear();
            if (!m_visibleLists[static_cast<size_t>(i)].empty()) {
                SCENE_PHASE("render VisibleRenderObjects");
                renderVisibleList(i);
            }
        }

        if (m_postProcessingActive) renderPostProcessing();

        if (m_drawGui) {
            SCENE_PHASE("render gui");
            // Fog is switched off once for all overlay lists; it stays off unless a callback or an
            // object turns it on.
            if (gfx::Device* device = m_device ? m_device : rend::g_device) device->SetRenderState(gfx::D3DRS_FOGENABLE, 0);
            for (int i = kFirstOverlayList; i < kRenderLists; ++i) {
                if (RepaintFunction repaint = m_repaint[static_cast<size_t>(i)]) repaint(this, camera);
                renderOverlayList(i);
            }
        }

        trace("debug lines");
        DebugDraw::flush();

        if (m_drawCursor) {
            SCENE_PHASE("render cursor");
            repaintInterface(true);
        }

        // The default states are restored and the plain list emptied before deferred deletions
        // run, so it holds no pointer to a deleted object.
        RestoreDefaultStates();
        plainPassList().clear();
    }
    // The inner block has ended, so the flag has its earlier value again. In a nested call it is
    // still true and the deletions wait for the outer one.
    if (!m_drawing) flushDeferredDeletes();
}

void CSceneManager::renderModelInstances(int list)
{
    // Lists 1 and 11 are the only ones that draw model instances; for the others this returns
    // before any search is made.
    if ((list != 1 && list != 11) || !m_visibilityMgr) return;
    SCENE_PHASE("new render");
    ModelInstancePasses& passes = modelInstancePasses();
    setupGlobalParams(m_camera);
    findModelInstances(passes, *m_camera);
    rend::DrawQueue& queue = rend::DrawQueue::instance();
    queue.setFlushWhenFull(0, false);  // each bucket below is flushed so
    if (list == 1) {
        // Bucket 1 twice: into "fsRT0", the screen texture of later passes, then into the back buffer.
        if (CTextureContainer* textures = CTextureContainer::getInstance())
            rend::Render::setRenderTarget(textures->FindTexture("fsRT0").get());
        passes.collectBucket(*this, 1, 0);
        queue.flush(0, false);
        rend::Render::setRenderTarget(rend::Render::BackBufferTarget());
        passes.collectBucket(*this, 1, 0);
        queue.flush(0, false);
        // A missing variable counts as switched on.
        if (!cvars::w_lsRender || cvars::w_lsRender->getBool()) {
            passes.collectBucket(*this, 2, 1);
            queue.flush(0, false);
        }
    } else {
        passes.collectBucket(*this, 11, 0);
        queue.flush(0, false);
    }
    // Undoes the setting made above, so later users of the shared queue do not inherit it.
    queue.clearFlushWhenFull();
    if (rend::DrawDevice* device = rend::DrawDevice::current()) device->clearShaders();
}

// Draws in two stages: objects with an effect first, grouped so that neighbours share one begin
// and end, then the plain ones collected on the way. Effects A, B, A sort to A, A, B and need two
// begins instead of three.
void CSceneManager::renderVisibleList(int list)
{
    auto& visible = m_visibleLists[static_cast<size_t>(list)];
    {
        SCENE_PHASE("sort");
        // Nulls are objects removed during this frame; they go to the end and are skipped.
        std::sort(visible.begin(), visible.end(), [](Scene::Renderable* a, Scene::Renderable* b) {
            // Two nulls compare false both ways, which keeps this a valid ordering for std::sort.
            if (!a || !b) return a != nullptr && b == nullptr;
            // std::less gives a total order even for unrelated pointers, which a bare < does not
            // promise. The order only groups equal effects and says nothing about depth.
            return std::less<rend::SemanticEffect*>()(a->getEffect(), b->getEffect());
        });
    }
    rend::SemanticEffect* current = nullptr;
    gfx::Effect* running = nullptr;
    unsigned passes = 0;
    // By index: drawing may remove objects (their entries turn null) or add to the plain pass.
    for (size_t k = 0; k < visible.size(); ++k) {
        Scene::Renderable* object = visible[k];
        if (!object) continue;
        SCENE_PHASE("cycle");
        if (!object->usesEffect()) {
            plainPassList().push_back(object);
            continue;
        }
        rend::SemanticEffect* effect = object->getEffect();
        // After a failed effect running is null, so the next object tries again even if it has the
        // same effect.
        if (effect != current || !running) {
            if (running) {
                running->end();
                traceEffect("end", current);
            }
            current = effect;
            running = compiled(effect);
            passes = 0;
            // begin fills in the pass count. On failure running becomes null, so no end is issued
            // for an effect that never began.
            if (running && !running->begin(&passes, 0)) running = nullptr;
            if (running) traceEffect("begin", current);
        }
        // An object without a usable effect has nothing to draw with.
        if (!running) continue;
        for (unsigned p = 0; p < passes; ++p) {
            running->beginPass(p);
            object->Render(current);
            running->endPass();
            if (!visible[k]) break;  // it removed itself
        }
    }
    // The loop closes an effect only when another one follows, so the last one is closed here.
    if (running) {
        running->end();
        traceEffect("end", current);
    }
    SCENE_PHASE("render simple");
    auto& plain = plainPassList();
    for (size_t k = 0; k < plain.size(); ++k)
        if (plain[k]) drawPlain(plain[k], m_camera);
}

void CSceneManager::drawPlain(Scene::Renderable* object, CGameCamera* camera)
{
    // When the states are refused, both the draw and the restore are skipped.
    if (!object->applyStates()) return;
    object->Render_cam(camera);
    // The object may have removed itself while drawing; its deletion waits, so this call is safe.
    object->restoreStates();
}

// Opens and closes the effect around a single object, so overlays need no sorting by effect.
void CSceneManager::drawWithOwnEffect(Scene::Renderable* object)
{
    rend::SemanticEffect* effect = object->getEffect();
    gfx::Effect* fx = compiled(effect);
    unsigned passes = 0;
    if (!fx || !fx->begin(&passes, 0)) return;
    traceEffect("begin", effect);
    for (unsigned p = 0; p < passes; ++p) {
        fx->beginPass(p);
        object->Render(effect);
        fx->endPass();
    }
    fx->end();
    traceEffect("end", effect);
}

// Keeps the order of the list, unlike renderVisibleList, at the price of one begin and end per
// object.
void CSceneManager::renderOverlayList(int list)
{
    auto& visible = m_visibleLists[static_cast<size_t>(list)];
    for (size_t k = 0; k < visible.size(); ++k) {
        Scene::Renderable* object = visible[k];
        if (!object) continue;
        if (object->usesEffect())
            drawWithOwnEffect(object);
        else
            drawPlain(object, m_camera);
    }
}

// --- end and update ------------------------------------------------------------------------------

void CSceneManager::endRender()
{
    SCENE_PHASE("end render");
    // The frame's drawing is done now, not when the next step of the game happens to read a texture back (a
    // software renderer draws when it is flushed, and that step would pay for the frame).
    if (gfx::Device* device = m_device ? m_device : rend::g_device) device->flush();
    // A frame counts once, even when both conditions hold.
    if (m_fullListThisFrame || rend::DrawQueue::fullFlushes() != m_drawQueueFlushesAtBegin) ++m_fullListFrames;
    m_fullListThisFrame = false;
    m_drawQueueFlushesAtBegin = rend::DrawQueue::fullFlushes();
    const int64_t ms = m_frameTimer.elapsedMs();
    m_frameTimer.reset();
    // 16 ms gives 62.5 frames per second. A frame too short to measure gives 1000 instead of a
    // division by zero.
    const float rate = ms > 0 ? 1000.0f / static_cast<float>(ms) : 1000.0f;
    m_frameRates.push_back(rate);
    // Drops the oldest entries. The size check also keeps the end iterator from stepping back past
    // the beginning.
    if (m_frameRates.size() > static_cast<size_t>(kFrameRateHistory))
        m_frameRates.erase(m_frameRates.begin(), m_frameRates.end() - kFrameRateHistory);
}

// Averages the rates, not the times: frames of 10 and 40 ms give (100 + 25) / 2 = 62.5.
float CSceneManager::getAverageFrameRate() const
{
    if (m_frameRates.empty()) return 0.0f;
    float sum = 0.0f;
    for (float r : m_frameRates) sum += r;
    return sum / static_cast<float>(m_frameRates.size());
}

void CSceneManager::update(float step)
{
    // A single NaN or infinity added to the accumulated time would stay in it for good.
    if (!std::isfinite(step)) {
        rend::logEntry("WARNING", "CSceneManager::update: frame step is not finite; using 0");
        step = 0.0f;
    }
    if (m_camera) m_camera->update(step);
    if (m_commonEffect) {
        // The effect receives the time before this step is added: with 2.0 accumulated and a step
        // of 0.5 it gets 2.0, and 2.5 at the next update.
        const float time[4] = {accumulatedTime(), 0.0f, 0.0f, 0.0f};
        m_commonEffect->setVector(rend::SemanticEffect::TIME, time);
    }
    accumulatedTime() += step;
}

// --- device loss ---------------------------------------------------------------------------------

gfx::HRESULT CSceneManager::InvalidateDeviceObjects()
{
    // Entries of m_renderLists are used without a null check, so they must be valid here, unlike
    // those of the visible lists.
    for (auto& list : m_renderLists)
        for (size_t k = 0; k < list.size(); ++k) list[k]->InvalidateDeviceObjects();
    if (m_particleManager) m_particleManager->InvalidateDeviceObjects();
    // The targets are dropped here and built again by the three create calls in
    // RestoreDeviceObjects.
    m_renderTargets.clear();
    if (m_effectManager && m_effectManager->onLostDevice() != rend::kOk) return rend::kFail;
    return rend::kOk;
}

gfx::HRESULT CSceneManager::RestoreDeviceObjects(gfx::Device* device)
{
    for (auto& list : m_renderLists)
        for (size_t k = 0; k < list.size(); ++k) list[k]->RestoreDeviceObjects(device);
    if (m_particleManager) m_particleManager->RestoreDeviceObjects(device);
    bool ok = !m_effectManager || m_effectManager->onResetDevice() == rend::kOk;
    // The call stands before "&& ok" so that it runs even after an earlier failure; one failed
    // step does not keep the others from being restored.
    ok = gfx::SUCCEEDED(createShadowTargets()) && ok;
    ok = gfx::SUCCEEDED(createTempTarget()) && ok;
    ok = gfx::SUCCEEDED(createScreenTargets()) && ok;
    return ok ? rend::kOk : rend::kFail;
}
