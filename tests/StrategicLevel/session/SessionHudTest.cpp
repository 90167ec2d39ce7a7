// The session's HUD frame: built only with its overlay, answering the HUD from the session's managers, gone with the session.
#include "../../gui/game/GameSupport.h"

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "StrategicLevel/gui/panels/CSLSwapArmiesDlg.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "StrategicLevel/quests/windows/SLQuestGUI.h"
#include "StrategicLevel/session/SLSessionHud.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "engine/script/ScriptManager.h"

#include <memory>

using namespace guitest;

namespace {

// Stands in for the campaign's cities: city 0 belongs to player 0, and any other id has no owner
// (-1). It installs itself for its own lifetime and leaves nothing installed behind, so only one
// may exist at a time.
struct OneCity : SLNullCities {
    OneCity() { install(this); }
    ~OneCity() override { install(nullptr); }
    int getCityCount() const override { return 1; }
    int getCityOwner(int cityId) const override { return cityId == 0 ? 0 : -1; }
};

// Gives the HUD the few managers it asks, without a campaign. Each test makes the HUD itself,
// after reading the overlays it needs.
class SessionHud : public GameFixture {
protected:
    // The random source and the relations are installed before the managers are made, so that
    // these find them in place from the start.
    void SetUp() override
    {
        GameFixture::SetUp();
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(&relations);
        players = std::make_unique<SLPlayersManager>("", params.root());
        players->setMyPlayerId(0);
        armies = std::make_unique<SLArmiesManager>(params.root());
    }
    // Undoes SetUp backwards. The installed pointers lead to members of this fixture, so they must
    // be cleared before it is destroyed.
    void TearDown() override
    {
        armies.reset();
        players.reset();
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
        GameFixture::TearDown();
    }
    // Not part of SetUp, because one test needs the interface as it is before the HUD's overlay
    // has been read. The templates go first.
    void readHudScripts()
    {
        overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/01_panels.overlay"), "01_panels.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_hud.overlay"), "sl_hud.overlay");
    }

    StrategicRandom random{3};
    SLNullRelations relations;
    OneCity cities;
    // The smallest tree the tests need: two players, no relations, and the one unit type that
    // createSquad is asked for. It is declared before the managers that are given its root, and so
    // outlives them.
    ParamsTree params{"<object name=\"Players\"><object name=\"Alvenia\"/><object name=\"Borovia\"/></object><object name=\"Relations\"/>"
                      "<object name=\"Units\"><object name=\"rifles\"><string name=\"Nation\" value=\"Alvenia\"/>"
                      "<integer name=\"SquadSize\" value=\"2\"/><float name=\"Health\" value=\"1\"/></object></object>"};
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLArmiesManager> armies;
};

}  // namespace

TEST_F(SessionHud, WithoutItsOverlayTheInterfaceCannotShowTheHud)
{
    // A static question, so it can be asked before any HUD is built.
    EXPECT_FALSE(SLSessionHud::interfaceReady());
    readHudScripts();
    EXPECT_TRUE(SLSessionHud::interfaceReady());
}

// The inner block ends the HUD's life while the fixture, the panels and the fortification live on,
// so that what it had installed can be looked for afterwards.
TEST_F(SessionHud, TheFrameAnswersFromTheSessionAndLeavesNothingInstalled)
{
    readHudScripts();
    SLFishInfoPanelManager panels;
    SLFortification fort(0, nullptr, Vector3());
    // With true the army is made when there is none yet; with false it would only be looked up.
    SLArmy* army = armies->findArmy(SLArmyRef::fortification(0), true);
    ASSERT_NE(army, nullptr);
    army->setPlayer(0);
    army->createSquad("rifles");
    {
        // Two of the managers are null, and everything asked in this block has to be answered
        // without them.
        SLSessionHud hud(nullptr, armies.get(), nullptr, &panels);
        EXPECT_EQ(&SLHudFace::get(), &hud);
        ASSERT_NE(hud.getHud(), nullptr);
        EXPECT_EQ(SLMiddlePanel::getInstance(), &hud.getHud()->getMiddlePanel());
        EXPECT_TRUE(overlays->getOverlay("ST_MiddlePanelOvl")->isVisible());
        EXPECT_EQ(hud.getFortificationArmy(fort), army);
        // The squad standing in the fortification itself counts as being in its reach.
        EXPECT_EQ(hud.collectSquadsInReach(fort).size(), 1u);
        EXPECT_FALSE(hud.isCitySelected(0)) << "no city manager: nothing selected";
        // The person pages ask the session through the HUD: no map, no person under the cursor, nobody in reach.
        EXPECT_EQ(SLPersonPagesFace::get().getPersonUnderCursor(), -1);
        // The record is named with its class because the HUD inherits one from several null faces.
        // The entry shows that the question really passed through the HUD.
        EXPECT_TRUE(hud.SLNullHudFace::record.has("getPersonUnderCursor"));
        EXPECT_TRUE(hud.collectSquadsInReachOfPerson(0).empty());
        // The fortifications' info panels are made by the HUD's maker.
        SLFishInfoPanel* info = panels.createInfo(SLFishInfoPanel::KindFort, &fort);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getElementName(), "sl_fort_info_panel_");
        // One update with the managers still null has to go through as well.
        hud.update();
    }
    // The face is never missing: with the HUD gone, a null face answers again. The second check is
    // needed because the session's HUD is itself derived from the null face and would pass the
    // first.
    EXPECT_NE(dynamic_cast<SLNullHudFace*>(&SLHudFace::get()), nullptr);
    EXPECT_EQ(dynamic_cast<SLSessionHud*>(&SLHudFace::get()), nullptr);
    EXPECT_EQ(SLMiddlePanel::getInstance(), nullptr);
    EXPECT_EQ(panels.createInfo(SLFishInfoPanel::KindFort, &fort), nullptr) << "the maker goes with the HUD";
    // The overlay belongs to the overlay manager and outlives the HUD, so it has to be hidden and
    // not just forgotten.
    EXPECT_FALSE(overlays->getOverlay("ST_MiddlePanelOvl")->isVisible());
}

TEST_F(SessionHud, ThePersonPagesProfessionHintIsTheMapsHintPanel)
{
    readHudScripts();
    overlays->parseScript(readSourceFile("data/Interface/Overlays/tl_hud.overlay"), "tl_hud.overlay");
    SLFishInfoPanelManager panels;
    SLSessionHud hud(nullptr, armies.get(), nullptr, &panels);
    GuiElement* panel = registry->getElement("sl_hyper_text_hint_panel");
    ASSERT_NE(panel, nullptr);
    // The hint is the registered element itself, not a copy. An empty profession gets no panel.
    EXPECT_EQ(SLPersonPagesFace::get().showProfessionHint("Spy"), panel);
    EXPECT_EQ(SLPersonPagesFace::get().showProfessionHint(""), nullptr);
}

TEST_F(SessionHud, TheLocalPlayersForcesExchangeOpensTheSwapDialog)
{
    readHudScripts();
    overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_hud_panels.overlay"), "sl_hud_panels.overlay");
    SLFishInfoPanelManager panels;
    // Only the garrison is given an army; the fortification on the other side of the exchange has
    // none.
    armies->findArmy(SLArmyRef::garrison(0), true)->createSquad("rifles");
    {
        SLSessionHud hud(nullptr, armies.get(), nullptr, &panels);
        EXPECT_EQ(&SLCommandGuiFace::get(), &hud);
        ASSERT_NE(hud.getHud()->getSwapArmies(), nullptr);
        EXPECT_NE(hud.getHud()->getMainBar(), nullptr);
        EXPECT_NE(hud.getHud()->getLeftPanel(), nullptr);
        EXPECT_NE(hud.getHud()->getFastSelection(), nullptr);
        // The first argument is the player who exchanges, and the local one is 0. The foreign call
        // must come first: once the dialog is open, its visibility could no longer show that the
        // call was ignored.
        SLCommandGuiFace::get().openArmiesSwap(1, SLArmyRef::fortification(0), SLArmyRef::garrison(0));
        EXPECT_FALSE(overlays->getOverlay("ST_ArmiesSwapOvl")->isVisible()) << "another player's exchange";
        SLCommandGuiFace::get().openArmiesSwap(0, SLArmyRef::fortification(0), SLArmyRef::garrison(0));
        EXPECT_TRUE(overlays->getOverlay("ST_ArmiesSwapOvl")->isVisible());
        // The third argument of the exchange becomes the lower side. The lookup passes false so
        // that the check cannot itself create the army it expects.
        EXPECT_EQ(hud.getHud()->getSwapArmies()->getLowerArmy(), armies->findArmy(SLArmyRef::garrison(0), false));
    }
    EXPECT_EQ(dynamic_cast<SLSessionHud*>(&SLCommandGuiFace::get()), nullptr);
}

TEST_F(SessionHud, TheLeftPanelsQuestsButtonOpensAndClosesTheQuestsWindow)
{
    StrategicCVars_Register();
    readHudScripts();
    parseMaterials(readSourceFile("data/Interface/Materials/sl_quests.mat"));
    overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_hud_panels.overlay"), "sl_hud_panels.overlay");
    overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_quests.overlay"), "sl_quests.overlay");
    SLFishInfoPanelManager panels;
    SLStrategicQuestManager quests(nullptr, "Alvenia");
    {
        SLSessionHud hud(nullptr, armies.get(), nullptr, &panels);
        ASSERT_NE(hud.getHud()->getLeftPanel(), nullptr);
        GuiElement* button = registry->getElement("sl_left_quests");
        ASSERT_NE(button, nullptr);
        click(button);
        EXPECT_TRUE(hud.SLNullPanelsFace::record.has("toggleQuestWindow")) << "no window made: the button only asks";
        {
            // Made after the HUD and gone before it. The same button, which could only ask a
            // moment ago, now finds this window and switches it.
            SLQuestGUI window(quests);
            click(button);
            EXPECT_TRUE(window.isShown());
            EXPECT_TRUE(overlays->getOverlay(SLQuestGUI::kOverlay)->isVisible());
            click(button);
            EXPECT_FALSE(window.isShown());
        }
        // Nothing is expected of this click except that it does not reach for the destroyed
        // window.
        click(button);  // the window has gone with its session part: nothing to open
    }
}

// The clicks go in by their position and not straight to the button, because the question is which
// element the overlays pick while a modal one is open.
TEST_F(SessionHud, TheQuestsButtonStillTakesTheMouseWhileTheModalQuestsWindowIsOpen)
{
    StrategicCVars_Register();
    readHudScripts();
    parseMaterials(readSourceFile("data/Interface/Materials/sl_quests.mat"));
    overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_hud_panels.overlay"), "sl_hud_panels.overlay");
    overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_quests.overlay"), "sl_quests.overlay");
    SLFishInfoPanelManager panels;
    SLStrategicQuestManager quests(nullptr, "Alvenia");
    SLSessionHud hud(nullptr, armies.get(), nullptr, &panels);
    SLQuestGUI window(quests);
    GuiElement* button = registry->getElement("sl_left_quests");
    ASSERT_NE(button, nullptr);
    // Shown by hand, so that the button can be found at its place on the screen.
    overlays->getOverlay("ST_LeftPanelOvl")->show();
    // The point at the button's centre, in the screen's relative units, and a click there as the dispatcher sends it.
    const float w = float(gui_elements::GuiHost::current().getViewportWidth());
    const float h = float(gui_elements::GuiHost::current().getViewportHeight());
    // Pixels to a share of the viewport: a button 40 wide with its left edge at 10 has its centre
    // at 30, which on a viewport 800 wide gives 0.0375.
    const float x = (button->getDerivedLeft(true) + button->getWidth() / 2) / w;
    const float y = (button->getDerivedTop(true) + button->getHeight() / 2) / h;
    auto clickAtButton = [&] {
        for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED, GE_MOUSE_CLICKED}) {
            MouseEvent m = mouse(id);
            m.position[0] = x;
            m.position[1] = y;
            overlays->processEvent(m);
        }
    };
    // The element picked may be a child of the button, so the search goes up through the parents.
    // A null hit is simply not the button.
    auto isButton = [&](GuiElement* hit) {
        for (GuiElement* e = hit; e; e = e->getParent())
            if (e == button) return true;
        return false;
    };
    ASSERT_TRUE(isButton(overlays->pickElementAt(x, y, true))) << "the button is not under its own centre";

    clickAtButton();
    ASSERT_TRUE(window.isShown());
    ASSERT_EQ(overlays->getModalOverlay(), overlays->getOverlay(SLQuestGUI::kOverlay));
    EXPECT_TRUE(isButton(overlays->pickElementAt(x, y, true))) << "the modal window hides the button that opened it";
    // Any other element of the HUD stays behind the modal window (this one lies beside it).
    GuiElement* other = registry->getElement("sl_left_political_btn");
    ASSERT_NE(other, nullptr);
    const float ox = (other->getDerivedLeft(true) + other->getWidth() / 2) / w;
    const float oy = (other->getDerivedTop(true) + other->getHeight() / 2) / h;
    // Picked without regard to the modal window, the other button is found. This proves that the
    // point is right, so that the null from the next call, which does regard it, can only come
    // from the modal window.
    EXPECT_NE(overlays->pickElementAt(ox, oy, false), nullptr);
    EXPECT_EQ(overlays->pickElementAt(ox, oy, true), nullptr);
    // The same button closes what it opened, and a third click opens it again, so the modal state
    // has been properly given up in between.
    clickAtButton();
    EXPECT_FALSE(window.isShown());
    EXPECT_EQ(overlays->getModalOverlay(), nullptr);
    clickAtButton();
    EXPECT_TRUE(window.isShown());
    // Hidden, the window lets nothing through any more: under another modal overlay the button is covered.
    window.hide();
    // Shows the bare overlay while the window counts as hidden. That the button is now covered
    // proves that the exception hangs on the window and not on the overlay.
    overlays->getOverlay(SLQuestGUI::kOverlay)->showModal();
    EXPECT_EQ(overlays->pickElementAt(x, y, true), nullptr);
    // Leaves no modal overlay behind for the window and the HUD to be destroyed under.
    overlays->getOverlay(SLQuestGUI::kOverlay)->hide();
}

// The HUD is built before the quest manager and outlives it, so the answers can change only if the
// manager is looked up at each question and not remembered.
TEST_F(SessionHud, TheQuestSwitchesAreTheQuestManagersOrNoneWithoutOne)
{
    StrategicCVars_Register();
    readHudScripts();
    ScriptMgr::ScriptManager scripts;
    SLFishInfoPanelManager panels;
    SLSessionHud hud(nullptr, armies.get(), nullptr, &panels);
    // One reference serves for the whole test: the face stays the same HUD while the quest manager
    // comes and goes.
    SLPanelsFace& face = SLPanelsFace::get();
    ASSERT_EQ(&face, static_cast<SLPanelsFace*>(&hud));
    hud.questParam = "disable_fortification";  // what the null face would answer: the session does not
    EXPECT_FALSE(face.isQuestGlobalParamSet("disable_fortification")) << "no quest manager: no switch";
    {
        SLStrategicQuestManager quests(nullptr, "Alvenia");
        // The switch is set from Lua and read through the panels' face. Only the name that was set
        // answers yes; another name or an empty one does not.
        ASSERT_EQ(scripts.doString("sl_set_quests_global_param('disable_fortification', true)"), 0);
        EXPECT_TRUE(face.isQuestGlobalParamSet("disable_fortification"));
        EXPECT_FALSE(face.isQuestGlobalParamSet("gui_disable_sl_btn"));
        EXPECT_FALSE(face.isQuestGlobalParamSet(""));
        // Outside a tutorial no active quest's parameter is set, and setting one changes nothing.
        face.setActiveQuestParam("swap_enabled_AlphaAnn");
        EXPECT_FALSE(face.isActiveQuestParamSet("swap_enabled_AlphaAnn"));
    }
    // Nobody has cleared the switch; it lived in the quest manager and went with it.
    EXPECT_FALSE(face.isQuestGlobalParamSet("disable_fortification"));
}
