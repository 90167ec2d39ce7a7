/** @file DemoScene.h A small scene drawn through the scene manager on a real device, shared by the scene tool and its test. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSceneManager;
class CTextureContainer;
class CBoxRenderObject;
class CObjFileRenderObject;
class MeshContainer;
namespace gfx { class Device; class EffectGLDevice; class Window; class Direct3D; }
namespace VFS { class VFSManager; }

namespace rend {

class GfxDrawDevice;

/**
 * What a scene manager needs around it to draw on a device outside the game: the game's data
 * mounted from a folder, the effect layer started on the device, a texture container and the
 * render surfaces. Made after the device, destroyed before it.
 *
 * Owns: the file system, the effect and draw adapters of the device, the texture and mesh containers.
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
    std::unique_ptr<MeshContainer> m_meshes;
    bool m_ready = false;
};

/**
 * The demo scene: a ground plate with three lit boxes and a house (a mesh file) on it, under a
 * sun from above at an angle with a little fog, seen by a camera that circles them. The boxes and
 * the house cast shadows on the plate, and the finished frame goes through the tone-map and glow
 * post effect. Everything is drawn by one scene manager through its ordinary frame (beginRender,
 * renderScene, endRender), so the frame's shader inputs, the shadow pass, the render lists, the
 * render objects and the post-processing chain are all on the path.
 *
 * Built to grow: the constructor adds each kind of object in a step of its own (addLight,
 * addBoxes, addHouse); a later kind joins with a step of its own.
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
    CObjFileRenderObject* house() const { return m_house; }

    /// The post effect the frame ends with (a technique of the common effect).
    static constexpr const char* kPostEffect = "AddGlow";
    /// The house's model, found by its bare name in the mounted data (data/Objects/TestModels/house.bin).
    static constexpr const char* kHouseFile = "house.obj";

private:
    void addLight();
    void addBoxes();
    void addHouse();

    gfx::Device* m_device;
    std::unique_ptr<CSceneManager> m_scene;
    std::vector<CBoxRenderObject*> m_boxes;            ///< owned by the scene manager
    CObjFileRenderObject* m_house = nullptr;           ///< owned by the scene manager
};

/**
 * A hidden window with a device of the given back-buffer size, installed as the renderer's globals
 * (rend::g_device, g_d3d, g_window) while it lives: what the picture tools draw on.
 * Owns: the window, the Direct3D object and the device.
 */
class HeadlessDevice {
public:
    HeadlessDevice(const std::string& title, uint32_t width, uint32_t height);
    ~HeadlessDevice();
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;
    /// Null when no OpenGL 3.3 device could be made (try SDL_VIDEODRIVER=offscreen).
    gfx::Device* device() const { return m_device; }

private:
    std::unique_ptr<gfx::Window> m_window;
    gfx::Direct3D* m_d3d = nullptr;
    gfx::Device* m_device = nullptr;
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
