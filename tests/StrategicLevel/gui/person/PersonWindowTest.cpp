// The person window driven by clicks: its tabs, the biography and army pages, the skills page with its rows and
// boxes, and the two choosers that add a skill and a profession, over a small world of persons.
#include <gtest/gtest.h>

#include "../../../gui/InterfaceOnDevice.h"
#include "../HudSupport.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "StrategicLevel/gui/person/SLCaptivePersonsGUI.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/cities/SLLiveCityWorld.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "core/attr/XmlParsing.h"
#include <tinyxml.h>
#include "StrategicLevel/gui/person/SLPersonInfo.h"
#include "StrategicLevel/players/commands/SLPersonCommands.h"
#include "StrategicLevel/gui/person/SLPersonPages.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/gui/person/SLPersonSkillsPage.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "engine/script/ScriptManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/game/ElementRef.h"
#include "support/CVarOverride.h"
#include "support/GameTexts.h"
#include "support/PictureCompare.h"

using gui_elements::CCheckBoxGuiElement;

namespace {

// Builds one person's table row as XML text. Professions come as name and level pairs split by
// semicolons, so "General;3;Leader;1" makes a level 3 General who is also a level 1 Leader. The
// last name is "L_" plus the key, which keeps the persons' names distinct. The texts go in
// unescaped, so extra has to be whole XML elements.
std::string personRow(const std::string& key, int id, const std::string& professions, const std::string& extra = "")
{
    return "<object name=\"" + key + "\"><integer name=\"Key\" value=\"" + std::to_string(id) +
           "\"/><string name=\"Nation\" value=\"Alvenia\"/><string name=\"Professions\" value=\"" + professions +
           "\"/><string name=\"strFirstName\" value=\"F\"/><string name=\"strLastName\" value=\"L_" + key + "\"/>" + extra + "</object>";
}

// The skill's name doubles as its row key and its icon name, and num is the number of the box it
// takes on the add-skill page. Time is fixed at 10 days, which the skill hint test relies on for
// its 1.4 weeks. IsKey is written only for key skills, so the other rows lack the field
// altogether.
std::string skillRow(const std::string& name, const std::string& profession, int num, bool key = false)
{
    return "<object name=\"" + name + "\"><string name=\"Profession\" value=\"" + profession + "\"/><integer name=\"Num\" value=\"" +
           std::to_string(num) + "\"/><string name=\"Icon\" value=\"" + name + "\"/><integer name=\"Time\" value=\"10\"/>" +
           (key ? "<boolean name=\"IsKey\" value=\"true\"/>" : "") + "</object>";
}

/// Our test campaign's tables: Alvenia and Borovia, three professions, five skills, ten levels, three persons.
std::string personTables()
{
    // Ten rows match the ai_slPersonMaxLevel of 10 that PersonGuiWorld sets. Row n asks for 100 ×
    // n experience, so a level 3 General needs the 400 of row 4 to go on.
    std::string levels = "<object name=\"ProfessionLevels\">";
    for (int n = 1; n <= 10; ++n)
        levels += "<object name=\"" + std::to_string(n) + "\"><integer name=\"DExp\" value=\"" + std::to_string(100 * n) +
                  "\"/><boolean name=\"IsNewSkill\" value=\"true\"/></object>";
    levels += "</object>";
    // The tests count on Alvenia being player 0 and Borovia player 1. The political types steer
    // the captive tests: Red's 1 is Alvenia's own system, Pink's 6 a conformist one and Black's 2
    // a dissident one. Persons without a type or dates, such as Envoy, cover the empty cases of
    // the biography.
    return "<object name=\"Players\"><object name=\"Alvenia\"><string name=\"PoliticalSystem\" value=\"Communism\"/></object><object name=\"Borovia\"/></object><object name=\"Relations\"/>"
           "<object name=\"Units\">" +
           slhud::unitRow("alv_rifles_1", "soldier", "tl_middle_mp_soldier_unit_icon", 4) + slhud::unitRow("alv_planes_1", "plane", "sl_fort_5", 1) +
           "</object><object name=\"PersonProfessions\"><object name=\"General\"><string name=\"Icon\" value=\"general\"/></object>"
           "<object name=\"Leader\"><string name=\"Icon\" value=\"leader\"/></object><object name=\"Spy\"><string name=\"Icon\" value=\"spy\"/></object></object>"
           "<object name=\"PersonSkills\">" +
           skillRow("Entrench", "General", 0) + skillRow("ForcedMarch", "General", 1, true) + skillRow("Raid", "General", 7) +
           skillRow("Rally", "Leader", 0) + skillRow("Watch", "Spy", 0) + "</object>" + levels + "<object name=\"StrategicPerson\">" +
           personRow("Marshal", 1, "General;3;Leader;1", "<string name=\"tmBirth\" value=\"12.3.1862\"/><string name=\"tmDead\" value=\"4.11.1931\"/>"
                                                        "<integer name=\"dwPoliticType\" value=\"2\"/>") +
           personRow("Envoy", 2, "Leader;1") + personRow("Red", 3, "General;1", "<integer name=\"dwPoliticType\" value=\"1\"/>") +
           personRow("Pink", 4, "Leader;1", "<integer name=\"dwPoliticType\" value=\"6\"/>") +
           personRow("Black", 5, "Spy;1", "<integer name=\"dwPoliticType\" value=\"2\"/>") + "</object>";
}

// The small campaign behind the person tests, which also owns the process-wide random source and
// relations for its lifetime. Member order matters: the overrides and the tables stand before the
// managers, so the settings are in force when the managers are built, and the tree whose root they
// were given outlives them. Two of these worlds must not overlap, as both would install themselves
// in the same global places.
struct PersonGuiWorld {
    CVarOverride professions{"ai_slPersonMaxProfessions", "3"};
    CVarOverride maxLevel{"ai_slPersonMaxLevel", "10"};
    CVarOverride skills{"ai_slPersonSkillMax", "6"};
    CVarOverride inProfession{"ai_slSkillsInProfessionMax", "4"};
    CVarOverride total{"ai_slProfessionsTotalMax", "3"};
    // With 1 here a key skill is held back until the person has one skill of that profession,
    // which the add-skill test walks through with ForcedMarch.
    CVarOverride beforeKey{"ai_slBeforeKeySkillsCount", "1"};
    // Installed by address, so a test can reseed by assigning a new generator to this member, with
    // no further call to setCurrent.
    StrategicRandom random{5};
    SLNullRelations relations;
    ParamsTree params{personTables()};
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLArmiesManager> armies;
    std::unique_ptr<SLPersonManager> persons;

    // The random source and the relations go in first, so they are already in place while the
    // three managers are being built.
    PersonGuiWorld()
    {
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(&relations);
        players = std::make_unique<SLPlayersManager>("", params.root());
        // Makes Alvenia the local player; whoever hire() takes on is therefore the player's own
        // person.
        players->setMyPlayerId(0);
        armies = std::make_unique<SLArmiesManager>(params.root());
        persons = std::make_unique<SLPersonManager>(params.root());
    }
    // The managers are dropped by hand, in the reverse order of their making. Left to the members'
    // own destruction they would go only after this body, when the relations and the random source
    // are already uninstalled.
    ~PersonGuiWorld()
    {
        persons.reset();
        armies.reset();
        players.reset();
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    // Puts a table person into Alvenia's service. Both sides of the link are needed: the player's
    // list holds the id, the person holds the player. The key has to name a row of personTables(),
    // and a second call for the same person would list the id twice. While an SLStrategicHud
    // exists, the person has a plate once this returns.
    SLPerson& hire(const char* key)
    {
        SLPerson& p = *persons->getPersonByName(key);
        players->getPlayer(0)->persons().push_back(p.getId());
        p.setPlayer(players->getPlayer(0));
        return p;
    }
    // The true argument has the manager hand back an army even for a person who had none, so
    // calling this is itself what gives the person an army. It then belongs to player 0, whoever
    // the person is.
    SLArmy& armyOf(SLPerson& p)
    {
        SLArmy* a = armies->findArmy(SLArmyRef::person(p.getId()), true);
        a->setPlayer(0);
        return *a;
    }
};

// Drives an SLPersonGUI on its own, without the strategic HUD around it. The tests change the
// person's data directly, act through clicks on named elements, and read the result back from the
// elements or from the person's abilities.
class PersonWindow : public slhud::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_person.overlay"), "sl_person.overlay");
        people = std::make_unique<PersonGuiWorld>();
        showOverlay("ST_MiddlePanelOvl");
        armyInfo = std::make_unique<SLArmyInfoPanel>();
        // The window gets a plain pointer to the army panel, which the fixture goes on owning.
        window = std::make_unique<SLPersonGUI>(armyInfo.get());
    }
    void TearDown() override
    {
        // The window goes first, because it was given the army panel and a person of the world,
        // and both are destroyed right after it.
        window.reset();
        armyInfo.reset();
        people.reset();
        HudFixture::TearDown();
    }
    // Gives null both for a missing element and for one that is not a check box.
    CCheckBoxGuiElement* box(const std::string& name) const { return dynamic_cast<CCheckBoxGuiElement*>(el(name)); }
    std::wstring caption(const std::string& name) const { return el(name) ? el(name)->getCaption() : L"<none>"; }
    // Shows the person for acting. show(true) would be the view-only mode, in which clicks change
    // nothing. Neither call picks a tab, so the page that was current stays unless the person
    // cannot have it.
    void open(SLPerson& p)
    {
        window->setPerson(&p);
        window->show(false);
    }
    // Hands the page the action itself instead of mouse events. The command is the name of the
    // element, and the parameter of 2 makes it a double click.
    static void doubleClick(gui_elements::ActionListener& page, const std::string& command)
    {
        ActionEvent a;
        a.command = command;
        a.parameter = 2;
        page.actionPerformed(&a);
    }

    std::unique_ptr<PersonGuiWorld> people;
    std::unique_ptr<SLArmyInfoPanel> armyInfo;
    std::unique_ptr<SLPersonGUI> window;
};

}  // namespace

// Construction settles which tab is current but shows no page; that waits for show(). The current
// page is therefore Skills while all three pages are still hidden.
TEST_F(PersonWindow, RightAfterConstructionThePagesAreHiddenAndTheSkillsTabIsCheckedAndLocked)
{
    EXPECT_FALSE(shown("sl_middle_panel_person_bio"));
    EXPECT_FALSE(shown("sl_middle_panel_person_army"));
    EXPECT_FALSE(shown("sl_middle_panel_person_skills"));
    ASSERT_NE(box("sl_middle_panel_person_skills_chbox"), nullptr);
    EXPECT_TRUE(box("sl_middle_panel_person_skills_chbox")->getState());
    EXPECT_FALSE(box("sl_middle_panel_person_skills_chbox")->isToggleEnabled());
    EXPECT_EQ(window->getCurrentPage(), SLPersonGUI::PageSkills);
    // The skill boxes stand 52 pixels apart from 182.
    const std::vector<CCheckBoxGuiElement*>& boxes = window->getSkillsPage().getBoxes();
    // Six boxes, the same number as the world's ai_slPersonSkillMax; the last one stands at 182 +
    // 52 × 5 = 442.
    ASSERT_EQ(boxes.size(), 6u);
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_FLOAT_EQ(boxes[i]->getLeft(), 182.0f + 52.0f * float(i)) << i;
}

TEST_F(PersonWindow, TheTabsAreRadioButtonsAndTheBiographyShowsWhoThePersonIs)
{
    SLPerson& marshal = people->hire("Marshal");
    open(marshal);
    EXPECT_TRUE(shown("sl_middle_panel_person_skills"));
    EXPECT_EQ(caption("sl_middle_panel_person_name"), marshal.getName());
    EXPECT_EQ(el("sl_middle_panel_person_portrait_img")->getMaterialName(), "port_" + marshal.getPortraitFile());

    click(el("sl_middle_panel_person_bio_chbox"));
    EXPECT_EQ(window->getCurrentPage(), SLPersonGUI::PageBio);
    EXPECT_TRUE(shown("sl_middle_panel_person_bio"));
    EXPECT_FALSE(shown("sl_middle_panel_person_skills"));
    // Choosing one tab has to untick the other.
    EXPECT_FALSE(box("sl_middle_panel_person_skills_chbox")->getState());
    // The chosen tab is locked against toggling. That is what makes check boxes behave as radio
    // buttons: without the lock a second click would untick the tab and leave none chosen.
    EXPECT_FALSE(box("sl_middle_panel_person_bio_chbox")->isToggleEnabled());
    // A second click on the chosen tab changes nothing.
    click(el("sl_middle_panel_person_bio_chbox"));
    EXPECT_TRUE(box("sl_middle_panel_person_bio_chbox")->getState());
    EXPECT_TRUE(shown("sl_middle_panel_person_bio"));

    // Only the years of the two dates are used: 12.3.1862 and 4.11.1931 in the table give this
    // line.
    EXPECT_EQ(caption("sl_middle_panel_general_bio_years"), L"(1862 - 1931)");
    EXPECT_TRUE(shown("sl_middle_panel_general_bio_years"));
    // The picture's number is the person's dwPoliticType written with two digits, so type 2 gives
    // "02".
    EXPECT_EQ(el("sl_middle_panel_general_bio_politics")->getMaterialName(), "sl_politics_pict_02");
    EXPECT_EQ(caption("sl_middle_panel_general_bio_name"), marshal.getLocalizedName(false));

    // Envoy has no birth year: no years line.
    SLPerson& envoy = people->hire("Envoy");
    // No tab is clicked here: the biography is still the current page when the person changes, so
    // its lines are filled again for Envoy.
    open(envoy);
    EXPECT_FALSE(shown("sl_middle_panel_general_bio_years"));
}

TEST_F(PersonWindow, APersonWithoutAnArmyCannotTakeTheArmyTabAndFallsBackToSkills)
{
    SLPerson& envoy = people->hire("Envoy");
    open(envoy);
    EXPECT_FALSE(box("sl_middle_panel_person_army_chbox")->isToggleEnabled());
    // The army tab is locked for a person without an army, so the click lands on it and leaves the
    // skills page current.
    click(el("sl_middle_panel_person_army_chbox"));
    EXPECT_EQ(window->getCurrentPage(), SLPersonGUI::PageSkills);

    SLPerson& marshal = people->hire("Marshal");
    // The squad gives the marshal an army to show, which unlocks the tab the next click needs.
    people->armyOf(marshal).createSquad("alv_rifles_1");
    open(marshal);
    click(el("sl_middle_panel_person_army_chbox"));
    EXPECT_EQ(window->getCurrentPage(), SLPersonGUI::PageArmy);
    // Hiding does not reset the current page, so the next show() has to check whether the army
    // page still suits the person it is given.
    window->hide();
    // Shown again for the person without an army while the army tab is current: the skills tab takes over.
    window->setPerson(&envoy);
    window->show(false);
    EXPECT_EQ(window->getCurrentPage(), SLPersonGUI::PageSkills);
    EXPECT_TRUE(box("sl_middle_panel_person_skills_chbox")->getState());
    EXPECT_FALSE(shown("sl_middle_panel_person_army"));
}

TEST_F(PersonWindow, OnlyTheShownTabLooksTickedWithOrWithoutAnArmy)
{
    // The order of this list is the order of the digits in looks(): biography, army, skills. "010"
    // thus means that only the army tab is ticked.
    const char* tabs[] = {"sl_middle_panel_person_bio_chbox", "sl_middle_panel_person_army_chbox", "sl_middle_panel_person_skills_chbox"};
    // What each tab's picture shows, ticked or not, as the player sees it.
    auto looks = [&] {
        std::string seen;
        for (const char* t : tabs) {
            CCheckBoxGuiElement* b = box(t);
            // Compares the picture drawn and not getState(), because a locked tab's state and its
            // picture are separate things. A missing box or picture counts as unticked.
            const bool ticked = b && b->getPicturePart() && b->getPicturePart()->getMaterialName() == "check_on";
            seen += ticked ? '1' : '0';
        }
        return seen;
    };
    SLPerson& envoy = people->hire("Envoy");
    open(envoy);
    EXPECT_EQ(looks(), "001");  // the army tab takes no click, and still looks unticked
    click(el("sl_middle_panel_person_bio_chbox"));
    EXPECT_EQ(looks(), "100");
    click(el("sl_middle_panel_person_skills_chbox"));
    EXPECT_EQ(looks(), "001");

    SLPerson& marshal = people->hire("Marshal");
    people->armyOf(marshal).createSquad("alv_rifles_1");
    open(marshal);
    EXPECT_EQ(looks(), "001");
    click(el("sl_middle_panel_person_army_chbox"));
    EXPECT_EQ(looks(), "010");
    window->hide();
    window->setPerson(&envoy);
    window->show(false);
    EXPECT_EQ(looks(), "001");
    window->hide();
    window->setPerson(&marshal);
    window->show(false);
    // The fall back to skills is lasting: returning to a person with an army does not bring the
    // army page back by itself, so the test has to click the tab again.
    EXPECT_EQ(window->getCurrentPage(), SLPersonGUI::PageSkills);
    click(el("sl_middle_panel_person_army_chbox"));
    EXPECT_EQ(looks(), "010");
}

TEST_F(PersonWindow, TheArmyPageCountsTheArmyAndRoundsItsExperienceHalfUp)
{
    SLPerson& marshal = people->hire("Marshal");
    SLArmy& army = people->armyOf(marshal);
    for (const char* t : {"alv_rifles_1", "alv_rifles_1", "alv_planes_1"}) army.createSquad(t);
    // This bonus is the number the artillery field shows further down.
    army.ArtSupportBonus = 3;
    const struct {
        float experience;
        const wchar_t* shown;
    } cases[] = {{0.456f, L"46"}, {0.454f, L"45"}, {0.0f, L"0"}};
    for (const auto& c : cases) {
        // Every unit gets the same experience, so the army's figure is that value however the
        // units are averaged. The page shows it as a whole percentage: 0.456 is 45.6 and becomes
        // 46, 0.454 is 45.4 and becomes 45.
        for (SLSquad* s : army.getSquads().getGroup(0))
            for (SLUnitState* u : s->units()) u->Experience = c.experience;
        // Opened again in each round so that the labels are filled from the changed units.
        open(marshal);
        click(el("sl_middle_panel_person_army_chbox"));
        EXPECT_EQ(caption("sl_middle_panel_person_army_info/num_exp"), c.shown) << c.experience;
    }
    // The fields count squads: the two rifle squads read as 2.
    EXPECT_EQ(caption("sl_middle_panel_person_army_info/num_soldiers"), L"2");
    EXPECT_EQ(caption("sl_middle_panel_person_army_info/num_airplanes"), L"1");
    EXPECT_EQ(caption("sl_middle_panel_person_army_info/num_art_bombardment"), L"3");
    // No squads of another army are in reach here, so there is nothing to reinforce with.
    EXPECT_EQ(caption("sl_middle_panel_person_army_info/num_reinforcement"), L"0");
    EXPECT_FALSE(shown("sl_middle_panel_person_army_pbar"));  // not building a fortification
}

// Three things are kept apart here: the panel being shown, the button looking pressed, and the
// player's wish. Hiding the window touches only the button, and showing it again presses the
// button from the remembered wish.
TEST_F(PersonWindow, TheArmyInfoButtonKeepsThePlayersWishAcrossHiding)
{
    SLPerson& marshal = people->hire("Marshal");
    people->armyOf(marshal).createSquad("alv_rifles_1");
    open(marshal);
    click(el("sl_middle_panel_general_army_info_btn"));
    EXPECT_TRUE(armyInfo->isShown());
    EXPECT_TRUE(window->isArmyInfoWanted());
    EXPECT_TRUE(slgui::isPressed("sl_middle_panel_general_army_info_btn"));
    window->hide();
    EXPECT_TRUE(armyInfo->isShown());  // hiding releases the button only
    EXPECT_FALSE(slgui::isPressed("sl_middle_panel_general_army_info_btn"));
    window->show(false);
    EXPECT_TRUE(slgui::isPressed("sl_middle_panel_general_army_info_btn"));
    // The button toggles, so the second click withdraws the wish and closes the panel.
    click(el("sl_middle_panel_general_army_info_btn"));
    EXPECT_FALSE(armyInfo->isShown());
    EXPECT_FALSE(window->isArmyInfoWanted());
}

TEST_F(PersonWindow, TheSkillsPageShowsProfessionsAnEmptyRowAndTheSkillsWithTheirReload)
{
    SLPerson& marshal = people->hire("Marshal");
    SLPersonAbilities& abilities = marshal.getAbilities();
    abilities.addSkill("General", "Entrench");
    abilities.initSkillReloading("Entrench", 3);
    open(marshal);
    // The marshal has two professions and the limit is three, so rows 0 and 1 are filled and row 2
    // is the empty row offering a new profession.
    const std::string row0 = SLPersonGUI_Skills::rowName(0), row2 = SLPersonGUI_Skills::rowName(2);
    EXPECT_EQ(caption(row0 + "/label"), GetString("IDS_Profession_General"));
    EXPECT_EQ(box(row0 + "/chbox")->getOnMaterial(), "sl_person_skills_general");
    EXPECT_FALSE(box(row2 + "/chbox")->isToggleEnabled());
    EXPECT_EQ(box(row2 + "/chbox")->getOnMaterial(), "sl_person_skills_icon_empty");
    EXPECT_FALSE(shown(row2 + "/label"));
    // Level 3 of 10 on a bar 60 wide gives 18.
    EXPECT_EQ(caption(row2 + "/button"), GetString("IDS_LearnNewProfession"));
    // The level bar is the level's share of the top level (3 of 10 here); the empty row's bar is empty.
    EXPECT_FLOAT_EQ(el(row0 + "/bar")->getWidth(), 60.0f * 3.0f / 10.0f);
    EXPECT_EQ(el(row2 + "/bar")->getWidth(), 0.0f);
    const SLProfession* general = abilities.getProfession("General");
    // The number in brackets on the button is the slots the profession has opened less the skills
    // already added; Entrench has taken one.
    const int free = general->skillSlots - general->skillsAdded;
    ASSERT_GT(free, 0);
    // The count appears only while slots are free, which the assertion above guarantees for this
    // check.
    EXPECT_EQ(caption(row0 + "/button"), GetString("IDS_AddNewSkill") + L" (" + std::to_wstring(free) + L")");

    CCheckBoxGuiElement* skill0 = window->getSkillsPage().getBoxes()[0];
    EXPECT_TRUE(skill0->isVisible());
    EXPECT_EQ(skill0->getOnMaterial(), "sl_person_skills_icons_Entrench");
    EXPECT_FALSE(skill0->isToggleEnabled());
    // The label shows the reload value exactly as initSkillReloading received it.
    EXPECT_EQ(caption(skill0->getName() + "/reload_time"), L"3");
    EXPECT_TRUE(shown(skill0->getName() + "/reload_time"));
    // The marshal has a single skill, so the boxes after the first stay hidden.
    EXPECT_FALSE(window->getSkillsPage().getBoxes()[1]->isVisible());

    // A click on the active profession's box switches it off; its picture says so after the refresh.
    click(el(row0 + "/chbox"));
    EXPECT_FALSE(abilities.isProfessionExpEnabled("General"));
    // The click changes only the abilities; the box takes its new picture when the window is
    // updated.
    window->Update();
    EXPECT_EQ(box(row0 + "/chbox")->getOnMaterial(), "sl_person_skills_general_disabled");
    // The box stays ticked although the profession no longer gains experience. The state is told
    // by swapping the ticked picture, so a test on getState() alone would miss the change.
    EXPECT_TRUE(box(row0 + "/chbox")->getState());
}

TEST_F(PersonWindow, AProfessionsLevelBarTellsTheExperienceTheNextLevelNeedsUntilTheTopLevel)
{
    // Loads the game's texts, since the hints are compared word for word with their English
    // wording.
    testsupport::GameTexts texts(true);
    ASSERT_TRUE(texts.loaded);
    SLPerson& marshal = people->hire("Marshal");
    SLPersonAbilities& abilities = marshal.getAbilities();
    const std::string row0 = SLPersonGUI_Skills::rowName(0);
    open(marshal);
    const SLProfession* general = abilities.getProfession("General");
    // The 400 is the DExp of level row 4, the one after the marshal's level 3.
    EXPECT_EQ(el(row0 + "/bar")->getToolTip(), L"Level 3. Experience " + std::to_wstring(int(general->experience)) +
                                                   L" of the 400 the next level needs.");
    // The button carries the same tip as the bar, so the two must be refreshed together.
    EXPECT_EQ(el(row0 + "/button")->getToolTip(), el(row0 + "/bar")->getToolTip());

    // Enough experience for every level left: the person's levels reach the top and the hint says so.
    abilities.addExperience(100000.0f, "General");
    // The limit holds for the person's total level, to which Leader contributes too. General's own
    // level is therefore read back for the expected text and not taken to be 10.
    ASSERT_EQ(abilities.getTotalLevel(), SLPersonAbilities::getMaxLevel());
    window->Update();
    // Fetched anew after the experience was added, instead of relying on the pointer from before.
    general = abilities.getProfession("General");
    EXPECT_EQ(el(row0 + "/bar")->getToolTip(),
              L"Level " + std::to_wstring(general->level) + L". The person has reached the highest level.");
}

TEST_F(PersonWindow, AClickWhileShownForViewingOnlyChangesNothing)
{
    SLPerson& marshal = people->hire("Marshal");
    window->setPerson(&marshal);
    // True means viewing only. Both kinds of action on a row are tried below: switching the
    // profession and opening the chooser.
    window->show(true);
    click(el(SLPersonGUI_Skills::rowName(0) + "/chbox"));
    EXPECT_TRUE(marshal.getAbilities().isProfessionExpEnabled("General"));
    click(el(SLPersonGUI_Skills::rowName(0) + "/button"));
    EXPECT_FALSE(window->getSkillsPage().getAddSkills().isShown());
}

TEST_F(PersonWindow, TheAddSkillPageOffersTheProfessionsMissingSkillsAndAddsTheChosenOne)
{
    SLPerson& marshal = people->hire("Marshal");
    open(marshal);
    // The chooser exists from the start and is only shown and hidden, so this reference holds
    // through both rounds of the test.
    SLPersonGUI_AddSkills& chooser = window->getSkillsPage().getAddSkills();
    EXPECT_FALSE(chooser.isShown());
    click(el(SLPersonGUI_Skills::rowName(0) + "/button"));
    ASSERT_TRUE(chooser.isShown());
    EXPECT_TRUE(shown("sl_middle_panel_person_add_skills"));
    // Entrench in box 0; the key skill ForcedMarch waits until the person has one General skill; Raid's Num 7 is outside the boxes.
    EXPECT_TRUE(shown("sl_person_add_skills_chbox_0"));
    EXPECT_FALSE(shown("sl_person_add_skills_chbox_1"));
    // A skill stands in the box of its Num, not in the next free one, which is why box 0 is
    // Entrench and box 1 belongs to ForcedMarch even while hidden.
    EXPECT_EQ(chooser.getBoxSkill(0), "Entrench");
    // Nothing can be added before a box is chosen, so the button starts disabled.
    EXPECT_FALSE(el("sl_middle_panel_person_add_skills_btn")->isEnabled());

    click(el("sl_person_add_skills_chbox_0"));
    EXPECT_EQ(chooser.getSelected(), 0);
    EXPECT_TRUE(el("sl_middle_panel_person_add_skills_btn")->isEnabled());
    click(el("sl_middle_panel_person_add_skills_btn"));
    EXPECT_FALSE(chooser.isShown());
    EXPECT_TRUE(marshal.getAbilities().hasSkill("Entrench"));
    EXPECT_TRUE(window->getSkillsPage().getBoxes()[0]->isVisible());

    // Now the key skill shows; a double click adds it at once.
    click(el(SLPersonGUI_Skills::rowName(0) + "/button"));
    ASSERT_TRUE(chooser.isShown());
    // A skill the person already has leaves its box empty; ForcedMarch does not move up into it.
    EXPECT_FALSE(shown("sl_person_add_skills_chbox_0"));
    EXPECT_TRUE(shown("sl_person_add_skills_chbox_1"));
    // Selects and adds in one step, with no need for the add button, and closes the chooser as the
    // button does.
    doubleClick(chooser, "sl_person_add_skills_chbox_1");
    EXPECT_TRUE(marshal.getAbilities().hasSkill("ForcedMarch"));
    EXPECT_FALSE(chooser.isShown());
}

TEST_F(PersonWindow, InTheTutorialTheAddButtonAddsOnlyWhatTheQuestAllows)
{
    // Stands in for the game's side of the person pages: it reports the tutorial and refuses every
    // step. It installs itself as the current face for its own lifetime, which ends before the
    // fixture's TearDown.
    struct Tutorial : SLNullPersonPagesFace {
        Tutorial() { install(this); }
        ~Tutorial() override { install(nullptr); }
        bool isTutorialMode() const override { return true; }
        // The base is called first for its entry in the record, and the comma then drops its
        // answer in favour of false.
        bool isTutorialStepAllowed(const std::string& p) const override { return SLNullPersonPagesFace::isTutorialStepAllowed(p), false; }
    } tutorial;
    SLPerson& marshal = people->hire("Marshal");
    open(marshal);
    click(el(SLPersonGUI_Skills::rowName(0) + "/button"));
    SLPersonGUI_AddSkills& chooser = window->getSkillsPage().getAddSkills();
    // The marshal has no General skill yet, so outside the tutorial ForcedMarch would still be
    // hidden here.
    EXPECT_TRUE(shown("sl_person_add_skills_chbox_1"));  // key skills stay shown in the tutorial
    click(el("sl_person_add_skills_chbox_0"));
    click(el("sl_middle_panel_person_add_skills_btn"));
    // A refused step adds nothing and leaves the chooser open with the player's choice.
    EXPECT_FALSE(marshal.getAbilities().hasSkill("Entrench"));
    EXPECT_TRUE(chooser.isShown());
    // The quest is asked with "gui_" before the skill's name, while the use of an element is
    // reported by the element's own name.
    EXPECT_TRUE(tutorial.record.has("isTutorialStepAllowed gui_Entrench"));
    EXPECT_TRUE(tutorial.record.has("onGuiElementUsed sl_person_add_skills_chbox_0"));
}

TEST_F(PersonWindow, TheAddProfessionPageOffersOnlyProfessionsThePersonLacks)
{
    SLPerson& envoy = people->hire("Envoy");
    open(envoy);
    // Envoy has one profession, so row 1 is the first empty row and its button opens the
    // profession chooser.
    click(el(SLPersonGUI_Skills::rowName(1) + "/button"));
    SLPersonGUI_AddProfession& chooser = window->getSkillsPage().getAddProfession();
    ASSERT_TRUE(chooser.isShown());
    // Name order: General 0, Leader 1, Spy 2; Envoy is a Leader already.
    EXPECT_TRUE(shown("sl_person_add_professions_chbox_0"));
    // As with skills, the box number is fixed by the whole list: leaving Leader out hides box 1
    // and Spy stays in box 2.
    EXPECT_FALSE(shown("sl_person_add_professions_chbox_1"));
    EXPECT_TRUE(shown("sl_person_add_professions_chbox_2"));
    // The name is built from the table's Icon of the profession, "spy", with the ending for the
    // large picture.
    EXPECT_EQ(box("sl_person_add_professions_chbox_2")->getOnMaterial(), "sl_person_skills_spy_LARGE");
    click(el("sl_person_add_professions_chbox_2"));
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(el("sl_person_add_professions_listbox"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemCount(), 3);
    click(el("sl_middle_panel_person_add_professions_btn"));
    EXPECT_TRUE(envoy.getAbilities().hasProfession("Spy"));
    EXPECT_FALSE(chooser.isShown());
    // The new profession takes the first empty row, the one whose button was used.
    EXPECT_EQ(caption(SLPersonGUI_Skills::rowName(1) + "/label"), GetString("IDS_Profession_Spy"));
}

TEST_F(PersonWindow, TheArmyTabsSkillBoxChoosesTheSkillUnlessShownForViewingOnly)
{
    SLPerson& marshal = people->hire("Marshal");
    people->armyOf(marshal).createSquad("alv_rifles_1");
    marshal.getAbilities().addSkill("General", "Entrench");
    open(marshal);
    click(el("sl_middle_panel_person_army_chbox"));
    ASSERT_TRUE(shown("sl_middle_panel_person_army_chbox_0"));
    // Changes only the mode; the army tab stays current, so the very same box is clicked once in
    // each mode.
    window->show(true);
    click(el("sl_middle_panel_person_army_chbox_0"));
    // The first click must leave the skill unselected, or the second one could not prove that
    // acting mode selects it.
    EXPECT_FALSE(marshal.getAbilities().getSkill("Entrench")->selected);
    window->show(false);
    click(el("sl_middle_panel_person_army_chbox_0"));
    EXPECT_TRUE(marshal.getAbilities().getSkill("Entrench")->selected);
}

// ---- the plate over the token ----

namespace {

/// The plate of one person with the cursor and the selection the test sets.
class PersonPlate : public PersonWindow {
protected:
    // Replaces what the pages ask about the map's cursor. Being a member of the fixture, it is
    // installed before SetUp runs and removed only after TearDown.
    struct Cursor : SLNullPersonPagesFace {
        Cursor() { install(this); }
        ~Cursor() override { install(nullptr); }
        int getPersonUnderCursor() const override { return SLNullPersonPagesFace::getPersonUnderCursor(), over; }
        // The person's id under the cursor, or -1 for nobody.
        int over = -1;
    };
    // Lists the pictures of the visible icons in order. The walk ends at the first missing icon,
    // and hidden ones are skipped, since a bar keeps icons it no longer needs and only hides them.
    std::vector<std::string> statusPictures(SLPersonInfo& plate) const
    {
        std::vector<std::string> out;
        for (int i = 0; plate.getStatusIcons()->icon(i); ++i)
            if (plate.getStatusIcons()->icon(i)->isVisible()) out.push_back(plate.getStatusIcons()->icon(i)->getMaterialName());
        return out;
    }
    Cursor cursor;
};

}  // namespace

TEST_F(PersonPlate, ThePlateShowsWhileItsPersonIsSelectedOrUnderTheCursor)
{
    SLPerson& marshal = people->hire("Marshal");
    // Created on the stack and never set as the marshal's own panel, so there is nothing to detach
    // at the end.
    SLPersonInfo plate(&marshal);
    plate.update();
    EXPECT_FALSE(plate.isShown());
    // The selection is polled: changing it does nothing to the plate until the next update().
    hud->selectedPerson = marshal.getId();
    plate.update();
    ASSERT_TRUE(plate.isShown());
    // No army, not at sea, no special mode: no status icon at all.
    EXPECT_TRUE(statusPictures(plate).empty());
    // The row is as wide as its visible icons, so with none it shrinks to nothing.
    EXPECT_FLOAT_EQ(plate.getStatusIcons()->getElement()->getWidth(), 0.0f);
    hud->selectedPerson = -1;
    cursor.over = marshal.getId();
    plate.update();
    EXPECT_TRUE(plate.isShown());
    cursor.over = -1;
    plate.update();
    EXPECT_FALSE(plate.isShown());
}

TEST_F(PersonPlate, TheStatusIconsArePackedFromTheFirstInTheirOrder)
{
    SLPerson& marshal = people->hire("Marshal");
    // Being the player's main person is what puts the capital's picture on the plate.
    people->players->getPlayer(0)->setMainPerson(marshal.getId());
    hud->selectedPerson = marshal.getId();
    SLPersonInfo plate(&marshal);
    plate.update();
    EXPECT_EQ(statusPictures(plate), std::vector<std::string>{"sl_city_info_icons_CAPITAL_18x18"});
    // The fort flag is set before the guard flag on purpose: the icons follow their own fixed
    // order, with guard before fort, and not the order of the flags.
    marshal.setFlag(SLPerson::FlagFortBuilding, true);
    marshal.setFlag(SLPerson::FlagGuard, true);
    plate.update();
    EXPECT_EQ(statusPictures(plate), (std::vector<std::string>{"sl_city_info_icons_CAPITAL_18x18", "sl_city_info_icons_GuardMode_18x18",
                                                                "sl_city_info_icons_FortMode_18x18"}));
    // Three icons of 18 pixels each.
    EXPECT_FLOAT_EQ(plate.getStatusIcons()->getElement()->getWidth(), 54.0f);
    people->players->getPlayer(0)->setMainPerson(-1);
    plate.update();
    // With the first icon gone the others close the gap, so guard moves to the front.
    EXPECT_EQ(statusPictures(plate).front(), "sl_city_info_icons_GuardMode_18x18");
    EXPECT_EQ(statusPictures(plate).size(), 2u);
}

TEST_F(PersonPlate, AnotherPlayersGuardIsShownOnlyWhileTheLocalAIPlays)
{
    // hire() would make Envoy the local player's person, so the link to player 1 is made by hand.
    SLPerson& envoy = *people->persons->getPersonByName("Envoy");
    people->players->getPlayer(1)->persons().push_back(envoy.getId());
    envoy.setPlayer(people->players->getPlayer(1));
    envoy.setFlag(SLPerson::FlagGuard, true);
    // The flag is static and would leak into later tests, so its value is kept and put back at the
    // end.
    const bool reveal = SLPerson::s_revealAll;
    SLPerson::s_revealAll = true;
    hud->selectedPerson = envoy.getId();
    SLPersonInfo plate(&envoy);
    plate.update();
    ASSERT_TRUE(plate.isShown());
    // The plate itself shows, but the guard mode of a foreign person stays hidden from the player.
    EXPECT_TRUE(statusPictures(plate).empty());
    people->players->setMyPlayerAIEnabled(true);
    plate.update();
    EXPECT_EQ(statusPictures(plate), std::vector<std::string>{"sl_city_info_icons_GuardMode_18x18"});
    SLPerson::s_revealAll = reveal;
}

TEST_F(PersonPlate, SkillTimersAndImmunityFillTheSecondRowAndTheIconsHintNamesTheSkill)
{
    // Nobody passes the hint to the plate, yet the icons take it as their tooltip listener. It has
    // to exist before the plate makes its icons.
    SLSkillInfluenceIconHint hint;
    SLPerson& marshal = people->hire("Marshal");
    hud->selectedPerson = marshal.getId();
    auto* plate = new SLPersonInfo(&marshal);
    // This plate is the person's own panel, so it is detached with setInfoPanel(nullptr) before it
    // is deleted.
    marshal.setInfoPanel(plate);
    marshal.getDailyProcesses().addProcess(new SLPersonTimerCmd("NotASkill", 1, 5, "", LuaPlus::LuaObject()));
    // The third argument is the number of days left, and the second ends up in the record's
    // influence: "Rally" with 1 gives "Rally.1".
    marshal.getDailyProcesses().addProcess(new SLPersonTimerCmd("Rally", 1, 4, "", LuaPlus::LuaObject()));
    marshal.setFlag(SLPerson::FlagImmunity, true);
    plate->update();
    SLSkillIconsBar& skills = *plate->getSkillIcons();
    ASSERT_NE(skills.icon(1), nullptr);
    EXPECT_TRUE(skills.icon(0)->isVisible());
    EXPECT_EQ(skills.icon(0)->getMaterialName(), "sl_person_skills_icons_Rally");
    EXPECT_EQ(skills.getIconName(0), "Rally");
    ASSERT_NE(skills.getRecord(0), nullptr);
    EXPECT_EQ(skills.getRecord(0)->influences, std::vector<std::string>{"Rally.1"});
    // Immunity is a flag of the person and no timer; its icon follows those of the timers.
    EXPECT_EQ(skills.icon(1)->getMaterialName(), "sl_person_skills_icons_DiplomaticImmunity");
    EXPECT_EQ(skills.icon(2), nullptr);  // the timer that names no skill adds nothing
    // Two icons of 18 pixels; the unknown timer leaves no gap.
    EXPECT_FLOAT_EQ(skills.getElement()->getWidth(), 36.0f);

    EXPECT_EQ(skills.icon(0)->getToolTipListener(), &hint);
    EXPECT_EQ(hint.getToolTipElement(skills.icon(0)), el("sl_hyper_text_hint_panel"));
    EXPECT_FLOAT_EQ(el("sl_hyper_text_hint_panel")->getWidth(), 302.0f);
    // An element that is not a skill icon gets no hint.
    EXPECT_EQ(hint.getToolTipElement(el("sl_middle_panel_person")), nullptr);
    marshal.setInfoPanel(nullptr);
    delete plate;
}

namespace {

/// The words of the shared hint's view in order, "|" for each line break.
std::wstring plateHintText(gui_elements::GuiElement* panel)
{
    // There is one view for all hints, and asking for an icon's tooltip element refills it. The
    // text read here therefore belongs to the icon asked last. The panel argument serves only to
    // tell whether a hint was given at all.
    std::wstring all;
    const auto* view = gui_elements::findGameElement<gui_elements::HyperTextGuiElement>("sl_hyper_text_hint_ht");
    if (!panel || !view) return L"<no hint>";
    for (const gui_elements::ht_elem::HTBaseWidget* w : view->getWidgets()) {
        if (const auto* t = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w)) all += t->text;
        // Line breaks are widgets of their own, so they are written out as marks between the
        // words.
        if (dynamic_cast<const gui_elements::ht_elem::HTCarretReturnWidget*>(w)) all += L"|";
    }
    return all;
}

}  // namespace

TEST_F(PersonPlate, TheSkillsActingOnThePersonComeFirstAndTheirHintTellsWhoAppliedThem)
{
    testsupport::GameTexts texts(true);
    ASSERT_TRUE(texts.loaded);
    SLSkillInfluenceIconHint hint;
    SLPerson& marshal = people->hire("Marshal");
    // Selected so that the plate counts as shown when it is updated.
    hud->selectedPerson = marshal.getId();
    auto* plate = new SLPersonInfo(&marshal);
    marshal.setInfoPanel(plate);
    marshal.addSkillInfluence("Rally", 0, -1, true);  // by his own player
    marshal.addSkillInfluence("Watch", 1, -1, true);  // by Borovia
    // Added after the two influences and drawn after them too, as timers follow the skills acting
    // on the person.
    marshal.getDailyProcesses().addProcess(new SLPersonTimerCmd("Entrench", 1, 4, "", LuaPlus::LuaObject()));
    plate->update();
    SLSkillIconsBar& skills = *plate->getSkillIcons();
    ASSERT_NE(skills.icon(2), nullptr);
    EXPECT_EQ(skills.icon(0)->getMaterialName(), "sl_person_skills_icons_Rally");
    EXPECT_EQ(skills.icon(1)->getMaterialName(), "sl_person_skills_icons_Watch");
    EXPECT_EQ(skills.icon(2)->getMaterialName(), "sl_person_skills_icons_Entrench");
    EXPECT_EQ(skills.getIconName(1), "Watch");
    ASSERT_NE(skills.getRecord(1), nullptr);
    EXPECT_EQ(skills.getRecord(0)->skillKey, "Rally");
    // The record's number is the player who applied the skill: 0 for Alvenia, 1 for Borovia. The
    // choice between the own and the foreign hint rests on it.
    EXPECT_EQ(skills.getRecord(0)->number, 0);
    EXPECT_EQ(skills.getRecord(1)->number, 1);
    EXPECT_EQ(skills.icon(1)->getToolTipListener(), &hint);
    // Three icons of 18 pixels each.
    EXPECT_FLOAT_EQ(skills.getElement()->getWidth(), 54.0f);

    // Without a hint record of its own an icon tells the skill's description.
    const std::wstring plain = plateHintText(hint.getToolTipElement(skills.icon(0)));
    EXPECT_EQ(plain.find(L"Rally: the people of a city take heart"), 0u) << plain;

    // The variants: "A" for the person's own player's skill, "TH" for another's on the local player's person;
    // a timer's record gets the days left.
    texts.args->addRecord("IDS_HINT_SkillInfluenceIconPA_Rally", L"Our own rally.", L"def%color=[1 1 1 1]");
    // Records added now take effect without another update() of the plate, because the text is
    // looked up each time a hint is asked for.
    texts.args->addRecord("IDS_HINT_SkillInfluenceIconPTH_Watch", L"Watched from abroad.", L"def%color=[1 1 1 1]");
    texts.args->addRecord("IDS_HINT_SkillInfluenceIconP_Entrench", L"Dug in for {Duration} days.", L"def%color=[1 1 1 1]");
    const std::wstring own = plateHintText(hint.getToolTipElement(skills.icon(0)));
    EXPECT_EQ(own.find(L"Our own rally."), 0u) << own;
    const std::wstring foreign = plateHintText(hint.getToolTipElement(skills.icon(1)));
    EXPECT_EQ(foreign.find(L"Watched from abroad."), 0u) << foreign;
    // {Duration} is filled with the 4 days the timer was given.
    const std::wstring timed = plateHintText(hint.getToolTipElement(skills.icon(2)));
    EXPECT_EQ(timed.find(L"Dug in for 4 days."), 0u) << timed;

    // Once the skill stops acting its icon goes and the timer's moves up.
    marshal.addSkillInfluence("Rally", 0, -1, false);
    // Passing false removed the influence; the row changes only with this update.
    plate->update();
    EXPECT_EQ(skills.icon(0)->getMaterialName(), "sl_person_skills_icons_Watch");
    EXPECT_EQ(skills.icon(1)->getMaterialName(), "sl_person_skills_icons_Entrench");
    // The third icon is no longer needed but still exists, so the check is for visibility and not
    // for null.
    EXPECT_FALSE(skills.icon(2)->isVisible());
    marshal.setInfoPanel(nullptr);
    delete plate;
}

TEST_F(PersonPlate, ATimersHintParametersFillTheWordsItsScriptGaveTheHint)
{
    ScriptMgr::ScriptManager lua;  // the timers' parameters are its tables
    testsupport::GameTexts texts(true);
    ASSERT_TRUE(texts.loaded);
    SLSkillInfluenceIconHint hint;
    SLPerson& marshal = people->hire("Marshal");
    hud->selectedPerson = marshal.getId();
    auto* plate = new SLPersonInfo(&marshal);
    marshal.setInfoPanel(plate);
    // {Duration} comes from the timer itself, while {Town} and {Who} have to come from the
    // parameters its script supplied.
    texts.args->addRecord("IDS_HINT_SkillInfluenceIconP_Entrench", L"Dug in for {Duration} days at {Town} by {Who}.", L"def%color=[1 1 1 1]");
    // A parameter list is a row of names and values split by commas: "Town, Ulmgrad, Who, Red"
    // sets Town to Ulmgrad and Who to Red. The three cases use the plain list, the wide list, and
    // both together, where each supplies one of the words.
    struct Case {
        const char* plain;
        const char* wide;  ///< UTF-8, as a script holds wide words
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"Town, Ulmgrad, Who, Red", nullptr, L"Dug in for 4 days at Ulmgrad by Red."},
        {nullptr, "Town, \xC3\x9Clmgrad, Who, Wei\xC3\x9F", L"Dug in for 4 days at \u00DClmgrad by Wei\u00DF."},
        {"Town, Ulmgrad", "Who, Wei\xC3\x9F", L"Dug in for 4 days at Ulmgrad by Wei\u00DF."},
    };
    SLPersonTimerCmd* timer = nullptr;
    for (const Case& c : cases) {
        LuaPlus::LuaObject params = lua.createTableObject();
        // A null leaves the field out of the table entirely, so the case also covers a script that
        // gave only one of the lists.
        if (c.plain) params.setString("hint_params", c.plain);
        if (c.wide) params.setString("hint_params_w", c.wide);
        // The timer of the last round is removed first; otherwise its icon would still hold place
        // 0 and its hint would be read again.
        if (timer) ASSERT_TRUE(marshal.getDailyProcesses().getBlock()->removeProcess(timer));
        timer = new SLPersonTimerCmd("Entrench", 1, 4, "", params);
        marshal.getDailyProcesses().addProcess(timer);
        plate->update();
        SLSkillIconsBar& skills = *plate->getSkillIcons();
        ASSERT_NE(skills.icon(0), nullptr);
        ASSERT_EQ(skills.icon(0)->getMaterialName(), "sl_person_skills_icons_Entrench");
        const std::wstring shown = plateHintText(hint.getToolTipElement(skills.icon(0)));
        // Only the beginning is compared, so the view may hold more after the sentence.
        EXPECT_EQ(shown.find(c.shown), 0u) << shown;
    }
    marshal.setInfoPanel(nullptr);
    delete plate;
}

// ---- the captives ----

namespace {

/// Under Communism: Socialism Conformists, Anarchism and Democracy Opportunists, Fascism Dissidents.
PoliticalRelations CaptiveRelations()
{
    // Only Communism has an entry, because it is Alvenia's system and Alvenia is the captor in
    // each of the tests that use these relations.
    PoliticalRelations relations;
    TiXmlDocument document;
    core::parseXml(document,
                   "<All><PoliticalRelations><PoliticalSystem><PoliticalSystem value=\"Communism\"/><Conformists value=\"Socialism\"/>"
                   "<Opportunists value=\"Anarchism;Democracy\"/><Dissidents value=\"Fascism;Monarchism;Oligarchism\"/></PoliticalSystem>"
                   "</PoliticalRelations></All>",
                   nullptr);
    relations.load(document.FirstChildElement("All"), "test.xml");
    return relations;
}

// Adds the politics and the prisoners' dialog to the person fixture. A test captures persons,
// seeds the random source if a hire offer matters, opens the dialog and confirms it; the outcome
// is read from the persons and from Alvenia's list of captives.
class Captives : public PersonWindow {
protected:
    void SetUp() override
    {
        PersonWindow::SetUp();
        // The manager takes the city world by reference, so that member has to outlive it. The
        // world holds no cities, which is why the watch option is not offered.
        politics = std::make_unique<SLPoliticsManager>(cityWorld, nullptr, CaptiveRelations());
        dialog = std::make_unique<SLCaptivePersonsGUI>();
    }
    void TearDown() override
    {
        // Undone in reverse: the dialog, then the politics, then the persons both of them work on.
        dialog.reset();
        politics.reset();
        PersonWindow::TearDown();
    }
    /// The person serves Borovia and is Alvenia's prisoner.
    SLPerson& capture(const char* key)
    {
        // The id ends up in two lists, Borovia's persons and Alvenia's captives, while the
        // person's player stays Borovia until hired. The order of the calls is the order of the
        // captives in the dialog.
        SLPerson& p = *people->persons->getPersonByName(key);
        people->players->getPlayer(1)->persons().push_back(p.getId());
        p.setPlayer(people->players->getPlayer(1));
        people->players->getPlayer(0)->captives().push_back(p.getId());
        return p;
    }
    /// A seed whose first roll is below (or, for `below` false, not below) the limit.
    void seedFirstRoll(float limit, bool below)
    {
        // Trying seeds avoids depending on the numbers of one seed. Call it right before open(),
        // as a draw in between would use up the roll it arranged.
        for (uint32_t k = 1; k < 1000; ++k) {
            // The product wraps around at 32 bits, which is well defined for unsigned numbers.
            const uint32_t seed = k * 2654435761u;  // spread over the whole state, not just its low values
            StrategicRandom probe(seed);
            if ((probe.nextUnit() < limit) == below) {
                // A fresh generator is stored and not the probe, whose first roll has already been
                // drawn.
                people->random = StrategicRandom(seed);
                return;
            }
        }
        // Ends only this helper; the test that called it is marked as failed but runs on.
        FAIL() << "no seed";
    }
    SLPlayer& alvenia() const { return *people->players->getPlayer(0); }

    SLLiveCityWorld cityWorld;
    std::unique_ptr<SLPoliticsManager> politics;
    std::unique_ptr<SLCaptivePersonsGUI> dialog;
};

}  // namespace

TEST_F(Captives, OneCaptiveFillsOnePanelAndConfirmingWithoutAClickExecutesIt)
{
    SLPerson& black = capture("Black");
    dialog->open(&alvenia());
    ASSERT_TRUE(shown("sl_fate_of_pow_main_panel"));
    auto* bar = dynamic_cast<gui_elements::ScrollBarGuiElement*>(el("sl_fate_of_pow_scroll_bar"));
    // The scroll bar follows the number of captives: one captive makes one page with a single
    // step.
    EXPECT_EQ(bar->getPageSize(), 1u);
    EXPECT_EQ(bar->getStepCount(), 1u);
    EXPECT_TRUE(shown(SLCaptivePersonsGUI::panelName(0)));
    EXPECT_FALSE(shown(SLCaptivePersonsGUI::panelName(1)));
    // Execution is the choice preset for each captive, so confirming without a click carries it
    // out.
    EXPECT_TRUE(box(SLCaptivePersonsGUI::panelName(0) + "/execution_chbox")->getState());
    // A dissident of Alvenia's system is never offered hiring; Borovia owns no city, so no watch either.
    EXPECT_FALSE(shown(SLCaptivePersonsGUI::panelName(0) + "/hire_chbox"));
    EXPECT_FALSE(shown(SLCaptivePersonsGUI::panelName(0) + "/watch_chbox"));
    EXPECT_EQ(el(SLCaptivePersonsGUI::panelName(0) + "/profession_info_0/icon")->getMaterialName(), "sl_person_skills_spy");
    // Black has one profession, so the second place shows the empty picture.
    EXPECT_EQ(el(SLCaptivePersonsGUI::panelName(0) + "/profession_info_1/icon")->getMaterialName(), "sl_fate_of_pow_icon_EMPTY_SMALL");
    click(el("sl_fate_of_pow_btn"));
    EXPECT_FALSE(shown("sl_fate_of_pow_main_panel"));
    EXPECT_TRUE(alvenia().getCaptives().empty());
    EXPECT_TRUE(black.isDead());
}

TEST_F(Captives, AChoiceIsARadioButtonThatSurvivesScrolling)
{
    SLPerson& red = capture("Red");
    capture("Pink");
    capture("Black");
    dialog->open(&alvenia());
    const std::string p0 = SLCaptivePersonsGUI::panelName(0);
    click(el(p0 + "/pardon_chbox"));
    EXPECT_FALSE(box(p0 + "/execution_chbox")->getState());
    EXPECT_TRUE(box(p0 + "/pardon_chbox")->getState());
    // The chosen box is locked, as with the window's tabs, so it can be left only by choosing
    // another one.
    EXPECT_FALSE(box(p0 + "/pardon_chbox")->isToggleEnabled());
    // The choice is kept by the person's id and not by the panel. That is why it survives when the
    // panel is reused for another captive.
    EXPECT_EQ(dialog->getChoice(red.getId()), "pardon_chbox");
    ScrollEvent away;
    away.scrollPosition = 1;
    // Calls the listener directly, as the scroll bar would. Position 1 puts the second captive,
    // Pink, into panel 0.
    dialog->getScrollListener().scrollChanged(away);
    EXPECT_EQ(dialog->getFirstShown(), 1);
    EXPECT_TRUE(box(p0 + "/execution_chbox")->getState());  // Pink, unchosen
    ScrollEvent back;
    back.scrollPosition = 0;
    dialog->getScrollListener().scrollChanged(back);
    EXPECT_TRUE(box(p0 + "/pardon_chbox")->getState());
    // Confirming settles all captives, including those scrolled out of view, so the list is empty
    // afterwards.
    click(el("sl_fate_of_pow_btn"));
    EXPECT_FALSE(red.isDead());
    EXPECT_TRUE(alvenia().getCaptives().empty());
}

TEST_F(Captives, ACaptiveOfThePlayersOwnSystemIsOfferedHiringByItsRollAndIsHired)
{
    // Red: Communism, total level 1 of 10, so U = 10 and the chance 0.6.
    SLPerson& red = capture("Red");
    // The roll is forced below the chance. Red is the only captive, so the first draw is Red's.
    seedFirstRoll(0.6f, true);
    dialog->open(&alvenia());
    const std::string p0 = SLCaptivePersonsGUI::panelName(0);
    ASSERT_TRUE(shown(p0 + "/hire_chbox"));
    click(el(p0 + "/hire_chbox"));
    click(el("sl_fate_of_pow_btn"));
    // Hiring moves the person from Borovia to the captor.
    EXPECT_EQ(red.getPlayer(), &alvenia());
    EXPECT_TRUE(alvenia().getCaptives().empty());
}

TEST_F(Captives, ARollAtOrAboveTheChanceOffersNoHiring)
{
    capture("Red");
    // The other side of the same limit: a roll of 0.6 or more gives no offer.
    seedFirstRoll(0.6f, false);
    dialog->open(&alvenia());
    EXPECT_FALSE(shown(SLCaptivePersonsGUI::panelName(0) + "/hire_chbox"));
}

TEST_F(Captives, TheLastFreePlaceKeepsItsHireOfferThroughTheSecondFill)
{
    // With room for ten and nine places taken, exactly one offer is possible. The first fill uses
    // it up, and the second must not count that offer against the very captive who holds it.
    CVarOverride maxHired{"ai_slMaxHiredPersons", "10"};
    // The ids 100 to 108 belong to nobody in the table; they only take up places.
    for (int i = 0; i < 9; ++i) alvenia().persons().push_back(100 + i);
    SLPerson& red = capture("Red");
    seedFirstRoll(0.6f, true);
    dialog->open(&alvenia());  // fills the panel twice
    EXPECT_TRUE(shown(SLCaptivePersonsGUI::panelName(0) + "/hire_chbox"));
    EXPECT_TRUE(dialog->isOffered(red.getId()));
    // The made-up ids are taken out before the world is torn down.
    alvenia().persons().resize(0);
}

TEST_F(Captives, ACaptiveFirstShownAfterScrollingDrawsItsOwnRoll)
{
    // Marshal and Black come first so that they fill the two panels at opening and Pink is reached
    // only by scrolling.
    capture("Marshal");
    capture("Black");
    SLPerson& pink = capture("Pink");  // Socialism: a conformist, chance 0.04 × 10 at total level 1
    // Its roll is the third draw: at or above 0.4 it is not offered (a roll of 0 would be).
    for (uint32_t k = 1;; ++k) {
        const uint32_t seed = k * 2654435761u;
        StrategicRandom probe(seed);
        // These two draws stand for Marshal and Black, who each use up a roll when the dialog
        // opens, although as dissidents they get no offer.
        probe.nextUnit();
        probe.nextUnit();
        if (probe.nextUnit() >= 0.4f) {
            people->random = StrategicRandom(seed);
            break;
        }
    }
    dialog->open(&alvenia());
    ScrollEvent down;
    down.scrollPosition = 1;
    dialog->getScrollListener().scrollChanged(down);
    // Scrolled by one, panel 1 holds the third captive. Had Pink been judged without a roll of its
    // own, as if it were 0, the box would show here.
    EXPECT_FALSE(shown(SLCaptivePersonsGUI::panelName(1) + "/hire_chbox"));
    EXPECT_FALSE(dialog->isOffered(pink.getId()));
}

TEST_F(Captives, TheDialogDoesNotOpenInTheTutorial)
{
    // Only the tutorial answer matters here; the rest stays as the null face gives it. It must be
    // installed before open() asks.
    struct Tutorial : SLNullPersonPagesFace {
        Tutorial() { install(this); }
        ~Tutorial() override { install(nullptr); }
        bool isTutorialMode() const override { return true; }
    } tutorial;
    // With a captive waiting, an empty list cannot be the reason why the dialog stays closed.
    capture("Red");
    dialog->open(&alvenia());
    EXPECT_FALSE(shown("sl_fate_of_pow_main_panel"));
}

// ---- the skill hint ----

TEST_F(PersonWindow, TheSkillHintDescribesTheSkillWithItsReloadInWeeks)
{
    testsupport::GameTexts texts(true);
    ASSERT_TRUE(texts.loaded);
    SLPersonGUI::showSkillHint("Entrench");  // "Time" 10 days
    auto* view = dynamic_cast<gui_elements::HyperTextGuiElement*>(el("sl_hyper_text_hint_ht"));
    ASSERT_NE(view, nullptr);
    // Laid out, the view's words are named after their texts: the reload slot's is "1.4" (10 ÷ 7 with one decimal).
    auto* reload = dynamic_cast<gui_elements::ht_elem::HTTextWidget*>(view->findWidget("1.4"));
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->text, L"1.4");
    EXPECT_FLOAT_EQ(view->getWidth(), 300.0f);
    // The panel is 2 larger than its view in both directions, and its height follows the laid out
    // text.
    EXPECT_FLOAT_EQ(el("sl_hyper_text_hint_panel")->getWidth(), 302.0f);
    EXPECT_GT(view->getHeight(), 0.0f);
    EXPECT_FLOAT_EQ(el("sl_hyper_text_hint_panel")->getHeight(), view->getHeight() + 2.0f);

    // A skill the table does not know leaves the view empty.
    SLPersonGUI::showSkillHint("NoSuchSkill");
    // The view is shared and still held the Entrench hint, so this also proves that the old words
    // are cleared.
    EXPECT_EQ(view->findWidget("1.4"), nullptr);
    EXPECT_FLOAT_EQ(el("sl_hyper_text_hint_panel")->getHeight(), view->getHeight() + 2.0f);
}

TEST_F(PersonWindow, HoveringASkillBoxShowsThatSkillsHint)
{
    testsupport::GameTexts texts(true);
    SLPerson& marshal = people->hire("Marshal");
    marshal.getAbilities().addSkill("General", "Entrench");
    open(marshal);
    CCheckBoxGuiElement* first = window->getSkillsPage().getBoxes()[0];
    // All the page's tips go through the window's one listener, which tells the boxes apart by the
    // element it is asked about.
    ASSERT_EQ(first->getToolTipListener(), &window->getToolTipListener());
    EXPECT_EQ(first->getToolTipListener()->getToolTipElement(first), el("sl_hyper_text_hint_panel"));
    EXPECT_EQ(first->getToolTipListener()->getToolTipElement(window->getSkillsPage().getBoxes()[1]), nullptr);  // no second skill
}

// ---- in the HUD ----

namespace {

// For tests that build the whole SLStrategicHud. The HUD makes its own person window and
// prisoners' dialog, reached through getInstance(), so this fixture makes neither. The tests keep
// the HUD as a local, which is gone before TearDown drops the persons it shows.
class PersonInHud : public slhud::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_person.overlay"), "sl_person.overlay");
        people = std::make_unique<PersonGuiWorld>();
    }
    void TearDown() override
    {
        people.reset();
        HudFixture::TearDown();
    }
    std::unique_ptr<PersonGuiWorld> people;
};

}  // namespace

TEST_F(PersonInHud, TheMiddlePanelsPersonPageIsThePersonWindowOfTheSelectedPerson)
{
    // Declared before the HUD, which gets its address, so it is destroyed after it.
    SLFishInfoPanelManager plates;
    SLStrategicHud frame(&plates);
    ASSERT_NE(SLPersonGUI::getInstance(), nullptr);
    ASSERT_NE(SLCaptivePersonsGUI::getInstance(), nullptr);
    SLPerson& marshal = people->hire("Marshal");
    // Hired after the HUD: the person gets its plate from the HUD's maker.
    EXPECT_NE(dynamic_cast<SLPersonInfo*>(marshal.getInfoPanel()), nullptr);
    // The page takes its person from the HUD's selection, so this is set before the page is shown.
    hud->selectedPerson = marshal.getId();
    frame.getMiddlePanel().showPage(SLMiddlePanel::KindPerson, false);
    EXPECT_TRUE(shown("sl_middle_panel_person"));
    EXPECT_EQ(el("sl_middle_panel_person_name")->getCaption(), marshal.getName());
    EXPECT_TRUE(shown("sl_middle_panel_person_skills"));
    // The plate is known both to the manager, which ends with this test, and to the marshal, who
    // lives until TearDown. Both links are cut here.
    plates.removeInfo(marshal.getInfoPanel());
    marshal.setInfoPanel(nullptr);
}

TEST_F(PersonInHud, PersonsHiredBeforeTheHudGetTheirPlatesWhenItIsBuilt)
{
    SLFishInfoPanelManager plates;
    SLPerson& marshal = people->hire("Marshal");  // as a new campaign starts its persons, before its interface
    // No HUD exists yet, so hiring alone gives no plate.
    EXPECT_EQ(marshal.getInfoPanel(), nullptr);
    {
        // The HUD ends with this block, but the plate lives on in the manager outside it. The
        // second HUD below therefore meets a person who already has one.
        SLStrategicHud frame(&plates);
        EXPECT_NE(dynamic_cast<SLPersonInfo*>(marshal.getInfoPanel()), nullptr);
        EXPECT_EQ(people->persons->getPersonByName("Envoy")->getInfoPanel(), nullptr) << "nobody's person has no plate";
        ASSERT_EQ(plates.getPanels(SLFishInfoPanel::KindPerson).size(), 1u);
    }
    // A second interface over the same campaign makes no second plate.
    SLStrategicHud again(&plates);
    // A count of 2 would mean that the new HUD made plates without looking for existing ones.
    EXPECT_EQ(plates.getPanels(SLFishInfoPanel::KindPerson).size(), 1u);
    plates.removeInfo(marshal.getInfoPanel());
    marshal.setInfoPanel(nullptr);
}

TEST_F(PersonInHud, ThePlateAndTheArmyPageTakeTheCursorAndTheSquadsInReachFromTheHud)
{
    SLFishInfoPanelManager plates;
    SLStrategicHud frame(&plates);
    SLPerson& marshal = people->hire("Marshal");
    auto* plate = dynamic_cast<SLPersonInfo*>(marshal.getInfoPanel());
    ASSERT_NE(plate, nullptr);
    plate->update();
    EXPECT_FALSE(plate->isShown());
    // With a HUD the cursor is asked through the HUD's face, unlike in PersonPlate, where a face
    // of the test's own answers.
    hud->personUnderCursor = marshal.getId();
    plate->update();
    EXPECT_TRUE(plate->isShown()) << "the person under the map's cursor shows its plate";

    // Beside the marshal's rifles and plane stand another army's plane and two rifle squads.
    SLArmy& own = people->armyOf(marshal);
    own.createSquad("alv_rifles_1");
    own.createSquad("alv_planes_1");
    SLArmy& other = people->armyOf(people->hire("Envoy"));
    for (const char* t : {"alv_planes_1", "alv_rifles_1", "alv_rifles_1"}) other.createSquad(t);
    // The squads the recording HUD will report as being in the marshal's reach.
    hud->personReach = other.getSquads().getGroup(0);
    hud->selectedPerson = marshal.getId();
    frame.getMiddlePanel().showPage(SLMiddlePanel::KindPerson, false);
    click(el("sl_middle_panel_person_army_chbox"));
    EXPECT_TRUE(hud->record.has("collectSquadsInReachOfPerson " + std::to_string(marshal.getId())));
    // Planes in reach are added to the own ones, 1 + 1 = 2. Rifle squads in reach are not: they
    // count as 2 reinforcements, and the soldiers stay at the marshal's own 1.
    EXPECT_EQ(el("sl_middle_panel_person_army_info/num_airplanes")->getCaption(), L"2");
    EXPECT_EQ(el("sl_middle_panel_person_army_info/num_reinforcement")->getCaption(), L"2");
    EXPECT_EQ(el("sl_middle_panel_person_army_info/num_soldiers")->getCaption(), L"1");
    // Building a fortification where no city's zone is: the bar is left as it was, hidden.
    marshal.setFlag(SLPerson::FlagFortBuilding, true);
    frame.update();
    EXPECT_FALSE(shown("sl_middle_panel_person_army_pbar"));
    // Envoy was hired under this HUD as well and so has a plate to be removed too.
    for (SLPerson* p : {&marshal, people->persons->getPersonByName("Envoy")}) {
        plates.removeInfo(p->getInfoPanel());
        p->setInfoPanel(nullptr);
    }
}

// ---- on the device ----

namespace {

// The stored pictures and the sampled pixel positions below hold for this size only.
constexpr uint32_t kShotWidth = 800, kShotHeight = 600;

/// The game's interface data on the real device with the persons' world and a recording HUD face.
class PersonPicture : public guitest::InterfaceOnDevice {
protected:
    PersonPicture() : InterfaceOnDevice(kShotWidth, kShotHeight, true) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        // Without a device, or after a failed start, nothing is built. TearDown still works then,
        // since resetting empty pointers does nothing.
        if (!hasDevice() || HasFatalFailure()) return;
        people = std::make_unique<PersonGuiWorld>();
        hudFace = std::make_unique<slhud::RecordingHud>();
    }
    void TearDown() override
    {
        // The HUD goes before the recording face and the persons it reads from.
        frame.reset();
        hudFace.reset();
        people.reset();
        InterfaceOnDevice::TearDown();
    }
    static gui_elements::GuiElement* el(const std::string& name) { return gui_elements::GuiManager::instance()->getElement(name); }
    /// A left click on the element, as the dispatcher sends it (press, release, click).
    static void click(gui_elements::GuiElement* e)
    {
        ASSERT_NE(e, nullptr);
        // The events go straight to the element, not through the picking by position, so an
        // element covered by another would receive them too.
        for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED, GE_MOUSE_CLICKED}) {
            gui_elements::MouseEvent m(id, 0);
            m.parameter = 1;
            e->processEvent(m);
        }
    }

    std::unique_ptr<PersonGuiWorld> people;
    std::unique_ptr<slhud::RecordingHud> hudFace;
    std::unique_ptr<SLStrategicHud> frame;
};

}  // namespace

TEST_F(PersonPicture, TheSkillsTabMatchesItsStoredPicture)
{
    SLPerson& marshal = people->hire("Marshal");
    SLPersonAbilities& abilities = marshal.getAbilities();
    abilities.addSkill("General", "Entrench");
    abilities.addSkill("General", "ForcedMarch");
    abilities.initSkillReloading("Entrench", 3);
    // Puts one profession in its switched-off look, so that the picture covers both looks.
    abilities.setProfessionExpEnabled("Leader", false);
    hudFace->selectedPerson = marshal.getId();
    // Built after the marshal's skills are ready; the update() before drawing then fills the page
    // from them.
    frame = std::make_unique<SLStrategicHud>();
    SLMiddlePanel& middle = frame->getMiddlePanel();
    middle.showPage(SLMiddlePanel::KindPerson, false);
    ASSERT_EQ(SLPersonGUI::getInstance()->getCurrentPage(), SLPersonGUI::PageSkills);
    frame->update();

    std::vector<uint8_t> got;
    drawFrame(got, "person_skills.png");
    ASSERT_FALSE(HasFatalFailure());
    // The picture has four bytes per pixel, blue first, with no padding between the rows. The
    // result is 0xRRGGBB, so red is found by shifting right by 16.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kShotWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // The middle panel at the bottom centre; the page's first profession box (General: gilt swords on slate).
    const uint32_t left = (kShotWidth - 640) / 2, top = kShotHeight - 184 + 36;
    // At 800 × 600 left is 80 and top is 452, so this looks at pixel (380, 532). These coarse
    // checks come before the comparison to say plainly what is missing.
    EXPECT_NE(at(left + 300, top + 80), 0u) << "no person page; see person_skills.png in the test's folder";
    // Works out to pixel (216, 480).
    const uint32_t gilt = at(left + 112 + 4 + 20, top + 4 + 4 + 20);  // where the swords cross
    // Only the red part is tested: gilt is strong in it, while the slate behind is not.
    EXPECT_GT((gilt >> 16) & 0xFF, 0x90u) << "no profession picture";
    testsupport::expectMatchesStoredPicture(got, kShotWidth, kShotHeight, "StrategicLevel/gui", "person_skills.png", 100, "person_skills.png");
}

TEST_F(PersonPicture, TheOtherPagesAndTheChoosersMatchTheirStoredPictures)
{
    SLPerson& marshal = people->hire("Marshal");
    SLArmy& army = people->armyOf(marshal);
    for (const char* t : {"alv_rifles_1", "alv_rifles_1", "alv_planes_1"}) army.createSquad(t);
    // The same 0.456 as in the army page test, which the page rounds to 46.
    for (SLSquad* sq : army.getSquads().getGroup(0))
        for (SLUnitState* u : sq->units()) u->Experience = 0.456f;
    marshal.getAbilities().addSkill("General", "Entrench");
    hudFace->selectedPerson = marshal.getId();
    frame = std::make_unique<SLStrategicHud>();
    frame->getMiddlePanel().showPage(SLMiddlePanel::KindPerson, false);
    SLPersonGUI& window = *SLPersonGUI::getInstance();
    std::vector<uint8_t> got;
    // Updates before drawing so that the picture shows the effect of the clicks just made. An
    // assertion in here ends only this lambda, not the test.
    const auto picture = [&](const char* name) {
        frame->update();
        drawFrame(got, name);
        ASSERT_FALSE(HasFatalFailure());
        testsupport::expectMatchesStoredPicture(got, kShotWidth, kShotHeight, "StrategicLevel/gui", name, 100, name);
    };

    click(el("sl_middle_panel_person_bio_chbox"));
    ASSERT_EQ(window.getCurrentPage(), SLPersonGUI::PageBio);
    picture("person_bio.png");

    click(el("sl_middle_panel_person_army_chbox"));
    ASSERT_EQ(window.getCurrentPage(), SLPersonGUI::PageArmy);
    picture("person_army.png");

    click(el("sl_middle_panel_person_skills_chbox"));
    click(el(SLPersonGUI_Skills::rowName(0) + "/button"));
    ASSERT_TRUE(window.getSkillsPage().getAddSkills().isShown());
    // Entrench is already learned, so ForcedMarch in box 1 is the skill that can be chosen.
    click(el("sl_person_add_skills_chbox_1"));
    picture("person_add_skill.png");
    // Closed without adding, so the marshal's skills and rows are unchanged for the next picture.
    click(el("sl_middle_panel_person_add_skills_close_btn"));

    // Row 2 is the marshal's first empty row. It opens the other chooser, where box 2 is Spy.
    click(el(SLPersonGUI_Skills::rowName(2) + "/button"));
    ASSERT_TRUE(window.getSkillsPage().getAddProfession().isShown());
    click(el("sl_person_add_professions_chbox_2"));
    picture("person_add_profession.png");
    click(el("sl_middle_panel_person_add_professions_close_btn"));
    EXPECT_FALSE(window.getSkillsPage().getAddProfession().isShown());
}

TEST_F(PersonPicture, ThePrisonersDialogMatchesItsStoredPicture)
{
    // Declared before the politics manager, which refers to it.
    SLLiveCityWorld cityWorld;
    SLPoliticsManager politics(cityWorld, nullptr, CaptiveRelations());
    // The same double link as Captives::capture() makes, written out because this fixture does not
    // derive from it. Red comes first and so gets panel 0 and the first roll.
    for (const char* key : {"Red", "Black"}) {
        SLPerson& p = *people->persons->getPersonByName(key);
        people->players->getPlayer(1)->persons().push_back(p.getId());
        p.setPlayer(people->players->getPlayer(1));
        people->players->getPlayer(0)->captives().push_back(p.getId());
    }
    // Red (of Alvenia's own system, total level 1) rolls under its chance of 0.6: the hire box shows.
    for (uint32_t k = 1;; ++k) {
        // The loop needs no end, since more than half of all rolls lie below 0.6. The seed is
        // computed again for the world so that its first roll is still unused.
        StrategicRandom probe(k * 2654435761u);
        if (probe.nextUnit() < 0.6f) {
            people->random = StrategicRandom(k * 2654435761u);
            break;
        }
    }
    frame = std::make_unique<SLStrategicHud>();
    SLCaptivePersonsGUI* dialog = SLCaptivePersonsGUI::getInstance();
    ASSERT_NE(dialog, nullptr);
    dialog->open(people->players->getPlayer(0));
    // One captive is pardoned and one hired, so the picture shows two different choices, neither
    // of them the preset one.
    click(el(SLCaptivePersonsGUI::panelName(1) + "/pardon_chbox"));
    ASSERT_TRUE(el(SLCaptivePersonsGUI::panelName(0) + "/hire_chbox")->isVisible());
    click(el(SLCaptivePersonsGUI::panelName(0) + "/hire_chbox"));
    frame->update();
    std::vector<uint8_t> got;
    drawFrame(got, "prisoners.png");
    ASSERT_FALSE(HasFatalFailure());
    testsupport::expectMatchesStoredPicture(got, kShotWidth, kShotHeight, "StrategicLevel/gui", "prisoners.png", 100, "prisoners.png");
}
