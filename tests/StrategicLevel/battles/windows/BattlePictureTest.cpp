// The pre-battle dialog drawn on the real device (offscreen), against its stored picture.
#include <gtest/gtest.h>

#include "../../../gui/InterfaceOnDevice.h"
#include "../BattleWorld.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/text/StringTable.h"
#include "gui/game/ElementRef.h"
#include "support/CVarOverride.h"
#include "support/PictureCompare.h"

namespace {

/// The game's interface with the battle overlay read, over a small campaign made after it.
constexpr uint32_t kWidth = 800, kHeight = 600;

class BattlePicture : public guitest::InterfaceOnDevice {
protected:
    BattlePicture() : InterfaceOnDevice(kWidth, kHeight, false) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        if (!hasDevice() || HasFatalFailure()) return;
        world = std::make_unique<battleworld::World>(5, picturedTables());
        persons = std::make_unique<SLPersonManager>(world->params.root());
    }
    void TearDown() override
    {
        persons.reset();
        world.reset();
        InterfaceOnDevice::TearDown();
    }

    /// The battle tables with two of the campaign's nations, whose flags the dialog shows, and their generals by the
    /// ids the world gives its first two persons (10 and 11), whose names it shows.
    static std::string picturedTables()
    {
        std::string text = battleworld::tables();
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"Alba\"", "\"Alvenia\""}, {"\"Borea\"", "\"Borovia\""}})
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
        return text + "<object name=\"StrategicPerson\">"
                      "<object name=\"BorGeneral\"><integer name=\"Key\" value=\"10\"/><string name=\"Nation\" value=\"Borovia\"/></object>"
                      "<object name=\"AlvGeneral\"><integer name=\"Key\" value=\"11\"/><string name=\"Nation\" value=\"Alvenia\"/></object>"
                      "</object>";
    }

    CVarOverride noSave{"sl_AutoSaveBeforeBattle", "false"};
    std::unique_ptr<battleworld::World> world;
    std::unique_ptr<SLPersonManager> persons;
};

}  // namespace

TEST_F(BattlePicture, ThePreBattleDialogMatchesItsStoredPicture)
{
    // Alvenia's general with tanks before Borovia's general with riflemen in the field (no city there, so no map
    // picture): the sender and the enemy are named and each side shows its nation's flag.
    const int target = world->addPerson(1, Vector3(1000, 0, 0), "rifles 3");
    const int attacker = world->addPerson(0, Vector3(1100, 0, 0), "tanks 4");
    ASSERT_EQ(target, 10);
    ASSERT_EQ(attacker, 11);
    world->manager->attackPerson(attacker, target);
    ASSERT_NE(world->manager->getDialog(), nullptr);
    ASSERT_TRUE(world->manager->getDialog()->isShown());

    EXPECT_EQ(gui_elements::findGameElement("sl_battle_main_title_sender")->getCaption(), GetString("IDS_Fullname_AlvGeneral"));
    EXPECT_EQ(gui_elements::findGameElement("sl_battle_enemy_name")->getCaption(), GetString("IDS_Fullname_BorGeneral"));
    EXPECT_EQ(gui_elements::findGameElement("sl_battle_ratio_panel_0/flag")->getMaterialName(), "sl_battle_small_Alvenia");
    EXPECT_EQ(gui_elements::findGameElement("sl_battle_ratio_panel_1/flag")->getMaterialName(), "sl_battle_small_Borovia");

    std::vector<uint8_t> got;
    drawFrame(got, "prebattle_dialog.png");
    if (HasFatalFailure()) return;

    // Whatever the stored file says: the dialog's panel is drawn in the middle of the screen, and the
    // offensive side's bar (the stronger side, full) is lit where the defending side's shorter bar ends.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const uint32_t left = kWidth / 2 - 220, top = kHeight / 2 - 170;
    EXPECT_NE(at(left + 200, top + 250), 0u) << "no panel; see prebattle_dialog.png in the test's folder";
    EXPECT_NE(at(left + 60 + 175, top + 96), at(left + 200, top + 250)) << "no offensive bar at its full length";
    // The defending side's bar is filled from its start: its picture's fill, not the empty track beside it.
    const uint32_t defenderStart = at(left + 60 + 4, top + 136 + 8);
    EXPECT_GT((defenderStart >> 8) & 0xFF, 120u) << std::hex << defenderStart << ": the defending side's bar starts dark";
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "StrategicLevel/battles", "prebattle_dialog.png", 100,
                                            "prebattle_dialog.png");
}
