/** @file IndicatorManager.h Bobbing camera-facing markers over map points and units. */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"
#include "core/maths/Vector.h"

class CSceneManager;
class CSpriteBillBoardRenderObject;

/**
 * What an indicator can follow: the unit flag word and a position. Whatever implements it
 * takes its indicators down when it goes, so an indicator never keeps a pointer to a
 * destroyed object.
 */
class IndicatorTarget {
public:
    virtual ~IndicatorTarget();
    virtual uint32_t indicatorFlags() const = 0;
    virtual Vector3 indicatorPosition() const = 0;
};

/**
 * Creates and drives the markers (by default a red arrow) that scripts and debug tools put
 * over map points and units. Each indicator is a sprite in render list 14 of the scene
 * manager, drawn in the plain pass with alpha blending; every update moves it on a sine above
 * its base position, follows its unit, and removes it when the unit dies or its lifetime ends.
 * The id of an indicator is the unique number of its sprite.
 *
 * Indicators live in the render library because they are render objects in a scene; the
 * engine services below the renderer cannot reach the scene manager.
 *
 * Owns: the indicators and their sprites (a sprite in the scene is deleted through the scene
 * manager). Not owned: the scene manager and the followed objects.
 * Lifetime: one instance from start-up; the scene manager is taken from the scene source on
 * first use and forgotten by detachScene. A scene manager deleted first takes the sprites
 * with it, and their indicators go too.
 * Main thread only.
 */
class CIndicatorManager : public OCC::Singleton<CIndicatorManager> {
public:
    static constexpr uint32_t UF_VISIBLE = 0x08;  ///< the unit can be seen: the marker follows it
    static constexpr uint32_t UF_DEAD = 0x10;     ///< the unit died: its markers go
    static constexpr int kRenderList = 14;
    static constexpr float kDefaultPhaseStep = 0.12f;
    static constexpr const char* kDefaultTexture = "redarrow.tga";

    /// One marker: its sprite and the sine it moves on.
    class CIndicator : public OCC::FlagObject<unsigned> {
    public:
        CIndicator(CSpriteBillBoardRenderObject* sprite, float amplitude, float heightOffset, float phaseStep);

        /// Moves the sprite for the current phase; false when its unit died and it must go.
        bool place();
        int32_t getId() const;

        CSpriteBillBoardRenderObject* sprite;  ///< owned through the manager
        float phase = 0.0f;                     ///< radians, kept within one turn
        float amplitude;
        float heightOffset;
        float phaseStep;
        IndicatorTarget* boundObject = nullptr;  ///< followed, not owned
        Vector3 basePosition;
        float baseHeight;
        int32_t lifetime = -1;  ///< updates left; -1 = unlimited
    };

    /// Where the scene manager comes from when none was given (the application's current one).
    using SceneSource = std::function<CSceneManager*()>;

    CIndicatorManager();
    ~CIndicatorManager() override;
    CIndicatorManager(const CIndicatorManager&) = delete;
    CIndicatorManager& operator=(const CIndicatorManager&) = delete;

    void init(CSceneManager* sceneManager, int32_t defaultWidth, int32_t defaultHeight);
    /**
     * A new marker at the position; returns its id, or -1 (ERROR logged) when it cannot be
     * made: no scene manager, a size that is not 1-65535 after the defaults, or a value that
     * is not a finite number. An empty texture name means the red arrow, a negative size the
     * default size, a height offset of 0 the amplitude.
     */
    int32_t addIndicator(const Vector3& position, const std::string& textureName, int32_t width, int32_t height,
                         float amplitude, float phaseStep = kDefaultPhaseStep, float heightOffset = 0.0f);
    /// addIndicator at the origin, bound to the object; -1 for no object.
    int32_t addIndicatorToObject(IndicatorTarget* object, const std::string& textureName, int32_t width, int32_t height,
                                 float amplitude, float phaseStep = kDefaultPhaseStep, float heightOffset = 0.0f);
    /// Wraps a sprite the caller made (and hands over); not added to the scene here. -1 for null or a sprite already wrapped.
    int32_t addIndicatorForSprite(CSpriteBillBoardRenderObject* sprite, float amplitude,
                                  float phaseStep = kDefaultPhaseStep, float heightOffset = 0.0f);
    CIndicator* getIndicator(int32_t id) const;
    void setLifetime(int32_t id, int32_t updates);
    /// Nothing when the id is not held.
    void removeIndicator(int32_t id);
    /// Every indicator, in id order, whose flags have a bit of the mask.
    void collect(std::vector<CIndicator*>& out, unsigned mask) const;
    void setAllVisible(bool visible);
    bool allSpritesReady() const;
    void clear();
    /// Removes every indicator and forgets the scene manager (when a level ends).
    void detachScene();
    /// Once per rendered frame: lifetimes, phases, following, removal.
    void update();
    /// Removes the indicators that follow the object (it is going away).
    void forgetObject(const IndicatorTarget* object);
    /// Drops the indicator of a sprite deleted elsewhere (the scene manager's teardown), leaving the sprite alone.
    void forgetSprite(const CSpriteBillBoardRenderObject* sprite);

    CSceneManager* getSceneManager() const { return m_sceneManager; }
    size_t size() const { return m_indicators.size(); }
    static void setSceneSource(SceneSource source);

private:
    void destroy(CIndicator* indicator);

    CSceneManager* m_sceneManager = nullptr;
    std::map<int32_t, CIndicator*> m_indicators;
    int32_t m_defaultWidth = -1;
    int32_t m_defaultHeight = -1;
};
