/** @file HudTestSupport.h The fixture of the HUD tests: the widget fixture with the battle HUD's own overlay and pictures loaded. */
#pragma once

#include "../../gui/game/GameSupport.h"

#include <memory>

#include "engine/script/ScriptManager.h"
#include "tacticlevel/hud/BattleHud.h"

namespace hudtest {

/// The game's HUD overlay (and the templates it builds on) over the standard widgets, with a script manager for the orders panel.
class HudFixture : public guitest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        scripts = std::make_unique<ScriptMgr::ScriptManager>();
        registry->destroyAll(false);
        flush();
        parseMaterials(readSourceFile("data/Interface/Materials/hud.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/tl_hud.overlay"), "tl_hud.overlay");
    }
    void TearDown() override
    {
        hud.reset();
        GameFixture::TearDown();
        scripts.reset();
    }

    std::unique_ptr<ScriptMgr::ScriptManager> scripts;
    std::unique_ptr<BattleHud> hud;
};

}  // namespace hudtest
