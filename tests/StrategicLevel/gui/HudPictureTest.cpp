// The HUD's frame drawn on the real device (offscreen) from the game's own interface data, against its stored picture.
#include <gtest/gtest.h>

#include "../../gui/InterfaceOnDevice.h"
#include "HudSupport.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "support/CVarOverride.h"
#include "support/PictureCompare.h"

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
