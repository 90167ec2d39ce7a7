/** @file DiplomacyWindowsSupport.h The diplomacy windows' fixture: the game's overlay of the windows over the standard widgets, four nations with their diplomacies. */
#pragma once

#include "../../../gui/game/GameSupport.h"
#include "../DiplomacyFixture.h"

#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/diplomacy/windows/DiplomacyHudFace.h"
#include "gui/overlays/Overlay.h"

#include <memory>
#include <string>

namespace sldiplomacytest {

/// The HUD of the tests: recorded, installed while it lives.
struct TestHud : SLNullDiplomacyHud {
    TestHud() { install(this); }
    ~TestHud() override { install(nullptr); }
};

/// The diplomacy world with Alba the local player, the prompts and a recorded HUD.
struct PagesWorld : DiplomacyWorld {
    explicit PagesWorld(const std::string& extra = "") : DiplomacyWorld(extra) { EXPECT_TRUE(players->setMyPlayerId(kAlba)); }
    TestHud hud;
    SLDiplomacyPrompts prompts;
};

/** The widget fixture with the game's templates, the diplomacy overlay and materials, over the world above. */
class DiplomacyWindowsFixture : public guitest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        registry->destroyAll(false);
        flush();
        parseMaterials(readSourceFile("data/Interface/Materials/diplomacy.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/01_panels.overlay"), "01_panels.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_diplomacy.overlay"), "sl_diplomacy.overlay");
        world = std::make_unique<PagesWorld>();
    }
    void TearDown() override
    {
        world.reset();
        GameFixture::TearDown();
    }
    gui_elements::GuiElement* el(const std::string& name) const { return registry->getElement(name); }
    bool shown(const std::string& name) const
    {
        const gui_elements::GuiElement* e = el(name);
        return e && e->isVisible();
    }
    bool overlayShown(const std::string& name) const
    {
        const gui_elements::Overlay* o = overlays->getOverlay(name);
        return o && o->isVisible();
    }
    /// The Lua call behind the Yes button of the last Yes/No box; empty when none.
    std::string lastYes() const
    {
        const auto& lines = world->gui.record.lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->rfind("showMessageBox 1 ", 0) != 0) continue;
            const size_t at = it->find("MsgBox/Yes|");
            return at == std::string::npos ? std::string() : it->substr(at + 11);
        }
        return {};
    }

    std::unique_ptr<PagesWorld> world;
};

}  // namespace sldiplomacytest
