// The debug panels on a test battle drawn on the offscreen device against a stored picture: a bar at every
// rifleman's screen point, its enabled lines stacked in declaration order, the lines switched off before the
// first draw left out.
#include "PanelBattle.h"

#include <gtest/gtest.h>

#include "debug/panels/Panels.h"
#include "platform/gfx/Image.h"
#include "support/PictureCompare.h"

#include <set>

namespace {

/// The unit panel's fields whose text stays the same from run to run (numbers and places of units depend on what ran before).
const std::set<std::string> kShownFields = {"Health", "Rounds", "Trench", "LeaderSquad", "SquadType"};

const char* const kUnitFields[] = {"ID", "MissionGroupID", "Name", "Command", "Health", "LeaderSquad", "LeaderFormation",
                                   "FormationType", "Rounds", "MoveState", "Position", "Physics", "AccumImpulse", "Speed",
                                   "TankTargetPos", "TankBridgeFlags", "InteractionAgentsCount", "SquadType", "SquadID",
                                   "SquadRounds", "SquadTarget", "SquadGrenades", "SquadAIFlags", "UnitLevel",
                                   "TankSpeedScriptControl", "CannonPrevAngle", "NeedDelayCollision", "Fuel", "TankOnBridge",
                                   "Trench"};

}  // namespace

TEST(DebugPanelsOnABattle, TheUnitPanelsBarsMatchTheirStoredPicture)
{
    constexpr uint32_t kWidth = 480, kHeight = 320;
    paneltest::BattlePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.cameraHeight = 110.0f;
    paneltest::PanelBattle battle(plan);
    if (battle.noDevice) GTEST_SKIP() << battle.why;
    ASSERT_TRUE(battle.ready) << battle.why;

    DbxVisUnitPanelnmspc::UnitPanel panel;
    // Switched before the first draw, as a mission script would: every switch waits for its field.
    for (const char* field : kUnitFields)
        if (!kShownFields.count(field)) panel.setPanelEnabled(field, false);
    panel.setFlag(DebugVisualizer::FLAG_ENABLED, true);
    battle.step();
    panel.draw();

    TLUnitManager* units = TLUnitManager::getInstance();
    ASSERT_EQ(int(panel.getPanels().size()), units->getUnitCount());
    ASSERT_EQ(panel.getFields().size(), 30u);
    TLBaseUnit* first = units->getSquad(0)->getUnit(0);
    // The first man of the first squad: his health, squad leader, rounds and squad type, then the trench.
    const char* const column[] = {"Health", "LeaderSquad", "Rounds", "SquadType", "Trench"};
    for (int k = 0; k < 5; ++k) {
        const gui_elements::TextAreaGuiElement* line = panel.lineOf(first, column[k]);
        ASSERT_NE(line, nullptr) << column[k];
        EXPECT_TRUE(line->isVisible()) << column[k];
        EXPECT_EQ(line->getTop(), 10.0f * float(k)) << column[k];
    }
    EXPECT_FALSE(panel.lineOf(first, "ID")->isVisible());
    EXPECT_EQ(panel.lineOf(first, "Trench")->getCaption(), L"trench:0");
    EXPECT_EQ(panel.lineOf(first, "LeaderSquad")->getCaption(), L"LeaderSquad");
    EXPECT_EQ(panel.lineOf(units->getSquad(0)->getUnit(1), "SquadType")->getCaption(), L"") << "squad lines belong to the first man";

    std::vector<uint8_t> got;
    ASSERT_TRUE(battle.drawInterface(got));
    ASSERT_TRUE(gfx::writePng(battle.previousFolder + "/debug_unit_panels.png", kWidth, kHeight, got.data()));
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "debug", "debug_unit_panels.png", 100, "debug_unit_panels.png");
}
