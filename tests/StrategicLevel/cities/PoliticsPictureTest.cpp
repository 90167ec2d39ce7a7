// The politics page drawn on the real device (offscreen), against its stored picture, and driven by a click.
#include <gtest/gtest.h>

#include <array>

#include "../../gui/InterfaceOnDevice.h"
#include "PoliticsFixture.h"
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

/// The interface's data read as the game reads it at start-up, on the real device.
class PoliticsPicture : public InterfaceOnDevice {
protected:
    PoliticsPicture() : InterfaceOnDevice(kWidth, kHeight, false) {}
};

}  // namespace

TEST_F(PoliticsPicture, ThePoliticsPageOfACityMatchesItsStoredPicture)
{
    PoliticsWorld w({{"Alpha", "A", 1000, 0, 0, Shares("Communism 40 Socialism 10 Fascism 10 Democracy 20", 62.0f)}},
                    {Nation("A", "Communism")});
    SLPoliticsPanel panel;
    ASSERT_NE(overlays->getOverlay("StrategicPolitics"), nullptr);
    overlays->getOverlay("StrategicPolitics")->show();
    panel.show();
    // The page is drawn at the picture's corner: where it stands on the screen is the city window's affair.
    gui_elements::GuiElement* page = panel.getElement();
    ASSERT_NE(page, nullptr);
    page->setHorizontalAlignment(gui_elements::GHA_LEFT);
    page->setVerticalAlignment(gui_elements::GVA_TOP);
    page->setPosition(0, 0);
    w.world.city("Alpha").select();
    panel.update();
    panel.updateLeftPanel();
    std::vector<uint8_t> got;
    drawFrame(got, "politics_page.png");
    ASSERT_FALSE(HasFatalFailure());
    // Whatever the stored file says: the thermometer's red column stands at 62 of 100, and the owner's
    // system, the largest share, fills its whole bar.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kWidth + x) * 4];
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    const std::array<int, 3> mercury = at(52, 150), above = at(52, 40), fullBar = at(300, 36);
    EXPECT_GT(mercury[0], 2 * mercury[2]) << "no red column; see politics_page.png in the test's folder";
    EXPECT_LT(above[0], 2 * above[2] + 1) << "the column rises past its level";
    EXPECT_GT(fullBar[1], 0x90) << "the largest share does not fill its bar";
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "StrategicLevel/cities", "politics_page.png", 100, "politics_page.png");
}
