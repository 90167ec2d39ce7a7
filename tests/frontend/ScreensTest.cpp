/** @file ScreensTest.cpp The front end's screens reached and left through the GUI's input: main menu, campaign and
 * mission choice, the loading screen of a start, the in-game menu, the final screen and the message boxes. */
#include "FrontEndSupport.h"
#include "engine/script/TrustedRun.h"

#include "core/config/CVar.h"
#include "frontend/FrontEndCVars.h"
#include "frontend/dialogs/LevelFace.h"
#include "frontend/menus/GameMenu.h"
#include "tacticlevel/hud/BattleHud.h"
#include "app/FrontEndHooks.h"
#include "app/media/BackgroundMusic.h"
#include "app/media/SoundFxFiles.h"
#include "app/shell/ScreenMessage.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/menus/MenuDialogs.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/ProfileManager.h"
#include "gui/drawing/Material.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "platform/Text.h"
#include "render/scene/SceneManager.h"

#include <fstream>
#include <iterator>

using fetest::FrontEndScreens;


// Walks the front end the way a player does: each test clicks, types or presses keys on elements
// found by name, then checks captions, visibility, the application's level type, the disk or Lua
// globals. The front end is one running whole, so a test moves from screen to screen and each step
// depends on the one before it. Many tests end by comparing luaError() with an empty text, which
// catches a button whose script failed although the screen looks right. The helper below answers
// the new-profile box and needs that box to be open already.
class Screens : public FrontEndScreens {
protected:
    void makeProfile(const std::wstring& name)
    {
        // An ASSERT here leaves only this helper: the calling test records the failure but runs on
        // with its next line.
        ASSERT_TRUE(MsgBoxOpen) << "the new-profile box is open";
        gui_elements::GuiElement* input = element("MsgBox/InputBox");
        ASSERT_NE(input, nullptr);
        // The click gives the line the focus and drops the selection of the offered name, so the
        // old text has to be removed by count. With "Anna" typed over an offer of seven
        // characters, the 7 passed to type() keeps the result from being the offer with "Anna"
        // behind it.
        click("MsgBox/InputBox");
        type(name, int(input->getCaption().size()));
        click("MsgBox/Yes");
    }
};

TEST_F(Screens, TheFirstStartAsksForAProfileAndRefusesBadNamesWithABox)
{
    app->ShowMainMenu(false);
    ASSERT_TRUE(app->IsMainMenuVisible());
    ASSERT_TRUE(MsgBoxOpen) << "no profile yet: the new-profile box comes up";
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_ENTER_NEW_PROFILE_NAME"));
    EXPECT_EQ(element("MsgBox/InputBox")->getCaption(), GetString("IDS_PLAYER") + L"1");
    const struct {
        const wchar_t* typed;
        const char* reason;
    } bad[] = {{L"../x", "IDS_PROFILE_NAME_BAD"}, {L"", "IDS_PROFILE_NAME_EMPTY"}, {L"abcdefghijklmnopqrstuvwxyz", "IDS_PROFILE_NAME_TOO_LONG"}};
    // Each round starts and ends with the question open. While no profile exists, the OK of the
    // refusal brings the question back, and that is the state makeProfile needs for the next bad
    // name and for the good one after the loop.
    for (const auto& b : bad) {
        makeProfile(b.typed);
        ASSERT_TRUE(MsgBoxOpen) << "a box says why";
        EXPECT_EQ(GetMsgBoxText(), GetString(b.reason));
        click("MsgBox/OK");  // ... and the question comes again
        ASSERT_TRUE(MsgBoxOpen);
    }
    // std::filesystem::is_empty throws for a path that does not exist, so the save folder itself
    // must already be there at this point.
    EXPECT_TRUE(std::filesystem::is_empty("save")) << "nothing was made for a refused name";
    makeProfile(L"Anna");
    EXPECT_FALSE(MsgBoxOpen);
    ASSERT_NE(CurrentProfile(), nullptr);
    EXPECT_EQ(CurrentProfile()->getName(), L"Anna");
    EXPECT_EQ(element("MainMenuSelectedProfileName")->getCaption(), L"Anna");
    EXPECT_TRUE(std::filesystem::exists("save/Anna/proData.xml"));
    EXPECT_TRUE(shown("MainMenuProfiles")) << "the profiles dialog shows the new profile";
    // Its new button asks again; a taken name is refused.
    click("MainMenuProfileNew");
    makeProfile(L"Anna");
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_PROFILE_NAME_TAKEN"));
    click("MsgBox/OK");
    EXPECT_FALSE(MsgBoxOpen) << "with a profile there the question is not forced again";
    click("MainMenuProfileSelect");
    EXPECT_FALSE(shown("MainMenuProfiles"));
    EXPECT_EQ(luaError(), "");
}

TEST_F(Screens, PlayLeadsThroughTheCampaignAndMissionListToTheLoadingScreenAndBack)
{
    // The profile is selected before the menu is shown. Without one, ShowMainMenu opens the
    // new-profile box, and the clicks below would meet that box in place of the menu.
    SelectProfileByName(L"Bo");
    app->ShowMainMenu(false);
    ASSERT_FALSE(MsgBoxOpen);
    click("MainMenuButPlay");
    ASSERT_TRUE(shown("MainMenuCampaign"));
    click("MainMenuButCancel");
    EXPECT_FALSE(shown("MainMenuCampaign"));
    EXPECT_FALSE(shown("MainMenuMissions")) << "cancel opens no mission list";

    click("MainMenuButPlay");
    click("MainMenuButUSSRCampaign");
    ASSERT_TRUE(shown("MainMenuMissions"));
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(element("MainMenuMissionsList"));
    ASSERT_NE(list, nullptr);
    // The count is asserted and not just expected, because the row numbers used below have a
    // meaning only if all three missions are listed.
    ASSERT_EQ(list->getItemCount(), 3) << "the USSR campaign's three missions";
    EXPECT_EQ(list->getItemUserData(1), MainMenuMissions::kLockedRow);
    EXPECT_EQ(list->getSelectedIndex(), 0) << "the locked second row cannot be selected; the open first one stays";
    EXPECT_EQ(app->Missions().currentMission, 0);
    EXPECT_EQ(element("MainMenuMissionsDescription")->getCaption(), GetRecordText("01_ussr_border"));
    // Hard, then start: the difficulty is kept and the stand-in load moves the loading screen to the end.
    auto* combo = dynamic_cast<gui_elements::CComboBoxGuiElement*>(element("MissionDifficultyCombo"));
    combo->selectItem(2);
    // The whole load runs inside the click on the start button, so the number of steps has to be
    // set, and the frame counter read, before that click.
    fetest::StandInLevel::loadSteps = 17;
    const int framesBefore = SplashScreen::getFramesDrawn();
    click("MainMenuBtnMissionStart");
    EXPECT_EQ(CurrentProfile()->getInt("Difficulty", 1), 2);
    EXPECT_EQ(app->GetLevelType(), LEVEL_TACTIC);
    EXPECT_FALSE(app->IsMainMenuVisible());
    ASSERT_EQ(fetest::StandInLevel::progressSeen.size(), 17u);
    // Starts at 1 because every value is compared with the one before it: 17 values give 16
    // comparisons, and each must be a real rise, so a step that leaves the bar where it was fails.
    for (size_t i = 1; i < 17; ++i) EXPECT_GT(fetest::StandInLevel::progressSeen[i], fetest::StandInLevel::progressSeen[i - 1]);
    EXPECT_FLOAT_EQ(SplashScreen::getProgress(), 1.0f) << "the last step fills the bar";
    // More than framesBefore + 17 means at least 18 new frames: one for each of the 17 steps and
    // at least one besides.
    EXPECT_GT(SplashScreen::getFramesDrawn(), framesBefore + 17) << "every step drew a frame";
    EXPECT_FALSE(SplashScreen::isVisible()) << "hidden once the level runs";

    // Escape opens and closes the in-game menu, pausing and resuming the game's sounds; "Main menu" asks,
    // No goes back to the battle and its sounds.
    const int loop = media->mDSWrapper ? media->playSound("gui\\message_box1", true, 1, 1.0f) : -1;
    const bool heard = loop >= 0 && media->isSoundPlaying(loop);
    EXPECT_TRUE(heard || !media->mDSWrapper) << "the null output plays the loop";
    escape();
    ASSERT_TRUE(shown("GameMenu"));
    if (heard) {
        EXPECT_FALSE(media->isSoundPlaying(loop)) << "paused while the menu shows";
    }
    // Calls the hook directly to pass the console flag. The menu is open at this moment, so a key
    // that was handled would close it; its staying open is the proof that the key was ignored.
    FrontEndEscapeKey(true);
    EXPECT_TRUE(shown("GameMenu")) << "ignored while the console is open";
    escape();
    EXPECT_FALSE(shown("GameMenu"));
    if (heard) {
        EXPECT_TRUE(media->isSoundPlaying(loop)) << "resumed with the menu closed";
    }
    // The battle HUD's menu buttons reach the same menu: the top panel's opens it, the left panel's opens and closes it.
    const std::unique_ptr<HudBattleFace> hud = makeLevelHudBattle();
    // The argument tells the two buttons apart: false only opens, true toggles. Hence the sequence
    // false, false, true, true gives open, still open, closed, open, and the last one is closed
    // with Escape.
    hud->gameMenu(false);
    EXPECT_TRUE(shown("GameMenu"));
    hud->gameMenu(false);
    EXPECT_TRUE(shown("GameMenu")) << "the top panel's button only opens";
    hud->gameMenu(true);
    EXPECT_FALSE(shown("GameMenu"));
    hud->gameMenu(true);
    EXPECT_TRUE(shown("GameMenu"));
    escape();
    EXPECT_FALSE(shown("GameMenu"));
    escape();
    click("GameMenuBtnExitMenu");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_ARE_YOU_SURE_EXIT_TO_MENU"));
    // The question survives this key press: the next click still finds its No button. Escape must
    // neither answer the question nor put the menu on top of it.
    escape();
    EXPECT_FALSE(shown("GameMenu")) << "Escape does not open the menu over an open question";
    click("MsgBox/No");
    EXPECT_FALSE(MsgBoxOpen);
    EXPECT_EQ(app->GetLevelType(), LEVEL_TACTIC);
    if (heard) {
        EXPECT_TRUE(media->isSoundPlaying(loop)) << "No resumed the paused sounds";
    }
    EXPECT_EQ(luaError(), "") << "No resumes the sounds through a global that exists";
    escape();
    click("GameMenuBtnExitMenu");
    click("MsgBox/Yes");
    EXPECT_TRUE(app->IsMainMenuVisible());
    EXPECT_NE(app->GetLevelType(), LEVEL_TACTIC);
    EXPECT_EQ(luaError(), "");
}

TEST_F(Screens, AFailedStartOrAMissingMapSaysSoAndTheMenuStaysUsable)
{
    SelectProfileByName(L"Cy");
    app->ShowMainMenu(false);
    // Makes the load itself fail, so the start gets as far as the loading screen and has to come
    // back from there: the box is open, the main menu is visible and the loading screen is gone.
    fetest::StandInLevel::failLoad = true;
    click("MainMenuButPlay");
    click("MainMenuButAlliesCampaign");
    click("MainMenuBtnMissionStart");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_MISSION_START_FAILED"));
    EXPECT_TRUE(app->IsMainMenuVisible());
    EXPECT_FALSE(SplashScreen::isVisible());
    click("MsgBox/OK");
    // A mission whose map is not there is not started at all.
    frontendvars::g_playMission->setFromText("no_such_map.mpa");
    click("MainMenuButPlay");
    click("MainMenuButAlliesCampaign");
    click("MainMenuBtnMissionStart");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_NE(GetMsgBoxText().find(L"no_such_map.mpa"), std::wstring::npos);
    // The variable outlives this start, so it is emptied again before anything else could begin a
    // mission with it.
    frontendvars::g_playMission->setFromText("");
    click("MsgBox/OK");
    click("MainMenuButCredits");
    EXPECT_TRUE(MainMenu::getInstance()->creditsOpen());
    EXPECT_FALSE(element("MainMenuPanel")->isVisible());
    click("BigButtonBack");
    EXPECT_FALSE(MainMenu::getInstance()->creditsOpen());
    EXPECT_TRUE(element("MainMenuPanel")->isVisible());
}

TEST_F(Screens, AFailedCampaignStartNamesTheCampaignAndTheMenuComesBack)
{
    SelectProfileByName(L"Cy");
    app->ShowMainMenu(false);
    // This game has no strategic layer to start: the campaign's start fails as one whose files do not load.
    click("MainMenuButPlay");
    click("MainMenuButStrategicCampaign");
    ASSERT_TRUE(MsgBoxOpen);
    const std::wstring text = GetMsgBoxText();
    // Position 0 demands that the text opens with the campaign's name, while the reason may stand
    // anywhere after it.
    EXPECT_EQ(text.find(GetString("IDS_CAMPAIGN_STRATEGIC")), 0u) << plat::wideToUtf8(text);
    EXPECT_NE(text.find(GetString("IDS_STRATEGIC_START_FAILED")), std::wstring::npos) << plat::wideToUtf8(text);
    EXPECT_TRUE(app->IsMainMenuVisible());
    click("MsgBox/OK");
    EXPECT_FALSE(MsgBoxOpen);
}

TEST_F(Screens, AnAllLockedCampaignStartsNothing)
{
    SelectProfileByName(L"Dee");
    UserProfile* dee = CurrentProfile();
    // The mission entries have to be in the profile before one can be locked: the lookups on the
    // next line pass false, unlike those in the test of CurrentProfileTree, which pass true so
    // that entries are made on the way.
    dee->initMissions(app->Missions());
    dee->getRoot().getObjectAttribute("Missions", false).getObjectAttribute("03_allies_landing", false).getBoolAttribute("Open", false)->setValue(false);
    // Index 0 belongs to the other campaign. If the start button fell back on this remembered
    // mission when the list offers none, a USSR mission would start from the Allies' dialog, and
    // the level type checked below would show it.
    app->Missions().currentMission = 0;  // a USSR mission left from before
    app->ShowMainMenu(false);
    click("MainMenuButPlay");
    click("MainMenuButAlliesCampaign");
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(element("MainMenuMissionsList"));
    ASSERT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(MainMenu::getInstance()->getMissionsDialog().getStartableMission(), -1);
    click("MainMenuBtnMissionStart");
    EXPECT_NE(app->GetLevelType(), LEVEL_TACTIC) << "no locked mission starts";
    EXPECT_TRUE(app->IsMainMenuVisible());
}

TEST_F(Screens, EveryMissionsDescriptionBreaksItsLinesOnlyBetweenSentences)
{
    // The description box wraps at its own width, so a line break written into a text must end a
    // sentence: one inside a sentence leaves half of it standing alone on the screen.
    const auto& missions = app->Missions().getMissions();
    // Keeps the loop from passing without having checked anything, as it would with an empty
    // mission list.
    ASSERT_GE(missions.size(), 6u) << "both campaigns' missions";
    for (const auto& mission : missions) {
        std::wstring text = GetRecordText(mission->id);
        // A description that was not found shows as the id itself, so a text equal to the id
        // counts as none.
        ASSERT_NE(text, plat::utf8ToWide(mission->id)) << mission->id << " has a description";
        size_t start = 0;
        // Cuts the text at each newline. For "Hold it.\r\nThen go." the first newline is at 9, the
        // piece is "Hold it.\r", trimming leaves "Hold it." and start moves to 10.
        while (start < text.size()) {
            size_t end = text.find(L'\n', start);
            // The last line has no newline behind it and runs to the end of the text. start then
            // becomes size + 1, which ends the loop.
            if (end == std::wstring::npos) end = text.size();
            std::wstring line = text.substr(start, end - start);
            while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
            // A blank line between paragraphs is allowed: nothing is left of it after trimming,
            // and back() must not be called on an empty string.
            if (!line.empty()) {
                // The very last character must be one of these four marks. A line that ends in a
                // closing quote or bracket after its full stop fails too, so a text of that kind
                // needs either another break or a wider set here.
                EXPECT_NE(std::wstring(L".!?:").find(line.back()), std::wstring::npos)
                    << mission->id << ": \"" << plat::wideToUtf8(line) << "\" breaks inside its sentence";
            }
            start = end + 1;
        }
    }
}

TEST_F(Screens, TheFinalScreenAfterAWinAndAfterALossLeadsToTheMainMenu)
{
    SelectProfileByName(L"Eli");
    const struct {
        const char* name;
    } endings[] = {{"USSR"}, {"Allies"}, {"Defeat"}};
    // One name feeds three lookups: the argument of the Lua call, the panel's material and the
    // text's key. "Defeat" gives Winscreen_Defeat and IDS_WIN_SCREEN_TEXT_Defeat, so a new ending
    // needs both under the same suffix. Every round starts its own level, because the final button
    // of the round before went back to the main menu.
    for (const auto& e : endings) {
        fetest::StandInLevel::loadSteps = 2;
        ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
        ASSERT_EQ(scripts->doString(std::string("show_final_screen('") + e.name + "')"), 0);
        ASSERT_TRUE(shown("FinalScreen")) << e.name;
        EXPECT_EQ(element("FinalScreenPanel")->getMaterialName(), std::string("Winscreen_") + e.name);
        EXPECT_EQ(element("FinalScreenText")->getCaption(), GetString(std::string("IDS_WIN_SCREEN_TEXT_") + e.name));
        click("FinalButton");
        EXPECT_FALSE(shown("FinalScreen"));
        EXPECT_TRUE(app->IsMainMenuVisible()) << e.name;
    }
}

TEST_F(Screens, MessageBoxesAnswerThroughTheirButtonsAndLuaTexts)
{
    // A box's script is a list of button names and Lua texts, split by bars. The rows show that
    // the order of the pairs does not matter, that the first of two pairs for one button wins, and
    // that a button named without Lua just closes the box. In the last row the empty Lua after Yes
    // keeps the pair for No from running, so pressing No leaves ran empty.
    const struct {
        const char* script;
        const char* press;
        const char* ran;
    } table[] = {
        {"MsgBox/Yes|ran='yes'|MsgBox/No|ran='no'", "MsgBox/Yes", "yes"},
        {"MsgBox/No|ran='no'|MsgBox/Yes|ran='yes'", "MsgBox/No", "no"},
        {"MsgBox/Yes|ran='first'|MsgBox/Yes|ran='second'", "MsgBox/Yes", "first"},
        {"MsgBox/Yes", "MsgBox/Yes", ""},
        {"MsgBox/Yes||MsgBox/No|ran='no'", "MsgBox/No", ""},
    };
    for (const auto& row : table) {
        // Clears the result first; otherwise a row that runs nothing would be judged by what the
        // row before it left behind.
        scripts->doString("ran = ''");
        // The script is put between double quotes in the Lua call, which is why the rows write
        // their own Lua strings with single quotes.
        ASSERT_EQ(scripts->doString(std::string("show_msg_box('Sure?', 'mbtYesNo', \"") + row.script + "\")"), 0);
        ASSERT_TRUE(MsgBoxOpen);
        EXPECT_FALSE(element("MsgBox/OK")->isVisible());
        click(row.press);
        EXPECT_FALSE(MsgBoxOpen);
        EXPECT_EQ(scripts->getGlobal("ran").getString(), row.ran) << row.script;
    }
    // The big template for long texts; its Yes answers as "MsgBox/Yes".
    ShowMsgBox(std::wstring(749, L'a'), MSGBOX_OK, "");
    // 749 characters still fit the small template and 750 take the big one, so this pair of calls
    // fixes the limit from both sides.
    EXPECT_EQ(GetMsgBoxTemplate(), "MsgBox");
    ShowMsgBox(std::wstring(750, L'a'), MSGBOX_YES_NO, "MsgBox/Yes|ran='big'");
    EXPECT_EQ(GetMsgBoxTemplate(), "MsgBoxBig");
    click("MsgBoxBig/Yes");
    EXPECT_EQ(scripts->getGlobal("ran").getString(), "big");
    // A second box replaces the first, whose Lua never runs; a Lua text may open the next box.
    scripts->doString("ran = ''");
    ShowMsgBox(L"first", MSGBOX_OK, "MsgBox/OK|ran='first'");
    ShowMsgBox(L"second", MSGBOX_OK, "MsgBox/OK|show_msg_box('third', '', '')");
    EXPECT_EQ(GetMsgBoxText(), L"second");
    click("MsgBox/OK");
    // Both boxes answer to the same button name, so an empty result shows that the first box's
    // pair was really dropped and not kept beside the second's.
    EXPECT_EQ(scripts->getGlobal("ran").getString(), "");
    EXPECT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), L"third");
    // Three buttons keep the template's captions except the one given.
    ShowMsgBox(L"three", MSGBOX_THREE, "MsgBox/Button2|ran='two'", "", "IDS_CANCEL");
    EXPECT_EQ(element("MsgBox/Button1")->getCaption(), L"Button1");
    EXPECT_EQ(element("MsgBox/Button2")->getCaption(), GetString("IDS_CANCEL"));
    click("MsgBox/Button2");
    EXPECT_EQ(scripts->getGlobal("ran").getString(), "two");
    // No buttons: only closing or pressing from code ends it.
    ShowMsgBox(L"wait", MSGBOX_NONE, "MsgBox/OK|ran='pressed'");
    for (const char* b : {"MsgBox/OK", "MsgBox/Yes", "MsgBox/No"}) EXPECT_FALSE(element(b)->isVisible());
    // The button is hidden, as just checked, and its pair still runs: pressing from code does not
    // depend on what the player can see.
    PressMsgBoxButton("MsgBox/OK");
    EXPECT_EQ(scripts->getGlobal("ran").getString(), "pressed");
    EXPECT_EQ(luaError(), "");
}

// A box the game opens answers with the game's say (the menus' exit ends the game); one a map's or a campaign's
// script opens answers as that script, which may not end the game; one a developer's line opens, as the developer.
TEST_F(Screens, AMessageBoxsButtonRunsWithTheSayOfWhatOpenedIt)
{
    // Gives Lua a way to report the state at the moment the button's text runs. The 1 returned
    // tells Lua that one result was pushed, and the box's script stores it in the global
    // "trusted".
    scripts->registerFunction("runs_trusted", [](lua_State* L) -> int {
        lua_pushboolean(L, ScriptMgr::isTrustedRun());
        return 1;
    });
    const char* const button = "MsgBox/Yes|trusted = runs_trusted()";
    ShowMsgBox(L"Leave?", MSGBOX_YES_NO, button);
    click("MsgBox/Yes");
    EXPECT_TRUE(scripts->getGlobal("trusted").getBoolean()) << "the game's own box";
    ASSERT_EQ(scripts->doString(std::string("show_msg_box('Leave?', 'mbtYesNo', '") + button + "')"), 0);
    click("MsgBox/Yes");
    EXPECT_FALSE(scripts->getGlobal("trusted").getBoolean()) << "a script's box";
    {
        // The object marks the run as trusted only until the closing brace. The click comes after
        // that, so a true result shows that the box kept the say it was opened with and did not
        // look at the state during the click.
        const ScriptMgr::TrustedRun developer;
        ASSERT_EQ(scripts->doString(std::string("show_msg_box('Leave?', 'mbtYesNo', '") + button + "')"), 0);
    }
    click("MsgBox/Yes");
    EXPECT_TRUE(scripts->getGlobal("trusted").getBoolean()) << "the developer's box";
    // The say lent to the button's Lua must end with it, or whatever runs next would inherit it.
    EXPECT_FALSE(ScriptMgr::isTrustedRun());
    EXPECT_EQ(luaError(), "");
}

TEST_F(Screens, ReturnAnswersTheDialogOnTopAsItsDefaultButton)
{
    // The name question: Return in its line takes the name typed, as Yes does.
    app->ShowMainMenu(false);
    ASSERT_TRUE(MsgBoxOpen);
    click("MsgBox/InputBox");
    type(L"Ada", int(element("MsgBox/InputBox")->getCaption().size()));
    returnKey();
    EXPECT_FALSE(MsgBoxOpen);
    ASSERT_NE(CurrentProfile(), nullptr);
    EXPECT_EQ(CurrentProfile()->getName(), L"Ada");
    click("MainMenuProfileSelect");
    // A question, a notice and a long question: Return is their Yes or OK.
    const struct {
        std::wstring text;
        int kind;
        const char* script;
        const char* ran;
    } boxes[] = {
        {L"Sure?", MSGBOX_YES_NO, "MsgBox/Yes|ran='yes'|MsgBox/No|ran='no'", "yes"},
        {L"Done.", MSGBOX_OK, "MsgBox/OK|ran='ok'", "ok"},
        {std::wstring(750, L'a'), MSGBOX_YES_NO, "MsgBox/No|ran='no'|MsgBox/Yes|ran='big'", "big"},
    };
    // In the third box the pair for No comes first in the script and Return still runs Yes: the
    // default goes by the button, not by the order of the pairs. Its 750 characters also take the
    // box to the big template, so the key is tried on both.
    for (const auto& b : boxes) {
        scripts->doString("ran = ''");
        ShowMsgBox(b.text, b.kind, b.script);
        returnKey();
        EXPECT_FALSE(MsgBoxOpen) << b.script;
        EXPECT_EQ(scripts->getGlobal("ran").getString(), b.ran);
    }
    // Screens without a default button stay; the mission list starts its mission.
    returnKey();
    EXPECT_TRUE(app->IsMainMenuVisible());
    click("MainMenuButPlay");
    returnKey();
    ASSERT_TRUE(shown("MainMenuCampaign"));
    click("MainMenuButUSSRCampaign");
    returnKey();
    ASSERT_EQ(app->GetLevelType(), LEVEL_TACTIC);
    // Over the battle the in-game menu stays; its question, on top of it, answers Yes.
    escape();
    returnKey();
    EXPECT_TRUE(shown("GameMenu"));
    click("GameMenuBtnExitMenu");
    ASSERT_TRUE(MsgBoxOpen);
    returnKey();
    EXPECT_TRUE(app->IsMainMenuVisible());
    EXPECT_EQ(luaError(), "");
}

TEST_F(Screens, TheWayBackToTheMainMenuReadsTheStoredDisplayModeAsItIsKept)
{
    SelectProfileByName(L"Vi");
    CurrentProfile()->setVideoMode("", L"1280 x 1024 , 60 Hz");
    ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
    // Created after the profile and the level are set up, so that it holds only what the way back
    // to the menu logs.
    const LogCapture log;
    app->ShowMainMenu(false);
    EXPECT_FALSE(log.contains("_VideoMode")) << "read as the wide text it is stored as";
    EXPECT_EQ(CurrentProfile()->getVideoMode(""), L"1280 x 1024 , 60 Hz");
}

TEST_F(Screens, ModalDialogsHideTheScreenBehindThem)
{
    // Drawn without blending, a dialog's panel shows nothing of the buttons of the screen it covers.
    for (const char* panel : {"MainMenuCampaignPanel", "MainMenuMissionsPanel", "MainMenuProfilesPanel", "OptionsMainPanel",
                              "SaveLoadPanel", "GameMenuPanel", "FinalScreenFrame", "MsgBox/BackPanel", "MsgBoxBig/BackPanel"}) {
        // Names the panel in every failure of the round. The ASSERTs leave the whole test, so
        // without it the first bad panel could not be told from the others.
        SCOPED_TRACE(panel);
        gui_elements::GuiElement* e = element(panel);
        ASSERT_NE(e, nullptr);
        const gui_elements::Material* material = e->getMaterial();
        ASSERT_NE(material, nullptr);
        // A material without a first technique ends in a null pass and a failed assertion instead
        // of a crash.
        const gui_elements::Pass* pass = material->getTechnique(0) ? material->getTechnique(0)->getPass(0) : nullptr;
        ASSERT_NE(pass, nullptr);
        // With these factors the result is the panel's colour times one plus the background times
        // zero, so nothing of the screen behind is mixed in.
        EXPECT_EQ(pass->m_srcBlend, gui_elements::d3dv::BLEND_ONE);
        EXPECT_EQ(pass->m_destBlend, gui_elements::d3dv::BLEND_ZERO);
    }
}

TEST_F(Screens, HyperTextBoxesQueueAndAnswerInTurn)
{
    scripts->doString("order = ''");
    for (const char* n : {"1", "2", "3"})
        scripts->doString(std::string("show_msg_box_ht({ids='x', title='Box ") + n + "', mbt='mbtYesNo', hndl='Yes|order = order .. \"" +
                          n + "\"'})");
    MsgBoxHT& boxes = GetMsgBoxHT();
    EXPECT_TRUE(boxes.isVisible());
    // Three boxes were asked for: the first is on the screen and the other two wait. The current
    // box is thus the oldest and the newest box is the last in the queue, and they are one and the
    // same only when nothing waits.
    EXPECT_EQ(boxes.getQueuedCount(), 2u);
    EXPECT_EQ(boxes.getHyperText(), boxes.getNewestBox()->getHyperText()) << "the newest box is the one filled";
    for (const char* expected : {"1", "12", "123"}) {
        // The name is read anew in each round, because answering a box puts the next one in its
        // place. The growing text 1, 12, 123 proves both the order and that each answer ran once.
        const std::string box = boxes.getCurrentBox()->getElementName();
        click(box + "/Yes");
        EXPECT_EQ(scripts->getGlobal("order").getString(), expected);
    }
    EXPECT_FALSE(boxes.isVisible());
    EXPECT_FALSE(shown("MsgBoxHT"));
    scripts->doString("v = is_msg_box_ht_visible()");
    EXPECT_FALSE(scripts->getGlobal("v").getBoolean());
    // Caption keys name the buttons in turn; a missing one takes the kind's default. Enabling acts on the newest box.
    boxes.show(L"", L"", 1, 1, L"Quest", "", "IDS_START");
    boxes.show(L"", L"", 2, 2, L"Later", "", "");
    const MsgBoxHT::Box* shownBox = boxes.getCurrentBox();
    EXPECT_EQ(shownBox->getChild("Yes")->getCaption(), GetString("IDS_START"));
    EXPECT_EQ(shownBox->getChild("No")->getCaption(), GetString("IDS_NO"));
    EXPECT_FALSE(shownBox->getChild("OK")->isVisible());
    EXPECT_EQ(boxes.getNewestBox()->getChild("Button2")->getCaption(), L"Button2");
    // Goes to the newest box, which is still waiting and is of another kind. A caller that means
    // the visible box must therefore act before another one is queued.
    boxes.setButtonEnabled("Yes", false);
    EXPECT_TRUE(shownBox->getChild("Yes")->isEnabled()) << "the queued newest box has no Yes; the shown one is untouched";
    boxes.clear();
    EXPECT_FALSE(boxes.isVisible());
    // A kind of template that does not exist shows nothing.
    boxes.show(L"", L"", 7, 0, L"", "", "");
    // Callers have to expect null here: a request that cannot be shown leaves no current box.
    EXPECT_EQ(boxes.getCurrentBox(), nullptr);
    EXPECT_EQ(luaError(), "");
}

TEST_F(Screens, TheFrontEndsScreensLoadWithoutFaults)
{
    // Looks at what was logged while the front end came up, so a fault in an overlay, a script or
    // a table fails here even if no other test opens that screen.
    for (const auto& e : startEntries) EXPECT_NE(e.level, "ERROR") << e.text;
    for (const char* overlay : {"MainMenu", "MainMenuCampaign", "MainMenuMissions", "SplashOverlay", "GameMenu", "FinalScreen",
                                "MsgBox", "MsgBoxBig", "MsgBoxHT"})
        EXPECT_NE(gui_elements::OverlayManager::instance()->getOverlay(overlay), nullptr) << overlay;
    EXPECT_EQ(SplashScreen::getBackgrounds().size(), 3u) << "LoadingBack1.dds to LoadingBack3.dds";
    EXPECT_EQ(SplashScreen::getQuoteCount(), 5);
}

TEST_F(Screens, TheLoadingScreenShowsAQuoteAndStopsAtTheEndOfItsSteps)
{
    SplashScreen::show(0, "");
    ASSERT_TRUE(SplashScreen::isVisible());
    const std::wstring quote = element("SplashOverlay/Text")->getCaption();
    EXPECT_NE(quote.find(L" ("), std::wstring::npos) << "a quotation and its source";
    EXPECT_GE(SplashScreen::getCurrentBackground(), 0);
    // The three steps add up to 1.25. The bar goes 0.5, 0.75 and then 1.0 in place of 1.25, and
    // the fourth and fifth calls below find no step left.
    SplashScreen::setSteps("0.5  0.25 0.5");
    for (int i = 0; i < 5; ++i) SplashScreen::nextStep("IDS_SS_PROGRESS_STAGE");
    EXPECT_FLOAT_EQ(SplashScreen::getProgress(), 1.0f) << "clamped, and the extra steps do nothing";
    EXPECT_EQ(SplashScreen::getStepsLeft(), 0u);
    SplashScreen::setProgress(2.0f);
    EXPECT_LE(SplashScreen::getProgress(), 1.0f);
    SplashScreen::hide();
    EXPECT_FALSE(SplashScreen::isVisible());
    // -1 means that no background is held, which is also why the check after show() above asks for
    // at least 0.
    EXPECT_EQ(SplashScreen::getCurrentBackground(), -1) << "its picture is released";
    // A named picture hides the quotation and joins the list.
    SplashScreen::show(0, "Winscreen_USSR.tga");
    EXPECT_FALSE(element("SplashOverlay/Text")->isVisible());
    EXPECT_EQ(SplashScreen::getBackgrounds().back(), "Winscreen_USSR.tga");
    // A fade ends within its time limit and leaves the veil clear.
    SplashScreen::startFade(-0.001f);
    EXPECT_FLOAT_EQ(SplashScreen::getFade(), 1.0f);
    // The call returns only when the fade is over: the veil stands at 1 before it and is below
    // 0.01 right after it, with no update by the test in between.
    SplashScreen::fade(false, -0.001f);
    EXPECT_LT(SplashScreen::getFade(), 0.01f);
    SplashScreen::hide();
}

TEST_F(Screens, TheLevelsBelowReachTheProfileMenusAndBoxesThroughTheShell)
{
    // Without a profile the handle is empty and tests as false, and saving reports false. Code in
    // the levels has to check for both.
    EXPECT_FALSE(CurrentProfileTree()) << "no profile yet";
    EXPECT_FALSE(SaveCurrentProfile());
    SelectProfileByName(L"Fay");
    const AttrHolder tree = CurrentProfileTree();
    ASSERT_TRUE(tree);
    // The handle reaches into the profile's own tree, so a value set through it is what the next
    // save writes. The true arguments create the entries that are not there yet.
    tree.getObjectAttribute("Missions", true).getObjectAttribute("01_ussr_border", true).getBoolAttribute("Passed", true)->setValue(true);
    EXPECT_TRUE(SaveCurrentProfile());
    // Reads the file back and does not ask the tree, since only the file shows that the save
    // happened. The temporary stream lives until the end of the full expression, so its buffer is
    // still valid while the string is built from it.
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(std::ifstream("save/Fay/proData.xml").rdbuf()), {}).find("Passed"), std::string::npos);
    ShowFrontEndMsgBox(L"Lost", MSGBOX_YES_NO, "MsgBox/Yes|ran='again'");
    EXPECT_TRUE(MsgBoxOpen);
    click("MsgBox/Yes");
    EXPECT_EQ(scripts->getGlobal("ran").getString(), "again");
    EXPECT_NE(ShowFrontEndMsgBoxHT(L"", L"", 1, 0, L"Notice", "", ""), nullptr);
    GetMsgBoxHT().clear();
    ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
    ShowGameMenu(true);
    EXPECT_TRUE(shown("GameMenu"));
    ShowGameMenu(false);
    EXPECT_FALSE(shown("GameMenu"));
    ShowFinalScreenOf("Allies");
    EXPECT_TRUE(shown("FinalScreen"));
}

namespace {

/// A level face with a middle panel of a given height, and the local player run by the AI when told.
struct PanelFace : FrontEndLevelFace {
    // Heights in pixels. -1 stands for a level without that panel; with both at -1 a box is
    // centred on the full height of the screen.
    float tactical = -1, strategic = -1, strip = 0;
    bool ai = false;
    bool localPlayerRunByAI() const override { return ai; }
    float strategicMiddlePanelHeight() const override { return strategic; }
    float strategicMessageStripHeight() const override { return strip; }
    float tacticalMiddlePanelHeight() const override { return tactical; }
};

}  // namespace

TEST_F(Screens, TheInGameMenusRulesTheInputBoxAndWhereBoxesSit)
{
    SelectProfileByName(L"Gil");
    ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));  // not from the menu: no mission is being played
    // Set before the menu opens, since the button takes its state at that time: the same button is
    // enabled again when the menu is next opened with the variable at false.
    frontendvars::d_noExitToMainMenu->setFromText("true");
    escape();
    ASSERT_TRUE(shown("GameMenu"));
    EXPECT_FALSE(element("GameMenuBtnExitMenu")->isEnabled());
    click("GameMenuBtnRestart");
    EXPECT_FALSE(MsgBoxOpen) << "restart asks only while a mission is played";
    EXPECT_FALSE(shown("GameMenu"));
    frontendvars::d_noExitToMainMenu->setFromText("false");
    escape();
    EXPECT_TRUE(element("GameMenuBtnExitMenu")->isEnabled());
    click("GameMenuBtnOptions");
    EXPECT_TRUE(shown("Options"));
    EXPECT_TRUE(shown("GameMenu")) << "the options open over the menu";
    click("OptionsButtonCancel");
    EXPECT_TRUE(shown("GameMenu")) << "and their cancel goes back to it";
    EXPECT_FALSE(shown("Options"));
    click("GameMenuBtnContinue");
    EXPECT_FALSE(shown("GameMenu"));

    // The input line starts with the kept text and hands the typed one over before the Lua runs.
    MsgBoxInputText = L"Kept";
    ShowMsgBox(L"Name?", MSGBOX_INPUT, "MsgBox/Yes|typed = 'yes'");
    EXPECT_EQ(element("MsgBox/InputBox")->getCaption(), L"Kept");
    type(L"er");
    click("MsgBox/No");
    // What was typed stays in the box's own line. The shared text is written only when the pressed
    // button has a pair, and No has none in this script.
    EXPECT_EQ(MsgBoxInputText, L"Kept") << "a button without a pair leaves it";
    ShowMsgBox(L"Name?", MSGBOX_INPUT, "MsgBox/Yes|typed = 'yes'");
    click("MsgBox/InputBox");
    type(L"er");
    click("MsgBox/Yes");
    // The click took away the selection and left the caret at the end, so "er" was added to
    // "Kept". Without the click the same two letters would have replaced the whole text.
    EXPECT_EQ(MsgBoxInputText, L"Kepter");
    // Without that click the offered text is selected, and what the player types replaces it.
    ShowMsgBox(L"Name?", MSGBOX_INPUT, "MsgBox/Yes|typed = 'yes'");
    EXPECT_TRUE(dynamic_cast<gui_elements::TextBoxGuiElement*>(element("MsgBox/InputBox"))->isAllSelected());
    type(L"Ann");
    click("MsgBox/Yes");
    EXPECT_EQ(MsgBoxInputText, L"Ann");

    // Boxes sit centred above the middle panel of the running level; OK boxes wait while the AI plays.
    PanelFace face;
    // The front end keeps this pointer and reads the heights through it, which is why changing the
    // fields of face below has an effect. It points to a local, so it must be set back to null
    // before the test returns, and an ASSERT in between would skip that.
    SetFrontEndLevelFace(&face);
    gui_elements::GuiElement* back = element("MsgBox/BackPanel");
    // The box is 220 high on a screen of 768. With no panel its top is (768 - 220) / 2 = 274. A
    // tactical panel of 200 leaves 568 and gives 174. In the last row the strategic panel counts
    // and the tactical one does not: 768 - 100 + 40 = 708 gives 244, so the strip's height is
    // added back.
    const struct {
        float tactical, strategic, strip, top;
    } places[] = {{-1, -1, 0, (768 - 220) / 2.0f}, {200, -1, 0, (568 - 220) / 2.0f}, {200, 100, 40, (708 - 220) / 2.0f}};
    for (const auto& p : places) {
        face.tactical = p.tactical;
        face.strategic = p.strategic;
        face.strip = p.strip;
        // Closing first makes every row judge a newly shown box, placed by the heights just set.
        CloseMsgBox();
        ShowMsgBox(L"Where?", MSGBOX_YES_NO, "");
        EXPECT_FLOAT_EQ(back->getTop(), p.top) << p.tactical << " " << p.strategic;
    }
    CloseMsgBox();
    face.ai = true;
    // The box before was closed, so MsgBoxOpen can be false only because this one did not open. A
    // question is still asked, as the next call shows.
    ShowMsgBox(L"Not now", MSGBOX_OK, "");
    EXPECT_FALSE(MsgBoxOpen);
    ShowMsgBox(L"Still asked", MSGBOX_YES_NO, "");
    EXPECT_TRUE(MsgBoxOpen);
    SetFrontEndLevelFace(nullptr);
    EXPECT_EQ(luaError(), "");
}

TEST_F(Screens, TheCreditsRiseAndStartOverAndEscapeClosesThem)
{
    SelectProfileByName(L"Hu");
    app->ShowMainMenu(false);
    click("MainMenuButCredits");
    MainMenu* menu = MainMenu::getInstance();
    ASSERT_TRUE(menu->creditsOpen());
    gui_elements::GuiElement* text = element("MainMenuTextCredits");
    const float start = text->getTop();
    EXPECT_FALSE(element("MainMenuButCredits")->isVisible()) << "hidden with the panel: no second credits panel";
    // The higher speed brings the text round within the 200 updates allowed below; that bound
    // keeps the loop from hanging if the text never starts over.
    frontendvars::creditsSpeed->setFromText("40");
    float lowest = start;
    bool wrapped = false;
    for (int i = 0; i < 200 && !wrapped; ++i) {
        const float before = text->getTop();
        menu->update();
        lowest = std::min(lowest, text->getTop());
        // Being exactly at the start after having been elsewhere is what marks the new beginning.
        // The second condition keeps a first update that moves nothing from counting as one, and
        // the exact comparison works because the text is put back to its very first position.
        wrapped = text->getTop() == start && before != start;
        if (wrapped) {
            // before is the top of the text ahead of the update that jumped back, so this checks
            // where its bottom stood at that moment.
            EXPECT_LT(before + text->getHeight(), 50.0f) << "starts over once its bottom rose above 50 pixels";
        }
    }
    EXPECT_TRUE(wrapped);
    frontendvars::creditsSpeed->setFromText("1");
    escape();
    EXPECT_FALSE(menu->creditsOpen());
    EXPECT_TRUE(element("MainMenuPanel")->isVisible());
}

TEST_F(Screens, ADamagedProfileFileIsToldAndTheMenuGoesOn)
{
    // The profiles are read when they are created, so the ones the fixture made must go first, and
    // the damaged file must lie on the disk before they are created again.
    DestroyFrontEndProfiles();
    std::filesystem::create_directories("save/Ivo");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the profiles are read. The text breaks off inside a tag, so it cannot be parsed
    // as XML.
    std::ofstream("save/Ivo/proData.xml") << "<root><object name=\"UserProfile\"";
    CreateFrontEndProfiles(".\\save");
    app->ShowMainMenu(false);
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_PROFILE_DAMAGED"));
    // The unreadable file is kept under another name, so the player's data is still on the disk
    // after the notice.
    EXPECT_TRUE(std::filesystem::exists("save/Ivo/proData.xml.damaged"));
    click("MsgBox/OK");
    EXPECT_FALSE(MsgBoxOpen);
    EXPECT_TRUE(shown("MainMenuProfiles")) << "then the choice of a profile";
    EXPECT_EQ(luaError(), "");
}

TEST_F(Screens, ABattlesTextsGoWithTheBattleEvenWhenItEndedPaused)
{
    std::unique_ptr<ScreenMessage> own;
    // Makes the message object only when none exists and owns only that one, so an object that
    // belongs to the application is left alone and the test's own goes when the test ends.
    if (!ScreenMessage::getInstance()) own = std::make_unique<ScreenMessage>();
    ScreenMessage& messages = *ScreenMessage::getInstance();
    ScreenMessage::MessageArea* engineArea = messages.getEngineDefaultArea();
    if (!engineArea) {
        engineArea = messages.addMessageArea("default", 0.0f, 0.7f);
        engineArea->lifetime = 5.0f;
        messages.setEngineDefaultArea(engineArea);
    }
    ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
    messages.addMessage(L"The enemy holds every key point: 30");
    messages.addMessageArea("mission", 0.5f, 0.2f);
    messages.addMessage(L"Hold the bridge", "mission");
    // With the game paused the lines cannot run out of their five seconds. If the area is empty
    // afterwards, the end of the battle emptied it and not the passing of time.
    app->setPause(true);  // the lines stop ageing
    ASSERT_FALSE(engineArea->lines.empty());
    ASSERT_TRUE(app->DoneTacticLevel());
    ASSERT_EQ(messages.getEngineDefaultArea(), engineArea) << "the engine's own area stays";
    EXPECT_TRUE(engineArea->lines.empty()) << "the battle's lines do not stay on the next screen";
    EXPECT_EQ(messages.findMessageArea("mission"), nullptr);
    // The pause belongs to the application and not to the battle that has just ended, so it is
    // lifted here.
    app->setPause(false);
}

TEST_F(Screens, TheBigRichBoxCarriesTheRanksProgressHiddenUntilAResultFillsIt)
{
    MsgBoxHT& boxes = GetMsgBoxHT();
    boxes.show(L"", L"", 2, 0, L"Victory", "", "");
    const MsgBoxHT::Box* box = boxes.getCurrentBox();
    ASSERT_NE(box, nullptr);
    // The cast gives null both when the box has no such child and when the child is not a progress
    // bar, so the one assertion below covers both.
    auto* bar = dynamic_cast<gui_elements::ProgressBarGuiElement*>(box->getChild("ProgressBar1"));
    gui_elements::GuiElement* figure = box->getChild("ProgressBarText");
    ASSERT_NE(bar, nullptr) << "the result's progress bar";
    ASSERT_NE(figure, nullptr) << "the result's figure";
    EXPECT_FALSE(bar->isVisible()) << "a box that is no result shows neither";
    EXPECT_FALSE(figure->isVisible());
    boxes.clear();
}

namespace {

/// A stand-in battle with a scene of its own that starts its music as it comes up, as a battle does.
struct SceneLevel : fetest::StandInLevel {
    // Static because the level is made by the application through a maker without arguments, which
    // leaves the test no other way to hand over its scene. It points to a local of the test and
    // has to be cleared before that scene goes.
    static inline CSceneManager* scene = nullptr;
    CSceneManager* getSceneManager() const override { return scene; }
    void activate() override
    {
        if (MediaCenter* media = MediaCenter::getInstance())
            PlayMusicList(*media, Attr::loadFromFile("Data\\XmlFiles\\mediacfg.xml", ""), "BackgroundMusic.Tracks.Menu");
    }
};

}  // namespace

// A map's start: the loading screen names the stage the load is in beside its quotation; it comes out of black only
// over a scene that has been on the screen; and the fade to black that ends the start fades the battle's music out.
TEST_F(Screens, TheLoadingScreenNamesItsStageFadesInOnlyOverADrawnSceneAndTheStartFadesTheMusicOut)
{
    SelectProfileByName(L"Di");
    app->ShowMainMenu(false);
    media->enableMusic(true);
    CSceneManager scene(rend::g_device);
    scene.createCamera("GameCamera");
    SceneLevel::scene = &scene;
    app->SetLevelMakers([] { return std::make_unique<SceneLevel>(); }, nullptr);
    struct Frame {
        float fade;
        std::wstring stage;
        bool musicFading;
        bool musicPlaying;
    };
    std::vector<Frame> frames;
    // Called for each frame of the loading screen, it records the veil, the stage and the state of
    // the music at that instant. A stage that is hidden or not found is kept as an empty text, so
    // it matches neither of the two names looked for below.
    SplashScreen::setFrameDrawer([&](gui_elements::Overlay*) {
        const gui_elements::GuiElement* stage = element("SplashOverlay/Stage");
        frames.push_back({SplashScreen::getFade(), stage && stage->isVisible() ? stage->getCaption() : L"",
                          media->mBackground->hasFlag(BGM_FADE_OUT), media->mBackground->isPlaying()});
    });
    const std::wstring loading = GetString("IDS_SS_PROGRESS_LOAD_TACTIC_MAP"), gui = GetString("IDS_SS_PROGRESS_INIT_GUI");
    // GetString returns the key itself for an entry it does not know. Without this check the
    // comparison of the first frame's stage could succeed with the bare key on both sides.
    ASSERT_NE(loading, L"IDS_SS_PROGRESS_LOAD_TACTIC_MAP") << "the string table names the stage";

    const struct {
        const char* what;
        bool drawn;
    } starts[] = {{"from the menu, no battle scene yet", false}, {"over a battle scene never drawn", false},
                  {"over a battle scene on the screen", true}};
    // The order of the rows matters. They share one scene, and a scene that has been drawn cannot
    // become undrawn again, so the two undrawn starts come first. The first begins from the menu,
    // the others over the level the row before left running.
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        if (start.drawn) {
            scene.beginRender(true);
            scene.renderScene();
            scene.endRender();
        }
        // Checks the premise of the row: the scene has frame rates only once it has been rendered,
        // here by the three calls above.
        ASSERT_EQ(!scene.getFrameRates().empty(), start.drawn);
        frames.clear();
        ASSERT_TRUE(app->StartTacticLevel("stand_in.mpa", false));
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front().stage, loading) << "the first frame names the stage";
        if (start.drawn) EXPECT_GT(frames.front().fade, 0.9f) << "out of black";
        else EXPECT_FLOAT_EQ(frames.front().fade, 0.0f) << "no fade without a frame to fade from";
        // The fade to black at the end: the stage of the interface, and the music fading out all along.
        size_t firstOfFadeIn = frames.size();
        // Finds the first frame that names the interface stage and takes the one after it as the
        // start of the fade. With the stages map, map, interface, interface the hit is at 2 and
        // the fade begins at 3.
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].stage == gui) {
                firstOfFadeIn = i + 1;
                break;
            }
        // Fails both when the stage was never named, since the index then still equals the number
        // of frames, and when its frame was the last one drawn.
        ASSERT_LT(firstOfFadeIn, frames.size()) << "the fade-in drew frames after the last stage";
        EXPECT_TRUE(frames[firstOfFadeIn].musicPlaying) << "the battle's music runs";
        EXPECT_TRUE(frames[firstOfFadeIn].musicFading) << "and fades out from the fade-in's first frame";
        EXPECT_GT(frames.back().fade, 0.99f) << "the start ends black";
        EXPECT_FALSE(SplashScreen::isVisible());
    }
    app->SetLevelMakers([] { return std::make_unique<fetest::StandInLevel>(); }, nullptr);
    // Leaves the last level while its scene still exists; only then is the shared pointer cleared,
    // and the scene itself goes at the end of the test.
    app->ShowMainMenu(false);
    SceneLevel::scene = nullptr;
}
