/** @file OverlaySupport.h The fixture of the overlay, modal and repaint tests: registry, overlay and material managers. */
#pragma once

#include <memory>
#include <string>

#include "GuiDrawElements.h"
#include "GuiTestSupport.h"
#include "gui/drawing/Font.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/OverlayManager.h"

namespace guitest {

/** GuiFixture plus an overlay manager (the host while it lives), a material and a font manager. */
class OverlayFixture : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        static ElementFactory<DrawPanel> drawPanel;
        static NamedFactory<DrawPanel> panelAlias("Panel");
        registry->registerFactory(&drawPanel);
        registry->registerFactory(&panelAlias);
        overlays = std::make_unique<OverlayManager>();
        materials = std::make_unique<MaterialManager>();
        materials->init();
        fonts = std::make_unique<FontManager>();
    }
    void TearDown() override
    {
        overlays.reset();
        fonts.reset();
        materials.reset();
        GuiFixture::TearDown();
    }
    void parse(const std::string& text, const std::string& file = "test.overlay") { overlays->parseScript(text, file); }
    GuiElement* find(const std::string& name) const { return registry->getElement(name); }
    GuiElement* findTemplate(const std::string& name) const { return registry->getElement(name, true); }

    std::unique_ptr<OverlayManager> overlays;
    std::unique_ptr<MaterialManager> materials;
    std::unique_ptr<FontManager> fonts;
};

}  // namespace guitest
