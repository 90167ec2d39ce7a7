/** @file HudPictureTest.cpp The battle HUD drawn on the real device (offscreen) with two squads selected, against its stored picture. */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../../gui/InterfaceOnDevice.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "engine/factory/EnumTables.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/device/Texture.h"
#include "support/PictureCompare.h"
#include "tacticlevel/hud/BattleHud.h"

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 1024, kHeight = 768;

/// Two squads of riflemen selected, the first one holding its ground (the orders panel shows the riflemen's
/// orders); calls of every support kind left, the guns reloading.
struct PictureBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return true; }
    void selectedSquads(std::vector<HudSquadInfo>& out) const override
    {
        out.clear();
        for (uint32_t id : {1u, 2u}) {
            HudSquadInfo s;
            s.id = id;
            s.unitType = UnitType::soldier;
            s.unitCount = 6;
            s.templateName = "rifleman_allies";
            s.health = id == 1 ? 1.0f : 0.5f;
            s.experience = 0.3f;
            s.holding = id == 1;
            s.panelType = "soldier";
            out.push_back(s);
        }
    }
    int groupCount(int g) const override { return g == 0 ? 2 : 0; }
    int supportCount(int kind) const override { return kind + 1; }
    int supportDelay(int kind) const override { return kind == 2 ? 90 : 0; }
    int supportTimer(int kind) const override { return kind == 2 ? 45 : 0; }
};

/// The interface of data/ on the real device, with the script manager the HUD's panels run their scripts in.
class HudPicture : public InterfaceOnDevice {
protected:
    HudPicture() : InterfaceOnDevice(kWidth, kHeight, Plain{}) {}
    void SetUp() override
    {
        scripts = std::make_unique<ScriptMgr::ScriptManager>();
        InterfaceOnDevice::SetUp();
    }
    void TearDown() override
    {
        hud.reset();
        InterfaceOnDevice::TearDown();
        scripts.reset();
    }

    std::unique_ptr<ScriptMgr::ScriptManager> scripts;
    std::unique_ptr<BattleHud> hud;
};

}  // namespace

TEST_F(HudPicture, TheBattleHudMatchesItsStoredPicture)
{
    hud = std::make_unique<BattleHud>(std::make_unique<PictureBattle>());
    hud->createTopPanel();
    hud->createMapPanels();
    hud->createHud(false);
    // The unit states' script, which the panel runs from the game's folder.
    std::ifstream script(std::string(TARNVALE_SOURCE_DIR) + "/data/LuaScripts/TacticLevel/tl_right_panel.lua");
    scripts->doString(std::string(std::istreambuf_iterator<char>(script), std::istreambuf_iterator<char>()));
    for (const char* name : {"TL_Up_Panel_Overlay", "TL_LeftPanelOvl", "TL_MiddlePanelOvl", "TL_RightPanelOvl", "TL_HouseUnitsOvl"})
        if (Overlay* overlay = overlays->getOverlay(name)) overlay->show();
    hud->showInterface();
    for (int frame = 0; frame < 60; ++frame) hud->updateGUI();  // the panels slide to their places

    std::vector<uint8_t> got;
    ASSERT_NO_FATAL_FAILURE(drawFrame(got, "hud.png"));

    // Whatever the stored file says: the top strip's slate panel across the top, the left panel's black mini-map
    // plate at the bottom left, and the clear colour in the middle of the screen.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_NE(at(600, 30), at(512, 384)) << "no top strip; see hud.png in the test's folder";
    EXPECT_LT((at(90, 700) >> 16) & 0xFF, 0x30u) << "the mini-map's plate is black while the map draws over it";
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "tacticlevel", "hud_layout.png", 100, "hud.png");
}
