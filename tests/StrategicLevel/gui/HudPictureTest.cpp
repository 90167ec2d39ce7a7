// The HUD's frame drawn on the real device (offscreen) from the game's own interface data, against its stored picture.
#include <gtest/gtest.h>

#include "../../gui/OverlaySupport.h"
#include "HudSupport.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/vfs/VFSManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/device/Texture.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

/// The game's own string tables while it lives; the tables the process had before come back after.
struct GameTexts {
    GameTexts()
    {
        strings.assign(globalStrings());
        specStrings.assign(globalSpecStrings());
        const std::string folder = std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/";
        loaded = globalStrings().load((folder + "strings.st").c_str()) && globalSpecStrings().load((folder + "SpecStrings.st").c_str());
        args = std::make_unique<ArgStringTable>((folder + "argstrings.ast").c_str());
    }
    ~GameTexts()
    {
        args.reset();
        globalStrings().assign(strings);
        globalSpecStrings().assign(specStrings);
    }
    CStringTable strings, specStrings;
    std::unique_ptr<ArgStringTable> args;
    bool loaded = false;
};

/// The interface's data mounted and read as the game reads it at start-up, on the real device.
class HudPicture : public OverlayFixture {
protected:
    void SetUp() override
    {
        device = std::make_unique<rendertest::RendererOnDevice>(kWidth, kHeight);
        texts = std::make_unique<GameTexts>();  // before the scripts are read: their captions take the game's texts
        ASSERT_TRUE(texts->loaded);
        if (!*device) GTEST_SKIP() << "no OpenGL 3.3 core device";
        OverlayFixture::SetUp();
        widgetFactories = makeWidgetFactories();
        for (auto& f : widgetFactories) registry->registerFactory(f.get());
        vfs = std::make_unique<VFS::VFSManager>();
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays", "Textures/Interface"})
            ASSERT_TRUE(vfs->mount("filesystem", data + folder)) << folder;
        textures = std::make_unique<CTextureContainer>();
        appui::InterfaceSettings settings;
        settings.viewportWidth = int(kWidth);
        settings.viewportHeight = int(kHeight);
        settings.translator = &globalStrings();
        LogCapture log;
        ASSERT_TRUE(appui::InitInterface(settings));
        // The HUD's scripts and pictures read beside every other overlay of the game, without a fault.
        for (const auto& e : log.entries())
            if (e.level != "MESSAGE") ADD_FAILURE() << e.level << ": " << e.text;
        world = std::make_unique<slhud::HudWorld>();
        hudFace = std::make_unique<slhud::RecordingHud>();
    }
    void TearDown() override
    {
        if (!device || !*device) return;
        hud.reset();
        hudFace.reset();
        world.reset();
        appui::ShutdownInterface();
        painter.reset();
        OverlayFixture::TearDown();
        textures.reset();
        vfs.reset();
        device.reset();
        texts.reset();
    }

    std::unique_ptr<GameTexts> texts;
    std::unique_ptr<rendertest::RendererOnDevice> device;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<CInterfaceAll> painter;
    std::vector<std::unique_ptr<GuiElementFactory>> widgetFactories;
    std::unique_ptr<slhud::HudWorld> world;
    std::unique_ptr<slhud::RecordingHud> hudFace;
    std::unique_ptr<SLStrategicHud> hud;
};

}  // namespace

TEST_F(HudPicture, TheFortificationPageWithItsArmyMatchesItsStoredPicture)
{
    CVarOverride strikeMax{"ai_slFortStrikeMax", "12"};
    slhud::TwoCities cities;
    SLFortification fort(0, nullptr, Vector3());
    fort.PictNum = 4;
    fort.setStrength(7.25f);
    SLArmy* army = world->armies->findArmy(SLArmyRef::fortification(0), true);
    army->setPlayer(0);
    for (const char* t : {"alv_rifles_1", "alv_rifles_1", "alv_mg_1", "alv_tanks_1", "alv_howitzer_1", "alv_planes_1", "alv_rifles_1",
                          "alv_tanks_1", "alv_mg_1", "alv_rifles_1", "alv_howitzer_1", "alv_rifles_1", "alv_tanks_1"})
        army->createSquad(t);
    army->getSquads().getGroup(0)[2]->units()[0]->Health = 0.2f;
    hudFace->fortArmies[0] = army;
    hudFace->selectedFort = &fort;

    hud = std::make_unique<SLStrategicHud>();
    SLMiddlePanel& middle = hud->getMiddlePanel();
    middle.showPage(SLMiddlePanel::KindFortification, false);
    ActionEvent press;
    press.command = "sl_middle_fortification_army_info_btn";
    middle.getFortificationPage()->actionPerformed(&press);
    ASSERT_TRUE(middle.getArmyInfo()->isShown());
    ASSERT_EQ(middle.getArmyInfo()->getCurrent(), 1);
    middle.getArmyInfo()->rows(1)->bar(0)->icon(3)->setSelected(true);
    hud->update();

    painter = std::make_unique<CInterfaceAll>();
    painter->RepaintWindows(nullptr, false, nullptr);
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(rend::g_device->readRenderTarget(got, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    ASSERT_TRUE(gfx::writePng("hud_frame.png", kWidth, kHeight, got.data()));

    // Whatever the stored file says: the middle panel's slate at the bottom centre, the fortification's
    // picture, and the stored strikes' shells (gilt) where the first row begins.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const uint32_t left = (kWidth - 640) / 2, top = kHeight - 184;
    EXPECT_NE(at(left + 200, top + 170), 0u) << "no middle panel; see hud_frame.png in the test's folder";
    const uint32_t sky = at(left + 16 + 48, top + 44 + 10);
    EXPECT_GT(sky & 0xFF, 0x40u) << "no fortification picture";
    const uint32_t shell = at(left + 348 + 11, top + 55 + 24);
    EXPECT_GT((shell >> 16) & 0xFF, 0x90u) << "no strike in store";
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "StrategicLevel/gui", "hud_frame.png", 100, "hud_frame.png");
}
