// The HUD's frame drawn on the real device (offscreen) from the game's own interface data, against its stored picture.
#include <gtest/gtest.h>

#include "../../gui/InterfaceOnDevice.h"
#include "CampaignWorld.h"
#include "HudSupport.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/gui/panels/SLLeftPanel.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/panels/SLPersonFastSelectionGUI.h"
#include "StrategicLevel/gui/panels/SLRightPanel.h"
#include "engine/script/ScriptManager.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "support/CVarOverride.h"
#include "support/PictureCompare.h"

#include <filesystem>

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

/// The interface's data on the real device, with the HUD's world and a recording HUD face.
class HudPicture : public InterfaceOnDevice {
protected:
    HudPicture() : InterfaceOnDevice(kWidth, kHeight, true) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        if (!hasDevice() || HasFatalFailure()) return;
        world = std::make_unique<slhud::HudWorld>();
        hudFace = std::make_unique<slhud::RecordingHud>();
    }
    void TearDown() override
    {
        hud.reset();
        hudFace.reset();
        world.reset();
        InterfaceOnDevice::TearDown();
    }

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

    std::vector<uint8_t> got;
    drawFrame(got, "hud_frame.png");
    ASSERT_FALSE(HasFatalFailure());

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

namespace {

constexpr uint32_t kPanelsWidth = 1024, kPanelsHeight = 768;

/// The game's screen with the HUD's bars and side panels over a small campaign, the panels' scripts read from the source tree.
class HudPanelsPicture : public InterfaceOnDevice {
protected:
    HudPanelsPicture() : InterfaceOnDevice(kPanelsWidth, kPanelsHeight, true) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        if (!hasDevice() || HasFatalFailure()) return;
        scripts = std::make_unique<ScriptMgr::ScriptManager>();
        campaign = std::make_unique<slpanels::CampaignWorld>();
        hudFace = std::make_unique<slhud::RecordingHud>();
        SLPanelsFace::install(&shell);
    }
    void TearDown() override
    {
        hud.reset();
        SLPanelsFace::install(nullptr);
        hudFace.reset();
        campaign.reset();
        scripts.reset();
        InterfaceOnDevice::TearDown();
    }
    void buildHud()
    {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(TARNVALE_SOURCE_DIR);
        hud = std::make_unique<SLStrategicHud>();
        hud->buildPanels(nullptr);
        std::filesystem::current_path(here);
    }
    uint32_t at(const std::vector<uint8_t>& got, uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &got[(size_t(y) * kPanelsWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    std::unique_ptr<ScriptMgr::ScriptManager> scripts;
    std::unique_ptr<slpanels::CampaignWorld> campaign;
    std::unique_ptr<slhud::RecordingHud> hudFace;
    SLNullPanelsFace shell;
    std::unique_ptr<SLStrategicHud> hud;
};

}  // namespace

TEST_F(HudPanelsPicture, TheMainBarTheLeftPanelAndTheRightPanelOfACityMatchTheirStoredPicture)
{
    hudFace->selectedCity = campaign->id("Alpha");
    buildHud();
    ASSERT_NE(hud->getMainBar(), nullptr);
    ASSERT_NE(hud->getLeftPanel(), nullptr);
    ASSERT_NE(hud->getRightPanel(), nullptr);
    hud->getMainBar()->setDateText(L"14 May 1914");
    hud->getMainBar()->setResourceTexts(1250, 340, 5000);
    hud->getMainBar()->setUnionsText(7);
    hud->getRightPanel()->setState(SLRightPanel::KindCity);
    // The side panels slide in over several frames.
    for (int frame = 0; frame < 60; ++frame) hud->update();

    std::vector<uint8_t> got;
    drawFrame(got, "hud_panels.png");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(at(got, kPanelsWidth / 2, 10), 0u) << "no main bar; see hud_panels.png in the test's folder";
    EXPECT_NE(at(got, 60, kPanelsHeight - 60), 0u) << "no left panel";
    EXPECT_NE(at(got, kPanelsWidth - 60, kPanelsHeight - 60), 0u) << "no right panel";
    testsupport::expectMatchesStoredPicture(got, kPanelsWidth, kPanelsHeight, "StrategicLevel/gui", "hud_panels.png", 100, "hud_panels.png");
}

// A person's portrait under the main bar keeps its face through the selection frame and through both phases of its
// flash: a flash that covered the face with a plain box made the player's own generals blink to blank boxes.
TEST_F(HudPanelsPicture, APortraitShowsItsFaceUnderItsSelectionAndInBothPhasesOfItsFlash)
{
    buildHud();
    SLPersonFastSelectionGUI* bar = hud->getFastSelection();
    ASSERT_NE(bar, nullptr);
    SLPerson* bob = campaign->personOf("Bob");
    ASSERT_NE(bob, nullptr);
    campaign->player(0).hirePerson(bob, Vector3());
    hud->update();
    ASSERT_EQ(bar->getButton(0).getPerson(), bob);
    bar->stopAllFlashes();

    // The first portrait stands 220 pixels left of the screen's middle, under the main bar: its head (dark) in the
    // upper middle, the picture's light ground at its upper corners.
    const uint32_t left = kPanelsWidth / 2 - 220, top = 34;
    const auto light = [&](const std::vector<uint8_t>& got, uint32_t x, uint32_t y) {
        const uint32_t c = at(got, left + x, top + y);
        return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
    };
    struct Look {
        int head, ground;
    };
    const auto look = [&](const char* png) {
        std::vector<uint8_t> got;
        drawFrame(got, png);
        return Look{light(got, 20, 14), light(got, 8, 8)};
    };
    const Look plain = look("portrait_plain.png");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(plain.ground - plain.head, 150) << "no face in the portrait; see portrait_plain.png";

    bar->getButton(0).setSelected(true);
    const Look selected = look("portrait_selected.png");
    bar->getButton(0).setSelected(false);
    bar->getButton(0).setFlashOn(true);
    const Look flashing = look("portrait_flash.png");
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [name, seen] : {std::pair{"selected", selected}, std::pair{"flash on", flashing}})
        EXPECT_GT(seen.ground - seen.head, (plain.ground - plain.head) / 2) << name << ": the face is lost; see the test's pictures";
    // The flash's phase is seen: its picture is brighter than the plain portrait.
    EXPECT_GT(flashing.ground, plain.ground + 20);
}
