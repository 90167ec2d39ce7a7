/** @file DemoScene.h A small scene drawn through the scene manager on a real device, shared by the scene tool and its test. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSceneManager;
class CTextureContainer;
class CBoxRenderObject;
namespace gfx { class Device; class EffectGLDevice; }
namespace VFS { class VFSManager; }

namespace rend {

class GfxDrawDevice;

/**
 * What a scene manager needs around it to draw on a device outside the game: the game's data
 * mounted from a folder, the effect layer started on the device, a texture container and the
 * render surfaces. Made after the device, destroyed before it.
 *
 * Owns: the file system, the effect and draw adapters of the device and the texture container.
 * The device is not owned; rend::g_device must already point at it.
 */
class DemoRenderer {
public:
    /// `dataFolder` is the folder holding the game's data (a checkout's data/).
    DemoRenderer(gfx::Device* device, const std::string& dataFolder);
    ~DemoRenderer();
    DemoRenderer(const DemoRenderer&) = delete;
    DemoRenderer& operator=(const DemoRenderer&) = delete;

    gfx::Device* device() const { return m_device; }
    gfx::EffectGLDevice* effects() const { return m_effects.get(); }
    /// False when the data folder held no shaders.
    bool ready() const { return m_ready; }

private:
    gfx::Device* m_device;
    std::unique_ptr<VFS::VFSManager> m_files;
    std::unique_ptr<gfx::EffectGLDevice> m_effects;
    std::unique_ptr<GfxDrawDevice> m_draws;
    std::unique_ptr<CTextureContainer> m_textures;
    bool m_ready = false;
};

/**
 * The demo scene: a ground plate and three lit boxes on it, under a low
 * sun with a little fog, seen by a camera that circles the boxes. Everything is drawn by one
 * scene manager through its ordinary frame (beginRender, renderScene, endRender), so the frame's
 * shader inputs, the render lists and the render objects are all on the path.
 *
 * Built to grow: the constructor adds each kind of object in a step of its own (addLight, addBoxes); a later kind (a mesh,
 * a shadow caster) joins with a step of its own. Post-processing and shadows are off until a
 * step turns them on.
 *
 * Owns: its scene manager, which owns the objects.
 */
class DemoScene {
public:
    static constexpr uint32_t kWidth = 256, kHeight = 192;  ///< the size the tool and the test draw at
    static constexpr float kDefaultTime = 2.5f;              ///< the moment of the stored reference frame

    explicit DemoScene(const DemoRenderer& renderer);
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    /// Puts the camera where its circle is at that time (seconds; one turn takes about 16 s).
    void setTime(float seconds);
    /// One whole frame; false when the scene manager skipped it or the device was lost.
    bool renderFrame();
    /// The camera's move up to that time: a frame at time 0, then one at `seconds`.
    bool renderFrames(float seconds);
    /// The back buffer as the frame left it: bytes B, G, R, A, top row first.
    bool readFrame(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height) const;
    /// readFrame written as a PNG file; false when either step fails.
    bool saveFrame(const std::string& path) const;

    CSceneManager& scene() { return *m_scene; }
    const std::vector<CBoxRenderObject*>& boxes() const { return m_boxes; }

private:
    void addLight();
    void addBoxes();

    gfx::Device* m_device;
    std::unique_ptr<CSceneManager> m_scene;
    std::vector<CBoxRenderObject*> m_boxes;            ///< owned by the scene manager
};

/**
 * Compares two images of one size (bytes B, G, R, A): how many pixels differ in some colour
 * channel by more than `channelTolerance`, and the mean channel difference. Alpha is ignored.
 */
struct ImageDifference {
    uint64_t differingPixels = 0;
    double meanChannelDifference = 0.0;
    bool sizesMatch = false;
};
ImageDifference compareImages(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t width,
                              uint32_t height, int channelTolerance);

} // namespace rend
