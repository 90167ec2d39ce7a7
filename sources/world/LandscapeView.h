/** @file LandscapeView.h A battle map's landscape, water and sky drawn through a scene manager on a real device. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLandscape;
class CSceneManager;
namespace gfx { class Device; }
namespace rend { class DemoRenderer; }

/**
 * The landscape of a map file under a sun with a little haze, seen by one of two cameras: from a
 * corner of the play area at an angle (the picture of the map), or straight down over all of it.
 * Everything goes through the scene manager's ordinary frame, so the sky dome, the splatted chunks
 * and the water are drawn as the game draws them. Used by the map picture tool and its test.
 *
 * Owns: its scene manager and the landscape (whose draw objects the scene manager owns).
 * Needs a renderer made over the data folder, mounted under its relative name ("data"), so the map's
 * "Data\..." paths resolve.
 */
class LandscapeView {
public:
    static constexpr uint32_t kWidth = 256, kHeight = 192;
    static constexpr const char* kFirstMap = "Data\\TacticMaps\\Meadow\\Meadow.land";
    enum class Camera { Oblique, TopDown };

    LandscapeView(const rend::DemoRenderer& renderer, const std::string& mapFile, Camera camera = Camera::Oblique);
    ~LandscapeView();
    LandscapeView(const LandscapeView&) = delete;
    LandscapeView& operator=(const LandscapeView&) = delete;

    /// Whether the map loaded (the frame is still drawn without it: sky only).
    bool loaded() const { return m_loaded; }
    bool renderFrame();
    bool readFrame(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height) const;
    bool saveFrame(const std::string& path) const;

    CSceneManager& scene() { return *m_scene; }
    CLandscape& landscape() { return *m_landscape; }

private:
    void placeCamera(Camera camera);

    gfx::Device* m_device;
    std::unique_ptr<CSceneManager> m_scene;
    std::unique_ptr<CLandscape> m_landscape;
    bool m_loaded = false;
};
