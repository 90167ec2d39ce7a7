// The campaign's screen as the player sees it, headless: the panels that move while the days stand, and an earlier
// save loaded over a later game showing the loaded game at once (the main bar, the pre-battle question it held).
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLLiveBattleWorld.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/minimap/SLMiniMap.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLMsgBox.h"
#include "StrategicLevel/gui/panels/SLBuyPerson.h"
#include "StrategicLevel/gui/panels/SLRightPanel.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/quests/windows/SLQuestGUI.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/overlays/Overlay.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLActionCommands.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "engine/script/LuaCall.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/gui/person/SLPersonSkillsPage.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/session/SLTokenAnimations.h"
#include "render/objects/PolylineRenderObject.h"
#include "StrategicLevel/map/shell/SLControlState.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "app/input/CDirectInput8.h"
#include "app/input/InputEvents.h"
#include "render/scene/SceneManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "render/scene/SceneManager.h"
#include "world/camera/SLCamera.h"
#include "app/GameSaves.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/config/CoreCVars.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/dialogs/MsgBoxHT.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "gui/GuiHost.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "platform/Files.h"
#include "support/CVarOverride.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/menus/MenuDialogs.h"
#include "gui/GuiContainer.h"
#include "gui/GuiElement.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "engine/script/LuaText.h"
#include "engine/script/ScriptManager.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "support/LogCapture.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/drawing/Font.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "platform/Text.h"

#include "CampaignGame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

using namespace campaigngame;

// Named apart: the folder's test files are compiled as one, each with helpers of its own.
namespace campaignscreen {

StrategicSession* runningSession(CBrenmoor& app)
{
    auto* level = dynamic_cast<CStrategicLevel*>(app.GetStrategicLevel());
    return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
}

void press(gui_elements::ActionListener& target, const std::string& command)
{
    ActionEvent event;
    event.command = command;
    target.actionPerformed(&event);
}

std::wstring barText(const char* name)  // any element's caption, the main bar's above all
{
    const gui_elements::GuiElement* element = FrontEndElement(name);
    return element ? element->getCaption() : L"(none)";
}

/// The campaign started as the player starts it, from the main menu's Play and the campaign's button.
StrategicSession* startFromTheMenu(Game& game)
{
    SelectProfileByName(L"Tester");  // the player, past the new commander's box
    cvars::d_grPerf->setFromText("true");
    game.app->Update(1);
    if (!MainMenu::getInstance()) return nullptr;
    press(*MainMenu::getInstance(), "MainMenuButPlay");
    press(MainMenu::getInstance()->getCampaignDialog(), "MainMenuButStrategicCampaign");
    return runningSession(*game.app);
}

/// Frames with the boxes the days bring answered, until `done`.
template <class Done>
bool runAnswering(Game& game, Done done, int limit)
{
    return game.runUntil(
        [&] {
            if (MsgBoxOpen) PressMsgBoxButton("MsgBox/OK");
            if (SLMsgBox* box = SLMsgBox::getInstance(); box && box->isShown()) box->close();
            if (SLQuestGUI* quests = SLQuestGUI::getInstance(); quests && quests->isShown()) quests->hide();
            return done();
        },
        limit);
}

/// Every caption within the element (itself or a text area inside it) is measured against the room it has.
void expectCaptionsFit(gui_elements::GuiElement* element, const std::string& name, float room = 0.0f)
{
    ASSERT_NE(element, nullptr) << name;
    // A text area reaches no further than the box it lies in, whatever its own width.
    const float own = element->getWidth() > 0.0f ? element->getWidth() : room;
    const float width = room > 0.0f ? std::min(own, room - std::max(element->getLeft(), 0.0f)) : own;
    if (auto* text = dynamic_cast<gui_elements::TextAreaGuiElement*>(element); text && !text->getCaption().empty()) {
        float measured = 0.0f, height = 0.0f;
        text->measureText(text->getCaption(), measured, height);
        EXPECT_GT(measured, 0.0f) << name << ": the font measured nothing";
        EXPECT_LE(measured, width) << name << ": \"" << plat::wideToUtf8(text->getCaption()) << "\" is cut";
    }
    if (const auto* box = dynamic_cast<const gui_elements::GuiContainer*>(element))
        for (gui_elements::GuiElement* child : box->getChildren()) expectCaptionsFit(child, name, width);
}

/// The words a rich-text box laid out, each followed by a blank.
std::wstring shownWords(MsgBoxHT::Box& box)
{
    std::wstring shown;
    if (gui_elements::HyperTextGuiElement* text = box.getHyperText())
        for (const gui_elements::ht_elem::HTBaseWidget* w : text->getWidgets())
            if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w)) shown += t->text + L" ";
    return shown;
}

/// The last message of the message log with the text key, or null.
const SLMessage* lastMessage(const std::string& ids)
{
    const SLMessageManager* messages = SLMessageManager::getInstance();
    const SLMessage* found = nullptr;
    for (size_t i = 0; messages && i < messages->getMessageCount(); ++i)
        if (const SLMessage* m = messages->getMessage(i); m && m->getIds() == ids) found = m;
    return found;
}

/// The words of the rich-text box shown now; empty when none is.
std::wstring shownBoxText()
{
    MsgBoxHT& boxes = GetMsgBoxHT();
    MsgBoxHT::Box* box = boxes.isVisible() ? boxes.getCurrentBox() : nullptr;
    std::wstring shown;
    if (!box || !box->getHyperText()) return shown;
    for (const gui_elements::ht_elem::HTBaseWidget* w : box->getHyperText()->getWidgets())
        if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w)) shown += t->text;
    return shown;
}

/// Whether one of the rich-text boxes, shown or queued, holds `words`: each is read and closed by its first button.
bool aBoxSays(const std::wstring& words)
{
    MsgBoxHT& boxes = GetMsgBoxHT();
    for (int i = 0; i < 10 && boxes.isVisible(); ++i) {
        if (shownBoxText().find(words) != std::wstring::npos) return true;
        MsgBoxHT::Box* box = boxes.getCurrentBox();
        if (!box) break;
        for (const char* button : {"OK", "No", "Yes"})
            if (box->getChild(button)) {
                press(boxes, box->getElementName() + "/" + button);
                break;
            }
    }
    return false;
}

/// The program in a game root of its own with the campaign started from the main menu; no session when it fails.
struct StartedCampaign {
    GameRoot root;
    Game game{true};
    StrategicSession* session = nullptr;
    StartedCampaign()
    {
        if (game.start()) session = startFromTheMenu(game);
    }
};

}  // namespace campaignscreen

using campaignscreen::barText;
using campaignscreen::runAnswering;
using campaignscreen::StartedCampaign;

// The campaign opens over the player's nation, not over whatever lies in the middle of the map. The middle panel
// slides in the game's steps while the days run; while they stood it slid nowhere, so the player who stopped the
// days to read the messages saw only the panel's title bar, and could neither scroll nor close it.
TEST(CampaignScreen, TheCampaignOpensOverThePlayersCapitalAndItsMessagesPanelMovesWhileTheDaysStand)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    const auto* camera = dynamic_cast<const SLCamera*>(CStrategicLevel::getInstance()->getSceneManager()->getCamera());
    ASSERT_NE(camera, nullptr);
    const Vector3 seen = camera->groundPoint();
    const SLPlayersManager& players = *SLPlayersManager::getInstance();
    const auto away = [&](int player) {
        Vector3 capital;
        EXPECT_TRUE(SLCityFace::get().getCapitalPos(player, capital)) << player;
        return std::hypot(capital.x - seen.x, capital.z - seen.z);
    };
    const float mine = away(players.getMyPlayerId());
    for (const std::string nation : {"Borovia", "Carsland", "Dravenna"})
        EXPECT_LT(mine, away(players.getPlayerIdByName(nation))) << "the camera opens nearer to " << nation << "'s capital";
    // The main bar's, the mini-map's and the army exchange's filter words whole in their boxes, the longest month's date too.
    ASSERT_NE(CSLMainBar::getInstance(), nullptr);
    CSLMainBar::getInstance()->setDateText(L"14 September 1910");
    for (const char* name : {"sl_mb/menu", "sl_mb/diplomacy", "sl_mb/state", "sl_mb/science", "sl_mb/statistics", "sl_mb/datetime",
                             "sl_left_quests", "sl_left_fltcity", "sl_left_fltarmy", "sl_left_flt_politic_map",
                             "sl_armiesswap_checks_panel_up", "sl_armiesswap_checks_panel_down"})
        campaignscreen::expectCaptionsFit(FrontEndElement(name), name);
    SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(CSLMainBar::getInstance(), nullptr);
    campaignscreen::press(*CSLMainBar::getInstance(), "sl_mb/stop");
    ASSERT_TRUE(game.app->isPaused());
    middle->hidePanel(true);
    ASSERT_TRUE(middle->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED));
    const int day = CStrategicLevel::getInstance()->getDayNumber();

    campaignscreen::press(*middle, middle->getShowButtonName());
    const auto open = [&] { return !middle->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED | CBaseHideShowPanel::HSP_SHOWING); };
    EXPECT_TRUE(game.runUntil(open, 200)) << "the panel stands at its title bar, flags " << int(middle->getPanelFlags());
    campaignscreen::press(*middle, middle->getHideButtonName());
    const auto closed = [&] { return middle->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED) && !middle->hasPanelFlag(CBaseHideShowPanel::HSP_HIDING); };
    EXPECT_TRUE(game.runUntil(closed, 200)) << "the x did not close the panel, flags " << int(middle->getPanelFlags());
    EXPECT_TRUE(game.app->isPaused());
    EXPECT_EQ(CStrategicLevel::getInstance()->getDayNumber(), day) << "the days stood all along";
}

// The speed buttons press whichever was clicked, and "||" toggles the pause: a second click resumed the days under a
// pressed "||", and a click refused under an open box left them to run once it closed, "||" still pressed. The bar
// shows whether the days run, and at which step.
TEST(CampaignScreen, TheMainBarShowsTheDaysStoppedOnlyWhileTheyStand)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    CSLMainBar& bar = *CSLMainBar::getInstance();
    const auto click = [](const char* name) {
        auto* button = dynamic_cast<gui_elements::ButtonGuiElement*>(FrontEndElement(name));
        ASSERT_NE(button, nullptr) << name;
        button->fireAction(0, 1);
    };
    const auto day = [] { return CStrategicLevel::getInstance()->getDayNumber(); };
    const auto daysRun = [&] {
        const int from = day();
        return runAnswering(game, [&] { return day() > from; }, 3000);
    };
    ASSERT_TRUE(daysRun());

    struct Case {
        const char* what;
        const char* speed;     // the step clicked before
        bool boxOpen;          // a box holds the days as "||" is clicked
        int stopClicks;
        bool standing;         // the days stand at the end
        const char* shown;     // the speed button pressed at the end
    };
    const Case cases[] = {
        {"one click stops the days", "sl_mb/play", false, 1, true, "sl_mb/stop"},
        {"a second click runs them again", "sl_mb/ffwd", false, 2, false, "sl_mb/ffwd"},
        {"a click under a box leaves them to run", "sl_mb/fffwd", true, 1, false, "sl_mb/fffwd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(c.speed);
        game.runUntil([] { return false; }, 2);
        ASSERT_FALSE(game.app->isPaused());
        if (c.boxOpen) {
            ShowMsgBox(L"a box", MSGBOX_OK, "");
            ASSERT_TRUE(game.app->isPaused());
        }
        for (int i = 0; i < c.stopClicks; ++i) {
            click("sl_mb/stop");
            game.runUntil([] { return false; }, 2);
        }
        if (c.boxOpen) PressMsgBoxButton("MsgBox/OK");
        game.runUntil([] { return false; }, 2);
        EXPECT_EQ(bar.getSelectedSpeedButton(), c.shown);
        if (c.standing) {
            const int stood = day();
            game.runUntil([] { return false; }, 60);
            EXPECT_TRUE(game.app->isPaused());
            EXPECT_EQ(day(), stood);
            click("sl_mb/stop");
        } else {
            EXPECT_TRUE(daysRun()) << "the days do not run under \"" << c.shown << "\"";
        }
    }
}

// The boxes on the campaign map stood in the middle of the whole screen, over the middle panel the player reads and
// clicks, since the campaign told the front end of no panel. They stand centred above the panel as it stands now,
// full or slid down to its bar, both the plain boxes and the rich ones.
TEST(CampaignScreen, TheBoxesOnTheMapStandCentredAboveTheMiddlePanelOpenOrSlidDown)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    SLMiddlePanel& panel = *SLMiddlePanel::getInstance();
    const float screen = float(gui_elements::GuiHost::current().getViewportHeight());
    ASSERT_TRUE(runAnswering(game, [] { return !MsgBoxOpen && !GetMsgBoxHT().isVisible(); }, 3000));
    for (const bool slidDown : {false, true}) {
        SCOPED_TRACE(slidDown ? "slid down" : "open");
        if (slidDown) panel.hidePanel(true);
        else panel.showPanel(true);
        gui_elements::GuiElement* standing = slidDown ? panel.getCollapsedElement() : panel.getMainElement();
        ASSERT_NE(standing, nullptr);
        const float height = standing->getHeight();
        ASSERT_GT(height, 0.0f);
        // The shipped interface has no message strip: the free area is the screen above the panel.
        const float middle = (screen - height) / 2.0f;

        ShowMsgBox(L"Where?", MSGBOX_YES_NO, "");
        ASSERT_TRUE(MsgBoxOpen);
        const gui_elements::GuiElement* back = FrontEndElement("MsgBox/BackPanel");
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(back->getTop() + back->getHeight() / 2.0f, middle, 1.0f);
        EXPECT_LE(back->getTop() + back->getHeight(), screen - height) << "the box lies over the panel";
        PressMsgBoxButton("MsgBox/No");

        MsgBoxHT& rich = GetMsgBoxHT();
        rich.show(L"Where?", L"", 1, 0, L"Notice", "", "");
        ASSERT_NE(rich.getCurrentBox(), nullptr);
        const gui_elements::GuiElement* box = rich.getCurrentBox()->getElement();
        EXPECT_NEAR(box->getTop() + box->getHeight() / 2.0f, middle, 1.0f);
        rich.clear();
    }
}

// The nation's panel beside the diplomacy windows is where the player acts (an offer of peace), yet the windows are
// modal and the panel took no click. Their Close left the panel up, the Diplomacy button disabled and the days held
// by the page's pause: the page's way back to the middle panel's page before it was never wired.
TEST(CampaignScreen, TheNationsPanelWorksBesideTheDiplomacyWindowsAndTheirCloseGivesBackThePageBeforeIt)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    const auto day = [] { return CStrategicLevel::getInstance()->getDayNumber(); };
    ASSERT_TRUE(runAnswering(game, [&] { return day() >= 2; }, 3000));
    SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance();
    SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    ASSERT_TRUE(page && middle && SLStatisticsGUI::getInstance());
    const auto click = [](const char* name) {
        auto* button = dynamic_cast<gui_elements::ButtonGuiElement*>(FrontEndElement(name));
        ASSERT_NE(button, nullptr) << name;
        button->fireAction(0, 1);
    };
    const auto openStatistics = [&] {
        auto* tab = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(FrontEndElement("sl_middle_panel_diplomacy/stats_chbox"));
        ASSERT_NE(tab, nullptr);
        tab->setState(true, false, nullptr);
        campaignscreen::press(*page, "sl_middle_panel_diplomacy/stats_chbox");
        ASSERT_TRUE(SLStatisticsGUI::getInstance()->isShown());
    };
    struct Case {
        const char* what;
        bool statistics;  // the statistics opened on the page first
        const char* close;
    };
    for (const Case& c : {Case{"the relations' Close", false, "sl_diplomacy_relations_close"},
                          Case{"the statistics' close", true, "sl_statistics_close_btn"}}) {
        SCOPED_TRACE(c.what);
        const uint32_t before = middle->getCurrentKind();
        ASSERT_NE(before, SLMiddlePanel::KindDiplomacy);
        click("sl_mb/diplomacy");
        game.runUntil([] { return false; }, 2);
        ASSERT_TRUE(page->isShown());
        ASSERT_TRUE(game.app->isPaused()) << "the page stops the days";
        ASSERT_FALSE(FrontEndElement("sl_mb/diplomacy")->isEnabled());
        if (c.statistics) openStatistics();
        // The nation's panel beside the modal window takes the mouse: its offers were out of reach, the click went
        // to the map under them.
        page->selectNation("Borovia");
        gui_elements::GuiElement* offer = FrontEndElement("sl_diplomacy_action_row_0/btn");
        ASSERT_TRUE(offer && offer->isVisible());
        // In the screen's fractions, as the mouse is picked.
        const float x = offer->getDerivedLeft(false) + 0.004f, y = offer->getDerivedTop(false) + 0.004f;
        EXPECT_EQ(gui_elements::OverlayManager::instance()->pickElementAt(x, y, true), offer) << "at " << x << ", " << y;
        click(c.close);
        game.runUntil([] { return false; }, 2);
        EXPECT_FALSE(page->isShown());
        EXPECT_FALSE(FrontEndElement(SLDiplomacyGUI::kPanel)->isVisible()) << "the nation's panel stays";
        EXPECT_EQ(middle->getCurrentKind(), before);
        EXPECT_TRUE(FrontEndElement("sl_mb/diplomacy")->isEnabled());
        EXPECT_FALSE(game.app->isPaused());
        const int from = day();
        EXPECT_TRUE(runAnswering(game, [&] { return day() > from; }, 3000)) << "the days stay stopped";
    }
}

// The science window's details are one line a row: the age's description was cut at the paper's edge. Every row's
// text is whole in its row, the description going on in the rows below.
TEST(CampaignScreen, TheScienceWindowsDescriptionIsWholeInItsRows)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    campaignscreen::press(*CSLMainBar::getInstance(), "sl_mb/science");
    game.runUntil([] { return false; }, 3);
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(FrontEndElement("sl_science_listbox"));
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_GE(list->getItemCount(), 3);
    std::wstring description;
    for (int i = 2; i < list->getItemCount(); ++i) description += list->getItemCaption(i) + L" ";
    EXPECT_GT(description.size(), 60u) << "no description to cut";
    // Measured with the rows' own font against the row's width (sl_windows.overlay: Verdana10, 280 pixels).
    gui_elements::Font* font = gui_elements::FontManager::instance()->getFont("Verdana10");
    ASSERT_NE(font, nullptr);
    for (int i = 0; i < list->getItemCount(); ++i) {
        int w = 0, h = 0;
        ASSERT_TRUE(font->measureText(plat::wideToUtf16(list->getItemCaption(i)), w, h));
        EXPECT_LE(w, 280) << "row " << i << " is cut: \"" << plat::wideToUtf8(list->getItemCaption(i)) << "\"";
    }
}

// An earlier save loaded over the game that ran on from it: the main bar shows the loaded date and money at once,
// with the days still standing, and the pre-battle question open at the save is asked again.
TEST(CampaignScreen, AnEarlierSaveShowsItsDateItsMoneyAndItsPendingBattleAtOnce)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    StrategicSession* session = run.session;
    CBattleManager& battles = *session->getBattles();
    runAnswering(game, [] { return CStrategicLevel::getInstance()->getDayNumber() >= 3; }, 3000);

    // Alvenia's general attacks a Borovian city; the question waits, the days stand.
    CampaignAttack sides;
    ASSERT_TRUE(armAttack(*session, sides));
    const int city = sides.city, borovia = sides.borovia;
    const SLCityFace& cities = SLCityFace::get();
    SLPerson* general = session->getPersons()->getPerson(sides.general);
    SLBattlesFace::get().attackCity(city, general->getId(), false, false, false);
    ASSERT_TRUE(battles.isAwaitingAnswer());
    ASSERT_TRUE(battles.getDialog() && battles.getDialog()->isShown());
    game.runUntil([] { return false; }, 3);
    const int savedDay = CStrategicLevel::getInstance()->getDayNumber();
    const std::wstring savedDate = barText("sl_mb/datetime"), savedMoney = barText("sl_mb/industry_text");
    std::filesystem::create_directories("Saves");
    std::wstring error;
    ASSERT_TRUE(CurrentGameSaves().saveGame("Saves/earlier.sav", error)) << plat::wideToUtf8(error);

    // The battle decided, the days run on and the money changes.
    campaignscreen::press(*battles.getDialog(), "sl_battle_auto_btn");
    ASSERT_FALSE(battles.isPending());
    if (SLBattleStatsDlg* report = battles.getStatisticsDialog(); report && report->isShown()) campaignscreen::press(*report, "sl_battle_stats_panel_close");
    campaignscreen::press(*CSLMainBar::getInstance(), "sl_mb/fffwd");
    ASSERT_TRUE(runAnswering(game, [&] { return CStrategicLevel::getInstance()->getDayNumber() >= savedDay + 5; }, 20000))
        << "day " << CStrategicLevel::getInstance()->getDayNumber() << " paused " << game.app->isPaused() << " speed " << game.app->GetGameSpeed()
        << " menu " << game.app->IsMainMenuVisible() << " modal "
        << (gui_elements::OverlayManager::instance()->getModalOverlay() ? gui_elements::OverlayManager::instance()->getModalOverlay()->key() : "none");
    campaignscreen::press(*CSLMainBar::getInstance(), "sl_mb/stop");
    game.runUntil([] { return false; }, 3);
    ASSERT_TRUE(game.app->isPaused());
    ASSERT_NE(barText("sl_mb/datetime"), savedDate);

    ASSERT_TRUE(CurrentGameSaves().loadGame("Saves/earlier.sav", error)) << plat::wideToUtf8(error);
    game.runUntil([] { return false; }, 3);
    EXPECT_EQ(CStrategicLevel::getInstance()->getDayNumber(), savedDay);
    EXPECT_EQ(barText("sl_mb/datetime"), savedDate) << "the main bar still shows the later game";
    EXPECT_EQ(barText("sl_mb/industry_text"), savedMoney);
    EXPECT_TRUE(battles.isAwaitingAnswer()) << "the pre-battle question open at the save is not asked again";
    EXPECT_EQ(battles.getBattleCity(), city);
    EXPECT_TRUE(battles.getDialog()->isShown());
    EXPECT_EQ(cities.getCityOwner(city), borovia);
}

// Before a battle of the player's the campaign saves itself among the commander's saves, under the auto-save's name,
// and the save loads back.
TEST(CampaignScreen, ABattleOfThePlayersIsSavedBeforeItAmongTheCommandersSaves)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    ASSERT_NE(CurrentProfile(), nullptr);
    CVarOverride saving("sl_AutoSaveBeforeBattle", "true");  // the game root keeps the other tests from saving
    ASSERT_TRUE(runAnswering(run.game, [] { return CStrategicLevel::getInstance()->getDayNumber() >= 2; }, 3000));
    CampaignAttack sides;
    ASSERT_TRUE(armAttack(*run.session, sides));
    const std::wstring name = GetString("IDS_AutoSaveBeforeBattleName");
    ASSERT_NE(name, L"IDS_AutoSaveBeforeBattleName");
    EXPECT_TRUE(CurrentProfile()->getSavePath(name).empty());
    SLPerson* general = run.session->getPersons()->getPerson(sides.general);
    ASSERT_NE(general, nullptr);
    SLBattlesFace::get().attackCity(sides.city, general->getId(), false, false, false);
    ASSERT_TRUE(run.session->getBattles()->isAwaitingAnswer());
    const std::string path = CurrentProfile()->getSavePath(name);
    ASSERT_FALSE(path.empty()) << "no save before the battle";
    EXPECT_TRUE(plat::fileExists(path));
    std::wstring error;
    EXPECT_TRUE(CurrentGameSaves().loadGame(path, error)) << plat::wideToUtf8(error);
}

// The mini-map colours a city's land by its owner: a capture recolours it, and a load brings the saved owner's colour
// back (the loaded owners came by no capture, and the picture kept the game it replaced).
TEST(CampaignScreen, TheMiniMapsZonesFollowTheCitysOwnerThroughACaptureAndALoad)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    ASSERT_TRUE(runAnswering(game, [] { return CStrategicLevel::getInstance()->getDayNumber() >= 2; }, 3000));
    CampaignAttack sides;
    ASSERT_TRUE(armAttack(*run.session, sides));
    CStrategicMap* map = CStrategicMap::getInstance();
    auto* mini = map ? dynamic_cast<SLMiniMap*>(map->miniMap) : nullptr;
    ASSERT_NE(mini, nullptr);
    ASSERT_TRUE(mini->showsZones());
    const Vector3 at = mini->worldToPicture(SLCityFace::get().getCityPos(sides.city));
    const auto zoneColour = [&] { return mini->getPoliticPicture()[size_t(at.y) * SLMiniMap::kSide + size_t(at.x)]; };
    mini->repaint();
    const uint32_t borovian = zoneColour();
    ASSERT_NE(borovian, SLMiniMap::kNoOwner);

    std::filesystem::create_directories("Saves");
    std::wstring error;
    ASSERT_TRUE(CurrentGameSaves().saveGame("Saves/zones.sav", error)) << plat::wideToUtf8(error);
    SLCity* city = SLCityManager::getInstance()->getCityById(sides.city);
    ASSERT_NE(city, nullptr);
    SLCityParts::getInstance()->captureCity(*city, sides.alvenia, 6);
    ASSERT_EQ(SLCityFace::get().getCityOwner(sides.city), sides.alvenia);
    const uint32_t alvenian = zoneColour();
    EXPECT_NE(alvenian, borovian) << "the captured city's land keeps its old owner's colour";

    ASSERT_TRUE(CurrentGameSaves().loadGame("Saves/zones.sav", error)) << plat::wideToUtf8(error);
    game.runUntil([] { return false; }, 3);
    ASSERT_EQ(SLCityFace::get().getCityOwner(sides.city), sides.borovia);
    mini = dynamic_cast<SLMiniMap*>(CStrategicMap::getInstance()->miniMap);
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(zoneColour(), borovian) << "after the load the city's land keeps the colour of the game it replaced";
}

// A general who loses his battle falls, and the player reads it in the message log, his name in it (the loss was
// only written to the game's log file), and in a box; the map lets go of him, his selection and his orders' buttons.
TEST(CampaignScreen, AGeneralWhoFallsInBattleIsToldInTheMessageLogAndABoxAndLeavesTheSelection)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    StrategicSession* session = run.session;
    CampaignAttack sides;
    ASSERT_TRUE(armAttack(*session, sides));
    SLArmy* garrison = session->getArmies()->findArmy(SLArmyRef::garrison(sides.city), false);
    ASSERT_NE(garrison, nullptr);
    for (int i = 0; i < 8; ++i) ASSERT_NE(garrison->createSquad("rifleman_ussr"), nullptr);
    SLPerson* general = session->getPersons()->getPerson(sides.general);
    const std::wstring name = general->getFullName();
    // The player has his general selected as he sends him.
    CSLSelectHelper::getInstance()->selectPerson(general, false);
    ASSERT_TRUE(general->isSelected());
    CBattleManager& battles = *session->getBattles();
    SLBattlesFace::get().attackCity(sides.city, sides.general, false, false, false);
    ASSERT_TRUE(battles.isAwaitingAnswer());
    campaignscreen::press(*battles.getDialog(), "sl_battle_auto_btn");
    ASSERT_EQ(battles.getLastResult().getWinnerPlayer(), sides.borovia) << "three companies against ten";
    ASSERT_TRUE(general->isDead());
    // He is told in a box, and his selection and orders go with him.
    EXPECT_TRUE(campaignscreen::aBoxSays(name + L" fell in battle")) << "the fallen general was not told";
    run.game.runUntil([&] { return !general->isSelected(); }, 5);
    EXPECT_FALSE(general->isSelected()) << "the fallen general stays selected, his ring on the map";
    EXPECT_TRUE(CSLSelectHelper::getInstance()->getSelectedPersons().empty());
    EXPECT_EQ(dynamic_cast<SLBasePersonSelectedState*>(CStrategicLevel::getInstance()->getControlState()), nullptr)
        << "his orders are still offered";

    const SLMessage* told = campaignscreen::lastMessage("IDS_MSG_OnPersonDeadInBattle");
    ASSERT_NE(told, nullptr) << "no message of the fallen general";
    ASSERT_GE(told->getArgCount(), 1u);
    EXPECT_EQ(told->getArg(0)->Name, "person");
    EXPECT_EQ(told->getArg(0)->Value, name);
    const ArgStringRecord& record = ArgStringTable::getInstance()->findRecord(told->getIds());
    EXPECT_TRUE(record.markup.hasTag(L"person")) << "the message has no words for the log";
}

// A computer nation that falls is named in the message log, in words the log can show; the player's own fall has its
// defeat window instead.
TEST(CampaignScreen, ANationThatFallsIsToldInTheMessageLog)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPlayer* fallen = nullptr;
    for (int id = 0; id < players.getPlayerCount() && !fallen; ++id)
        if (SLPlayer* p = players.getPlayer(id); p && id != players.getMyPlayerId() && p->isAlive() && !p->isRebel() && !p->isNeutral())
            fallen = p;
    ASSERT_NE(fallen, nullptr);
    fallen->makeDead();

    const SLMessage* told = campaignscreen::lastMessage("IDS_MSG_OnPlayerDeath");
    ASSERT_NE(told, nullptr) << "no message of the fallen nation";
    EXPECT_EQ(told->getType(), 6);
    ASSERT_GE(told->getArgCount(), 1u);
    EXPECT_EQ(told->getArg(0)->Name, "nation");
    EXPECT_EQ(told->getArg(0)->Value, fallen->getName());
    const ArgStringRecord& record = ArgStringTable::getInstance()->findRecord(told->getIds());
    EXPECT_TRUE(record.markup.hasTag(L"nation")) << "the message has no words for the log";
}

// A computer nation's general who reaches one of the player's cities at war asks the player to defend it: the
// pre-battle dialog opens, saying the city is under attack, and nothing is decided before he answers. A city with
// nobody to defend it opens its gates, and its owner is told in the rich-text box that the enemy has taken it.
TEST(CampaignScreen, AComputerNationsAttackOnThePlayersCityAsksHimToDefendItOrTellsHimItYielded)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    StrategicSession* session = run.session;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int alvenia = players.getPlayerIdByName("Alvenia"), borovia = players.getPlayerIdByName("Borovia");
    const SLCityFace& cities = SLCityFace::get();
    SLPerson* general = nullptr;
    for (int id : players.getPlayer(borovia)->getPersons())
        if (SLPerson* p = session->getPersons()->getPerson(id); p && p->isInGame() && p->wantsArmy()) general = p;
    ASSERT_NE(general, nullptr);
    // The player's cities with no squads of his in reach but their own garrisons.
    std::vector<int> alone;
    for (int id = 0; id < cities.getCityCount(); ++id) {
        if (cities.getCityOwner(id) != alvenia || session->getFortifications()->isVisible(id)) continue;
        SLArmySquads reach;
        SLLiveBattleWorld().collectSquadsInReachOfCity(id, false, reach);
        SLArmy* own = session->getArmies()->findArmy(SLArmyRef::garrison(id), true);
        bool othersNear = false;
        for (const SLSquad* s : reach.getGroup(0)) othersNear = othersNear || !own->getSquads().contains(s);
        if (!othersNear) alone.push_back(id);
    }
    ASSERT_GE(alone.size(), 2u);
    CRelationsManager::getInstance()->setMutualRelationType(alvenia, borovia, SLRelationsFace::Opponents, 0);
    CBattleManager& battles = *session->getBattles();
    // The first has nobody to defend it, the second a garrison of two.
    for (const bool defended : {false, true}) {
        SCOPED_TRACE(defended ? "a garrison of two" : "no garrison");
        const int city = alone[defended ? 1 : 0];
        SLArmy* army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
        SLArmy* garrison = session->getArmies()->findArmy(SLArmyRef::garrison(city), true);
        ASSERT_TRUE(army && garrison);
        army->removeAllSquads();
        garrison->removeAllSquads();
        for (int i = 0; i < 3; ++i) ASSERT_NE(army->createSquad("rifleman_ussr"), nullptr);
        for (int i = 0; defended && i < 2; ++i) ASSERT_NE(garrison->createSquad("rifleman_allies"), nullptr);
        ASSERT_FALSE(MsgBoxOpen);
        // The last step of the computer's march on the city, as its war programme runs it.
        SLAttackCityActionCmd assault(general, city);
        assault.update();
        if (defended) {
            ASSERT_TRUE(battles.isAwaitingAnswer()) << "the city is fought for without asking its owner";
            EXPECT_TRUE(battles.getDialog()->isShown());
            EXPECT_EQ(barText("sl_battle_main_title_msg"), GetString("IDS_Battle_WeUnderAttack"));
            EXPECT_EQ(cities.getCityOwner(city), alvenia) << "nothing is decided before the player answers";
        } else {
            EXPECT_EQ(cities.getCityOwner(city), borovia);
            // The question comes in the rich-text box: the city's name in the record's words, Proceed or Close.
            MsgBoxHT& boxes = GetMsgBoxHT();
            ASSERT_TRUE(boxes.isVisible()) << "the city was given up without a word to its owner";
            MsgBoxHT::Box* box = boxes.getCurrentBox();
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->getHyperText(), nullptr);
            std::wstring shown;
            for (const gui_elements::ht_elem::HTBaseWidget* w : box->getHyperText()->getWidgets())
                if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w)) shown += t->text;
            EXPECT_NE(shown.find(SLCityManager::getInstance()->getCityById(city)->getName()), std::wstring::npos) << shown;
            // The owner hears of his loss, not the taker's question whether to go there.
            EXPECT_NE(shown.find(players.getPlayer(borovia)->getName() + L" has taken"), std::wstring::npos) << shown;
            EXPECT_EQ(shown.find(L"opens its gates"), std::wstring::npos) << shown;
            EXPECT_FALSE(box->getChild("Yes") && box->getChild("Yes")->isVisible()) << "the owner is asked the taker's question";
            ASSERT_NE(box->getChild("OK"), nullptr);
            EXPECT_TRUE(box->getChild("OK")->isVisible());
            campaignscreen::press(boxes, box->getElementName() + "/OK");
            EXPECT_FALSE(boxes.isVisible()) << "the loss was told twice";
            EXPECT_EQ(cities.getCityOwner(city), borovia) << "closing the box undid the yield";
        }
    }
}

// A city's and a person's name in the message log are links the game's start-up scripts answer: a click takes the
// camera over the city, or over the person and selects him when he is the player's own. They were never defined, so
// a click reported a call of a nil value. A name the campaign does not know moves nothing.
TEST(CampaignScreen, AClickOnACitysOrAPersonsNameInTheMessageLogTakesTheCameraThere)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    const auto* camera = dynamic_cast<const SLCamera*>(CStrategicLevel::getInstance()->getSceneManager()->getCamera());
    ASSERT_NE(camera, nullptr);
    const SLPlayersManager& players = *SLPlayersManager::getInstance();
    const SLCityFace& cities = SLCityFace::get();
    const auto away = [&](const Vector3& p) {
        const Vector3 seen = camera->groundPoint();
        return std::hypot(p.x - seen.x, p.z - seen.z);
    };
    // A foreign capital, far from the player's own where the camera opens.
    Vector3 capital;
    ASSERT_TRUE(cities.getCapitalPos(players.getPlayerIdByName("Dravenna"), capital));
    int city = -1;
    for (int id = 0; id < cities.getCityCount() && city < 0; ++id)
        if (std::hypot(cities.getCityPos(id).x - capital.x, cities.getCityPos(id).z - capital.z) < 1.0f) city = id;
    ASSERT_GE(city, 0);
    SLPerson* mine = nullptr;
    for (int id : players.getPlayer(players.getMyPlayerId())->getPersons())
        if (SLPerson* p = run.session->getPersons()->getPerson(id); p && p->isInGame() && !mine) mine = p;
    ASSERT_NE(mine, nullptr);
    const float before = away(cities.getCityPos(city));
    ASSERT_GT(before, 0.0f);
    // The game's own start-up script, which this root replaces with a comment.
    ScriptMgr::ScriptManager& scripts = *ScriptMgr::ScriptManager::getInstance();
    ASSERT_EQ(scripts.doFile(TARNVALE_SOURCE_DIR "/data/LuaScripts/init_common.lua"), ScriptMgr::ScriptManager::Ok);

    const std::wstring cityWord = L"Linkholm", personWord = L"Linkman", selectWord = L"Linkgate";
    // The player's own capital, whose link also selects it.
    Vector3 home;
    ASSERT_TRUE(cities.getCapitalPos(players.getMyPlayerId(), home));
    SLCity* own = nullptr;
    for (int id = 0; id < cities.getCityCount() && !own; ++id)
        if (std::hypot(cities.getCityPos(id).x - home.x, cities.getCityPos(id).z - home.z) < 1.0f) own = SLCityManager::getInstance()->getCityById(id);
    ASSERT_NE(own, nullptr);
    PostGameMessage(8, "IDS_MSG_OnSetCapital",
                    {{"city", cityWord, "sl_game_msg_log_on_city_name_click(" + ScriptMgr::LuaQuote(cities.getCityName(city)) + ")"},
                     {"nation", L"Dravenna", ""}});
    PostGameMessage(8, "IDS_MSG_OnSetCapital", {{"city", selectWord, own->getClickScript() + own->getSelectScript()}, {"nation", L"Alvenia", ""}});
    PostGameMessage(8, "IDS_MSG_DischargePerson",
                    {{"person", personWord, "sl_game_msg_log_on_person_name_click(" + std::to_string(mine->getId()) + ")"},
                     {"nation", L"Alvenia", ""}});
    SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    ASSERT_NE(middle, nullptr);
    middle->showPage(SLMiddlePanel::KindLogButton, false);
    auto* text = dynamic_cast<gui_elements::HyperTextGuiElement*>(FrontEndElement("sl_game_msg_log_ht"));
    ASSERT_NE(text, nullptr);
    const auto click = [&](const std::wstring& word) {
        for (const gui_elements::ht_elem::HTBaseWidget* w : text->getWidgets())
            if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w); t && t->element && t->text.find(word) != std::wstring::npos) {
                gui_elements::MouseEvent m(GE_MOUSE_CLICKED, 0);
                m.source = static_cast<gui_elements::MouseTarget*>(t->element);
                text->mouseClicked(m);
                return true;
            }
        return false;
    };
    LogCapture log;
    ASSERT_TRUE(click(cityWord)) << "the city's name is not in the log";
    EXPECT_LT(away(cities.getCityPos(city)), before / 4) << "the camera stayed where it was";
    const float fromCity = away(mine->getPos());
    ASSERT_GT(fromCity, 0.0f);
    ASSERT_TRUE(click(personWord)) << "the person's name is not in the log";
    EXPECT_LT(away(mine->getPos()), fromCity / 4) << "the camera is not over the person";
    const std::vector<SLPerson*> selected = CSLSelectHelper::getInstance()->getSelectedPersons();
    EXPECT_TRUE(selected.size() == 1 && selected[0] == mine) << "the player's own person is not selected";
    EXPECT_FALSE(log.contains("nil value")) << "a link called what no script defines";
    // Another nation's person is looked at, not taken into the player's selection.
    SLPerson* foreign = nullptr;
    for (int id : players.getPlayer(players.getPlayerIdByName("Dravenna"))->getPersons())
        if (SLPerson* p = run.session->getPersons()->getPerson(id); p && p->isInGame() && !foreign) foreign = p;
    ASSERT_NE(foreign, nullptr);
    const float fromMine = away(foreign->getPos());
    ASSERT_GT(fromMine, 0.0f);
    EXPECT_EQ(scripts.doString(("sl_game_msg_log_on_person_name_click(" + std::to_string(foreign->getId()) + ")").c_str()),
              ScriptMgr::ScriptManager::Ok);
    EXPECT_LT(away(foreign->getPos()), fromMine / 4) << "the camera is not over the foreign person";
    EXPECT_EQ(CSLSelectHelper::getInstance()->getSelectedPersons(), selected) << "another nation's person was selected";

    // Names the campaign does not know: the camera stays.
    const Vector3 seen = camera->groundPoint();
    EXPECT_EQ(scripts.doString("sl_game_msg_log_on_city_name_click(\"Nowhere\")"), ScriptMgr::ScriptManager::Ok);
    EXPECT_EQ(scripts.doString("sl_game_msg_log_on_person_name_click(999999)"), ScriptMgr::ScriptManager::Ok);
    EXPECT_EQ(away(seen), 0.0f);
    EXPECT_EQ(log.count("ERROR"), 0u);

    // The link that also selects the city, as the game writes it: the camera goes there and the city is the
    // player's selection. Its select half once named a level global no script defined.
    const float fromHome = away(own->getPos());
    ASSERT_GT(fromHome, 0.0f);
    ASSERT_TRUE(click(selectWord)) << "the city's name is not in the log";
    EXPECT_LT(away(own->getPos()), fromHome / 4) << "the camera stayed where it was";
    EXPECT_EQ(CSLSelectHelper::getInstance()->getSelectedCity(), own) << "the city is not selected";
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}

// The players' rich-text notices and questions (a finished building, finished squads, a spy caught, the capital
// moved, a finished fortification) were only recorded and never shown. They show in the game's queued box: the
// record's words with the arguments in its named places, the title, Proceed and Close for a question whose Proceed
// runs its script, one OK for a notice; and nothing while the computer plays the player, with nobody to answer.
TEST(CampaignScreen, ThePlayersRichTextBoxesShowTheirWordsTitleAndButtonsAndProceedRunsTheScript)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLCity* own = nullptr;
    SLCityManager& cityManager = *SLCityManager::getInstance();
    for (int id = 0; id < SLCityFace::get().getCityCount() && !own; ++id)
        if (SLCityFace::get().getCityOwner(id) == players.getMyPlayerId()) own = cityManager.getCityById(id);
    ASSERT_NE(own, nullptr);
    CSLSelectHelper::getInstance()->clearSelection(false);
    MsgBoxHT& boxes = GetMsgBoxHT();
    boxes.clear();
    SLPlayerGuiFace& gui = SLPlayerGuiFace::get();
    gui.showHyperTextBox("", "IDS_OnBuildingDoneMsgBox", {{"city", own->getName(), ""}, {"building", L"Granary", ""}},
                         "Yes|" + own->getSelectScript());
    gui.showHyperTextBox("IDS_TITLE_CapitalMigration", "IDS_MSG_OnAutoCapitalMigration", {{"newCapital", L"Newholm", ""}}, "");
    gui.showHyperTextBox("", "IDS_MSG_OnSquadsDoneMsgBox", {{"city", L"Squadholm", ""}}, "Yes|" + own->getSelectScript());
    ASSERT_TRUE(boxes.isVisible());
    EXPECT_EQ(boxes.getQueuedCount(), 2u) << "the boxes do not wait their turn";

    struct Row {
        const char* title;  // string key, or empty
        std::vector<std::pair<std::string, std::wstring>> words;
        bool asks;
        const char* press;
    };
    const Row rows[] = {
        {"", {{"city", own->getName()}, {"building", L"Granary"}}, true, "Yes"},
        {"IDS_TITLE_CapitalMigration", {{"newCapital", L"Newholm"}}, false, "OK"},
        {"", {{"city", L"Squadholm"}}, true, "No"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words.front().first + (row.asks ? " question" : " notice"));
        MsgBoxHT::Box* box = boxes.getCurrentBox();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->getHyperText(), nullptr);
        // The laid-out words: an argument shows only where its record has a place for it.
        const std::wstring shown = campaignscreen::shownWords(*box);
        for (const auto& [name, word] : row.words)
            EXPECT_NE(shown.find(word), std::wstring::npos) << name << " is not shown in \"" << plat::wideToUtf8(shown) << "\"";
        ASSERT_NE(box->getChild("Caption"), nullptr);
        EXPECT_EQ(box->getChild("Caption")->getCaption(), *row.title ? GetString(row.title) : std::wstring());
        for (const char* button : {"OK", "Yes", "No"}) {
            const bool shown = row.asks ? std::string(button) != "OK" : std::string(button) == "OK";
            ASSERT_NE(box->getChild(button), nullptr) << button;
            EXPECT_EQ(box->getChild(button)->isVisible(), shown) << button;
        }
        if (row.asks) {
            EXPECT_EQ(box->getChild("Yes")->getCaption(), GetString("IDS_PROCEED"));
            EXPECT_EQ(box->getChild("No")->getCaption(), GetString("IDS_CLOSE"));
        }
        const bool proceeds = std::string(row.press) == "Yes";
        campaignscreen::press(boxes, box->getElementName() + "/" + row.press);
        if (row.asks)
            EXPECT_EQ(CSLSelectHelper::getInstance()->getSelectedCity() == own, proceeds) << "Proceed did not run the script, or Close did";
        CSLSelectHelper::getInstance()->clearSelection(false);
    }
    EXPECT_FALSE(boxes.isVisible());

    players.setMyPlayerAIEnabled(true);
    gui.showHyperTextBox("", "IDS_MSG_OnPersonHiring", {{"person", L"Hired"}}, "");
    EXPECT_FALSE(boxes.isVisible()) << "a box was shown with nobody to answer it";
    players.setMyPlayerAIEnabled(false);
}

// A box's Proceed runs a script its message record or a save brought, so it runs in the campaign's confined state:
// each way out of it is refused with a reported error, a script that never ends is stopped by the budget, and the
// campaign's scripts work on after them.
TEST(CampaignScreen, ARichTextBoxsProceedScriptCannotLeaveTheConfinedState)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    const std::filesystem::path marker = std::filesystem::temp_directory_path() / ("tarnvale-proceed-" + std::to_string(::getpid()));
    std::filesystem::remove(marker);
    const std::string quoted = ScriptMgr::LuaQuote(marker.string());
    const std::string escapes[] = {
        "os.execute('touch ' .. " + quoted + ")",
        "io.open(" + quoted + ", 'w'):write('x')",
        "require('os').execute('touch ' .. " + quoted + ")",
        "loadfile(" + quoted + ")()",
        "dofile(" + quoted + ")",
        "debug.getregistry()",
        "loadstring('\\27Lua\\81\\0')()",
        "while true do end",
    };
    CSLSelectHelper::getInstance()->clearSelection(false);
    MsgBoxHT& boxes = GetMsgBoxHT();
    boxes.clear();
    SLPlayerGuiFace& gui = SLPlayerGuiFace::get();
    for (const std::string& escape : escapes) {
        SCOPED_TRACE(escape);
        LogCapture log;
        gui.showHyperTextBox("", "IDS_MSG_OnSquadsDoneMsgBox", {{"city", L"Squadholm", ""}}, "Yes|" + escape);
        MsgBoxHT::Box* box = boxes.getCurrentBox();
        ASSERT_NE(box, nullptr);
        campaignscreen::press(boxes, box->getElementName() + "/Yes");
        EXPECT_FALSE(std::filesystem::exists(marker)) << "the script reached the file system";
        EXPECT_TRUE(log.contains("", "ERROR")) << "the refusal was not reported";
    }
    EXPECT_FALSE(boxes.isVisible());
    ASSERT_EQ(ScriptMgr::ScriptManager::getInstance()->doString("proceed_after_escapes = 6 * 7"), ScriptMgr::ScriptManager::Ok);
    EXPECT_EQ(ScriptMgr::ScriptManager::getInstance()->doString("assert(proceed_after_escapes == 42)"), ScriptMgr::ScriptManager::Ok);
    EXPECT_EQ(ScriptMgr::ScriptManager::getInstance()->doString("assert(os == nil or os.execute == nil)"), ScriptMgr::ScriptManager::Ok);
    std::filesystem::remove(marker);
}

// A spy's agent refused by a purge is told in the rich-text box with the city's name in its place, not the record's
// slot; another player's refusal tells the player nothing.
TEST(CampaignScreen, AnAgentRefusedByAPurgeIsToldWithTheCitysName)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLCityManager& cityManager = *SLCityManager::getInstance();
    SLCity* foreign = nullptr;
    for (int id = 0; id < SLCityFace::get().getCityCount() && !foreign; ++id)
        if (SLCityFace::get().getCityOwner(id) != players.getMyPlayerId()) foreign = cityManager.getCityById(id);
    ASSERT_NE(foreign, nullptr);
    foreign->addTimer(new SLCityTimerCmd("Purge", foreign->PlayerId, 5, "", LuaPlus::LuaObject()));
    MsgBoxHT& boxes = GetMsgBoxHT();
    boxes.clear();

    foreign->addAgent(foreign->PlayerId);
    EXPECT_FALSE(boxes.isVisible()) << "the owner's own refusal was shown to the player";
    foreign->addAgent(players.getMyPlayerId());
    EXPECT_FALSE(foreign->hasAgent(players.getMyPlayerId()));
    ASSERT_TRUE(boxes.isVisible());
    MsgBoxHT::Box* box = boxes.getCurrentBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getHyperText(), nullptr);
    const std::wstring shown = campaignscreen::shownWords(*box);
    EXPECT_NE(shown.find(foreign->getName()), std::wstring::npos) << plat::wideToUtf8(shown);
    EXPECT_NE(shown.find(L"purge"), std::wstring::npos) << plat::wideToUtf8(shown);
    EXPECT_EQ(shown.find(L"%city%"), std::wstring::npos) << plat::wideToUtf8(shown);
    EXPECT_EQ(shown.find(L"{city}"), std::wstring::npos) << plat::wideToUtf8(shown);
    ASSERT_NE(box->getChild("OK"), nullptr);
    EXPECT_TRUE(box->getChild("OK")->isVisible());
    campaignscreen::press(boxes, box->getElementName() + "/OK");
    EXPECT_FALSE(boxes.isVisible());
}

// The left panel's political button wears the pictures of the player's system: a change of system changes them.
TEST(CampaignScreen, ThePoliticalButtonFollowsAChangeOfThePlayersSystem)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    const int me = SLPlayersManager::getInstance()->getMyPlayerId();
    CPoliticSystem* politics = SLPoliticsManager::getInstance() ? SLPoliticsManager::getInstance()->getSystem(me) : nullptr;
    ASSERT_NE(politics, nullptr);
    const gui_elements::GuiElement* button = FrontEndElement("sl_left_political_btn");
    ASSERT_NE(button, nullptr);
    const auto picture = [](int system) {
        std::string name = SLPoliticsFace::get().factionName(system);
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return "sl_left_panel_" + name + "_btn_up";
    };
    const int before = politics->getCurrent();
    EXPECT_EQ(button->getParameter("button_up_material"), picture(before));
    int other = 0;
    for (int system = 1; system <= politics::kSystemCount && !other; ++system)
        if (system != before && picture(system) != picture(before)) other = system;
    ASSERT_NE(other, 0);
    politics->setCurrentPolitics(other, true);
    ASSERT_EQ(politics->getCurrent(), other);
    EXPECT_EQ(button->getParameter("button_up_material"), picture(other)) << "the button kept the old system's pictures";
}

// The map's selection opens the middle panel's window of what it selected: a person of the player's shows the person
// window with his name, a city of his the city window with its name, and a foreign city its window for viewing only.
TEST(CampaignScreen, SelectingAPersonOrACityOnTheMapOpensItsWindowInTheMiddlePanel)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    const SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPerson* mine = nullptr;
    for (int id : players.getPlayer(players.getMyPlayerId())->getPersons())
        if (SLPerson* p = run.session->getPersons()->getPerson(id); p && p->isInGame() && !mine) mine = p;
    ASSERT_NE(mine, nullptr);
    SLCity *own = nullptr, *foreign = nullptr;
    for (int id = 0; id < SLCityFace::get().getCityCount(); ++id) {
        SLCity* city = SLCityManager::getInstance()->getCityById(id);
        const int owner = SLCityFace::get().getCityOwner(id);
        if (owner == players.getMyPlayerId() && !own) own = city;
        if (owner != players.getMyPlayerId() && owner >= 0 && !foreign) foreign = city;
    }
    ASSERT_TRUE(own && foreign);
    SLMiddlePanel& middle = *SLMiddlePanel::getInstance();
    CSLSelectHelper& select = *CSLSelectHelper::getInstance();

    select.selectPerson(mine, false);
    EXPECT_EQ(middle.getCurrentKind(), uint32_t(SLMiddlePanel::KindPerson));
    ASSERT_NE(middle.getPage(SLMiddlePanel::KindPerson), nullptr);
    EXPECT_TRUE(middle.getPage(SLMiddlePanel::KindPerson)->isShown()) << "the person window did not open";
    EXPECT_EQ(barText("sl_middle_panel_person_name"), mine->getName());

    const struct {
        SLCity* city;
        bool viewOnly;
    } cities[] = {{own, false}, {foreign, true}};
    for (const auto& row : cities) {
        SCOPED_TRACE(row.viewOnly ? "a foreign city" : "the player's city");
        select.clearSelection(true);
        ASSERT_TRUE(select.selectCity(row.city, row.viewOnly, true));
        EXPECT_EQ(middle.getCurrentKind(), uint32_t(SLMiddlePanel::KindCity));
        ASSERT_NE(middle.getPage(SLMiddlePanel::KindCity), nullptr);
        EXPECT_TRUE(middle.getPage(SLMiddlePanel::KindCity)->isShown()) << "the city window did not open";
        EXPECT_EQ(middle.isForeignView(), row.viewOnly);
        EXPECT_EQ(barText("sl_middle_panel_city_common_info_chbox_name"), row.city->getName());
    }
}

// A save loaded from the main menu comes back with its days standing, and every person's mark shows at once the
// nation he serves: the marks kept another nation's colour until the first day ran.
TEST(CampaignScreen, AfterALoadFromTheMainMenuEveryPersonsMarkShowsHisNationsColourWhileTheDaysStand)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    game.runUntil([] { return false; }, 3);
    std::filesystem::create_directories("Saves");
    std::wstring error;
    ASSERT_TRUE(CurrentGameSaves().saveGame("Saves/marks.sav", error)) << plat::wideToUtf8(error);
    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    ASSERT_EQ(game.app->GetStrategicLevel(), nullptr);
    ASSERT_TRUE(CurrentGameSaves().loadGame("Saves/marks.sav", error)) << plat::wideToUtf8(error);
    StrategicSession* session = campaignscreen::runningSession(*game.app);
    ASSERT_NE(session, nullptr);
    MainMenu::getInstance()->show(false, true, false);
    const int day = CStrategicLevel::getInstance()->getDayNumber();
    game.runUntil([] { return false; }, 5);
    ASSERT_EQ(CStrategicLevel::getInstance()->getDayNumber(), day) << "the days ran; this is not the case under test";
    int marks = 0;
    for (const SLPerson* p : session->getPersons()->getPersons()) {
        if (!p->isInGame() || !p->getPlayer() || !p->getFish()) continue;
        const uint32_t own = campaigngame::nationColour(*session, p->getPlayerId());
        if (own == 0u) continue;
        ++marks;
        EXPECT_EQ(campaigngame::markColour(*p), own) << p->getKey() << " stands in another nation's colour";
    }
    EXPECT_GT(marks, 0);
    // A blink begun while the days stand ends while they stand: a portrait's flash after the load held the mark gold.
    SLPerson* flashed = nullptr;
    for (SLPerson* p : session->getPersons()->getPersons())
        if (!flashed && p->isInGame() && p->getPlayer() && p->getFish() && campaigngame::nationColour(*session, p->getPlayerId()) != 0u)
            flashed = p;
    ASSERT_NE(flashed, nullptr);
    const uint32_t own = campaigngame::nationColour(*session, flashed->getPlayerId());
    // Begun at the process's start for a moment: over by the next frame, however slow.
    ASSERT_TRUE(SLTokenAnimations::getInstance()->play(flashed->getFish()->getSlot(), "PersonLevelUp", 0.001f, 0));
    ASSERT_NE(campaigngame::markColour(*flashed), own) << "the blink shows nothing; this is not the case under test";
    game.runUntil([&] { return campaigngame::markColour(*flashed) == own; }, 3);
    EXPECT_EQ(campaigngame::markColour(*flashed), own) << "the mark keeps the blink's gold while the days stand";
    EXPECT_EQ(CStrategicLevel::getInstance()->getDayNumber(), day);
}

// The message log goes on as the campaign does: past its limit of messages it shows the newest, scrolled to them, not
// the ones of the months before.
TEST(CampaignScreen, TheMessageLogShowsTheNewestMessagesLongAfterItsLimit)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    SLMiddlePanel& middle = *SLMiddlePanel::getInstance();
    middle.showPage(SLMiddlePanel::KindLogButton, false);
    run.game.app->Update(1);
    auto* text = dynamic_cast<gui_elements::HyperTextGuiElement*>(FrontEndElement("sl_game_msg_log_ht"));
    ASSERT_NE(text, nullptr);
    const auto shown = [&](const std::wstring& words) {
        for (const gui_elements::ht_elem::HTBaseWidget* w : text->getWidgets())
            if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w); t && t->element && t->element->isVisible())
                if (t->text.find(words) != std::wstring::npos) return true;
        return false;
    };
    for (int n = 0; n < 3 * slcvars::ai_slMaxMessages->getInt(); n += 20) {
        for (int i = n; i < n + 20; ++i) PostGameMessage(8, "IDS_MSG_OnSetCapital", {{"city", L"Town" + std::to_wstring(i), ""}, {"nation", L"Alvenia", ""}});
        run.game.runUntil([] { return false; }, 2);
        EXPECT_TRUE(shown(L"Town" + std::to_wstring(n + 19))) << "the log stopped before message " << n + 19;
    }
}

// The message log keeps its scroll bar shown: its lines wrap at the bar, none of their words reaching under it.
TEST(CampaignScreen, TheMessageLogsWordsEndBeforeItsScrollBar)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    // Names long enough to wrap their lines.
    std::wstring longName;
    for (int i = 0; i < 16; ++i) longName += L"Wrapholm ";
    for (int i = 0; i < 6; ++i) PostGameMessage(8, "IDS_MSG_OnSetCapital", {{"city", longName, ""}, {"nation", L"Alvenia", ""}});
    SLMiddlePanel& middle = *SLMiddlePanel::getInstance();
    middle.showPage(SLMiddlePanel::KindLogButton, false);
    run.game.app->Update(1);
    auto* text = dynamic_cast<gui_elements::HyperTextGuiElement*>(FrontEndElement("sl_game_msg_log_ht"));
    ASSERT_NE(text, nullptr);
    const gui_elements::GuiElement* bar = text->getScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    int placed = 0;
    float rightmost = 0.0f, wordWidth = 0.0f;
    for (const gui_elements::ht_elem::HTBaseWidget* w : text->getWidgets())
        if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w); t && t->element && t->element->isVisible()) {
            ++placed;
            const float right = t->element->getLeft() + t->element->getWidth();
            rightmost = std::max(rightmost, right);
            if (t->text.rfind(L"Wrapholm", 0) == 0) wordWidth = t->element->getWidth();
            EXPECT_LE(right, bar->getLeft() + 0.5f) << "\"" << plat::wideToUtf8(t->text) << "\" reaches under the scroll bar";
        }
    EXPECT_GT(placed, 20);
    // The lines wrapped at the bar, not short of it.
    ASSERT_GT(wordWidth, 0.0f);
    EXPECT_GE(rightmost, bar->getLeft() - 2 * wordWidth);
}

// A save keeps where the player was looking: loaded from the main menu (a campaign started anew under it) or over
// the running game, the camera stands there again, not over the capital the campaign opens at.
TEST(CampaignScreen, ALoadedSaveShowsTheMapWhereTheSaveWasLookingAtIt)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    Game& game = run.game;
    const auto camera = [] { return dynamic_cast<SLCamera*>(CStrategicLevel::getInstance()->getSceneManager()->getCamera()); };
    ASSERT_NE(camera(), nullptr);
    const SLPlayersManager& players = *SLPlayersManager::getInstance();
    const SLCityFace& cities = SLCityFace::get();
    Vector3 capital, far;
    ASSERT_TRUE(cities.getCapitalPos(players.getMyPlayerId(), capital));
    ASSERT_TRUE(cities.getCapitalPos(players.getPlayerIdByName("Dravenna"), far));
    const auto flat = [](const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    ASSERT_GT(flat(capital, far), 50.0f);
    CStrategicLevel::getInstance()->moveCameraTo(far);
    const Vector3 looked = camera()->groundPoint();
    ASSERT_LT(flat(looked, far), 5.0f);
    std::filesystem::create_directories("Saves");
    std::wstring error;
    ASSERT_TRUE(CurrentGameSaves().saveGame("Saves/looking.sav", error)) << plat::wideToUtf8(error);

    for (const bool fromTheMenu : {false, true}) {
        SCOPED_TRACE(fromTheMenu ? "from the main menu" : "over the running game");
        CStrategicLevel::getInstance()->moveCameraTo(capital);
        if (fromTheMenu) {
            game.app->ShowMainMenu(false);
            game.runUntil([] { return false; }, 2);
            ASSERT_EQ(game.app->GetStrategicLevel(), nullptr);
        }
        ASSERT_TRUE(CurrentGameSaves().loadGame("Saves/looking.sav", error)) << plat::wideToUtf8(error);
        game.runUntil([] { return false; }, 3);
        ASSERT_NE(camera(), nullptr);
        EXPECT_LT(flat(camera()->groundPoint(), looked), 1.0f) << "the camera stands at the campaign's start";
    }
}

namespace campaignscreen {

/// How many waiting hirings of the person the player's queue holds.
size_t queuedHirings(SLPlayer& player, int personId)
{
    std::vector<CSLBaseConstructionQuery*> hirings;
    player.getGlobalConstructionStack().getQueriesByType("person", hirings);
    return size_t(std::count_if(hirings.begin(), hirings.end(), [personId](const CSLBaseConstructionQuery* q) {
        const auto* hire = dynamic_cast<const CSLPersonQuery*>(q);
        return hire && hire->PersonId == personId;
    }));
}

/// The player's first city selected and the right panel's hire window opened over it; null when either fails.
SLBuyPerson* openTheHireWindow(SLPlayer& me, SLCity*& own)
{
    own = nullptr;
    for (int id : me.getCities())
        if (!own) own = SLCityManager::getInstance()->getCityById(id);
    if (!own || !CSLSelectHelper::getInstance()->selectCity(own, false, true) || !SLRightPanel::getInstance()) return nullptr;
    SLBuyPerson& hire = SLRightPanel::getInstance()->getCityState().getHireDialog();
    hire.show(true);
    return hire.isOpen() ? &hire : nullptr;
}

}  // namespace campaignscreen

// A hire the player could not pay for answered nothing: the word is the city queue's question, standing above the
// hire window, whose Yes puts the hiring in the queue and whose No does not; a second hire of the person waiting
// already is told so.
TEST(CampaignScreen, AHireThePlayerCannotPayForAsksAboveTheHireWindowWhetherToQueueItAndYesQueuesIt)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPlayer& me = *players.getPlayer(players.getMyPlayerId());
    SLCity* own = nullptr;
    SLBuyPerson* window = campaignscreen::openTheHireWindow(me, own);
    ASSERT_NE(window, nullptr);
    SLBuyPerson& hire = *window;
    SLPerson* wanted = hire.getSelectedPerson();
    ASSERT_NE(wanted, nullptr) << "nobody is offered for hire";
    // The player's education is spent: the person cannot be paid for now.
    me.addResource(resScience, -me.getResource(resScience, 4) - 1.0f, 4);
    ASSERT_LT(me.getResource(resScience, 4), wanted->getHiringCost(&me));
    gui_elements::OverlayManager& overlays = *gui_elements::OverlayManager::instance();

    struct Row {
        const char* asked;  ///< the text's key
        bool yesNo;
        const char* answer;
        size_t queuedAfter;
    };
    const Row rows[] = {
        {"IDS_OnAddPersonToQueueConfirmation", true, "MsgBox/No", 0},
        {"IDS_OnAddPersonToQueueConfirmation", true, "MsgBox/Yes", 1},
        {"IDS_OnSecondAddPersonToQueue", false, "MsgBox/OK", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.asked) + " answered " + row.answer);
        ASSERT_FALSE(MsgBoxOpen);
        campaignscreen::press(hire, "sl_buy_hero_panel_hire");
        EXPECT_FALSE(wanted->isInGame());
        ASSERT_TRUE(MsgBoxOpen) << "the hire gave no word";
        EXPECT_EQ(GetMsgBoxText(), GetString(row.asked));
        EXPECT_NE(GetMsgBoxText(), plat::utf8ToWide(row.asked)) << "the text is not in the game's texts";
        for (const char* button : {"OK", "Yes", "No"}) {
            const gui_elements::GuiElement* shown = FrontEndElement(GetMsgBoxTemplate() + "/BackPanel/" + button);
            const gui_elements::GuiElement* any = shown ? shown : FrontEndElement(std::string("MsgBox/") + button);
            ASSERT_NE(any, nullptr) << button;
            EXPECT_EQ(any->isVisible(), row.yesNo ? std::string(button) != "OK" : std::string(button) == "OK") << button;
        }
        // The question stands over the hire window, which stays open under it.
        const gui_elements::Overlay* box = overlays.getOverlay(GetMsgBoxTemplate());
        const gui_elements::Overlay* window = overlays.getOverlay(SLBuyPerson::kOverlay);
        ASSERT_TRUE(box && window);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(hire.isOpen());
        EXPECT_GT(box->getZOrder(), window->getZOrder());

        PressMsgBoxButton(row.answer);
        EXPECT_FALSE(MsgBoxOpen);
        EXPECT_EQ(campaignscreen::queuedHirings(me, wanted->getId()), row.queuedAfter);
        EXPECT_TRUE(hire.isOpen());
        // The open window's list marks at once the person whose hiring waits.
        const CSLBPTableRow* shown = nullptr;
        for (int i = 0; i < SLBuyPerson::kRows && !shown; ++i)
            if (const CSLBPTableRow* r = hire.getTable().rowAt(i); r && r->getPerson() == wanted) shown = r;
        ASSERT_NE(shown, nullptr);
        const std::wstring name = shown->nameCell()->getTextArea()->getCaption();
        EXPECT_EQ(name.size() > 2 && name.compare(name.size() - 2, 2, L" *") == 0, row.queuedAfter > 0) << plat::wideToUtf8(name);
    }
}

// The player hires his nation's spy in the hire window and teaches him a skill for a foreign city in the skill
// chooser; chosen on his page, the skill waits for its city on the map, and the city he points at sends him there.
// The chooser showed every spy skill in one box, each taking it from the one before, so no city skill was offered.
TEST(CampaignScreen, AHiredSpyLearnsACitySkillInTheChooserAndItWaitsForAForeignCity)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game{true};
    // The persons' tuning of the game's own config.ai, which the test's game root has not: the skill boxes are made
    // with the campaign's screen.
    const CVarOverride boxes{"ai_slSkillsInProfessionMax", "4"}, held{"ai_slPersonSkillMax", "6"}, beforeKey{"ai_slBeforeKeySkillsCount", "2"};
    ASSERT_TRUE(boxes.found() && held.found() && beforeKey.found());
    ASSERT_TRUE(game.start());
    struct {
        Game& game;
        StrategicSession* session;
    } run{game, campaignscreen::startFromTheMenu(game)};
    ASSERT_NE(run.session, nullptr);
    // The game's own start-up script loads the skills' scripts; the test's start-up script does nothing.
    ASSERT_EQ(ScriptMgr::ScriptManager::getInstance()->doFile("data\\LuaScripts\\StrategicLevel\\person_skills.lua"), ScriptMgr::ScriptManager::Ok);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPlayer& me = *players.getPlayer(players.getMyPlayerId());
    me.addResource(resScience, 100000.0f, 4);
    me.addResource(resScience, 100000.0f, 0);
    SLCity* own = nullptr;
    SLBuyPerson* window = campaignscreen::openTheHireWindow(me, own);
    ASSERT_NE(window, nullptr);
    SLPerson* spy = nullptr;
    for (SLPerson* p : window->getTable().getItems())
        if (p->getAbilities().hasProfession("Spy") && p->getNation() == me.getNationKey()) spy = p;
    ASSERT_NE(spy, nullptr) << "the hire window offers no spy of the player's nation";
    window->showPerson(spy);
    campaignscreen::press(*window, "sl_buy_hero_panel_hire");
    if (MsgBoxOpen) PressMsgBoxButton("MsgBox/OK");
    ASSERT_TRUE(spy->isInGame()) << "the spy was not hired";
    ASSERT_EQ(spy->getPlayerId(), me.getId());

    // His page, its skills tab: the spy's row offers a new skill, the chooser a city skill in a box of its own.
    CSLSelectHelper::getInstance()->selectPerson(spy, false);
    run.game.runUntil([] { return false; }, 2);
    SLPersonGUI* page = SLPersonGUI::getInstance();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getPerson(), spy);
    SLPersonGUI_Skills& skills = page->getSkillsPage();
    skills.show(false);
    skills.refresh(spy);
    int row = -1;
    for (int r = 0; r < 3 && row < 0; ++r)
        if (spy->getAbilities().getProfessionNameByIndex(r) == "Spy") row = r;
    ASSERT_GE(row, 0);
    campaignscreen::press(skills, SLPersonGUI_Skills::rowName(row) + "/button");
    SLPersonGUI_AddSkills& chooser = skills.getAddSkills();
    ASSERT_TRUE(chooser.isShown()) << "the spy's row offers no new skill";
    chooser.Update();
    int sabotage = -1;
    std::set<std::string> offered;
    for (int b = 0; b < 4; ++b) {
        const std::string& name = chooser.getBoxSkill(b);
        if (name.empty()) continue;
        EXPECT_TRUE(offered.insert(name).second) << name << " stands in two boxes";
        if (name == "Sabotage") sabotage = b;
    }
    EXPECT_GE(offered.size(), 2u) << "the chooser offers one skill only";
    ASSERT_GE(sabotage, 0) << "no skill for a foreign city is offered";
    campaignscreen::press(chooser, "sl_person_add_skills_chbox_" + std::to_string(sabotage));
    campaignscreen::press(chooser, "sl_middle_panel_person_add_skills_btn");
    ASSERT_TRUE(spy->getAbilities().hasSkill("Sabotage"));

    // Chosen on his page, the skill waits for its target on the map.
    spy->getAbilities().selectSkillByName("Sabotage", true, true);
    run.game.runUntil([] { return CStrategicLevel::getInstance()->getControlState() != nullptr &&
                                  std::string(CStrategicLevel::getInstance()->getControlState()->getName()) == "SelectCityForSkill"; },
                      3);
    ASSERT_NE(CStrategicLevel::getInstance()->getControlState(), nullptr);
    EXPECT_STREQ(CStrategicLevel::getInstance()->getControlState()->getName(), "SelectCityForSkill");
    // A foreign city, as the map hands the click on to the skill, sends him there.
    SLCityFace& cities = SLCityFace::get();
    int foreign = -1;
    for (int c = 0; c < cities.getCityCount() && foreign < 0; ++c)
        if (const int owner = cities.getCityOwner(c); owner >= 0 && owner != me.getId() && !me.isAlly(owner) && !players.getPlayer(owner)->isNeutral())
            foreign = c;
    ASSERT_GE(foreign, 0);
    const LuaPlus::LuaObject city = cities.getCityScriptObject(foreign);
    ASSERT_TRUE(ScriptMgr::CallLuaGlobal("sl_skill_check_target_city", {ScriptMgr::LuaArg(city), spy->getId(), std::string("Sabotage")}).isTrue());
    spy->getActions().clear(false, false);
    ASSERT_TRUE(ScriptMgr::CallLuaGlobal("sl_on_select_target_for_skill_Sabotage", {spy->getId(), ScriptMgr::LuaArg(city)}).called);
    EXPECT_FALSE(spy->getActions().isEmpty()) << "the spy does not set off to the city";
}

// A left click inside the capital's walls selected the capital's fortification: the walls lie on a hillside, and a
// point by their rim on the works' side, where the ground falls, was measured through the height, out of the city's
// reach and into that of the works beside it. The clicks go through the screen as the player's do.
TEST(CampaignScreen, AClickInsideTheCapitalsWallsSelectsTheCityAndOneOnItsWorksTheFortification)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    SLCityManager& cities = *SLCityManager::getInstance();
    SLCity* capital = nullptr;
    for (int id = 0; id < cities.getCityCount(); ++id)
        if (cities.getCityName(id) == "Alvmark") capital = cities.getCityById(id);
    ASSERT_NE(capital, nullptr);
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    ASSERT_TRUE(forts.hasFortification(capital->getId()) && forts.isVisible(capital->getId()));
    const SLFish* token = SLFishManager::getInstance()->getFish(capital->getTokenSlot());
    ASSERT_NE(token, nullptr);
    const CStrategicMap& map = *CStrategicMap::getInstance();
    const auto onTheGround = [&map](Vector3 p) {
        map.getHeightAt(p, p.y);
        return p;
    };
    const Vector3 city = capital->getPos(), fort = forts.getPos(capital->getId());
    Vector3 towardsTheWorks = fort - city;
    towardsTheWorks.y = 0;
    towardsTheWorks = towardsTheWorks * (1.0f / towardsTheWorks.length());

    CStrategicLevel& level = *CStrategicLevel::getInstance();
    CSceneManager& scene = *level.getSceneManager();
    CSLSelectHelper& select = *CSLSelectHelper::getInstance();
    const struct {
        const char* where;
        Vector3 point;
        bool city;  ///< else the fortification
    } clicks[] = {
        {"the city's centre", onTheGround(city), true},
        {"on the city's token by its rim on the works' side", onTheGround(city + towardsTheWorks * (token->getRadius() * 0.99f)), true},
        {"the fortification's centre", onTheGround(fort), false},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.where);
        select.clearSelection(false);
        const Vector3 pixel = scene.worldToScreen(c.point);
        input_events::MouseEvent event;
        event.position = Vector3(pixel.x, pixel.y, 0);
        // The game's own mouse stands there too, so no poll of it moves the cursor elsewhere.
        CDirectInput8::getInstance()->setMousePosition(event.position, false);
        event.id = input_events::MOUSE_MOVED;
        level.onMouseClick(event);
        run.game.app->Update(1);  // the frame takes what lies under the cursor
        event.id = input_events::MOUSE_RELEASED;
        event.button = 0;
        level.onMouseClick(event);
        ASSERT_TRUE(level.isCursorOnMap());
        const SLCity* selected = select.getSelectedCity();
        EXPECT_EQ(selected ? selected->getId() : -1, c.city ? capital->getId() : -1);
        EXPECT_EQ(select.getSelectedFort(), c.city ? -1 : capital->getId());
    }
}

// Every person the campaign ships is named by texts the game has: a key without its text showed as the key itself
// (the landing general stood in the hire table as "IDS_ShortBio_AMERICAN_GENERAL").
TEST(CampaignScreen, EveryShippedPersonsNamesAndBiographyAreInTheGamesTexts)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    const SLPersonManager& persons = *SLPersonManager::getInstance();
    ASSERT_FALSE(persons.getPersons().empty());
    for (const SLPerson* p : persons.getPersons()) {
        SCOPED_TRACE(p->getKey());
        for (const char* name : {"strFirstName", "strLastName"}) {
            const std::string key = slparams::getString(p->getParams(), name);
            EXPECT_TRUE(HasString(key)) << name << " \"" << key << "\"";
        }
        EXPECT_TRUE(HasString("IDS_Fullname_" + p->getKey()));
        const std::string bio = "IDS_ShortBio_" + p->getKey();
        EXPECT_TRUE(HasRecordText(bio)) << bio;
        EXPECT_NE(GetRecordTitle(bio), plat::utf8ToWide(bio)) << bio << " has no title (the hire table's name)";
    }
}

// The hire window offers no person the campaign keeps out of play for a quest (the landing general, whom only the
// landing event hires, was offered to the player), and each offered person's name keeps its waiting mark " *" in its
// cell: a name and mark longer than the cell wrapped, and the row showed the name without the mark.
TEST(CampaignScreen, TheHireWindowOffersNoQuestPersonAndEachWaitingPersonsMarkShowsInItsCell)
{
    RUN_IN_A_FRESH_PROCESS();
    StartedCampaign run;
    ASSERT_NE(run.session, nullptr);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPlayer& me = *players.getPlayer(players.getMyPlayerId());
    SLCity* own = nullptr;
    SLBuyPerson* window = campaignscreen::openTheHireWindow(me, own);
    ASSERT_NE(window, nullptr);
    SLBuyPerson& hire = *window;
    const SLPersonManager& persons = *SLPersonManager::getInstance();
    const SLPerson* landing = persons.getPersonByName("AMERICAN_GENERAL");
    ASSERT_NE(landing, nullptr);
    const std::vector<SLPerson*> offered = hire.getTable().getItems();
    ASSERT_FALSE(offered.empty());
    EXPECT_TRUE(std::find(offered.begin(), offered.end(), landing) == offered.end()) << "the landing general is offered";
    for (const SLPerson* p : offered) EXPECT_FALSE(p->isForQuest()) << p->getKey() << " is offered";

    for (const SLPerson* p : offered) SLCityParts::getInstance()->addPersonQuery(own->getId(), p->getId());
    int rows = 0;
    for (int i = 0; i < SLBuyPerson::kRows; ++i) {
        const CSLBPTableRow* row = hire.getTable().rowAt(i);
        if (!row || !row->getPerson()) continue;
        ++rows;
        gui_elements::TextAreaGuiElement* text = row->nameCell()->getTextArea();
        const std::wstring name = text->getCaption();
        SCOPED_TRACE(plat::wideToUtf8(name));
        ASSERT_GT(name.size(), 2u);
        EXPECT_EQ(name.substr(name.size() - 2), L" *") << "the waiting mark is missing";
        float width = 0.0f, height = 0.0f;
        text->measureText(name, width, height);
        EXPECT_GT(width, 0.0f) << "the font measured nothing";
        EXPECT_LE(width, text->getWidth()) << "the name and its mark are cut";
    }
    EXPECT_GT(rows, 0);
}
