// The session's windows: a player's death opens the defeat window, and the local player's ends the campaign.
#include "../../gui/game/GameSupport.h"

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/control/SLLiveControlWorld.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/windows/SLPlayerDefeatGUI.h"
#include "StrategicLevel/players/windows/SLSciencePanel.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "StrategicLevel/session/SLSessionWindows.h"

#include "core/text/ArgStringTable.h"
#include "gui/HotkeyBaseElement.h"
#include "gui/HotkeysManager.h"
#include "platform/keycodes.h"

#include <memory>

using namespace guitest;

namespace {

/// The game's windows overlay read, and three players of whom Alvenia sits at this computer.
class SessionWindows : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The base class's set-up has to run first, since the overlays that parse these scripts
        // come from it.
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/01_panels.overlay"), "01_panels.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_windows.overlay"), "sl_windows.overlay");
        // The random source and the relations are installed before the players manager is built,
        // so both are in place for whatever it or a player asks of them. They are installed by
        // address, and this fixture keeps owning them.
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(&relations);
        players = std::make_unique<SLPlayersManager>("", params.root());
        players->setMyPlayerId(0);
    }
    void TearDown() override
    {
        // The players go first, while the relations and the random source are still installed.
        // Both pointers are then cleared, because the members behind them die with the fixture,
        // after this method.
        players.reset();
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
        GameFixture::TearDown();
    }
    // Looks the overlay up anew on each call and uses it at once, so sl_windows.overlay must have
    // been parsed before.
    bool defeatShown() const { return overlays->getOverlay(SLPlayerDefeatGUI::kOverlay)->isVisible(); }

    StrategicRandom random{2};
    SLNullRelations relations;
    // A player's number follows its place here, counted from 0: Alvenia is 0, the local player,
    // and Borovia is 1.
    ParamsTree params{"<object name=\"Players\"><object name=\"Alvenia\"/><object name=\"Borovia\"/><object name=\"Rebel\"/></object>"};
    std::unique_ptr<SLPlayersManager> players;
};

}  // namespace

// Both deaths share one session and one shell record, which keeps its earlier entries. The order
// therefore matters: the other nation falls first, while the record can still show that no main
// menu was asked for.
TEST_F(SessionWindows, AnotherPlayersDeathIsAnnouncedAndOpensTheDefeatWindowAndTheLocalPlayersEndsTheCampaign)
{
    SLLiveControlWorld controls;
    // Declared after the controls it refers to, so it is destroyed before them.
    SLSessionWindows windows(controls);
    ASSERT_NE(windows.getDefeatWindow(), nullptr);
    ASSERT_NE(windows.getSciencePanel(), nullptr);
    auto* shell = dynamic_cast<SLNullShell*>(&SLShellFace::get());
    ASSERT_NE(shell, nullptr);

    // Another nation falls: its defeat sound and the log's notice naming it; its window, closed, only hides.
    players->getPlayer(1)->makeDead();
    EXPECT_TRUE(shell->record.has("playGuiSound Borovia_defeat"));
    auto* gui = dynamic_cast<SLNullPlayerGui*>(&SLPlayerGuiFace::get());
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->record.has("postGameMessage 6 IDS_MSG_OnPlayerDeath nation="));
    {
        // The notice has its text, with the fallen nation's slot.
        std::unique_ptr<ArgStringTable> own;
        // A table that already exists is used as it is; otherwise one is made here and lives until
        // the end of this block.
        if (!ArgStringTable::getInstance())
            own = std::make_unique<ArgStringTable>((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/argstrings.ast").c_str());
        const ArgStringRecord& notice = ArgStringTable::getInstance()->findRecord("IDS_MSG_OnPlayerDeath");
        EXPECT_TRUE(notice.markup.hasTag(L"nation"));
    }
    ASSERT_TRUE(defeatShown());
    EXPECT_EQ(windows.getDefeatWindow()->getPlayer(), players->getPlayer(1));
    // The number ending the button's name is not the player's: player 1's window closes by button
    // 1, but player 0's, opened second, by button 2.
    click(registry->getElement("sl_defeat_panel_close_btn_1"));
    EXPECT_FALSE(defeatShown());
    // Checked before the local player dies, as closing that window adds this very entry.
    EXPECT_FALSE(shell->record.has("requestMainMenu"));

    // The local player falls: closing its window returns to the main menu.
    players->getPlayer(0)->makeDead();
    ASSERT_TRUE(defeatShown());
    click(registry->getElement("sl_defeat_panel_close_btn_2"));
    EXPECT_FALSE(defeatShown());
    EXPECT_TRUE(shell->record.has("requestMainMenu"));
}

TEST_F(SessionWindows, TheTechnologyWindowsCloseButtonAnswersTheMainBarsKeysWithTheirModifiers)
{
    gui_elements::HotkeysManager keys;
    overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_hud_panels.overlay"), "sl_hud_panels.overlay");
    auto* bar = dynamic_cast<gui_elements::HotkeyBaseElement*>(registry->getElement("sl_mb/science"));
    ASSERT_NE(bar, nullptr);
    // A space parts the keys and a bar joins a modifier to its key: "f5|alt t" means Alt+F5, or T
    // alone. They are set before the windows are made, so the close button can take them over.
    bar->setHotkeys("f5|alt t");
    SLLiveControlWorld controls;
    SLSessionWindows windows(controls);
    ASSERT_NE(windows.getSciencePanel(), nullptr);
    auto* close = dynamic_cast<gui_elements::HotkeyBaseElement*>(registry->getElement("sl_science_mainpanel_close_btn"));
    ASSERT_NE(close, nullptr);
    const int f5 = plat::keyCodeFromName("f5"), t = plat::keyCodeFromName("t");
    EXPECT_TRUE(close->matches(f5, true, false, false));  // Alt+F5, not F5 alone
    // Modifiers must match exactly, so a key bound with Alt does not answer without it.
    EXPECT_FALSE(close->matches(f5, false, false, false));
    EXPECT_TRUE(close->matches(t, false, false, false));
}

// A plain test without the fixture, so no overlay script is parsed here for the windows to be
// built from.
TEST(SLSessionWindows, AHeadlessSessionMakesNoWindowsAndItsFacesGoWithIt)
{
    const SLShellFace* installed = nullptr;
    {
        SLLiveControlWorld controls;
        SLSessionWindows windows(controls);
        EXPECT_EQ(windows.getDefeatWindow(), nullptr);
        EXPECT_EQ(windows.getSciencePanel(), nullptr);
        installed = &SLShellFace::get();
        EXPECT_NE(dynamic_cast<const SLNullShell*>(installed), nullptr);
    }
    // The old address is only compared, never followed, as the face it pointed to belonged to the
    // session that has ended.
    EXPECT_NE(&SLShellFace::get(), installed);
}
