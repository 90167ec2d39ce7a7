/** @file WidgetSupport.h The fixture of the widget tests: the real widget factories, managers, test materials and a font. */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/DataChunk.h"
#include "gui/drawing/Font.h"
#include "gui/drawing/Material.h"
#include "gui/drawing/MaterialSerializer.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "../GuiTestSupport.h"

namespace guitest {

/// The key code of G, the hot key the widget tests bind.
constexpr int32_t kHotkeyG = 34;

/// An overlay manager whose textures have sizes set by the test (fractions of the client area).
class SizedTextureOverlays : public OverlayManager {
public:
    bool getTextureRelativeSize(const TextureUnit* unit, float& width, float& height) const override
    {
        if (textureWidth <= 0) return false;
        width = textureWidth;
        height = textureHeight;
        return true;
    }
    /// The GUI clock: the platform's until a test sets fixedClock.
    uint32_t nowMs() const override { return fixedClock ? clockMs : OverlayManager::nowMs(); }
    float textureWidth = 0, textureHeight = 0;
    bool fixedClock = false;
    uint32_t clockMs = 0;
};

/// Records the GUI sounds asked for.
class FakeMediaCenter : public gui_types::MediaCenter {
public:
    int playGuiSound(const std::string& name, int, float) override
    {
        played.push_back(name);
        return 1;
    }
    std::vector<std::string> played;
};

/**
 * The standard widget factories over a fresh registry, an overlay manager (the host: viewport
 * 800 × 600), a material manager with the test materials below and a font manager holding
 * "Test10" (DejaVu Sans, 10 points). One shown overlay, "W", takes the roots.
 */
class WidgetFixture : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        widgetFactories = makeWidgetFactories();
        for (auto& f : widgetFactories) registry->registerFactory(f.get());
        overlays = std::make_unique<SizedTextureOverlays>();
        overlays->setViewportSize(800, 600);
        overlays->setGuiSoundPlayer(&sounds);
        materials = std::make_unique<MaterialManager>();
        materials->init();
        parseMaterials(
            "material red\n{\ntechnique\n{\npass\n{\ndiffuse 1 0 0 1\ntexture_unit\n{\ntex_val_size 0.25 0 0.5 1\n}\n}\n}\n}\n"
            "material green\n{\ntechnique\n{\npass\n{\ndiffuse 0 1 0 1\ntexture_unit\n{\n}\n}\n}\n}\n"
            "material blue\n{\ntechnique\n{\npass\n{\ndiffuse 0 0 1 1\ntexture_unit\n{\n}\n}\n}\n}\n"
            "material grey\n{\ntechnique\n{\npass\n{\ndiffuse 0.5 0.5 0.5 1\ntexture_unit\n{\n}\n}\n}\n}\n"
            "material frame\n{\ntechnique\n{\npass\n{\ndiffuse 1 1 1 1\ntexture_unit\n{\ntex_val_size 0 0.5 1 0.75\n}\n}\n}\n}\n");
        fonts = std::make_unique<FontManager>();
        const std::string font = "Test10\n{\nname Verdana\nsize 10\ntexturesize 256\n}\n";
        DataChunk chunk(font.data(), static_cast<int>(font.size()));
        fonts->parseFontScript(chunk, "test.font");
        overlay = overlays->createOverlay("W");
        overlay->show();
    }
    void TearDown() override
    {
        registry->destroyAll(false);
        registry->destroyAll(true);
        overlay = OCC::SmartPtr<Overlay>();
        overlays.reset();
        fonts.reset();
        materials.reset();
        GuiFixture::TearDown();
        widgetFactories.clear();
    }
    void parseMaterials(const std::string& text)
    {
        DataChunk chunk(text.data(), static_cast<int>(text.size()));
        materials->serializer().parseScript(chunk, "test.mat");
    }
    template <class T>
    T* make(const std::string& type, const std::string& name, bool isTemplate = false)
    {
        GuiElement* e = registry->createElement(type, name, isTemplate);
        if (e && isTemplate) e->setFlag(GEF_TEMPLATE, true);
        return dynamic_cast<T*>(e);
    }
    /// Pixel metrics, placed and sized, added to the overlay as a root.
    template <class T>
    T* root(const std::string& type, const std::string& name, float l, float t, float w, float h)
    {
        T* e = make<T>(type, name);
        if (!e) return nullptr;
        e->setMetricsMode(GMM_PIXELS);
        e->setPosition(l, t);
        e->setDimensions(w, h);
        overlay->addElement(e);
        e->update();
        return e;
    }
    static std::vector<const GuiRenderOp*> queued(GuiElement* e)
    {
        GuiRenderQueue queue;
        e->updateRenderQueue(queue);
        return queue;
    }
    static KeyEvent key(int32_t id, int32_t code, int32_t character = 0, uint32_t modifiers = 0)
    {
        KeyEvent k(id, code);
        k.character = character;
        k.modifiers = modifiers;
        return k;
    }
    static MouseEvent mouse(int32_t id, int32_t clicks = 1)
    {
        MouseEvent m(id, 0);
        m.parameter = clicks;
        return m;
    }

    std::vector<std::unique_ptr<GuiElementFactory>> widgetFactories;
    std::unique_ptr<SizedTextureOverlays> overlays;
    std::unique_ptr<MaterialManager> materials;
    std::unique_ptr<FontManager> fonts;
    OCC::SmartPtr<Overlay> overlay;
    FakeMediaCenter sounds;
};

}  // namespace guitest
