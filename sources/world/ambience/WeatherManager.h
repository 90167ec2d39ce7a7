/** @file WeatherManager.h The strategic map's wind sound and the texture animation of its water. */
#pragma once

#include <list>
#include <string>
#include <utility>

#include "core/attr/Attr.h"
#include "core/memory/Singleton.h"
#include "render/device/Texture.h"

class CSceneManager;

/**
 * A looping wind sound whose strength class ("Small", "Medium", "Big") follows the wind and whose
 * volume grows with the camera's height between the two heights of `sl_wind_height`.
 * `sl_weather_enable` switches it; turning it off stops the sounds.
 *
 * Owns: its sound instances (through the installed world sound player, WorldSound.h). Reads the
 * scene's camera and the media configuration that names the sounds "Wind_Small", "Wind_Medium" and "Wind_Big".
 */
class WeatherManager : public OCC::Singleton<WeatherManager> {
public:
    WeatherManager(CSceneManager* scene, const AttrHolder& mediaConfig);
    ~WeatherManager() override;

    void setWind(float strength);
    /// Once per frame of the strategic scene.
    void update();
    void stopSounds();

    float windStrength() const { return m_strength; }
    const std::string& windClass() const { return m_class; }
    int windSound() const { return m_windSound; }

private:
    CSceneManager* m_scene;
    AttrHolder m_mediaConfig;
    float m_strength = 0;
    int m_windSound = -1;
    std::string m_class = "Small";
    int m_otherSounds[3] = {-1, -1, -1};
    bool m_enabled = true;
};

/**
 * Cycles through a list of textures: every `hold` calls of getFrame the frame moves by `step`,
 * wrapping forward (mode 0) or backward (mode 1).
 *
 * Owns: counted handles on its frames.
 */
class CAnimatedTexture {
public:
    virtual ~CAnimatedTexture() = default;

    /// False when the texture cannot be had; else appends it and starts again at the first frame.
    bool addFrame(const std::string& name);
    TexturePtr getFrame();
    /// Puts the animation at the last frame (the strategic water starts there).
    void toLastFrame();

    int hold = 0;
    int directionMode = 0;
    int step = 1;

    size_t frameCount() const { return m_frames.size(); }
    const std::string& currentName() const;

private:
    using Frames = std::list<std::pair<TexturePtr, std::string>>;
    Frames m_frames;
    Frames::iterator m_current = m_frames.end();
    int m_calls = 0;
};
