// The technology window drawn on the real device (offscreen), against its stored picture.
#include <gtest/gtest.h>

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/players/windows/SLResearchDoneGUI.h"
#include "StrategicLevel/players/windows/SLSciencePanel.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "WindowsSupport.h"
#include "support/CVarOverride.h"
#include "support/InterfacePicture.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

/// The first age of the shipped technologies with their texts, and one of the second.
std::string pictureTables()
{
    using slwindows::techRow;
    return "<object name=\"Players\"><object name=\"Alvenia\"/><object name=\"Borovia\"/></object><object name=\"Science\">" +
           techRow("Tech_Metallurgy", 1, 0, 100, 14, false, "gears") + techRow("Tech_Chemistry", 1, 1, 110, 14, false, "flask") +
           techRow("Tech_Printing", 1, 2, 120, 14, false, "book") + techRow("Tech_Steamships", 1, 3, 130, 14, false, "ship") +
           techRow("Tech_RifledGuns", 1, 4, 140, 14, false, "cannon") + techRow("Tech_SteamEngine", 1, 5, 300, 21, true, "engine") +
           techRow("Tech_Railways", 2, 0, 200, 28, false, "rails") + "</object>";
}

/// The game's interface with the windows' overlay read, over two players and their sciences made after it.
class SciencePicture : public testsupport::InterfacePictureFixture {
protected:
    void afterInterface() override { world = std::make_unique<slwindows::WindowsWorld>(pictureTables()); }
    void beforeShutdown() override
    {
        panel.reset();
        world.reset();
    }

    std::unique_ptr<slwindows::WindowsWorld> world;
    std::unique_ptr<SLSciencePanel> panel;
};

}  // namespace

TEST_F(SciencePicture, TheTechnologyWindowMatchesItsStoredPicture)
{
    SLScience& science = world->science(0);
    world->player(0).getBudget().add(resScience, 115, biScience);
    panel = std::make_unique<SLSciencePanel>();
    // One developed, one in research a third of the way, one waiting for Science; the message of the developed one closed.
    science.fastDevelop("Tech_Steamships");
    panel->getResearchDone().close();
    ASSERT_EQ(science.addToResearch("Tech_RifledGuns", 0, false, false), SLScience::kStarted);
    science.getTech("Tech_RifledGuns")->CurrentTime = 14.0f / 3.0f;
    ASSERT_EQ(science.addToResearch("Tech_Printing", 0, true, true), SLScience::kQueuedForMoney);
    panel->show();
    // The first technology of the row selected: its details listed.
    GuiElement* first = registry->getElement(SLSciencePanel::slotBoxName(0));
    ASSERT_NE(first, nullptr);
    for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED, GE_MOUSE_CLICKED}) {
        MouseEvent m(id, 0);
        m.parameter = 1;
        first->processEvent(m);
    }
    ASSERT_EQ(panel->getSelectedTech(), "Tech_Metallurgy");

    std::vector<uint8_t> got;
    paint("science_window.png", got);
    if (HasFatalFailure()) return;

    // Whatever the stored file says: the window's slate panel, the parchment of the details list, and the
    // parchment plate of the first technology's picture.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const uint32_t left = (kWidth - 640) / 2, top = (kHeight - 480) / 2;
    const uint32_t slate = at(left + 320, top + 400);
    EXPECT_GT(slate & 0xFF, (slate >> 16) & 0xFF) << "no slate panel; see science_window.png in the test's folder";
    const uint32_t paper = at(left + 600, top + 400);
    EXPECT_GT((paper >> 16) & 0xFF, 0xB0u) << "no parchment under the details";
    const uint32_t plate = at(left + 16 + 5, top + 48 + 5);
    EXPECT_GT((plate >> 16) & 0xFF, 0x90u) << "no technology picture in the first slot";
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "StrategicLevel/players", "science_window.png", 100,
                                            "science_window.png");
}
