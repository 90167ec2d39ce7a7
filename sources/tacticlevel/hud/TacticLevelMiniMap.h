/** @file TacticLevelMiniMap.h The battle's mini-map: the map's picture under the local fog, and marks for key points, AI points, indicators and squads. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"
#include "map/minimap/MiniMap.h"
#include "tacticlevel/hud/HudBattleFace.h"
#include "tacticlevel/hud/MiniMapProjection.h"

/**
 * What the battle's mini-map reads of the running battle. The level's adapter
 * (makeLevelMiniMapBattle) fills it; tests give their own. With nothing overridden there is no
 * local player, so only the picture is drawn.
 */
class MiniMapBattle {
public:
    /** The leader of one living squad, as the unit marks need it. */
    struct Leader {
        Vector3 position;
        int player = -1;
        bool animals = false;       ///< belongs to the animals' player
        bool visible = false;       ///< carries UF_VISIBLE
        bool sheltered = false;     ///< a soldier inside a house or trench
        bool offLandscape = false;  ///< a plane whose tile lies outside the landscape
        bool crewless = false;      ///< an artillery piece without crew
    };
    struct KeyPoint {
        Vector3 centre;
        int owner = -1;
        int capturer = -1;
        bool randomTask = false;  ///< a random task points at it
    };
    struct Indicator {
        Vector3 position;
        unsigned flags = 0;
    };

    virtual ~MiniMapBattle() = default;
    /// The local player's id; false when there is none.
    virtual bool localPlayer(int& /*id*/) const { return false; }
    /// The landscape's tile grid; false without a landscape.
    virtual bool grid(MiniMapProjection& /*out*/) const { return false; }
    virtual bool isPointInFog(const Vector3& /*point*/) const { return false; }
    /**
     * The local fog's picture on the device, white where the player has seen nothing, with its
     * size in texels; empty while the fog is off or has no picture (the map is then drawn
     * without fog).
     */
    virtual TexturePtr fogPicture(int& /*width*/, int& /*height*/) const { return TexturePtr(); }
    /**
     * A modal dialog stands over the battle (the in-game menu, a question, the main menu over its
     * live background). The interface under it is dimmed; the mini-map, drawn after the
     * interface, would lie over the dimming and the dialog, so it is left out meanwhile.
     */
    virtual bool dialogOver() const { return false; }
    /// The leaders of the living squads, in the unit manager's order.
    virtual void squadLeaders(std::vector<Leader>& /*out*/) const {}
    virtual void keyPoints(std::vector<KeyPoint>& /*out*/) const {}
    /// The computer opponent's firing artillery and engagements; false when it has no war AI.
    virtual bool opponentMarks(std::vector<Vector3>& /*artillery*/, std::vector<Vector3>& /*battles*/) const { return false; }
    virtual void indicators(std::vector<Indicator>& /*out*/) const {}
    /// The application's game-step counter (30 a second at normal speed).
    virtual unsigned gameStep() const { return 0; }
};

/**
 * The battle's mini-map render object (list 16 of the scene, over the interface windows): the
 * map's 171-pixel picture cut from a 256-pixel texture, dimmed where the local fog hides the
 * ground, then the marks of the base's layers: 0 key points, 1 squads, 2 the opponent's firing
 * artillery and engagements, 3 map indicators. Layers 0, 2 and 3 are rebuilt every drawn frame;
 * the squads' layer only when asked (updateUnitMarkers, or the next frame after markUnitsDirty and
 * after a device reset). The mini-map panel gives it its place (HudMiniMap).
 *
 * Owns: the battle face. Borrows: the map (its extent). Main thread only.
 */
class CTacticLevelMiniMap : public CBaseMiniMap, public HudMiniMap, public OCC::FlagObject<uint8_t> {
public:
    enum : uint8_t {
        MMF_QUADS_READY = 0x01,
        MMF_FOG_UV_READY = 0x02,
        MMF_PICTURE = 0x04,
        MMF_UNITS = 0x08,
        MMF_KEY_POINTS = 0x10,
        MMF_AI_MARKS = 0x20,
        MMF_UNITS_DIRTY = 0x40,
    };
    static constexpr int kQuad = 171;        ///< the drawn picture's side in pixels
    static constexpr int kPictureSide = 256;  ///< the picture texture's side the quad samples
    static constexpr int kSceneList = 16;
    /// How bright the picture stays under the fog (a share of its colours): dim, never black.
    static constexpr float kFogShade = 0.45f;

    /// The picture with two texture-coordinate pairs: the map picture's, then the fog's.
    struct QuadVertex {
        float x, y, z, rhw, u0, v0, u1, v1;
    };

    CTacticLevelMiniMap(CSceneManager* scene, CBaseMap* map, std::unique_ptr<MiniMapBattle> battle);
    ~CTacticLevelMiniMap() override;

    /// Rebuilds the squads' layer now.
    virtual void updateUnitMarkers();
    void markUnitsDirty() { addFlag(MMF_UNITS_DIRTY); }
    /// The point relative to the mini-map's top-left → the map point; the invalid point's y; zero off the mini-map.
    Vector3 GetMapPointByCursorOnMiniMap(float x, float y) const override;
    /// The mini-map's screen point of a world point (clamped to 0..170, moved by the screen origin).
    virtual Vector3 worldToMiniMap(const Vector3& point) const;
    /// The screen point inside the placement rectangle, in place (the camera outline's corners).
    virtual void worldToPanel(Vector3& point) const;
    void worldToScreen(Vector3& point) const override { worldToPanel(point); }

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera* camera) override;
    bool isInFrustum(CBaseCamera*) override { return true; }
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;

    // HudMiniMap
    void setScreenRect(float left, float top, int width, int height) override;
    void show() override { CBaseMiniMap::show(); }
    void hide() override { CBaseMiniMap::hide(); }

    void updateKeyPointMarkers();
    void updateIndicatorMarkers();
    const QuadVertex* quad() const { return m_quad; }
    int getPictureDraws() const { return m_pictureDraws; }
    MiniMapBattle& battle() const { return *m_battle; }

private:
    /// The projection of the current grid, size, origin and placement.
    MiniMapProjection projection() const;
    void drawPicture(bool withFog);

    std::unique_ptr<MiniMapBattle> m_battle;
    QuadVertex m_quad[4] = {};
    TexturePtr m_fog;
    int m_pictureDraws = 0;
};

/// The running level's landscape grid for the mini-map; false without a level or landscape.
bool levelMiniMapGrid(MiniMapProjection& out);
/// The battle face over the running tactical level (its local player, units, areas, fog).
std::unique_ptr<MiniMapBattle> makeLevelMiniMapBattle();
/// Installs the battle's mini-map as the level's mini-map part (at start-up).
void InstallTacticMiniMap();
