/** @file WeatherManager.cpp The wind sound by height and class, and the texture animation. */
#include "world/ambience/WeatherManager.h"

#include <algorithm>

#include "core/config/CVar.h"
#include "render/camera/Camera.h"
#include "render/scene/SceneManager.h"
#include "world/ambience/WorldSound.h"

namespace {

// Drives one looping wind sound from the camera's height and, separately, steps through a list of
// textures. update() starts the loop once the camera is above the lower height, sets its volume on
// later calls and stops it when the camera comes down again. A sound handle of -1 means that
// nothing is playing.
CVar* const sl_weather_enable = CVar_Register("sl_weather_enable", CVAR_BOOL, "true", 1, "enable weather sound on strateg");
CVar* const sl_wind_height = CVar_Register("sl_wind_height", CVAR_VEC3, "100. 4000. 0.", 1, "min, max height for wind sound on strateg");
CVar* const sl_wind_attenuation =
    CVar_Register("sl_wind_attenuation", CVAR_VEC3, "0.3 0.45 0.5", 1, "wind sound attenuation on strateg");

}  // namespace

WeatherManager::WeatherManager(CSceneManager* scene, const AttrHolder& mediaConfig) : m_scene(scene), m_mediaConfig(mediaConfig)
{
    m_enabled = sl_weather_enable->getBool();
}

WeatherManager::~WeatherManager() { stopSounds(); }

void WeatherManager::setWind(float strength)
{
    m_strength = strength;
    // A limit belongs to the upper class: 2.9 is Small, 3 is Medium, 8 is Big. A loop already
    // playing keeps its file; only its volume factor follows the new class.
    m_class = strength < 3 ? "Small" : strength < 8 ? "Medium" : "Big";
}

void WeatherManager::stopSounds()
{
    WorldSoundPlayer* sound = worldSound();
    for (int* handle : {&m_windSound, &m_otherSounds[0], &m_otherSounds[1], &m_otherSounds[2]}) {
        if (*handle != -1 && sound) sound->stopSound(*handle, true, 0);
        *handle = -1;
    }
}

void WeatherManager::update()
{
    const bool enabled = sl_weather_enable->getBool();
    if (enabled != m_enabled && !enabled) stopSounds();
    m_enabled = enabled;
    if (!enabled) return;
    CBaseCamera* camera = m_scene ? m_scene->getCamera() : nullptr;
    if (!camera) return;
    const float h = camera->getPosition().y;
    const float* heights = sl_wind_height->value.f;
    WorldSoundPlayer* sound = worldSound();
    if (m_windSound == -1) {
        if (h <= heights[0] || !sound) return;
        const std::string file = sound->soundFile(m_mediaConfig, "Wind_" + m_class);
        // An empty file name or a failed start leaves the handle at -1, so the next update tries
        // again.
        if (!file.empty()) m_windSound = sound->playSound(file, true, 1, 0.5f);
        return;
    }
    if (h <= heights[0]) {
        if (sound) sound->stopSound(m_windSound, true, 0);
        m_windSound = -1;
        return;
    }
    const float* factors = sl_wind_attenuation->value.f;
    const float factor = factors[m_class == "Small" ? 0 : m_class == "Medium" ? 1 : 2];
    const float span = heights[1] - heights[0];
    // At height 2050 between 100 and 4000, k = 1950 / 3900 = 0.5; with Medium's 0.45 the volume is
    // 0.225. Equal or reversed heights give k = 1.
    const float k = span > 0 ? std::clamp((h - heights[0]) / span, 0.0f, 1.0f) : 1.0f;
    if (sound) sound->setSoundVolume(m_windSound, factor * k);
}

bool CAnimatedTexture::addFrame(const std::string& name)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    TexturePtr t = textures ? textures->GetTexture(name) : TexturePtr();
    if (!t || !t->getD3DTexture()) return false;
    m_frames.emplace_back(t, name);
    m_current = m_frames.begin();
    m_calls = 0;
    return true;
}

void CAnimatedTexture::toLastFrame()
{
    if (!m_frames.empty()) m_current = std::prev(m_frames.end());
}

const std::string& CAnimatedTexture::currentName() const
{
    static const std::string none;
    return m_current == m_frames.end() ? none : m_current->second;
}

TexturePtr CAnimatedTexture::getFrame()
{
    if (m_frames.empty()) return TexturePtr();
    // The frame from before the step is returned, so a step shows on the next call. With hold 2
    // the first frame comes back three times, the following ones twice.
    const Frames::iterator shown = m_current;
    if (m_calls >= hold) {
        m_calls = 0;
        const int n = static_cast<int>(m_frames.size());
        int index = static_cast<int>(std::distance(m_frames.begin(), m_current)) + step;
        // Forward wraps from the end to the first frame, backward from before the first to the last.
        if (directionMode == 0 && index >= n) index = 0;
        // The step is added as it stands in both modes, so wrapping backward takes a negative
        // step; the clamp below holds any other overshoot at the end it reached.
        if (directionMode == 1 && index < 0) index = n - 1;
        index = std::clamp(index, 0, n - 1);
        m_current = std::next(m_frames.begin(), index);
    }
    ++m_calls;
    return shown->first;
}
