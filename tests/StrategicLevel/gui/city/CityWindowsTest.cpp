// The city windows over the game's own interface data: the build panel ordering and cancelling, the city window's tabs
// and army plate, its Lua page switch, the middle panel opening it on the selected city, and the city plates.
#include <gtest/gtest.h>

#include "../HudSupport.h"
#include "../../cities/CitiesFixture.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "StrategicLevel/gui/city/CSLCityBuildPanel.h"
#include "StrategicLevel/gui/city/CSLMiddlePanel_City.h"
#include "StrategicLevel/gui/city/SLCityInfoPanel.h"
#include "StrategicLevel/gui/panels/CSLProgressSlider.h"
#include "StrategicLevel/gui/person/CGuiFaceBar.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "StrategicLevel/players/construction/SLConstructionQueries.h"
#include "StrategicLevel/players/construction/SLConstructionStacks.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "gui/GuiHost.h"
#include "gui/game/SLQuestManager.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/widgets/CheckBoxGuiElement.h"

#include <lua.hpp>

using namespace gui_elements;

namespace {

// Writes one building object with science 0 and a build time of 2. An empty button name leaves the
// ButtonName entry out altogether, as for "Ghost", and extra goes in unescaped just before the
// closing tag, so it has to be well-formed markup.
std::string building(const std::string& name, const std::string& button, int industry, const std::string& extra = "")
{
    return "<object name=\"" + name + "\"><integer name=\"industry\" value=\"" + std::to_string(industry) +
           "\"/><integer name=\"science\" value=\"0\"/><integer name=\"buildTime\" value=\"2\"/>" +
           (button.empty() ? std::string() : "<string name=\"ButtonName\" value=\"" + button + "\"/>") + extra + "</object>";
}

/// Buildings with the buttons of the game's panel, one without a button ("Ghost"), two political houses.
std::string buildingTables()
{
    // The Units table stands beside the buildings because the CityWindow fixture creates
    // "a_rifles" squads for Alpha's garrison from it.
    return "<object name=\"StrategicCityBuildings\">" + building("Residence", "sl_city_build_residence", 600) +
           building("Barracks", "sl_city_build_barracks", 150) + building("Factory", "sl_city_build_factory", 250) +
           building("Ghost", "", 10) + building("PoliticalHouse_Anarchism", "sl_city_build_politicalhouse_anarchism", 200) +
           building("PoliticalHouse_Democracy", "sl_city_build_politicalhouse_democracy", 200) + "</object>"
           "<object name=\"Units\">" + squadTemplate("a_rifles", "A", 2, 1.0f, squadKinds("infantry", "soldier")) + "</object>";
}

/**
 * Alpha (A's capital, 5000), Beta (A, 3000), Gamma (B, 2000, "Barracks" disabled) and Nowhere (no owner); their
 * buildings, stacks and garrisons.
 */
struct CityWindowsWorld {
    // Initialisers run in the order the members are declared. innerParts is therefore read while
    // the null object is still the installed face; once SLCityParts exists, get() would no longer
    // give that object.
    CityWindowsWorld()
        : world({{"Alpha", "A", 5000, 0, 0}, {"Beta", "A", 3000, 500, 0},
                 {"Gamma", "B", 2000, 1000, 0, "<string name=\"DisabledBuildings\" value=\"Barracks\"/>"}, {"Nowhere", "Nobody", 100, 1500, 0}},
                7, {{"A"}, {"B"}}, buildingTables()),
          innerParts(&SLCityPartsFace::get()),
          armies(std::make_unique<SLArmiesManager>(world.params())),
          parts(std::make_unique<SLCityParts>(world.live, world.params()))
    {
        // The Residence is what makes Alpha the capital; the tests on moving the capital and on
        // the built state rest on it.
        parts->getBuildings(id("Alpha"))->addBuilding("Residence", false);
    }
    ~CityWindowsWorld()
    {
        // Parts, then armies, then the world: the reverse of the building order, since both were
        // made from the world's parameters.
        parts.reset();
        armies.reset();
    }
    int id(const std::string& name) const { return world.city(name).getId(); }
    SLCity& city(const std::string& name) const { return world.city(name); }
    SLLocalConstructionStack& stack(const std::string& name) const { return *parts->getConstructionStack(id(name)); }
    void fund(int p, float amount)
    {
        // Gives the same amount of both resources for each of the five items. A negative amount
        // takes it away again, which a test uses to leave a player without money.
        for (int item : {0, 1, 2, 3, 4})
            for (int resource : {0, 1}) world.player(p).addResource(resource, amount, item);
    }
    /// The waiting building queries of the player's queue for the city.
    int waiting(int player, const std::string& name) const
    {
        std::vector<CSLBaseConstructionQuery*> queries;
        world.player(player).getGlobalConstructionStack().getQueriesByType("building", queries);
        int n = 0;
        // Orders of the player's other cities sit in the same list and are passed over. An order
        // already handed on to its city is no longer counted here.
        for (const CSLBaseConstructionQuery* q : queries) n += q->OwnerCity == id(name) ? 1 : 0;
        return n;
    }
    // Adds the orders still in the player's queue to those the city has taken over, so a test can
    // ask whether something was ordered without caring how far the order has come.
    int ordered(int player, const std::string& name) const { return waiting(player, name) + int(stack(name).getBuildingQueries().size()); }

    // Declared first, so it is built before everything that takes its parameters and destroyed
    // after it.
    CityWorld world;
    SLCityPartsFace* innerParts;  ///< the null object the parts wrap: the boxes they show are recorded there
    std::unique_ptr<SLArmiesManager> armies;
    std::unique_ptr<SLCityParts> parts;
};

// Loads the city and politics interface data on top of the HUD fixture and swaps its world for
// CityWindowsWorld. The window pointers start empty: a test makes the ones it needs, and TearDown
// drops whatever was made.
class CityWindows : public slhud::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        parseMaterials(readSourceFile("data/Interface/Materials/sl_city.mat"));
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_city.overlay"), "sl_city.overlay");
        overlays->parseScript(readSourceFile("data/Interface/Overlays/sl_politics.overlay"), "sl_politics.overlay");
        // The HUD fixture's own players give way to the cities' world.
        world.reset();
        cities = std::make_unique<CityWindowsWorld>();
    }
    void TearDown() override
    {
        // The windows keep hold of cities, so they go before the world. The city window was given
        // the middle panel's army plate and therefore goes before the middle panel.
        panel.reset();
        window.reset();
        middle.reset();
        cities.reset();
        HudFixture::TearDown();
    }
    CSLCityBuildPanel& buildPanel()
    {
        // Made on the first call and kept until TearDown or a reset. Building the panel also
        // installs it as the SLBuildPanelFace, so the first call changes what other windows reach
        // through that face.
        if (!panel) panel = std::make_unique<CSLCityBuildPanel>(cities->world.params());
        return *panel;
    }
    // Usable just for buildings that have a button: getButton returns null for one like "Ghost".
    int state(const std::string& building) { return buildPanel().getButton(building)->getState(); }
    // Sends the command straight to the listener with the given modifier keys, without passing
    // through the element, so the check box itself is not toggled by a mouse click.
    static void actMods(ActionListener& l, const std::string& command, uint32_t mods)
    {
        ActionEvent a;
        a.command = command;
        a.modifiers = mods;
        l.actionPerformed(&a);
    }
    // Reads false for an element that is not a check box as well as for an unticked one.
    bool checked(const std::string& name) const
    {
        const auto* b = dynamic_cast<const CCheckBoxGuiElement*>(el(name));
        return b && b->getState();
    }

    std::unique_ptr<CityWindowsWorld> cities;
    std::unique_ptr<SLMiddlePanel> middle;
    std::unique_ptr<CSLMiddlePanel_City> window;
    std::unique_ptr<CSLCityBuildPanel> panel;
};

}  // namespace

// ---- the build panel ----

TEST_F(CityWindows, TheBuildPanelShowsEachBuildingsStateAndABarredOneEvenWhenAffordable)
{
    cities->fund(0, 5000);
    // Player 1 owns Gamma. With money in hand its Barracks cannot read NoMoney, so the Barred
    // state further down comes from the city's DisabledBuildings entry alone.
    cities->fund(1, 5000);
    buildPanel().showCity(&cities->city("Alpha"), false);
    EXPECT_TRUE(shown("sl_citybuild"));
    EXPECT_EQ(el("sl_citybuild_citylabel")->getCaption(), cities->city("Alpha").getName());
    EXPECT_EQ(state("Residence"), CSLCityBuildButton::Built);
    EXPECT_TRUE(shown("sl_city_build_residence/state_indicator"));
    EXPECT_EQ(el("sl_city_build_residence/state_indicator")->getMaterialName(), "assembled");
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Free);
    // Without a main person the political button looks like the anarchists' house.
    EXPECT_EQ(dynamic_cast<CCheckBoxGuiElement*>(el("sl_city_build_politicalhouse_anarchism"))->getOffMaterial(), "policy_anarchism_up");

    buildPanel().showCity(&cities->city("Gamma"), false);
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Barred);
    EXPECT_FALSE(dynamic_cast<CCheckBoxGuiElement*>(el("sl_city_build_barracks"))->isToggleEnabled());
}

// In the tutorial a building is open only where the step opened the city, and the step's lighting follows what the
// panel barred; outside it the lighting is left alone.
TEST_F(CityWindows, InTheTutorialTheStepOpensTheCitysBuildingsAndItsLightingFollowsThePanel)
{
    cities->fund(0, 5000);
    // Installs itself for the length of the test and takes itself out in its destructor, so an
    // early return leaves no pointer to a dead local behind. Its record and its questParam stand
    // in for the quest's side.
    struct Quests : SLNullPanelsFace {
        Quests() { install(this); }
        ~Quests() override { install(nullptr); }
    } quests;
    buildPanel().showCity(&cities->city("Alpha"), false);
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Free);
    EXPECT_FALSE(quests.record.has("updateQuestLighting")) << "no tutorial, no lighting";

    // Declared halfway through the test, so the first showCity ran outside the tutorial. From here
    // on isTutorialMode answers true until the end of the test.
    struct Tutorial : SLNullPersonPagesFace {
        Tutorial() { install(this); }
        ~Tutorial() override { install(nullptr); }
        bool isTutorialMode() const override { return true; }
    } tutorial;
    buildPanel().showCity(&cities->city("Alpha"), false);
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Barred) << "the step did not open the city";
    EXPECT_TRUE(quests.record.has("updateQuestLighting"));
    // Without clearing, the entry from the showCity before would satisfy the last check, whatever
    // the next call does.
    quests.record.clear();
    quests.questParam = "enable_building_" + cities->city("Alpha").getKeyName();
    buildPanel().showCity(&cities->city("Alpha"), false);
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Free);
    // Alpha has its Residence built and would read Built outside the tutorial. The bar wins over
    // that state even though the step has opened the city.
    EXPECT_EQ(state("Residence"), CSLCityBuildButton::Barred) << "the tutorial never moves the capital";
    EXPECT_TRUE(quests.record.has("updateQuestLighting"));
}

TEST_F(CityWindows, ResidenceUnaffordableShowsNoMoneyAndCannotBeToggled)
{
    buildPanel().showCity(&cities->city("Beta"), false);
    EXPECT_EQ(state("Residence"), CSLCityBuildButton::NoMoney);
    EXPECT_EQ(el("sl_city_build_residence/state_indicator")->getMaterialName(), "not_enough_money");
    EXPECT_FALSE(dynamic_cast<CCheckBoxGuiElement*>(el("sl_city_build_residence"))->isToggleEnabled());
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::NoMoney);
    // Both buildings lack the money, but an ordinary one can still be ticked: its order then waits
    // in the player's queue. The Residence moves the capital instead of being queued, so its box
    // stays locked.
    EXPECT_TRUE(dynamic_cast<CCheckBoxGuiElement*>(el("sl_city_build_barracks"))->isToggleEnabled());
}

TEST_F(CityWindows, ClickingABuildingQueuesItAndClickingAgainCancelsIt)
{
    cities->fund(0, 5000);
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Beta"), false);
    act(p, "sl_city_build_barracks");
    ASSERT_EQ(cities->ordered(0, "Beta"), 1);
    const int after = state("Barracks");
    // Either state proves that the order was taken. Which one it is depends on whether the
    // player's queue has already handed it on to the city;
    // AClickHandsTheOwnersWaitingOrdersOnAtOnce pins that down.
    EXPECT_TRUE(after == CSLCityBuildButton::Waiting || after == CSLCityBuildButton::Building) << after;
    EXPECT_TRUE(checked("sl_city_build_barracks"));
    EXPECT_EQ(cities->ordered(0, "Alpha"), 0);

    // The same command again: the panel takes a click on an ordered building as a cancellation,
    // and both the count and the box go back to where they were.
    act(p, "sl_city_build_barracks");
    EXPECT_EQ(cities->ordered(0, "Beta"), 0);
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Free);
    EXPECT_FALSE(checked("sl_city_build_barracks"));
}

TEST_F(CityWindows, ARunningBuildingShowsItsProgressAndTheDaysRefreshTheOpenPanel)
{
    cities->fund(0, 5000);
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Beta"), false);
    act(p, "sl_city_build_factory");
    // The waiting list hands the order on to the city on the day.
    cities->world.player(0).getGlobalConstructionStack().processWaitingQueries();
    // An assert, because front() is called on this list below and needs an entry.
    ASSERT_EQ(cities->stack("Beta").getBuildingQueries().size(), 1u);
    // There is no showCity between this and the checks: the daily step itself has to bring the
    // open panel up to date.
    cities->stack("Beta").dailyUpdate();
    EXPECT_EQ(state("Factory"), CSLCityBuildButton::Building);
    EXPECT_TRUE(shown("sl_city_build_factory/percent"));
    // The expected figure is read from the running order, so the check holds whatever share of the
    // work one day completes.
    EXPECT_EQ(el("sl_city_build_factory/percent")->getCaption(),
              std::to_wstring(cities->stack("Beta").getBuildingQueries().front()->Progress.Completion) + L"%");
}

TEST_F(CityWindows, AQueuedBuildingWithoutAButtonIsLeftOut)
{
    cities->fund(0, 5000);
    // Ordered at the city's own stack, since no button could do it. The running order is then met
    // when the panel is shown, and a missing button must neither stop that nor disturb the other
    // states.
    ASSERT_TRUE(cities->stack("Beta").addBuildingToConstruction("Ghost"));
    cities->world.player(0).getGlobalConstructionStack().processWaitingQueries();
    buildPanel().showCity(&cities->city("Beta"), false);
    EXPECT_EQ(buildPanel().getButton("Ghost"), nullptr);
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Free);
}

TEST_F(CityWindows, ShiftCtrlOrdersInEveryCityOfTheOwnerAndShiftCtrlAltInTheCurrentOne)
{
    cities->fund(0, 50000);
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Beta"), false);
    // Alt narrows the order to the city on show. Without it, as further down, the same click goes
    // to each city of the owner: Alpha and Beta get one order each, B's Gamma none.
    actMods(p, "sl_city_build_barracks", GM_SHIFT | GM_CTRL | GM_ALT);
    EXPECT_EQ(cities->ordered(0, "Alpha"), 0);
    EXPECT_EQ(cities->ordered(0, "Beta"), 1);
    act(p, "sl_city_build_barracks");  // cancelled again
    ASSERT_EQ(cities->ordered(0, "Beta"), 0);

    // The box is merely set here. The order that follows carries its state along: Alpha and Beta
    // turn to false, while Gamma, which belongs to B, keeps its true.
    dynamic_cast<CCheckBoxGuiElement*>(el("sl_citybuild_autobuild"))->setState(false, false, nullptr);
    actMods(p, "sl_city_build_barracks", GM_SHIFT | GM_CTRL);
    EXPECT_EQ(cities->ordered(0, "Alpha"), 1);
    EXPECT_EQ(cities->ordered(0, "Beta"), 1);
    EXPECT_EQ(cities->ordered(1, "Gamma"), 0);
    // The panel's automatic-building state goes to all of them too.
    EXPECT_FALSE(cities->city("Alpha").IsAutoBuilding);
    EXPECT_FALSE(cities->city("Beta").IsAutoBuilding);
    EXPECT_TRUE(cities->city("Gamma").IsAutoBuilding);
}

TEST_F(CityWindows, ResidenceWhileTheCapitalIsElsewhereAsksAndQueuesNothing)
{
    cities->fund(0, 50000);
    // The boxes end up at the null object beneath the parts. The cast reaches its record, which is
    // then emptied so that what is found later stems from the click.
    auto* recorded = dynamic_cast<SLNullCityParts*>(cities->innerParts);
    ASSERT_NE(recorded, nullptr);
    recorded->record.clear();
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Beta"), false);
    act(p, "sl_city_build_residence");
    EXPECT_EQ(cities->ordered(0, "Beta"), 0);
    // The prefix is asserted first: it tells a missing box from a wrong script, and it guarantees
    // that the record has a last line for the message below to print.
    ASSERT_TRUE(recorded->record.has("showCityBox MsgBox/Yes|"));
    // The script belongs to the box's Yes answer and names both cities, from Alpha to Beta. The
    // click alone moves nothing and queues nothing.
    EXPECT_TRUE(recorded->record.has("showCityBox MsgBox/Yes|sl_get_city(\"Alpha\"):migrate_capital_to(sl_get_city(\"Beta\"))"))
        << recorded->record.lines().back();
}

TEST_F(CityWindows, ACityWithoutOwnerIsShownReadOnlyAndOrdersNothing)
{
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Nowhere"), false);
    EXPECT_FALSE(el("sl_city_build_barracks")->isEnabled());
    // The command is sent past the disabled button, so the panel itself has to refuse a city
    // without an owner.
    act(p, "sl_city_build_barracks");
    EXPECT_TRUE(cities->stack("Nowhere").getBuildingQueries().empty());
}

TEST_F(CityWindows, TheCloseButtonClosesAndTheFaceRefreshesOnlyAnOpenPanel)
{
    CSLCityBuildPanel& p = buildPanel();
    // The cast matters: the face is a base of the panel, and the comparison has to be made on the
    // address of that base part.
    EXPECT_EQ(&SLBuildPanelFace::get(), static_cast<SLBuildPanelFace*>(&p));
    p.showCity(&cities->city("Beta"), false);
    act(p, "sl_citybuild_panel_close");
    EXPECT_FALSE(p.isOpen());
    // A refresh from outside must not reopen a panel the player closed. On an open one it also
    // switches the city: Beta is on show and Alpha is shown afterwards.
    SLBuildPanelFace::get().showAgainFor(cities->id("Alpha"));
    EXPECT_FALSE(p.isOpen());
    p.showCity(&cities->city("Beta"), false);
    SLBuildPanelFace::get().showAgainFor(cities->id("Alpha"));
    EXPECT_EQ(p.getCity(), &cities->city("Alpha"));
    // Destroying the panel puts the null object back, so a caller of get() never meets a panel
    // that is gone.
    panel.reset();
    EXPECT_NE(dynamic_cast<SLNullBuildPanel*>(&SLBuildPanelFace::get()), nullptr);
}

namespace {

/// A shell that knows one sound file for every effect.
class SoundingShell : public SLNullShell {
public:
    std::string soundFxFile(const std::string& name) const override
    {
        // Called for its record alone, since its result is dropped. The answer is built from the
        // name: "Buildings" gives "sounds/Buildings.wav".
        SLNullShell::soundFxFile(name);
        return "sounds/" + name + ".wav";
    }
};

}  // namespace

TEST_F(CityWindows, TheBuildPanelsSoundPlaysFromTheOpeningToTheClose)
{
    SoundingShell shell;
    // The shell is a local, so the last line of the test takes it out again. The checks between
    // are all EXPECTs, which do not return early and skip that line.
    SLShellFace::install(&shell);
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Beta"), false);
    act(p, "sl_citybuild_autobuild");  // a click refreshes the open panel: no second sound
    p.showCity(&cities->city("Alpha"), false);
    // Comparing the whole list proves that there was one start, although the panel was shown twice
    // and clicked once in between.
    EXPECT_EQ(panelSounds.started, std::vector<std::string>{"sounds/Buildings.wav"});
    EXPECT_TRUE(shell.record.has("soundFxFile Buildings"));
    // Kept in a local because closing resets the panel's handle to -1, and the list of stopped
    // sounds is compared with the old value.
    const int handle = p.getSoundHandle();
    EXPECT_NE(handle, -1);
    act(p, "sl_citybuild_panel_close");
    EXPECT_EQ(panelSounds.stopped, std::vector<int>{handle});
    EXPECT_EQ(p.getSoundHandle(), -1);
    p.showCity(&cities->city("Beta"), false);
    EXPECT_EQ(panelSounds.started.size(), 2u);
    SLShellFace::install(nullptr);
}

TEST_F(CityWindows, AClickHandsTheOwnersWaitingOrdersOnAtOnce)
{
    // The money is what lets the order pass straight on to the city. The same click without funds
    // leaves it in the player's queue, as the hint test below shows.
    cities->fund(0, 5000);
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Beta"), false);
    act(p, "sl_city_build_barracks");
    // Without waiting for the day: the city holds the order and the button shows it running.
    EXPECT_EQ(cities->waiting(0, "Beta"), 0);
    EXPECT_EQ(cities->stack("Beta").getBuildingQueries().size(), 1u);
    EXPECT_EQ(state("Barracks"), CSLCityBuildButton::Building);
}

namespace {

/// The hint's words and line breaks ("|") as one text.
std::wstring hintText(GuiElement* panel)
{
    std::wstring all;
    // The text element is looked up by its name and not inside the given panel; the panel just
    // tells whether there is a hint at all. The element holds the latest hint, so its text is read
    // before the next one is asked for.
    const auto* text = findGameElement<HyperTextGuiElement>("sl_hyper_text_hint_ht");
    if (!panel || !text) return all;
    for (const ht_elem::HTBaseWidget* w : text->getWidgets()) {
        if (const auto* t = dynamic_cast<const ht_elem::HTTextWidget*>(w)) all += t->text;
        // Turning each line break into a bar lets a test ask for "|Built": the status has to stand
        // at the start of a line, not somewhere within the description.
        if (dynamic_cast<const ht_elem::HTCarretReturnWidget*>(w)) all += L"|";
    }
    return all;
}

}  // namespace

TEST_F(CityWindows, TheBuildingHintEndsWithWhetherItIsBuiltRunningOrWaiting)
{
    std::unique_ptr<ArgStringTable> records;
    // The table is a single shared instance. It is loaded here if there is none yet, and then
    // lives as long as this test.
    if (!ArgStringTable::getInstance())
        records = std::make_unique<ArgStringTable>((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/argstrings.ast").c_str());
    CSLCityBuildPanel& p = buildPanel();
    p.showCity(&cities->city("Alpha"), false);
    const std::wstring done = hintText(p.getToolTipElement(el("sl_city_build_residence")));
    EXPECT_NE(done.find(L"|Built"), std::wstring::npos) << done;
    // Nothing ordered, nothing built: no status line.
    const std::wstring free = hintText(p.getToolTipElement(el("sl_city_build_barracks")));
    EXPECT_EQ(free.find(L"Built"), std::wstring::npos) << free;
    EXPECT_EQ(free.find(L"Waiting"), std::wstring::npos) << free;

    // Without the money the order waits in the queue.
    act(p, "sl_city_build_barracks");
    ASSERT_EQ(cities->waiting(0, "Alpha"), 1);
    const std::wstring waits = hintText(p.getToolTipElement(el("sl_city_build_barracks")));
    EXPECT_NE(waits.find(L"|Waiting in the construction queue"), std::wstring::npos) << waits;

    cities->fund(0, 5000);
    cities->world.player(0).getGlobalConstructionStack().processWaitingQueries();
    ASSERT_EQ(cities->stack("Alpha").getBuildingQueries().size(), 1u);
    // Taken from the running order, so the expected words follow whatever the queue has worked out
    // for it.
    const int left = cities->stack("Alpha").getBuildingQueries().front()->Progress.RemainingDays;
    const std::wstring runs = hintText(p.getToolTipElement(el("sl_city_build_barracks")));
    EXPECT_NE(runs.find(L"|Under construction, " + std::to_wstring(left) + L" days left"), std::wstring::npos) << runs;
}

TEST_F(CityWindows, ANewPoliticalSystemSwapsThePoliticalHousesBuiltRunningAndWaiting)
{
    const int anarchism = CPoliticSystem::getSystemId("Anarchism");
    const int democracy = CPoliticSystem::getSystemId("Democracy");
    // Both names must resolve to real systems first. With an unknown one the switch would have no
    // proper house to take away or to put up.
    ASSERT_GT(anarchism, 0);
    ASSERT_GT(democracy, 0);
    cities->fund(0, 5000);
    cities->fund(1, 5000);
    cities->parts->getBuildings(cities->id("Alpha"))->addBuilding("PoliticalHouse_Anarchism", false);
    // This builds the second of three cases: the house stands in Alpha, is under construction in
    // Beta and will wait in Alpha's orders. Beta's order has to be handed on while there is still
    // money.
    ASSERT_TRUE(cities->stack("Beta").addBuildingToConstruction("PoliticalHouse_Anarchism"));
    cities->world.player(0).getGlobalConstructionStack().processWaitingQueries();
    ASSERT_EQ(cities->stack("Beta").getBuildingQueries().size(), 1u);
    // Spent: the next orders wait in the queue.
    cities->fund(0, -5000);
    // The Factory goes in ahead of the house to show that an order of another kind is left alone
    // and that the queue keeps its sequence.
    ASSERT_TRUE(cities->stack("Alpha").addBuildingToConstruction("Factory"));
    ASSERT_TRUE(cities->stack("Alpha").addBuildingToConstruction("PoliticalHouse_Anarchism"));
    // Another player's house stays.
    cities->parts->getBuildings(cities->id("Gamma"))->addBuilding("PoliticalHouse_Anarchism", false);

    // No panel has been made in this test so far. Emptying the face first shows that building the
    // panel is what makes the switch below reach it.
    SLBuildPanelFace::install(nullptr);
    buildPanel();  // installs itself
    SLBuildPanelFace::get().switchPoliticalHouses(0, anarchism, democracy);

    const SLBuildings& alpha = *cities->parts->getBuildings(cities->id("Alpha"));
    EXPECT_FALSE(alpha.isBuilt("PoliticalHouse_Anarchism"));
    EXPECT_TRUE(alpha.isBuilt("PoliticalHouse_Democracy"));
    EXPECT_TRUE(alpha.isBuilt("Residence"));
    // The running order is renamed in place rather than cancelled and ordered again, so it is
    // still the front of Beta's list.
    EXPECT_EQ(cities->stack("Beta").getBuildingQueries().front()->BuildingId, "PoliticalHouse_Democracy");
    std::vector<CSLBaseConstructionQuery*> waiting;
    cities->world.player(0).getGlobalConstructionStack().getQueriesByType("building", waiting);
    std::vector<std::string> names;
    // The list was asked for "building", and each entry is taken to be a CSLBuildingQuery: the
    // cast's result is used without a null check.
    for (const CSLBaseConstructionQuery* q : waiting) names.push_back(dynamic_cast<const CSLBuildingQuery*>(q)->BuildingId);
    EXPECT_EQ(names, (std::vector<std::string>{"Factory", "PoliticalHouse_Democracy"}));
    EXPECT_TRUE(cities->parts->getBuildings(cities->id("Gamma"))->isBuilt("PoliticalHouse_Anarchism"));
}

// ---- the city window ----

namespace {

// Adds a middle panel and a city window built by hand, without the whole strategic HUD, and opens
// the window on Alpha with a garrison of three squads.
class CityWindow : public CityWindows {
protected:
    void SetUp() override
    {
        CityWindows::SetUp();
        middle = std::make_unique<SLMiddlePanel>();
        window = std::make_unique<CSLMiddlePanel_City>(middle->getArmyInfo());
        SLArmy* garrison = cities->armies->findArmy(SLArmyRef::garrison(cities->id("Alpha")), true);
        garrison->setPlayer(0);
        for (int i = 0; i < 3; ++i) garrison->createSquad("a_rifles");
        // The window's Update passes over a city that is not selected, so without this line the
        // captions checked after an Update would not be filled in.
        cities->city("Alpha").select();
        window->setCity(cities->id("Alpha"));
    }
};

}  // namespace

TEST_F(CityWindow, TheTabBoxesSwitchPagesAndTheCurrentBoxStaysChecked)
{
    window->show(false);
    EXPECT_TRUE(shown("sl_middle_panel_city_city"));
    EXPECT_EQ(el("sl_middle_panel_city_common_info_chbox_name")->getCaption(), cities->city("Alpha").getName());
    act(*window, CSLMiddlePanel_City::kGarrisonBox);
    EXPECT_EQ(window->getCurrentPage(), CSLMiddlePanel_City::PageGarrison);
    EXPECT_TRUE(shown("sl_middle_panel_city_garrison"));
    EXPECT_FALSE(shown("sl_middle_panel_city_city"));
    act(*window, CSLMiddlePanel_City::kEconomyBox);
    EXPECT_EQ(window->getCurrentPage(), CSLMiddlePanel_City::PageEconomy);
    EXPECT_FALSE(checked(CSLMiddlePanel_City::kGarrisonBox));
    // A mouse click on the current tab would untick its box before the command arrives. Setting it
    // to false repeats that, and the window has to tick it again while staying on the page.
    dynamic_cast<CCheckBoxGuiElement*>(el(CSLMiddlePanel_City::kEconomyBox))->setState(false, false, nullptr);
    act(*window, CSLMiddlePanel_City::kEconomyBox);
    EXPECT_TRUE(checked(CSLMiddlePanel_City::kEconomyBox));
    EXPECT_EQ(window->getCurrentPage(), CSLMiddlePanel_City::PageEconomy);
    act(*window, CSLMiddlePanel_City::kPoliticsBox);
    EXPECT_EQ(window->getCurrentPage(), CSLMiddlePanel_City::PagePolitics);
    ASSERT_NE(el("sl_middle_panel_city_politics"), nullptr);
    EXPECT_TRUE(window->getPoliticsTab()->getElement() && window->getPoliticsTab()->getElement()->isVisible());
}

TEST_F(CityWindow, InTheTutorialATabClickRunsTheQuestsDayStepBeforeTheSwitch)
{
    // Writes down which page is current at the moment the quest step runs. There is no install
    // call: having the object alive is enough for the window to reach it.
    struct Quests : SLQuestManager {
        void dailyUpdate() override { pages.push_back(window->getCurrentPage()); }
        CSLMiddlePanel_City* window = nullptr;
        std::vector<int> pages;
    } quests;
    quests.window = window.get();
    window->show(false);
    act(*window, CSLMiddlePanel_City::kEconomyBox);
    EXPECT_TRUE(quests.pages.empty());  // no tutorial, no step

    struct Tutorial : SLNullPersonPagesFace {
        Tutorial() { install(this); }
        ~Tutorial() override { install(nullptr); }
        bool isTutorialMode() const override { return true; }
    } tutorial;
    act(*window, CSLMiddlePanel_City::kGarrisonBox);
    // The list holds the page being left, not the one clicked. That proves the order, step first
    // and switch second, and also that the step ran once.
    EXPECT_EQ(quests.pages, std::vector<int>{CSLMiddlePanel_City::PageEconomy});
    EXPECT_EQ(window->getCurrentPage(), CSLMiddlePanel_City::PageGarrison);
    EXPECT_TRUE(tutorial.record.has(std::string("onGuiElementUsed ") + CSLMiddlePanel_City::kGarrisonBox));
}

TEST_F(CityWindow, TheArmyPlateWishOutlivesPagesAndHiding)
{
    window->show(false);
    act(*window, CSLMiddlePanel_City::kArmyInfoButton);
    SLArmyInfoPanel* plate = middle->getArmyInfo();
    ASSERT_TRUE(plate->isShown());
    EXPECT_EQ(plate->getCurrent(), 0);
    act(*window, CSLMiddlePanel_City::kGarrisonBox);
    EXPECT_TRUE(plate->isShown());
    window->hide();
    // Closing the plate from code while the window is hidden releases the button but keeps the
    // wish, so the next show brings the plate back.
    plate->close();
    EXPECT_FALSE(slgui::isPressed(CSLMiddlePanel_City::kArmyInfoButton));
    window->show(false);
    EXPECT_TRUE(plate->isShown());
    EXPECT_TRUE(slgui::isPressed(CSLMiddlePanel_City::kArmyInfoButton));
    act(*window, CSLMiddlePanel_City::kArmyInfoButton);
    EXPECT_FALSE(plate->isShown());
    EXPECT_FALSE(window->isArmyInfoWanted());

    // Closed by the plate's own button while the city is selected: the wish ends too.
    act(*window, CSLMiddlePanel_City::kArmyInfoButton);
    ASSERT_TRUE(window->isArmyInfoWanted());
    // Tells the HUD that the city is the current choice. This is the condition under which the
    // plate's own close button also ends the window's wish.
    hud->selectedCity = cities->id("Alpha");
    act(*plate, SLArmyInfoPanel::panelName(0) + "_close");
    EXPECT_FALSE(plate->isShown());
    EXPECT_FALSE(window->isArmyInfoWanted());
    EXPECT_FALSE(slgui::isPressed(CSLMiddlePanel_City::kArmyInfoButton));
}

TEST_F(CityWindow, TheCityTabShowsPopulationSeparatismAndMoodAndItsButtonOpensTheBuildPanel)
{
    CCityFactors& f = cities->city("Alpha").getFactors();
    f.Population = 150.7f;
    f.Separatism = 30.0f;
    f.StateSeparatism = 24.9f;
    cities->city("Alpha").getPolitics().setDissentLevel(0.0f);
    window->show(false);
    window->Update();
    // The count is cut off, not rounded: 150.7 is shown as 150.
    EXPECT_EQ(el("sl_middle_city_population_count")->getCaption(), L"150" + GetString("IDS_THOUSAND_BR"));
    // The bar is full at 5000: 150.7 / 5000 * 100 = 3.014. The 6000 set further down would come to
    // 120 and is held at 100.
    EXPECT_NEAR(window->getCityTab().getPopulationBar().getValue(), 3.014f, 1e-3f);
    // With the two separatism values set above, 30 and 24.9, faces 0 to 4 are visible and the rest
    // are hidden.
    for (int i = 0; i < CGuiFaceBar::kFaces; ++i) EXPECT_EQ(window->getCityTab().getSeparatismFaces().face(i)->isVisible(), i < 5) << i;
    EXPECT_EQ(el("sl_middle_city_mood")->getMaterialName(), "mood00");
    f.Population = 6000.0f;
    window->Update();
    EXPECT_FLOAT_EQ(window->getCityTab().getPopulationBar().getValue(), 100.0f);

    // The tab's button opens the panel through the installed face, so the panel has to exist
    // before the press; otherwise the null object would receive the call.
    buildPanel();
    act(window->getCityTab(), "sl_middle_city_city_buildings");
    EXPECT_TRUE(buildPanel().isOpen());
    EXPECT_EQ(buildPanel().getCity(), &cities->city("Alpha"));
}

TEST_F(CityWindow, TheEconomyTabsLockBoxesKeepAShareWhileTheOthersMove)
{
    CCityFactors& f = cities->city("Alpha").getFactors();
    // The three shares make up 100: 50 + 25 + 25. The slider keeps that sum whenever one of them
    // is moved.
    f.setLifeQuality(50);
    f.setIndustry(25);
    f.setEducation(25);
    window->show(false);
    act(*window, CSLMiddlePanel_City::kEconomyBox);
    window->Update();
    const char* locks[] = {"sl_middle_city_econom_perclivestandart", "sl_middle_city_econom_percindus", "sl_middle_city_econom_percscince"};
    for (const char* lock : locks) ASSERT_NE(dynamic_cast<CCheckBoxGuiElement*>(el(lock)), nullptr) << lock;
    EXPECT_EQ(el(std::string(locks[0]) + "_txtval")->getCaption(), L"50%");
    EXPECT_EQ(el(std::string(locks[1]) + "_txtval")->getCaption(), L"25%");

    CSLCityEconom3Slider& slider = window->getEconomyTab().getSlider();
    // Ticking the box and then sending its command repeats the two halves of a real click; the
    // slider learns of the lock from the command.
    dynamic_cast<CCheckBoxGuiElement*>(el(locks[1]))->setState(true, false, nullptr);
    act(slider, locks[1]);
    // Life quality goes from 50 to 60 and industry is locked at 25, so education alone has to
    // yield: 100 - 60 - 25 = 15.
    slider.onValueChanged(&slider.slider(0), 60.0f);
    EXPECT_FLOAT_EQ(f.Industry, 25.0f);
    EXPECT_FLOAT_EQ(f.Education, 15.0f);
    EXPECT_EQ(el(std::string(locks[2]) + "_txtval")->getCaption(), L"15%");
    // One lock at a time.
    dynamic_cast<CCheckBoxGuiElement*>(el(locks[2]))->setState(true, false, nullptr);
    act(slider, locks[2]);
    EXPECT_FALSE(checked(locks[1]));
}

TEST_F(CityWindow, TheEconomyTabIsLockedForAForeignCityAndTheSquadCountIsTheGarrisons)
{
    act(*window, CSLMiddlePanel_City::kEconomyBox);
    // The argument marks the city as not the player's own, which locks the sliders. Showing the
    // window again with false has to unlock them, so no lock is left over from a foreign city.
    window->show(true);
    EXPECT_FALSE(window->getEconomyTab().getSlider().slider(0).isEnabled());
    window->show(false);
    EXPECT_TRUE(window->getEconomyTab().getSlider().slider(0).isEnabled());
    window->Update();
    EXPECT_EQ(el("sl_middle_city_garrison_chbox_sqads")->getCaption(), L"3");
    // A city that is not selected is not refreshed.
    cities->city("Alpha").deselect();
    // The dash is a marker: if Update wrote the caption, it would turn back into a number.
    el("sl_middle_city_garrison_chbox_sqads")->setCaption(L"-");
    window->Update();
    EXPECT_EQ(el("sl_middle_city_garrison_chbox_sqads")->getCaption(), L"-");
}

// The economy page's three bars and the garrison page's six figures stood without a word of what they were.
TEST_F(CityWindow, EachEconomyBarAndGarrisonFigureHasItsNameBesideIt)
{
    const CStringTable texts((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/strings.st").c_str());
    // The page, then each thing on it with the label that names it.
    const struct {
        const char* box;
        const char* page;
        std::vector<std::pair<std::string, std::string>> named;
    } pages[] = {
        {CSLMiddlePanel_City::kEconomyBox, "sl_middle_panel_city_econom",
         {{"sl_middle_city_econom_livestandart", "sl_middle_city_econom_livestandart_label"},
          {"sl_middle_city_econom_industrial", "sl_middle_city_econom_industrial_label"},
          {"sl_middle_city_econom_science", "sl_middle_city_econom_science_label"}}},
        {CSLMiddlePanel_City::kGarrisonBox, "sl_middle_panel_city_garrison",
         {{"sl_middle_panel_city_army/num_airplanes", "sl_middle_panel_city_army_label_0"},
          {"sl_middle_panel_city_army/num_reinforcement", "sl_middle_panel_city_army_label_1"},
          {"sl_middle_panel_city_army/num_art_bombardment", "sl_middle_panel_city_army_label_2"},
          {"sl_middle_panel_city_army/num_soldiers", "sl_middle_panel_city_army_label_3"},
          {"sl_middle_panel_city_army/num_exp", "sl_middle_panel_city_army_label_4"},
          {"sl_middle_panel_city_army/num_mood", "sl_middle_panel_city_army_label_5"}}},
    };
    window->show(false);
    for (const auto& page : pages) {
        act(*window, page.box);
        window->Update();
        ASSERT_TRUE(shown(page.page)) << page.page;
        std::vector<std::wstring> captions;
        for (const auto& [thing, label] : page.named) {
            gui_elements::GuiElement* e = el(thing);
            gui_elements::GuiElement* l = el(label);
            // Asserted together, since every check below reads one of the two elements.
            ASSERT_TRUE(e && l) << thing;
            EXPECT_TRUE(l->isVisible()) << label;
            // On the thing's row, ending before it.
            EXPECT_NEAR(l->getDerivedTop(true) + l->getHeight() / 2, e->getDerivedTop(true) + e->getHeight() / 2, 4.0f) << label;
            // The label's right edge may touch the thing's left edge but not pass it.
            EXPECT_LE(l->getDerivedLeft(true) + l->getWidth(), e->getDerivedLeft(true)) << label;
            const std::string key = WideToNarrow(l->getCaption());
            // The caption is still the text's key here, and it is looked up in the game's own
            // string table, so a label naming a key that the table lacks fails.
            EXPECT_FALSE(texts.getText(key).empty()) << label << " names " << key << ", which the texts lack";
            captions.push_back(l->getCaption());
        }
        std::sort(captions.begin(), captions.end());
        // std::unique drops just neighbouring repeats, hence the sort before it. It returns the
        // end untouched when all the names differ.
        EXPECT_EQ(std::unique(captions.begin(), captions.end()), captions.end()) << page.page << ": two things of one name";
    }
}

// A city that has raised no squad holds no army: its garrison page stood empty, or kept the figures of the city
// shown before it. It shows an empty army's figures.
TEST_F(CityWindow, TheGarrisonPageOfACityWithoutAnArmyShowsAnEmptyArmysFigures)
{
    const char* const figures[] = {"num_airplanes", "num_reinforcement", "num_art_bombardment", "num_soldiers", "num_exp", "num_mood"};
    const auto caption = [this](const char* figure) { return el(std::string("sl_middle_panel_city_army/") + figure)->getCaption(); };
    window->show(false);
    act(*window, CSLMiddlePanel_City::kGarrisonBox);
    window->Update();
    ASSERT_TRUE(shown("sl_middle_panel_city_garrison"));
    // Showing 3 first makes the zeros below mean something: figures left over from Alpha would
    // read 3 for the soldiers.
    EXPECT_EQ(caption("num_soldiers"), L"3") << "Alpha's garrison";
    // With false the search does not create an army. Asking with true would give Beta the very
    // garrison it must lack for this test.
    ASSERT_EQ(cities->armies->findArmy(SLArmyRef::garrison(cities->id("Beta")), false), nullptr);
    // The selection has to move along with the window, since Update leaves an unselected city's
    // figures as they are.
    cities->city("Alpha").deselect();
    cities->city("Beta").select();
    window->setCity(cities->id("Beta"));
    window->Update();
    for (const char* figure : figures) EXPECT_EQ(caption(figure), L"0") << figure;
    EXPECT_EQ(el("sl_middle_city_garrison_chbox_sqads")->getCaption(), L"0");
}

TEST(CityWindowHint, TheDifferenceOfAResourceHintIsZeroWithinTwoHundredths)
{
    // 10.01 - 10 is about 0.01, inside the band, and becomes exactly zero. A gap of 0.1 passes
    // through, with its sign taken from the first value minus the second.
    EXPECT_EQ(CSLMiddlePanel_City::hintDifference(10.01f, 10.0f), 0.0f);
    EXPECT_NEAR(CSLMiddlePanel_City::hintDifference(10.0f, 9.9f), 0.1f, 1e-5f);
    EXPECT_NEAR(CSLMiddlePanel_City::hintDifference(9.9f, 10.0f), -0.1f, 1e-5f);
}

TEST_F(CityWindow, TheLuaPageSwitchKeepsTheRememberedBoxAndGoesWithTheWindow)
{
    // The fixture's window was built before there was a script manager. It is replaced by one made
    // afterwards, which can add its function to the live Lua state.
    window.reset();
    auto scripts = std::make_unique<ScriptMgr::ScriptManager>();
    window = std::make_unique<CSLMiddlePanel_City>(middle->getArmyInfo());
    window->setCity(cities->id("Alpha"));
    window->show(false);
    lua_State* L = scripts->getState();
    ASSERT_EQ(luaL_dostring(L, "sl_middle_panel_switch_to_panel(2)"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(window->getCurrentPage(), CSLMiddlePanel_City::PageGarrison);
    EXPECT_TRUE(checked(CSLMiddlePanel_City::kGarrisonBox));
    // A switch by script changes the page and ticks the box but does not count as the player's
    // choice, so the remembered box of this fresh window is still empty.
    EXPECT_EQ(window->getCurrentTabBox(), "");
    // A text that is no number has to raise a Lua error. The failed call leaves its message on the
    // stack, and the pop takes it off again.
    EXPECT_NE(luaL_dostring(L, "sl_middle_panel_switch_to_panel('x')"), 0);
    lua_pop(L, 1);
    // The window goes before the script manager, because it takes its function out of the Lua
    // state on the way and needs that state alive.
    window.reset();
    // A script calling it after the window went finds nothing to call, not a freed window.
    lua_getglobal(L, "sl_middle_panel_switch_to_panel");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    scripts.reset();
}

TEST_F(CityWindows, TheMiddlePanelOpensTheCityWindowOnTheSelectedCity)
{
    cities->city("Beta").select();
    hud->selectedCity = cities->id("Beta");
    // This HUD makes its own middle panel, city window and build panel, so the fixture's pointers
    // stay empty in this test.
    SLStrategicHud frame;
    frame.getMiddlePanel().showPage(SLMiddlePanel::KindCity, false);
    auto* page = dynamic_cast<CSLMiddlePanel_City*>(frame.getMiddlePanel().getPage(SLMiddlePanel::KindCity));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getCity(), &cities->city("Beta"));
    EXPECT_TRUE(shown("sl_middle_panel_city"));
    EXPECT_EQ(el("sl_middle_panel_city_common_info_chbox_name")->getCaption(), cities->city("Beta").getName());
    EXPECT_NE(frame.getBuildPanel(), nullptr);
}

// ---- the city plates ----

TEST_F(CityWindows, PlatesShowTheOwnCitysFiguresAndHideAForeignCitysIcons)
{
    showOverlay(SLCityInfoPanel::kOverlay);
    SLCityInfoPanel own(&cities->city("Beta")), foreign(&cities->city("Gamma"));
    // A change of -0.05 is enough for the decline icon, while the 0.049 set later is too small to
    // bring up a growth icon.
    cities->city("Beta").getFactors().DPopulation = -0.05f;
    own.update();
    foreign.update();
    ASSERT_NE(own.getElement(), nullptr);
    EXPECT_TRUE(own.getElement()->isVisible());
    EXPECT_TRUE(own.getIconsPanel()->isVisible());
    // Adding a half before the cut rounds to the nearest whole number: 12.5 gives 13 and 12.4
    // gives 12.
    EXPECT_EQ(own.getIndustryFigure()->getCaption(), std::to_wstring(int(cities->city("Beta").getRealWeekIndustry() + 0.5f)));
    EXPECT_EQ(own.getStatusIcons()->icon(0)->getMaterialName(), "sl_city_info_icons_demography_minus");
    EXPECT_FALSE(foreign.getIconsPanel()->isVisible());
    EXPECT_EQ(own.getNameBar()->getMaterialName(), "city_info_a");

    cities->city("Beta").getFactors().DPopulation = 0.049f;
    own.update();
    const GuiElement* first = own.getStatusIcons()->icon(0);
    // An icon that was never made and one that is merely hidden both count as not shown.
    EXPECT_TRUE(first == nullptr || !first->isVisible());
}

TEST_F(CityWindows, AForeignCapitalShowsOnlyItsCapitalIconAndNoFigures)
{
    cities->parts->getBuildings(cities->id("Gamma"))->addBuilding("Residence", false);
    // An epidemic the plate has to keep to itself: the second icon must stay absent, since a
    // foreign capital gives away no more than being the capital.
    cities->city("Gamma").startEpidemic(1);
    SLCityInfoPanel plate(&cities->city("Gamma"));
    plate.update();
    ASSERT_TRUE(plate.getIconsPanel()->isVisible());
    EXPECT_EQ(plate.getStatusIcons()->icon(0)->getMaterialName(), "sl_city_info_icons_CAPITAL_18x18");
    const GuiElement* second = plate.getStatusIcons()->icon(1);
    EXPECT_TRUE(second == nullptr || !second->isVisible());
    EXPECT_FALSE(el("info_city_status_icons_bar_Gamma/resources_panel")->isVisible());
}

TEST_F(CityWindows, PlatesForAHundredCitiesFollowTheShowAllBit)
{
    std::vector<CityRow> rows;
    for (int i = 0; i < 100; ++i) rows.push_back({"C" + std::to_string(i), i % 2 ? "A" : "B", 1000 + i, float(i * 10), 0.0f});
    // The fixture's world goes before another one is built, so two worlds are never alive
    // together.
    cities.reset();
    CityWorld many(rows);
    std::vector<std::unique_ptr<SLCityInfoPanel>> plates;
    for (int i = 0; i < 100; ++i) plates.push_back(std::make_unique<SLCityInfoPanel>(many.cities->getCityById(i)));
    for (auto& p : plates) p->update();
    for (auto& p : plates) EXPECT_TRUE(p->isShown());
    // The bit is static and reaches all plates at once. With it off a plate shows just for a
    // selected city, which leaves number 7.
    SLCityInfoPanel::setShowAll(false);
    many.cities->getCityById(7)->select();
    for (auto& p : plates) p->update();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(plates[size_t(i)]->isShown(), i == 7) << i;
    // Each plate is as wide as its widest row plus the bar's ends.
    const SLCityInfoPanel& seven = *plates[7];
    EXPECT_FLOAT_EQ(seven.getElement()->getWidth(), std::max(seven.getIconsPanel()->getWidth(), 0.0f) + 37.0f);
    // The plates point at cities of the local world, so they are dropped while it is still there.
    plates.clear();
}

// ---- the city window on the real device ----

#include "../../../gui/InterfaceOnDevice.h"
#include "support/PictureCompare.h"

namespace {

constexpr uint32_t kPictureWidth = 1024, kPictureHeight = 768;

// Draws the real interface to a 1024 by 768 picture instead of checking elements one by one. It
// builds the whole HUD over the same four cities, and the tests compare the pixels that come back.
class CityWindowPicture : public guitest::InterfaceOnDevice {
protected:
    CityWindowPicture() : InterfaceOnDevice(kPictureWidth, kPictureHeight, true) {}
    void SetUp() override
    {
        InterfaceOnDevice::SetUp();
        // Without a device nothing is built here, and the resets in TearDown then act on empty
        // pointers, which does nothing.
        if (!hasDevice() || HasFatalFailure()) return;
        cities = std::make_unique<CityWindowsWorld>();
        hudFace = std::make_unique<slhud::RecordingHud>();
    }
    void TearDown() override
    {
        // The HUD reads the persons' parameters, the recorded selection and the cities, so it goes
        // before all three.
        hud.reset();
        persons.reset();
        hudFace.reset();
        cities.reset();
        InterfaceOnDevice::TearDown();
    }
    /// Alpha's city window with its build panel opened by the window's Buildings button, as a player opens it.
    void openTheBuildPanel()
    {
        SLCity& alpha = cities->city("Alpha");
        // Fixed figures keep the picture the same from run to run. Against the bar's full mark of
        // 5000 this population fills 84 percent.
        alpha.getFactors().Population = 4200.0f;
        alpha.getFactors().Separatism = 40.0f;
        alpha.getPolitics().setDissentLevel(0.0f);
        alpha.select();
        hudFace->selectedCity = alpha.getId();
        // The HUD reads the buildings table through the persons' game parameters, as in the game.
        persons = std::make_unique<SLPersonManager>(cities->world.params());
        hud = std::make_unique<SLStrategicHud>();
        hud->getMiddlePanel().showPage(SLMiddlePanel::KindCity, false);
        ASSERT_NE(hud->getBuildPanel(), nullptr);
        ActionEvent press;
        press.command = "sl_middle_city_city_buildings";
        auto* window = dynamic_cast<CSLMiddlePanel_City*>(hud->getMiddlePanel().getPage(SLMiddlePanel::KindCity));
        ASSERT_NE(window, nullptr);
        window->getCityTab().actionPerformed(&press);
        ASSERT_TRUE(hud->getBuildPanel()->isOpen());
        // One update after the opening brings the figures and states to their final form before a
        // frame is drawn.
        hud->update();
    }
    std::unique_ptr<CityWindowsWorld> cities;
    std::unique_ptr<slhud::RecordingHud> hudFace;
    std::unique_ptr<SLPersonManager> persons;
    std::unique_ptr<SLStrategicHud> hud;
};

}  // namespace

TEST_F(CityWindowPicture, TheCityWindowAndItsBuildPanelMatchTheirStoredPicture)
{
    openTheBuildPanel();
    // An ASSERT inside the helper ends just the helper, not the test. This check stops the test
    // before it draws a HUD that was not fully opened.
    ASSERT_FALSE(HasFatalFailure());
    std::vector<uint8_t> got;
    drawFrame(got, "city_window.png");
    ASSERT_FALSE(HasFatalFailure());
    // Packs the first three of a pixel's four bytes into one number, with the third byte highest,
    // and ignores the fourth. The result is 0 just when all three are 0, so a non-zero value means
    // something was drawn there.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &got[(size_t(y) * kPictureWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // Whatever the stored file says: the build panel stands where its script puts it, drawn.
    EXPECT_NE(at(282 + 220, 200 + 250), 0u) << "no build panel; see city_window.png in the test's folder";
    testsupport::expectMatchesStoredPicture(got, kPictureWidth, kPictureHeight, "StrategicLevel/gui/city", "city_window.png", 100,
                                            "city_window.png");
    hud.reset();
}

// The build panel's ground let about a sixteenth of whatever lay under it through: a city's name plate on the map
// showed as a faint ghost inside the panel. With the plate beneath, every pixel of the panel is as without it.
TEST_F(CityWindowPicture, ACityPlateUnderTheBuildPanelLeavesNoTraceInThePanel)
{
    openTheBuildPanel();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<uint8_t> bare, over;
    // The frame without the plate comes first and serves twice: against the plate under the panel,
    // and against the plate beside it.
    drawFrame(bare, "build_panel_bare.png");
    ASSERT_FALSE(HasFatalFailure());

    slgui::showOverlay(SLCityInfoPanel::kOverlay, true);
    SLCityInfoPanel plate(&cities->city("Beta"));
    plate.update();
    GuiElement* panel = slgui::element("sl_citybuild");
    ASSERT_NE(plate.getElement(), nullptr);
    ASSERT_NE(panel, nullptr);
    // The edges are cut to whole pixels. Left and top belong to the panel while right and bottom
    // are one past it, which the loops below rely on.
    const uint32_t left = uint32_t(panel->getDerivedLeft(true)), top = uint32_t(panel->getDerivedTop(true));
    const uint32_t right = left + uint32_t(panel->getWidth()), bottom = top + uint32_t(panel->getHeight());
    // The plate is centred on its point: it lies wholly inside the panel, over its empty lower part.
    plate.getElement()->setPosition(float(left + right) * 0.5f, float(bottom) - 40.0f);
    ASSERT_TRUE(plate.getElement()->isVisible());
    drawFrame(over, "build_panel_over_plate.png");
    ASSERT_FALSE(HasFatalFailure());

    const auto differs = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t x, uint32_t y) {
        const size_t i = (size_t(y) * kPictureWidth + x) * 4;
        // Compares the three colour bytes and leaves out the fourth, so a difference in that byte
        // alone does not count.
        return a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    };
    uint32_t inside = 0;
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = left; x < right; ++x) inside += differs(bare, over, x, y) ? 1u : 0u;
    EXPECT_EQ(inside, 0u) << "the plate shows through the panel; see build_panel_over_plate.png in the test's folder";
    // The same plate moved onto the map beside the panel is drawn: the frame above is no empty proof.
    plate.getElement()->setPosition(float(left) * 0.5f, float(bottom) - 40.0f);
    std::vector<uint8_t> beside;
    drawFrame(beside, "build_panel_beside_plate.png");
    ASSERT_FALSE(HasFatalFailure());
    bool drawn = false;
    // Searches just the columns left of the panel, where the plate now stands, and both loops stop
    // at the first pixel that differs.
    for (uint32_t y = 0; y < kPictureHeight && !drawn; ++y)
        for (uint32_t x = 0; x < left && !drawn; ++x) drawn = differs(bare, beside, x, y);
    EXPECT_TRUE(drawn) << "the plate is not drawn at all; see build_panel_beside_plate.png";
    hud.reset();
}

// The politics page opened at the screen's top-left corner, under the main bar, far from the city window whose tab
// opened it. It stands on the city window at the screen's foot.
TEST_F(CityWindow, ThePoliticsPageStandsOnTheCityWindowNotUnderTheMainBar)
{
    window->show(false);
    act(*window, CSLMiddlePanel_City::kPoliticsBox);
    GuiElement* page = el("sl_middle_panel_city_politics");
    GuiElement* city = el("sl_middle_panel");
    ASSERT_TRUE(page && city && page->isVisible());
    const float width = float(gui_elements::GuiHost::current().getViewportWidth());
    const float height = float(gui_elements::GuiHost::current().getViewportHeight());
    ASSERT_GT(height, 0.0f);
    const float top = page->getDerivedTop(true), left = page->getDerivedLeft(true);
    // Screen heights grow downwards, so the page's lower edge has to fall where the city window's
    // upper edge is: the view's height less the window's.
    EXPECT_NEAR(top + page->getHeight(), height - city->getHeight(), 1.0f) << "not standing on the city window";
    // The city window is centred, so half of the spare width lies on its left: a window 800 wide
    // in a view of 1024 would begin at 112. The page may not start before that, and its right edge
    // meets the window's.
    const float cityLeft = 0.5f * (width - city->getWidth());
    EXPECT_GE(left, cityLeft);
    EXPECT_NEAR(left + page->getWidth(), cityLeft + city->getWidth(), 1.0f);
}
