/** @file LevelSceneManagers.h The scene managers of the two level kinds: lighting, effect preloads, cameras, final post effect. */
#pragma once

#include <functional>
#include <string>

#include "render/scene/SceneManager.h"

namespace levels {

/**
 * What the level scene managers ask of the application and the levels above the renderer.
 * Each entry stays empty until its owner installs it; an empty entry is the answer "none".
 */
struct LevelHooks {
    /// The pre-draw notice the application passes on to the tactical level, when one exists.
    std::function<void()> preDraw;
    /// Whether a tactical level exists (the tactical frame chooses its glow only then).
    std::function<bool()> tacticLevelExists;
    /// The strategic map's camera (SLCamera) of that name; without it a plain game camera.
    std::function<CGameCamera*(const std::string& name)> strategicCamera;
    /// The tactical camera (TLCamera) of that name; without it a plain game camera.
    std::function<CGameCamera*(const std::string& name)> tacticCamera;
};

/// The process-wide hooks (main thread only).
LevelHooks& levelHooks();

/// The render list whose repaint callback carries the levels' pre-draw notice.
constexpr int kPreDrawList = 18;

/** The effects each level kind loads at construction, in loading order. */
const std::vector<std::string>& strategicPreloadEffects();
const std::vector<std::string>& tacticPreloadEffects();

}  // namespace levels

/**
 * What both level scene managers share over the base: the visible lists are emptied and filled
 * only for a given camera, and the level's own camera type (from levels::LevelHooks, a plain game
 * camera without one) replaces the current camera. The frame is the base scene manager's.
 */
class CLevelSceneManager : public CSceneManager {
public:
    using CameraMaker = std::function<CGameCamera*(const std::string& name)>;
    CLevelSceneManager(gfx::Device* device, gfx::EffectDevice* effects);

    void findVisibleObjects(CGameCamera* camera) override;
    /// The level's camera of that name as the current camera; the previous one is deleted.
    CGameCamera* createCamera(const std::string& name) override;

protected:
    /// The hook that makes this level kind's camera.
    virtual const CameraMaker& cameraMaker() const = 0;
};

/**
 * The scene manager of the main menu and the strategic map. It lights the scene with one sun from
 * the strategic variables and follows them while the game runs (a change of the sun's position,
 * direction or colours, or of the material, re-lights the live strategic manager at once; the
 * shadow-map size and light volume are read only then), loads the effects of the strategic
 * objects up front and sees the map through the strategic camera (SLCamera).
 *
 * One lives from its first use to shut-down; getLive answers it (none before and after).
 */
class CStrategicSceneManager : public CLevelSceneManager {
public:
    explicit CStrategicSceneManager(gfx::Device* device, gfx::EffectDevice* effects = nullptr);
    ~CStrategicSceneManager() override;

    /// Material and sun from the strategic variables.
    void applyLighting();

    /// The strategic scene manager alive now, or null.
    static CStrategicSceneManager* getLive();

protected:
    const CameraMaker& cameraMaker() const override;
};

/**
 * The scene manager of a battle and of the editor. Its lighting is fixed at construction and
 * whenever the tactical map loads (applyLighting), with the sun from a fixed direction; it loads
 * the effects of the tactical objects up front, sees the battle through the tactical camera (TLCamera), and
 * ends each frame with the fade-out while a fade runs, else with the glow (when a tactical level
 * exists and glow is enabled) or the fog of war. Switching the glow (`tl_GlowEnabled`) changes the
 * live manager's effect at once, unless a fade runs: its end chooses again.
 *
 * getLive answers the one made last while it lives (the battle's, or the editor's).
 */
class CTacticSceneManager : public CLevelSceneManager {
public:
    explicit CTacticSceneManager(gfx::Device* device, gfx::EffectDevice* effects = nullptr);
    ~CTacticSceneManager() override;

    /// The final post effect: "FadeOut" while fading; else "AddGlow2" (or "AddGlow" where it does not validate) or "FogOfWarWithBump".
    void useFadeOutPostEffect(bool fading) override;

    /// Material and sun from the tactical variables.
    void applyLighting();
    /// The final post effect chosen again from the glow switch (nothing while a fade runs).
    void refreshPostEffect();

    /// The tactical scene manager alive now, or null.
    static CTacticSceneManager* getLive();

protected:
    const CameraMaker& cameraMaker() const override;

private:
    bool m_fading = false;  ///< the fade-out effect was chosen last
};
