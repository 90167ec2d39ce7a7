/** @file BattleWindowsSupport.h The battle windows' fixture: the game's battle overlay over the standard widgets, a small campaign and the game's texts. */
#pragma once

#include "../../../gui/game/GameSupport.h"
#include "../BattleWorld.h"

#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "gui/overlays/Overlay.h"
#include "support/CVarOverride.h"
#include "support/GameTexts.h"

#include <memory>
#include <string>

namespace battlewindows {

/// The game's string tables and argument records while it lives; what the process had before comes back after.
struct GameTexts : testsupport::GameTexts {
    GameTexts()
    {
        if (!ArgStringTable::getInstance())
            argRecords = std::make_unique<ArgStringTable>((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/argstrings.ast").c_str());
    }
    std::unique_ptr<ArgStringTable> argRecords;
};

/** The widget fixture with the game's templates and the battle overlay read before the campaign's battle manager is made. */
class BattleWindowsFixture : public guitest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        registry->destroyAll(false);
        flush();
        texts = std::make_unique<GameTexts>();
        ASSERT_TRUE(texts->loaded);
        parseMaterials(readSourceFile("data/Interface/Materials/strategic.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/01_panels.overlay"), "01_panels.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_battle.overlay"), "sl_battle.overlay");
        world = std::make_unique<battleworld::World>();
    }
    void TearDown() override
    {
        world.reset();
        texts.reset();
        GameFixture::TearDown();
    }
    gui_elements::GuiElement* el(const std::string& name) const { return registry->getElement(name); }
    std::wstring caption(const std::string& name) const
    {
        const gui_elements::GuiElement* e = el(name);
        return e ? e->getCaption() : std::wstring(L"<none>");
    }
    bool overlayShown(const std::string& name) const
    {
        const gui_elements::Overlay* o = overlays->getOverlay(name);
        return o && o->isVisible();
    }

    CVarOverride noSave{"sl_AutoSaveBeforeBattle", "false"};
    std::unique_ptr<GameTexts> texts;
    std::unique_ptr<battleworld::World> world;
};

}  // namespace battlewindows
