/** @file SceneTestSupport.h A scene manager over the recording device, with probe objects that write what the frame does to them. */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "render/camera/Camera.h"
#include "render/objects/Renderable.h"
#include "render/scene/SceneManager.h"
#include "render/effects/SemanticEffect.h"

namespace scenetest {

/** Effect text with one parameter line and `passes` passes of one technique. */
inline std::string effectText(const std::string& params, int passes = 1)
{
    std::string text = params +
                       "\nvertex { layout(location = ATTR_POSITION) in vec3 p; void vs() { gl_Position = vec4(p, 1.0); } }\n"
                       "fragment { void ps() { tv_FragColor = vec4(1.0); } }\ntechnique T0 {";
    for (int i = 0; i < passes; ++i) text += " pass P" + std::to_string(i) + " { VertexShader = vs; PixelShader = ps; }";
    return text + " }\n";
}

/** A scene manager whose viewport is a plain value, so picking and frames run without a window. */
class TestScene : public CSceneManager {
public:
    TestScene() : CSceneManager(nullptr) {}
    gfx::D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
    bool getViewport(gfx::D3DVIEWPORT9& out) const override
    {
        out = viewport;
        return true;
    }
};

/** Renderer over the recording device with the scene's effects in memory: "Common", "Default", "A" and "B" (two passes). */
struct SceneFixture : rendtest::RenderFixture {
    std::vector<std::string> events;
    SceneFixture()
    {
        files.files["Data\\Shader\\Default.fx"] = effectText("float4x4 mW : WORLD;");
        files.files["Data\\Shader\\Common.fx"] = effectText("float4 gTime : TIME;");
        files.files["Data\\Shader\\LandWater.fx"] = effectText("float4x4 mW : WORLD;");
        files.files["Data\\Shader\\ShadowMap.fx"] = effectText("float4x4 mW : WORLD;");
        files.files["Data\\Shader\\A.fx"] = effectText("float4x4 mW : WORLD;");
        files.files["Data\\Shader\\B.fx"] = effectText("float4x4 mW : WORLD;", 2);
    }
    std::function<void(const std::string&)> recorder()
    {
        return [this](const std::string& e) { events.push_back(e); };
    }
    /// The events without the per-list and per-object scope names.
    std::vector<std::string> outline() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "render cycle" && e != "cycle") out.push_back(e);
        return out;
    }
};

/** A scene object with switches for every answer the frame asks of it; writes each call into the events. */
class Probe : public Scene::Renderable {
public:
    Probe(CSceneManager* scene, std::string name, std::vector<std::string>& events, const char* effect = "A")
        : Scene::Renderable(scene), name(std::move(name)), events(events)
    {
        if (effect) setEffect(effect);
    }
    ~Probe() override { events.push_back("delete " + name); }

    std::string name;
    std::vector<std::string>& events;
    bool visible = true, inFrustum = true, instancing = false, effectPass = true, statesOk = true;
    bool quiet = false;                 ///< leaves the visibility calls out of the events
    std::function<void()> duringDraw;   ///< runs inside every draw call (mid-frame changes)

    void note(const std::string& e)
    {
        if (!quiet) events.push_back(e);
    }
    void prepareVisibility(CBaseCamera*) override { note("prepare " + name); }
    bool isVisible() override { return visible; }
    bool addToInstancing() override
    {
        note("instancing " + name);
        return instancing;
    }
    bool isInFrustum(CBaseCamera*) override { return inFrustum; }
    bool usesEffect() override { return effectPass; }
    void Render(rend::SemanticEffect* effect) override
    {
        events.push_back("draw " + name + " " + (effect ? effect->name() : std::string("none")));
        if (duringDraw) duringDraw();
    }
    bool applyStates() override
    {
        events.push_back("states " + name);
        return statesOk;
    }
    void Render_cam(CBaseCamera*) override
    {
        events.push_back("plain " + name);
        if (duringDraw) duringDraw();
    }
    void restoreStates() override { events.push_back("restore " + name); }
    void updateWorldTransform() override { events.push_back("transform " + name); }
    gfx::HRESULT InvalidateDeviceObjects() override
    {
        events.push_back("invalidate " + name);
        return 0;
    }
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override
    {
        events.push_back("restore device " + name);
        return 0;
    }
};

/** A camera 100 above the origin looking straight down, screen up along +z. */
inline CGameCamera* downCamera(float aspect = 800.0f / 600.0f)
{
    auto* camera = new CGameCamera("view");
    camera->setFov(0.8f);
    camera->setAspect(aspect);
    camera->setNearFar(1.0f, 1000.0f);
    camera->lookAt({0, 100, 0}, {0, 0, 0.001f}, {0, 0, 1});
    return camera;
}

}  // namespace scenetest
