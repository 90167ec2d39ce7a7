/** @file SLMapScreen.h The strategic map as the player uses it: selection and orders, mini-map, decorations, fog. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CObjFileRenderObject;
class CPolyLineRenderObject;
class CRenderObject;
class CSceneManager;
class CSLSelectHelper;
class CStrategicLevel;
class CStrategicMap;
class CStrategicObjectSet;
class SLControlWorld;
class SLFogLayers;
class SLMiniMap;
class SLPlayer;
class SLScriptControl;

/**
 * The session's part of the map screen. Always: the local player's selection and the common control
 * state on the level (the map takes clicks also headless). With a scene: the mini-map in the lower
 * left corner (the political layer of the zones on, cities and persons' flags), the decorations of the
 * campaign's file each drawn as a small figure over the ground, and the fog sheets of the fog parameters.
 *
 * Every frame (frame): the cursor's map point goes to the selection, the picks under it are made
 * afresh, and the cursor shows what the current state would do; the level then runs the state's hover.
 *
 * Owns: the selection with the scripts' face on it (SLScriptControl), the decorations, the fog layers;
 * the scene owns the mini-map and the figures,
 * which this object takes out of it when it goes.
 */
class SLMapScreen {
public:
    /// `controls`: what the selection, the control states and the scripts' control reach of the campaign.
    SLMapScreen(CStrategicLevel& level, CSceneManager* scene, SLControlWorld& controls);
    ~SLMapScreen();
    SLMapScreen(const SLMapScreen&) = delete;
    SLMapScreen& operator=(const SLMapScreen&) = delete;

    /// The selection for the local player and the common state on the level.
    void startControls(SLPlayer* localPlayer);
    /// The drawn parts; `decorationsFile` may be empty (none). A file that cannot be read is a WARNING.
    void buildView(CStrategicMap& map, const std::map<std::string, uint32_t>& nationColours, const std::string& decorationsFile);
    void frame();
    /// The mini-map's daily repaint.
    void dayPassed();

    CSLSelectHelper* getSelection() const { return m_selection.get(); }
    SLMiniMap* getMiniMap() const { return m_miniMap; }
    SLFogLayers* getFog() const { return m_fog.get(); }
    CStrategicObjectSet* getDecorations() const { return m_decorations.get(); }

    /**
     * A decoration's figure by its model's name ("Tree…", "Lighthouse…", "Beam…", "House…"; "Road…" and
     * "River…" a flat stretch a hundred long times the scale's x, turned by `yaw` about the vertical;
     * anything else a marker stone), scaled by the object's scale: a filled shape inside a closed rim. Trees and
     * houses stand as their models (makeModel) and take this flat mark only when their model cannot be had.
     * Null for a group ("Wood…", "Group…" or no model), which the objects it holds show.
     */
    static CPolyLineRenderObject* makeFigure(CSceneManager* scene, const std::string& modelFile, const Vector3& scale,
                                             float yaw = 0.0f);

    /**
     * The shared model a decoration stands as, a game path: "Tree…" a conifer or (named with an odd number) a
     * broadleaf, "House…" a house with a pitched roof; empty for the others, which keep their flat figure.
     */
    static std::string modelFileFor(const std::string& modelFile, const std::string& name);
    /**
     * A decoration's model on the scene's token list, scaled by the scale's x and turned by `yaw`; null when it
     * has none or its mesh cannot be had (no scene, no meshes, a missing file): the flat figure stands instead.
     */
    static CObjFileRenderObject* makeModel(CSceneManager* scene, const std::string& modelFile, const std::string& name,
                                           const Vector3& scale, float yaw = 0.0f);

private:
    void placeMiniMap();
    void dressDecorations(CStrategicMap& map);

    CStrategicLevel& m_level;
    CSceneManager* m_scene;
    SLControlWorld& m_controls;
    std::unique_ptr<CSLSelectHelper> m_selection;
    std::unique_ptr<SLScriptControl> m_scriptControl;  ///< the scripts' selections and skill targets
    SLMiniMap* m_miniMap = nullptr;  ///< owned by the scene
    std::unique_ptr<SLFogLayers> m_fog;
    std::unique_ptr<CStrategicObjectSet> m_decorations;
    std::vector<CRenderObject*> m_figures;  ///< the models and flat figures, owned by the scene
    int m_screenHeight = 0;
};
