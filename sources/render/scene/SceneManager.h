/** @file SceneManager.h The scene manager: the render lists, lights, cameras and frame phases of one rendered view. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/maths/Colour.h"
#include "core/maths/Matrix.h"
#include "core/diag/Profiler.h"
#include "core/memory/SmartPtr.h"
#include "core/maths/Vector.h"
#include "platform/gfx/GfxTypes.h"
#include "render/camera/Ray.h"
#include "render/effects/SceneLight.h"
#include "render/device/Texture.h"
#include "render/scene/VisibilityMgr.h"

namespace gfx { class Device; class EffectDevice; }
namespace rend { class EffectManager; class SemanticEffect; struct ScreenRect; }
namespace Scene { class Renderable; class ParticleManager; class ParticleSystem; }
class CBaseCamera;
class CGameCamera;
class MovableTree;
class CSceneManager;

/**
 * What the model instances of the visibility manager need from the frame: finding the instances a
 * camera sees and queuing one bucket of them into the draw queue. The default is the model
 * instances' render buckets (Scene::ModelInstBucketPasses, ModelInst.h); tests install their own
 * with CSceneManager::setModelInstancePasses, and null gives the default back.
 */
class ModelInstancePasses {
public:
    virtual ~ModelInstancePasses() = default;
    /// Called once per model-instance pass with the instances the camera's frustum holds.
    virtual void findVisible(CSceneManager& scene, const CBaseCamera& camera, const Scene::VisibleList& found) {}
    /// Where the frustum holds more instances than one list: called after findVisible with each next list of them.
    virtual void findMoreVisible(CSceneManager& scene, const CBaseCamera& camera, const Scene::VisibleList& more) {}
    /// Queues one bucket of the instances found last; sortMode 0 unsorted, 1 far to near, 2 near to far.
    virtual void collectBucket(CSceneManager& scene, int bucket, int sortMode) {}
};

/**
 * Everything one rendered view of the game holds: twenty render lists of objects, the visible lists
 * and shadow casters found for the current camera, the lights, the effect manager, the particle
 * manager, the octree of model instances, the render targets, the post-processing settings and the
 * frame statistics. The application drives it once per frame: beginRender(true), renderScene,
 * endRender, and `update` once per game step. The level scene managers derive from it and override
 * findVisibleObjects, createCamera and the destructor.
 *
 * Lists 0 to 14 are scene lists: sorted by effect and drawn before post-processing (list 0 also
 * triggers the shadow pass, list 14 carries the particle manager). Lists 15 to 19 are overlays,
 * drawn unsorted after post-processing. Which object goes in which list is the creators' convention.
 *
 * Owns: the render objects added to its lists (until removed without deleting), the current camera,
 * the shadow camera, the effect manager, the particle manager, the movable tree, the visibility
 * manager and the render-target handles. An object removed or deleted leaves every list at once
 * (render, visible, shadow-caster, pending and instance lists); one deleted while the frame draws is
 * freed when the frame's drawing is over, so nothing drawn later in that frame meets a dangling entry.
 *
 * Lifetime: made by a level scene manager; after the constructor the effects "Common", "Default"
 * and "LandWater" are loaded and the render targets exist; the octree exists only after
 * setupVisibilityManager. Main thread only.
 */
class CSceneManager {
public:
    static constexpr int kRenderLists = 20;
    static constexpr int kFirstOverlayList = 15;   ///< lists below this are scene lists
    static constexpr int kParticleList = 14;
    static constexpr int kInterfaceList = 16;      ///< its repaint callback draws the interface windows
    static constexpr int kInstanceObjectList = 6;  ///< instance render objects go here
    static constexpr uint32_t kModelInstanceKinds = 1u;  ///< the index kinds the model-instance passes look for
    static constexpr int kFrameRateHistory = 16;
    static constexpr size_t kShadowCasterCapacity = 10000;

    /// Called when its render list is drawn, before the list's objects.
    using RepaintFunction = void (*)(CSceneManager* manager, CBaseCamera* camera);
    /// Draws the interface windows (cursor layer false) or the cursor layer into the current frame.
    using InterfaceRepaint = void (*)(CSceneManager* manager, bool cursorLayer, void* window);
    /// Builds the instance render object of a model (kind, instance name, mesh name).
    using InstanceObjectMaker =
        std::function<Scene::Renderable*(CSceneManager* manager, int kind, const std::string& name, const std::string& mesh)>;
    /// Receives the name of every frame phase as it starts, and the effect switches of the lists.
    using FrameTrace = std::function<void(const std::string& event)>;

    /**
     * Creates the render targets, the effect manager with "Common", "Default" and "LandWater", the
     * movable tree, the particle manager and the shadow camera. `effects` defaults to the device
     * the effect layer was started with.
     */
    explicit CSceneManager(gfx::Device* device, gfx::EffectDevice* effects = nullptr);
    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

    // --- virtual operations, in the order the level scene managers know them ---------------------
    virtual void clearVisibleObjects();
    /// Fills the visible lists and the shadow casters from the render lists for the camera.
    virtual void findVisibleObjects(CGameCamera* camera);
    virtual ~CSceneManager();
    /// Takes ownership; the previous camera is deleted (at the end of the drawing when switched mid-frame).
    virtual void setCamera(CGameCamera* camera);
    virtual CGameCamera* createCamera(const std::string& name);
    /// Presents the previous frame and begins the new one; finds the visible objects when asked.
    virtual void beginRender(bool findVisible);
    virtual void renderScene();
    virtual void endRender();
    virtual void renderDebugInfo();
    /// The developer overlay is drawn over this scene's frames (on at first; the F12 hot key switches it).
    bool isDebugOverlayOn() const { return m_debugOverlay; }
    void setDebugOverlay(bool on) { m_debugOverlay = on; }
    virtual void update(float elapsedSeconds);
    /// Takes the object out of every list; deletes it when asked. False for null or an unknown object.
    virtual bool removeRenderObject(Scene::Renderable* object, bool deleteObject);
    virtual bool deleteAllRenderObjects();
    virtual gfx::HRESULT RestoreDeviceObjects(gfx::Device* device);
    virtual gfx::HRESULT InvalidateDeviceObjects();
    virtual void useFadeOutPostEffect(bool on);

    // --- render lists --------------------------------------------------------------------------
    /// False (ERROR logged) for a null object or a list outside 0 to 19.
    bool addRenderObject(int list, Scene::Renderable* object);
    /// Empty for an index outside 0 to 19.
    const std::vector<Scene::Renderable*>& getRenderList(int list) const;
    const std::vector<Scene::Renderable*>& getVisibleList(int list) const;
    /**
     * The shadow casters of the last visibility pass (in-frustum casters of lists 0 to 14 while shadows
     * are on). While renderScene runs, this and the visible lists may hold nulls where an object was
     * removed during the frame; every walk over them skips nulls. Between frames they hold none.
     */
    const std::vector<Scene::Renderable*>& getShadowCasters() const { return m_shadowCasters; }
    /// Whether some render list holds the object.
    bool holdsRenderObject(const Scene::Renderable* object) const;
    /// Sets the callback of a list (null clears it); ignored outside 0 to 19.
    void setRepaintFunction(int list, RepaintFunction function);
    RepaintFunction getRepaintFunction(int list) const;
    /// Deletes the object in the slot (virtual destructor) and clears the slot; true.
    template <class T>
    static bool deleteAndClear(T*& slot)
    {
        delete slot;
        slot = nullptr;
        return true;
    }

    // --- model instances and the octree ----------------------------------------------------------
    /**
     * The instance object registered under the name (the effect of its colour pass), made by the maker with
     * the second text (its shadow effect) and put in list 6 on first request.
     */
    Scene::Renderable* getInstanceRenderObj(const std::string& name, const std::string& mesh);
    /// Replaces the octree with one over the world bounds (depth from w_visMgrDepth).
    void setupVisibilityManager(const Scene::OctBox& worldBounds);
    Scene::VisibiltyMgr* getVisibilityManager() const { return m_visibilityMgr.get(); }
    /// Puts an object into the octree; false (WARNING) without an octree or for bounds that are not finite or zero.
    bool insertVisible(Scene::Visible* object);
    /// Takes an object out of the octree and the pending re-inserts.
    void removeVisible(Scene::Visible* object);
    /// Queues an object whose transform changed; beginRender updates it and re-inserts it into the octree.
    void requestReinsert(Scene::Renderable* object);
    const std::vector<Scene::Renderable*>& getPendingReinserts() const { return m_pendingReinsert; }
    /// Octree queries into one bounded result table (reused by the next query); empty without an octree.
    /// With onFull, a result larger than one list is handed to it list by list (the last part is the answer).
    const Scene::VisibleList& findInstancesInFrustum(const Frustum& frustum, uint32_t kindMask,
                                                     Scene::VisibleList::FullHandler onFull = nullptr,
                                                     void* onFullContext = nullptr);
    const Scene::VisibleList& findInstancesInSphere(const Vector3& centre, float radius, uint32_t kindMask);
    const Scene::VisibleList& findInstancesInBox(const Scene::OctBox& box, uint32_t kindMask);

    // --- cameras -----------------------------------------------------------------------------
    CGameCamera* getCamera() const { return m_camera; }
    CGameCamera* getShadowCamera() const { return m_shadowCamera; }

    // --- lights ------------------------------------------------------------------------------
    /// Reuses the first free record, else appends one; the record's index.
    int addLight(const rend::D3DLIGHT9& parameters);
    int addDefaultLight();
    void setLightDiffuse(int index, const Colour& colour);
    void setLightAmbient(int index, const Colour& colour);
    void setLightPosition(const Vector3& position, int index);
    /// Marks the record free (it keeps its index for reuse); false for an index beyond the records.
    bool removeLight(int index);
    void removeAllLights();
    /// Null out of range or for a free record. Light 0 is the sun. Valid until the next light is added.
    rend::SceneLight* getLight(int index);
    /// Records that are not free.
    int countLights() const;
    /// Records in use or free (the highest index plus one).
    int getLightRecordCount() const { return static_cast<int>(m_lights.size()); }
    /// Every record, free ones included (the local-light selection walks them).
    std::vector<rend::SceneLight>& getLightRecords() { return m_lights; }

    // --- particles ---------------------------------------------------------------------------
    /// A system of type "AdvancedSystem" from the file's base name and extension; null without a particle manager.
    Scene::ParticleSystem* createParticleSystem(const std::string& fileName);
    bool destroyParticleSystems(bool flag);
    Scene::ParticleManager* getParticleManager() const { return m_particleManager; }

    // --- picking -------------------------------------------------------------------------------
    /// Screen pixel (x, y) and depth z of a world point; (0, 0, 0) without a camera.
    Vector3 worldToScreen(const Vector3& point, Vector3* projected = nullptr) const;
    /// The camera's ray through a screen pixel; the default ray without a camera or viewport.
    CRay getPickRay(float x, float y) const;
    /**
     * Where the ray through a screen pixel meets the plane n · p = distance (core Plane: n · p + d = 0);
     * the plane's back side counts too. False, and the point untouched, when it misses, lies behind the
     * eye, or there is no camera or viewport.
     */
    bool pickPlanePoint(float x, float y, const Plane& plane, Vector3& point) const;
    /// Picks the four screen corners clockwise from the top left; false at the first miss (earlier hits kept).
    bool pickScreenCornersOnPlane(const Plane& plane, std::vector<Vector3>& points) const;
    /// The device viewport; false without a device.
    virtual bool getViewport(gfx::D3DVIEWPORT9& viewport) const;

    // --- frame -------------------------------------------------------------------------------
    static bool isDeviceLost();
    static void setDeviceLost(bool lost);
    /// 1 draws every list as wireframe (and skips post-processing).
    static void setWireframe(int32_t mode);
    static int32_t getWireframe();
    /// Draws of immediate vertex data and of buffers this frame; renderers count, beginRender zeroes.
    static int32_t& immediateDrawCalls();
    static int32_t& bufferDrawCalls();
    /// One screen rectangle or thick line drawn without effects (rend::drawScreenRect, rend::drawScreenLine).
    static void drawScreenRect(rend::ScreenRect rect);
    static void drawScreenLine(CSceneManager* manager, float x0, float y0, float x1, float y1, float width, gfx::D3DCOLOR colour);
    /// Game time the frame's shaders see, advanced by update.
    static float& accumulatedTime();
    /// The interface drawing the frame calls; installed by the GUI (none draws nothing).
    static void setInterfaceRepaint(InterfaceRepaint repaint);
    /// Draws the interface windows or the cursor layer now.
    void repaintInterface(bool cursorLayer);
    /// Instance objects come from the model code; without a maker getInstanceRenderObj answers null.
    static void setInstanceObjectMaker(InstanceObjectMaker maker);
    static bool hasInstanceObjectMaker();
    static void setModelInstancePasses(ModelInstancePasses* passes);
    static ModelInstancePasses& modelInstancePasses();

    float getAverageFrameRate() const;
    const std::vector<float>& getFrameRates() const { return m_frameRates; }
    int32_t getPrimitiveCount() const { return m_primitiveCount; }
    /// Frames so far in which a fixed list (a visibility query's result, the draw queue) filled and was flushed so
    /// that everything in view could be drawn.
    int32_t getFullListFrames() const { return m_fullListFrames; }
    /// Tells the frame statistics that a fixed list filled and was flushed during this frame.
    void noteFullList() { m_fullListThisFrame = true; }
    void addPrimitives(int32_t count) { m_primitiveCount += count; }
    void setFrameTrace(FrameTrace trace) { m_trace = std::move(trace); }
    /// Whether beginRender refused the frame (bad camera or viewport); renderScene then draws nothing.
    bool isFrameSkipped() const { return m_frameSkipped; }

    rend::EffectManager* getEffectManager() const { return m_effectManager; }
    rend::SemanticEffect* getCommonEffect() const { return m_commonEffect; }
    MovableTree* getMovableTree() const { return m_movableTree; }
    gfx::Device* getDevice() const { return m_device; }

    // --- settings read by the frame ------------------------------------------------------------
    void setShadowsEnabled(bool on) { m_shadowsEnabled = on; }
    bool getShadowsEnabled() const { return m_shadowsEnabled; }
    void setPostProcessingWanted(bool on) { m_postProcessingWanted = on; }
    bool isPostProcessingActive() const { return m_postProcessingActive; }
    void setDrawGui(bool on) { m_drawGui = on; }
    void setDrawCursor(bool on) { m_drawCursor = on; }
    void setFog(bool enabled, gfx::D3DCOLOR colour, float density);
    bool isFogEnabled() const { return m_fogEnabled; }
    gfx::D3DCOLOR getFogColour() const { return m_fogColour; }
    float getFogDensity() const { return m_fogDensity; }
    /// How far shadows stay visible; a negative factor is stored as 0.
    void setShadowVisibilityFactor(float factor) { m_shadowVisibilityFactor = factor < 0.0f ? 0.0f : factor; }
    float getShadowVisibilityFactor() const { return m_shadowVisibilityFactor; }
    /// The glow's luminance, saturation and brightness colours, four floats each.
    void setGlow(const float luminance[4], const float saturation[4], const float brightness[4])
    {
        for (int i = 0; i < 4; ++i)
            m_luminanceFactor[i] = luminance[i], m_bloomSaturation[i] = saturation[i], m_brightnessFactor[i] = brightness[i];
    }
    void getGlow(float luminance[4], float saturation[4], float brightness[4]) const
    {
        for (int i = 0; i < 4; ++i)
            luminance[i] = m_luminanceFactor[i], saturation[i] = m_bloomSaturation[i], brightness[i] = m_brightnessFactor[i];
    }
    /// The material colours of the particles (the levels keep them with their maps).
    float particleDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float particleAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    /// Both sizes must be positive (a WARNING keeps the old size otherwise).
    void setShadowMapSize(int32_t width, int32_t height);
    int32_t getShadowMapWidth() const { return m_shadowMapWidth; }
    int32_t getShadowMapHeight() const { return m_shadowMapHeight; }
    void setSceneMaterial(const gfx::D3DMATERIAL9& material) { m_sceneMaterial = material; }
    const gfx::D3DMATERIAL9& getSceneMaterial() const { return m_sceneMaterial; }

    // --- shadows and render targets (SceneShadows.cpp) -------------------------------------------
    gfx::HRESULT createShadowTargets();
    gfx::HRESULT createTempTarget();
    gfx::HRESULT createScreenTargets();
    /// Places the main light's orthographic shadow projection and the shadow camera around the view.
    void fitShadowCamera(CGameCamera* viewCamera, rend::SceneLight* light);
    /// The shadow pass run with list 0: shadow map bound and cleared, casters and instances drawn.
    void renderShadowPass();
    void renderShadows();
    void renderModelInstanceShadows();
    /// The model instances in the camera's frustum handed to the passes, list by list where they are many.
    void findModelInstances(ModelInstancePasses& passes, const CBaseCamera& camera);

    // --- post-processing (ScenePostEffects.cpp) --------------------------------------------------
    bool setPostEffect(const std::string& name);
    void selectNextPostEffect();
    void setFadeOutValue(float value);
    float getFadeOutValue() const { return m_fadeValue; }
    /// The name last accepted by setPostEffect.
    const std::string& getPostEffect() const { return m_currentPostEffect; }
    gfx::HRESULT drawScreenQuad(rend::SemanticEffect* effect);
    void runPostStep(const std::string& techniqueName);
    /// The full-screen pass of the frame, run after the scene lists when post-processing is active.
    void renderPostProcessing();

    // --- frame shader parameters (SceneFrameParams.cpp) -----------------------------------------
    /// The draw queue's global parameter records for a pass camera.
    void setupGlobalParams(const CBaseCamera* camera);
    /**
     * The common effect's values of the frame (camera, light 0, material, factors, local lights); run by
     * renderScene only when the common effect exists, and followed there by applyFogStates.
     */
    void setupCommonParams(const CBaseCamera* camera);
    void setupLocalLights(const CBaseCamera* camera);
    void applyFogStates();
    Matrix4 buildGlobalFadeMatrix(const CBaseCamera* camera);

protected:
    struct ScreenVertex {
        float x, y, z, u, v;
    };

    /// The model-instance pass of a scene list (lists 1 and 11 only).
    void renderModelInstances(int list);
    /// Sorts a scene list by effect and draws it, then the plain-pass objects.
    void renderVisibleList(int list);
    void renderOverlayList(int list);
    void drawPlain(Scene::Renderable* object, CGameCamera* camera);
    void drawWithOwnEffect(Scene::Renderable* object);
    /// Costs one test while no trace is set (phase names are constant texts).
    void trace(const char* event) const
    {
        if (m_trace) m_trace(event);
    }
    void trace(const std::string& event) const
    {
        if (m_trace) m_trace(event);
    }
    void traceEffect(const char* what, const rend::SemanticEffect* effect) const;
    /// Frees objects and cameras let go while the frame drew and drops the entries left in the visible lists.
    void flushDeferredDeletes();
    /// The objects of one list drawn without an effect, after the effect runs; reused by every list and frame.
    static std::vector<Scene::Renderable*>& plainPassList();
    void forgetObject(Scene::Renderable* object);
    /// Deletes the current camera, or keeps it to the end of the frame's drawing when that runs.
    void retireCamera();
    void destroyObject(Scene::Renderable* object);
    bool cameraUsable(const CGameCamera* camera);
    bool pickRay(float x, float y, CRay& ray) const;

    // Field order follows what the frame reads together.
    std::array<ScreenVertex, 4> m_screenQuad{};
    gfx::D3DMATERIAL9 m_sceneMaterial{};
    std::unique_ptr<Scene::VisibiltyMgr> m_visibilityMgr;
    std::vector<Scene::Renderable*> m_pendingReinsert;
    MovableTree* m_movableTree = nullptr;
    bool m_postProcessingActive = false;
    bool m_postProcessingWanted = true;
    std::vector<OCC::SmartPtr<CTexture>> m_renderTargets;
    bool m_shadowsEnabled = false;
    rend::SemanticEffect* m_commonEffect = nullptr;
    OCC::SmartPtr<CTexture> m_depthTexture;
    int32_t m_shadowMapHeight = 1024;
    int32_t m_shadowMapWidth = 1024;
    bool m_hardwareShadowMaps = false;
    bool m_drawGui = true;
    bool m_debugOverlay = true;
    bool m_drawCursor = true;
    float m_fadeColour[4] = {0, 0, 0, 1};
    float m_fadeValue = 1.0f;
    rend::EffectManager* m_effectManager = nullptr;
    gfx::Device* m_device = nullptr;
    std::array<std::vector<Scene::Renderable*>, kRenderLists> m_renderLists;
    /// How many list entries each listed object has: the lists are walked only to draw, never to ask.
    std::unordered_map<const Scene::Renderable*, uint32_t> m_listedEntries;
    std::map<std::string, Scene::Renderable*> m_instanceObjects;
    std::vector<Scene::Renderable*> m_shadowCasters;
    std::array<std::vector<Scene::Renderable*>, kRenderLists> m_visibleLists;
    CGameCamera* m_camera = nullptr;
    std::vector<rend::SceneLight> m_lights;  ///< a light pointer stays valid until the next light is added
    std::vector<float> m_frameRates;
    CTimer m_frameTimer;
    std::array<RepaintFunction, kRenderLists> m_repaint{};
    int32_t m_primitiveCount = 0;
    Scene::ParticleManager* m_particleManager = nullptr;
    bool m_fogEnabled = false;
    gfx::D3DCOLOR m_fogColour = 0;
    float m_fogDensity = 0.0f;
    float m_luminanceFactor[4] = {0.6f, 0.6f, 0.6f, 0.0f};
    float m_bloomSaturation[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    float m_brightnessFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CGameCamera* m_shadowCamera = nullptr;
    float m_shadowDepthMargin = 500.0f;
    float m_shadowVisibilityFactor = 1000.0f;
    std::string m_currentPostEffect;
    std::string m_lastRequestedPostEffect;  ///< setPostEffect logs a request only when the name changes

    // Bookkeeping of this port.
    Scene::VisibleList m_queryResult;
    int32_t m_fullListFrames = 0;
    bool m_fullListThisFrame = false;
    int m_drawQueueFlushesAtBegin = 0;
    std::vector<Scene::Renderable*> m_deferredDeletes;
    std::vector<CGameCamera*> m_retiredCameras;
    bool m_drawing = false;        ///< renderScene is walking the lists
    bool m_frameSkipped = false;   ///< beginRender refused the frame
    bool m_badCameraReported = false;
    mutable bool m_badViewportReported = false;
    FrameTrace m_trace;
};
