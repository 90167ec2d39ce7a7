/** @file LevelSceneManagers.cpp The strategic and tactical scene managers. */
#include "render/levels/LevelSceneManagers.h"

#include "core/config/CVar.h"
#include "render/camera/Camera.h"
#include "render/effects/EffectManager.h"
#include "render/levels/LevelLighting.h"
#include "render/passes/PostEffectChain.h"

namespace levels {

LevelHooks& levelHooks()
{
    // Built on the first call, so code that installs a hook during start-up needs no set-up order.
    // Every caller gets the same object by reference and changes it in place.
    static LevelHooks hooks;
    return hooks;
}

const std::vector<std::string>& strategicPreloadEffects()
{
    // The shadow-map effects are in the list whatever the shadow setting says; nothing filters
    // these names before they are loaded.
    static const std::vector<std::string> names{
        "TreesRenderObject",   "OFSIRenderObject", "HouseRenderObject",    "DecalRenderObject",
        "ParticleRenderObject", "PettyRenderObject", "LandscapeSplat",      "ObjFileRenderObject",
        "Trees_ShadowMap",     "ShadowMap",        "OFSI_ShadowMap",       "SLMapRender"};
    return names;
}

const std::vector<std::string>& tacticPreloadEffects()
{
    static const std::vector<std::string> names{
        "Minimap",           "ParticleBump",        "LandscapeSplat",       "OFSIRenderObject",
        "HouseRenderObject", "DecalRenderObject",   "ParticleRenderObject", "PettyRenderObject",
        "OFSRenderObject",   "ObjFileRenderObject", "SkinnedRenderObject2", "Trees_ShadowMap",
        "ShadowMap",         "SMSkinnedRenderObject2", "OFSI_ShadowMap"};
    return names;
}

}  // namespace levels

namespace {

CStrategicSceneManager* g_liveStrategic = nullptr;
CTacticSceneManager* g_liveTactic = nullptr;

// The levels' pre-draw notice; the two arguments of the list callback are not passed on.
void forwardLevelPreDraw(CSceneManager*, CBaseCamera*)
{
    // The hook is looked up at each notice, not when the callback is installed, so an owner may
    // set or clear preDraw after the scene manager was built. The emptiness test is needed because
    // calling an empty std::function throws.
    if (const auto& preDraw = levels::levelHooks().preDraw) preDraw();
}

void installLevelPreDraw(CSceneManager& scene)
{
    // A repaint function already set for this list stays; the notice is only put where there is
    // none.
    if (!scene.getRepaintFunction(levels::kPreDrawList)) scene.setRepaintFunction(levels::kPreDrawList, &forwardLevelPreDraw);
}

void preloadLevelEffects(CSceneManager& scene, const std::vector<std::string>& names)
{
    // Without an effect manager nothing is preloaded and construction goes on. The results are
    // dropped, as the calls serve only to have the effects loaded before the first draw.
    if (rend::EffectManager* effects = scene.getEffectManager())
        for (const std::string& name : names) effects->getEffect(name, 0);
}

// A variable watched by the strategic lighting changed: the live strategic scene follows it.
void relightStrategicScene(CVar*)
{
    // The callback is not taken off the variables when the manager is destroyed, so a change may
    // arrive with no scene alive; the null test turns that into nothing.
    if (CStrategicSceneManager* scene = CStrategicSceneManager::getLive()) scene->applyLighting();
}

// The glow was switched (the options, a key, the console): the battle on screen shows it from its next frame.
void reselectTacticPostEffect(CVar*)
{
    if (CTacticSceneManager* scene = CTacticSceneManager::getLive()) scene->refreshPostEffect();
}

}  // namespace

// --- both ----------------------------------------------------------------------------------------

CLevelSceneManager::CLevelSceneManager(gfx::Device* device, gfx::EffectDevice* effects) : CSceneManager(device, effects)
{
    installLevelPreDraw(*this);
}

void CLevelSceneManager::findVisibleObjects(CGameCamera* camera)
{
    // Cleared before the camera is tested, so a call without a camera leaves empty lists and not
    // the objects of the previous search.
    clearVisibleObjects();
    if (camera) CSceneManager::findVisibleObjects(camera);
}

CGameCamera* CLevelSceneManager::createCamera(const std::string& name)
{
    // The old camera goes before the maker runs, so a maker must not count on the scene having a
    // current camera.
    setCamera(nullptr);
    const CameraMaker& maker = cameraMaker();
    // The plain camera stands in only for an empty hook. If an installed maker returns null, the
    // scene is left without a camera and the caller gets null.
    CGameCamera* camera = maker ? maker(name) : new CGameCamera(name);
    setCamera(camera);
    return camera;
}

// --- strategic -----------------------------------------------------------------------------------

CStrategicSceneManager::CStrategicSceneManager(gfx::Device* device, gfx::EffectDevice* effects)
    : CLevelSceneManager(device, effects)
{
    setShadowsEnabled(levels::shadowsEnabledVariable()->getBool());
    preloadLevelEffects(*this, levels::strategicPreloadEffects());
    // Set before the callbacks are installed, because relightStrategicScene reaches this object
    // only through getLive.
    g_liveStrategic = this;
    applyLighting();
    const levels::LevelLightingVariables& v = levels::strategicLighting();
    // lightView and shadowMapSize are not watched: a new value for either waits until a watched
    // variable changes or applyLighting is called.
    CVar* watched[] = {v.lightPosition, levels::strategicLightDirection(), v.lightAmbient, v.lightDiffuse,
                       v.matDiffuse,    v.matAmbient,                      v.inShadowColour, v.inLightColour};
    for (CVar* variable : watched) variable->setCallback(&relightStrategicScene, true);
}

CStrategicSceneManager::~CStrategicSceneManager()
{
    // A later manager may have taken the pointer. If A is made, then B, destroying A must leave B
    // as the live one.
    if (g_liveStrategic == this) g_liveStrategic = nullptr;
}

CStrategicSceneManager* CStrategicSceneManager::getLive() { return g_liveStrategic; }

// A reference to the hook itself, so a maker installed after construction serves the next
// createCamera.
const CLevelSceneManager::CameraMaker& CStrategicSceneManager::cameraMaker() const { return levels::levelHooks().strategicCamera; }

void CStrategicSceneManager::applyLighting()
{
    const CVar* direction = levels::strategicLightDirection();
    levels::applyLevelLighting(*this, levels::strategicLighting(),
                               Vector3(direction->value.f[0], direction->value.f[1], direction->value.f[2]));
}

// --- tactical ------------------------------------------------------------------------------------

CTacticSceneManager::CTacticSceneManager(gfx::Device* device, gfx::EffectDevice* effects)
    : CLevelSceneManager(device, effects)
{
    applyLighting();
    setShadowsEnabled(levels::shadowsEnabledVariable()->getBool());
    preloadLevelEffects(*this, levels::tacticPreloadEffects());
    g_liveTactic = this;
    levels::glowEnabledVariable()->setCallback(&reselectTacticPostEffect, false);
}

CTacticSceneManager::~CTacticSceneManager()
{
    // Destroying the manager made last leaves none live, even if an earlier one still exists; the
    // pointer is not handed back.
    if (g_liveTactic == this) g_liveTactic = nullptr;
}

CTacticSceneManager* CTacticSceneManager::getLive() { return g_liveTactic; }

void CTacticSceneManager::refreshPostEffect()
{
    // A running fade keeps its effect; the choice is made again when it ends.
    if (!m_fading) useFadeOutPostEffect(false);
}

const CLevelSceneManager::CameraMaker& CTacticSceneManager::cameraMaker() const { return levels::levelHooks().tacticCamera; }

void CTacticSceneManager::useFadeOutPostEffect(bool fading)
{
    // Recorded before the early return, so refreshPostEffect respects a fade even when no common
    // effect was there to show it.
    m_fading = fading;
    if (!getCommonEffect()) return;
    if (fading) {
        setPostEffect(rend::kFadeOutTechnique);
        return;
    }
    const auto& tacticLevelExists = levels::levelHooks().tacticLevelExists;
    // The hook is tested before it is called, and the glow variable counts only once a tactical
    // level is reported. With no hook, no level or the glow off, control falls to the fog of war.
    if (tacticLevelExists && tacticLevelExists() && levels::glowEnabledVariable()->getBool()) {
        // The second name is tried only when the first is refused. The fog of war is not a further
        // fallback, since the branch returns either way.
        if (!setPostEffect("AddGlow2")) setPostEffect("AddGlow");
        return;
    }
    setPostEffect(rend::kFogOfWarTechnique);
}

void CTacticSceneManager::applyLighting()
{
    levels::applyLevelLighting(*this, levels::tacticLighting(), levels::tacticLightDirection());
}
