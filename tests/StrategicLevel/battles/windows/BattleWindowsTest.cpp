// The pre-battle and statistics dialogs driven by clicks on their buttons, over a small campaign.
#include "BattleWindowsSupport.h"

#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"
#include "engine/script/ScriptManager.h"
#include "gui/drawing/Material.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"

using battleworld::World;
using namespace battlewindows;

namespace {

/// Alba's person with `attack` before Borea's city 0 held by `defend`.
int attackBoreasCity(World& w, const std::string& attack, const std::string& defend)
{
    // The city must be the first one added: a fresh world gives it id 0, which the tests expect in
    // events such as "capture 0 by 0 reason 6" (city 0 taken by player 0).
    const int city = w.addCity(1, defend);
    const int attacker = w.addPerson(0, Vector3(500, 0, 0), attack);
    // The attacker is player 0, the local player, so this call normally returns with the question
    // still open. If the computer drives that player, the battle is already decided on return.
    w.manager->attackCity(city, attacker, false, false, false);
    return attacker;
}

// Each wide character is cut down to one char, so plain ASCII alone comes through intact. That is
// enough for finding English phrases and digits in a text, but not for comparing translated
// captions.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST_F(BattleWindowsFixture, ThePreBattleDialogOpensOnTheLocalPlayersBattleFilledFromIt)
{
    attackBoreasCity(*world, "tanks 4", "rifles 2");
    SLBattleGUI* dialog = world->manager->getDialog();
    ASSERT_NE(dialog, nullptr);
    // The attack call has returned but nothing is decided yet: the manager holds the battle until
    // a button or answer() settles it.
    ASSERT_TRUE(world->manager->isAwaitingAnswer());
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(overlayShown(SLBattleGUI::kOverlay));
    EXPECT_EQ(caption("sl_battle_main_title_msg"), GetString("IDS_Battle_WeAttackEnemy"));
    EXPECT_TRUE(el("sl_battle_start_btn")->isEnabled()) << "both sides have land squads";

    // The captions are held against the manager's own view and not against fixed numbers, so
    // retuning the combat tables does not break the test.
    const SLBattlePowerView view = world->manager->getPowerView();
    EXPECT_EQ(caption("sl_battle_ratio_panel_0/percent"), std::to_wstring(view.percent[0]));
    EXPECT_EQ(caption("sl_battle_ratio_panel_1/percent"), std::to_wstring(view.percent[1]));
    const std::string attackerTip = narrow(el("sl_battle_ratio_panel_0/bar")->getToolTip());
    const std::string defenderTip = narrow(el("sl_battle_ratio_panel_1/bar")->getToolTip());
    // Panel 0 is the attacker's and panel 1 the defender's: "tanks 4" must come out as 4 squads in
    // the first tip and "rifles 2" as 2 in the second.
    EXPECT_NE(attackerTip.find("Squads: 4"), std::string::npos) << attackerTip;
    EXPECT_NE(defenderTip.find("Squads: 2"), std::string::npos) << defenderTip;
    EXPECT_NE(attackerTip.find("Chance of victory"), std::string::npos) << attackerTip;
    // The material's name ends in the nation's name, so swapped sides would show up here as
    // swapped flags.
    EXPECT_EQ(el("sl_battle_ratio_panel_0/flag")->getMaterialName(), "sl_battle_small_Alba");
    EXPECT_EQ(el("sl_battle_ratio_panel_1/flag")->getMaterialName(), "sl_battle_small_Borea");

    // The battle map's picture: the city's tactical map.
    const gui_elements::Material* minimap = el("sl_battle_minimap")->getMaterial();
    ASSERT_NE(minimap, nullptr);
    const gui_elements::TextureUnit* picture = minimap->getTechnique(0)->getPass(0)->getTextureUnit(0);
    EXPECT_EQ(picture->getFrameName(0), "maps/city0_mm.tga");
    // Only the picture's used part, the map's 171 of 256 pixels, fills the box.
    EXPECT_FLOAT_EQ(picture->m_u0, 0.0f);
    EXPECT_FLOAT_EQ(picture->m_v0, 0.0f);
    EXPECT_FLOAT_EQ(picture->m_u1, 171.0f / 256.0f);
    EXPECT_FLOAT_EQ(picture->m_v1, 171.0f / 256.0f);
}

TEST_F(BattleWindowsFixture, ThePreBattleDialogsButtonsDecideTheBattle)
{
    // Each row gives one button and everything that must hold after a single click on it. Start,
    // auto and retreat close the question and hide the dialog; centre leaves both as they were.
    const struct {
        const char* button;
        int state;
        bool awaiting;  ///< the question is still open
        bool captured;  ///< the city changed hands
        bool tactical;  ///< handed to the tactical level
        bool dialogShown;
        bool statisticsShown;
    } table[] = {
        {"sl_battle_start_btn", CBattleManager::TacticalPrepared, false, false, true, false, false},
        {"sl_battle_auto_btn", CBattleManager::Idle, false, true, false, false, true},
        {"sl_battle_retreat_btn", CBattleManager::Idle, false, false, false, false, false},
        {"sl_battle_centre_btn", CBattleManager::Idle, true, false, false, true, false},
    };
    for (const auto& row : table) {
        world.reset();  // one campaign at a time: its managers are the singletons
        // The separate reset above matters: with a plain assignment the new world would be built
        // while the old one still lived, because the old one is released after make_unique has
        // returned.
        world = std::make_unique<World>();
        const int attacker = attackBoreasCity(*world, "tanks 4", "rifles 2");
        // The zone and the home city are set after the attack has begun, and the retreat must
        // still find that city. Its destination is therefore looked up at the click, not when the
        // battle opens. Adding the city later also keeps id 0 for the attacked one.
        world->people[attacker].zone = 0;
        const int home = world->addCity(0);  // beside the attacked city: where a retreat goes
        ASSERT_NE(world->manager->getDialog(), nullptr);
        click(el(row.button));
        EXPECT_EQ(world->manager->getState(), row.state) << row.button;
        EXPECT_EQ(world->manager->isAwaitingAnswer(), row.awaiting) << row.button;
        EXPECT_EQ(world->happened("capture 0 by 0 reason 6"), row.captured) << row.button;
        EXPECT_EQ(world->tactical.maps.size(), row.tactical ? 1u : 0u) << row.button;
        EXPECT_EQ(world->manager->getDialog()->isShown(), row.dialogShown) << row.button;
        EXPECT_EQ(world->manager->getStatisticsDialog()->isShown(), row.statisticsShown) << row.button;
        if (std::string(row.button) == "sl_battle_retreat_btn") {
            EXPECT_TRUE(world->happened("home " + std::to_string(attacker) + " in " + std::to_string(home)));
        }
    }
}

TEST_F(BattleWindowsFixture, ACitysDefenderWhoCannotRetreatKeepsTheDialogOpen)
{
    // The sides are turned round here: the local player holds the city and player 1 attacks, so
    // the title must speak of being attacked.
    const int city = world->addCity(0, "rifles 2");
    const int attacker = world->addPerson(1, Vector3(500, 0, 0), "rifles 2");
    world->manager->attackCity(city, attacker, false, false, false);
    ASSERT_NE(world->manager->getDialog(), nullptr);
    EXPECT_EQ(caption("sl_battle_main_title_msg"), GetString("IDS_Battle_WeUnderAttack"));
    click(el("sl_battle_retreat_btn"));
    EXPECT_TRUE(world->manager->isAwaitingAnswer());
    EXPECT_TRUE(world->manager->getDialog()->isShown()) << "an answer is still owed";
    // The retreat that led nowhere must not have spoilt the battle: the same dialog still takes
    // another answer and closes on it.
    click(el("sl_battle_auto_btn"));
    EXPECT_FALSE(world->manager->isAwaitingAnswer());
    EXPECT_FALSE(world->manager->getDialog()->isShown());
}

TEST_F(BattleWindowsFixture, TheStatisticsOfABattleShowItsOutcomeAndCloseOnEitherButton)
{
    // Two rows cover both outcomes and both close buttons, as each row closes the window with a
    // different one.
    const struct {
        const char* name;
        const char* attack;
        const char* defend;
        int winner;  ///< the winning player
        const char* header;
        bool gains;  ///< experience and trophies listed
        const char* close;
    } table[] = {
        {"won", "tanks 6", "rifles 1", 0, "IDS_SLBS_WIN", true, "sl_battle_stats_panel_close"},
        {"lost", "rifles 1", "tanks 6", 1, "IDS_SLBS_LOSE", false, "sl_battle_stats_panel_close_up"},
    };
    for (const auto& row : table) {
        world.reset();  // one campaign at a time: its managers are the singletons
        world = std::make_unique<World>();
        attackBoreasCity(*world, row.attack, row.defend);
        // The automatic battle is fought within the click, so its result can be read straight
        // away.
        click(el("sl_battle_auto_btn"));
        const SLBattleResult& result = world->manager->getLastResult();
        // The odds of six squads against one are meant to fix the outcome. The row stops here if
        // they do not, since the header, the defeat mark and the gains below all depend on the
        // winner.
        ASSERT_EQ(result.getWinnerPlayer(), row.winner) << row.name;
        SLBattleStatsDlg* stats = world->manager->getStatisticsDialog();
        ASSERT_NE(stats, nullptr);
        EXPECT_TRUE(stats->isShown()) << row.name;
        EXPECT_EQ(caption("sl_battle_stats_panel_winloss"), GetString(row.header)) << row.name;
        EXPECT_EQ(caption("sl_battle_stats_panel_winqual"), GetString(result.getQualityKey())) << row.name;
        EXPECT_EQ(el("sl_battle_stats_panel_defeat")->isVisible(), row.winner != 0) << row.name;
        EXPECT_EQ(caption("sl_battle_stats_panel_tabname"), GetString("IDS_SLBS_TAB1"));

        const std::string text = narrow(stats->getText());
        EXPECT_NE(text.find("Who fought"), std::string::npos) << text;
        EXPECT_NE(text.find("Losses"), std::string::npos) << text;
        // Side 0 is the attacker, here the local player. If all six tanks of the first row
        // survive, the phrase looked for is "0 of 6 squads lost".
        const SLBattleSideResult& ours = *result.getSide(0);
        EXPECT_NE(text.find(std::to_string(ours.totalDead) + " of " + std::to_string(ours.total) + " squads lost"), std::string::npos)
            << text;
        // Both sides of the comparison are booleans, so the line must be present after a victory
        // and absent after a defeat.
        EXPECT_EQ(text.find("Experience") != std::string::npos, row.gains) << text;
        EXPECT_EQ(text.find("Industry points taken") != std::string::npos, row.gains) << text;
        EXPECT_NE(text.find("Nobody was taken prisoner."), std::string::npos) << text;
        // Each side's count of squads in reach explains itself under the pointer, and nothing else does.
        {
            const std::wstring hint = GetString("IDS_HINT_ReinforcementSquadsCount");
            stats->getHyperText()->updateLayout(true);
            int hinted = 0;
            for (const auto* word : stats->getHyperText()->getWidgets())
                if (word->element && word->element->getToolTip() == hint) ++hinted;
            // An empty hint would equal the tip of any element that has none, and the count would
            // then mean nothing.
            EXPECT_FALSE(hint.empty());
            EXPECT_EQ(hinted, 2) << row.name;
        }

        click(el(row.close));
        EXPECT_FALSE(stats->isShown()) << row.name;
        // The dialog's own flag and the overlay's visibility are checked apart, so a window that
        // merely believes itself closed is caught.
        EXPECT_FALSE(overlayShown(SLBattleStatsDlg::kOverlay)) << row.name;
    }
}

TEST_F(BattleWindowsFixture, ABattleTheLocalPlayerTakesNoPartInOpensNoWindow)
{
    // Players 1 and 2 fight and the local player is 0, so the battle is decided inside attackCity
    // without a click. Both dialogs exist all the same; they just stay hidden.
    const int city = world->addCity(1, "rifles 1");
    const int attacker = world->addPerson(2, Vector3(500, 0, 0), "tanks 4");
    world->manager->attackCity(city, attacker, false, false, false);
    EXPECT_TRUE(world->happened("capture 0 by 2 reason 6"));
    EXPECT_FALSE(world->manager->getDialog()->isShown());
    EXPECT_FALSE(world->manager->getStatisticsDialog()->isShown());
}

TEST(BattleWindowsHeadless, WithoutTheOverlaysTheQuestionWaitsForItsAnswerAsBefore)
{
    // The fixture's member does this for the other tests; a plain TEST has to set it itself.
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    World w;
    EXPECT_EQ(w.manager->getDialog(), nullptr);
    EXPECT_EQ(w.manager->getStatisticsDialog(), nullptr);
    attackBoreasCity(w, "tanks 4", "rifles 2");
    EXPECT_TRUE(w.manager->isAwaitingAnswer());
    // The answer is the name of the button's element, so a battle can be settled the same way
    // where no button exists.
    w.manager->answer("sl_battle_auto_btn");
    EXPECT_TRUE(w.happened("capture 0 by 0 reason 6"));
}

namespace {

/// The player's interface of a tutorial (or not), recording every call.
struct TutorialGui : SLNullPlayerGui {
    // The flag is set before install(), so isTutorial() is right from the moment others can ask.
    // The destructor installs null and not the former interface, so two of these must not overlap;
    // the loops below make one per turn.
    explicit TutorialGui(bool on) : tutorial(on) { install(this); }
    ~TutorialGui() override { install(nullptr); }
    bool isTutorial() const override { return tutorial; }
    bool tutorial;
};

}  // namespace

TEST_F(BattleWindowsFixture, TheStartButtonWaitsForLandSquadsOnBothSidesAndATutorialLeavesOnlyAutoAndCentre)
{
    // The defender has riflemen in every row, so the attacker's squads and the tutorial flag alone
    // decide. Fighters alone block the start but not the retreat; a tutorial blocks both even with
    // tanks.
    const struct {
        const char* name;
        const char* attack;
        bool tutorial;
        bool start, retreat;  ///< enabled
    } table[] = {
        {"land squads on both sides", "tanks 4", false, true, true},
        {"planes alone", "fighters 3", false, false, true},
        {"a tutorial", "tanks 4", true, false, false},
    };
    for (const auto& row : table) {
        // The interface goes in before the campaign is made, so the new world and its dialog meet
        // this row's tutorial flag from the start.
        TutorialGui gui(row.tutorial);
        world.reset();
        world = std::make_unique<World>();
        attackBoreasCity(*world, row.attack, "rifles 2");
        ASSERT_TRUE(world->manager->isAwaitingAnswer()) << row.name;
        EXPECT_EQ(el("sl_battle_start_btn")->isEnabled(), row.start) << row.name;
        EXPECT_EQ(el("sl_battle_retreat_btn")->isEnabled(), row.retreat) << row.name;
        EXPECT_TRUE(el("sl_battle_auto_btn")->isEnabled()) << row.name;
        click(el("sl_battle_auto_btn"));
        EXPECT_FALSE(world->manager->isAwaitingAnswer()) << row.name;
        EXPECT_FALSE(gui.record.has("setPause")) << "decided at once, the campaign goes on";
    }
}

TEST_F(BattleWindowsFixture, ATutorialsStepHearsThatTheStatisticsClosed)
{
    ScriptMgr::ScriptManager scripts;
    // This stands in for the game's script function and notes each call as name=value in a global
    // list, which the check below reads back.
    ASSERT_EQ(scripts.doString("closed = {} function sl_set_active_quest_tmp_script_param(name, value) closed[#closed + 1] = name .. '=' .. value end"), 0);
    // The order matters, because the list lives through both turns and is not cleared. Without a
    // tutorial it must stay empty; with one it must then hold exactly one entry. Turned round, the
    // tutorial's entry would still be there in the second turn and fail it.
    for (const bool tutorial : {false, true}) {
        TutorialGui gui(tutorial);
        world.reset();
        world = std::make_unique<World>();
        attackBoreasCity(*world, "tanks 6", "rifles 1");
        click(el("sl_battle_auto_btn"));
        ASSERT_TRUE(world->manager->getStatisticsDialog()->isShown());
        click(el("sl_battle_stats_panel_close"));
        ASSERT_EQ(scripts.doString("told = #closed == 1 and closed[1] == 'gui_done='"), 0);
        EXPECT_EQ(scripts.getGlobal("told").getBoolean(), tutorial) << "only a tutorial's step is told";
    }
}

// The start used to pause the game once the battle went to the tactical level: the pause is the one clock both
// levels share, so the battle never got past its fade-in to its deployment.
TEST_F(BattleWindowsFixture, StartingTheTacticalBattleLeavesTheClockRunningForIt)
{
    for (const bool mapLoads : {true, false}) {
        TutorialGui gui(false);
        world.reset();
        world = std::make_unique<World>();
        // This has to be set before the start button is clicked, as the map is offered during that
        // click. When it is refused, the battle is decided at once and the statistics open
        // instead.
        world->tactical.accepts = mapLoads;
        attackBoreasCity(*world, "tanks 4", "rifles 2");
        click(el("sl_battle_start_btn"));
        EXPECT_FALSE(gui.record.has("setPause true")) << mapLoads;
        EXPECT_EQ(world->manager->getState() == CBattleManager::TacticalPrepared, mapLoads);
        EXPECT_EQ(world->manager->getStatisticsDialog()->isShown(), !mapLoads) << "a battle decided here shows its outcome";
    }
}

TEST_F(BattleWindowsFixture, ATacticalBattlesResultOpensTheStatisticsWhenItComesBack)
{
    // The tactical side declares one side the winner while both still have squads on the field: the report
    // and the city's owner follow the battle's verdict.
    const struct {
        const char* winnerNode;
        const char* verdict;
        bool captured;
    } table[] = {{"Player0", "IDS_SLBS_WIN", true}, {"Player1", "IDS_SLBS_LOSE", false}};
    for (const auto& row : table) {
        world.reset();
        world = std::make_unique<World>();
        attackBoreasCity(*world, "tanks 4", "rifles 2");
        // From here the test plays the tactical level's part: the manager waits in
        // TacticalPrepared until the verdict has been written into the shared data and
        // readResults() is called.
        click(el("sl_battle_start_btn"));
        ASSERT_EQ(world->manager->getState(), CBattleManager::TacticalPrepared);
        EXPECT_FALSE(world->manager->getStatisticsDialog()->isShown()) << "nothing to show while the battle is fought";
        const AttrHolder players = world->manager->getInterModuleData().getObjectAttribute("Players", false);
        ASSERT_TRUE(players);
        // Only the winner's mark is written and no squad is touched, so the four tanks and two
        // rifles still stand. With Player0 marked the city falls to the local player; with Player1
        // marked it keeps its owner.
        players.getObjectAttribute(row.winnerNode, false).getObjectAttribute("Player", false).getBoolAttribute("IsWin", true)->setValue(true);
        world->manager->readResults();
        EXPECT_EQ(world->happened("capture 0 by 0 reason 6"), row.captured) << row.winnerNode;
        EXPECT_TRUE(world->manager->getStatisticsDialog()->isShown());
        EXPECT_EQ(caption("sl_battle_stats_panel_winloss"), GetString(row.verdict)) << row.winnerNode;
    }
}

TEST_F(BattleWindowsFixture, ALocalPlayerDrivenByTheComputerIsShownNeitherDialog)
{
    // Both settings must be in place before the attack, because the question is answered inside
    // that call.
    world->localAI = true;
    world->playersFlags = CBattleManager::kNoMapDrawFlag;  // resolved at once, not handed to the map
    attackBoreasCity(*world, "tanks 4", "rifles 2");
    EXPECT_FALSE(world->manager->isAwaitingAnswer()) << "answered at once";
    // The city changes hands just as after the auto button, though nobody clicked.
    EXPECT_TRUE(world->happened("capture 0 by 0 reason 6"));
    EXPECT_FALSE(world->manager->getDialog()->isShown());
    EXPECT_FALSE(world->manager->getStatisticsDialog()->isShown());
}
