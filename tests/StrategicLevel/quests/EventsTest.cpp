// The bonus events and the historical messages: their windows and dates, one a day, the options, the save.
#include "StrategicLevel/quests/SLBonusEventsManager.h"
#include "StrategicLevel/quests/SLEventManager.h"
#include "QuestsWorld.h"
#include "../ParamsTree.h"
#include "gui/game/SLQuestManager.h"

#include <gtest/gtest.h>

namespace {

// Drives two calendar-based managers through a test world, then compares their pending lists, the
// recorded UI calls and the Lua globals their scripts leave behind. This table feeds the tests
// below: its first block holds bonus events with a window of days, the second holds messages with
// a single date. Bonus events take the current day from the world, so a test moves time with
// nextDay between updates, while messages receive the date as an argument to update. Both managers
// drop entries as they are used or go by, and both can rebuild their pending list from a save.
const char* const kEvents = R"xml(
<object name="BonusEvents">
  <object name="Alvenia_Fair">
    <string name="BeginDate" value="1910.06.01"/>
    <string name="EndDate" value="1910.06.05"/>
    <string name="Desc" value="BE_Fair"/>
    <string name="Params" value="gold, 150"/>
    <string name="Bonus" value="bonus_gold = (bonus_gold or 0) + %gold%"/>
  </object>
  <object name="Alvenia_Rain">
    <string name="BeginDate" value="1910.06.01"/>
    <string name="EndDate" value="1910.06.09"/>
    <string name="Desc" value="BE_Rain"/>
    <string name="Bonus" value="bonus_rain = sl_bonus_event_is_done('Alvenia_Rain')"/>
  </object>
  <object name="Alvenia_Never">
    <string name="BeginDate" value="1910.06.02"/>
    <string name="EndDate" value="1910.06.03"/>
    <string name="Desc" value="BE_Never"/>
    <string name="Condition" value="return bonus_never_allowed == true"/>
  </object>
  <object name="Alvenia_Quiet">
    <string name="BeginDate" value="1910.05.20"/>
    <string name="EndDate" value="1910.06.20"/>
    <string name="Bonus" value="bonus_quiet = true"/>
  </object>
  <object name="Alvenia_Two_Parts">
    <string name="BeginDate" value="1910.06.01"/>
    <string name="EndDate" value="1910.06.05"/>
    <string name="Desc" value="BE_Fair"/>
  </object>
  <object name="Borovia_Fair">
    <string name="BeginDate" value="1910.06.01"/>
    <string name="EndDate" value="1910.06.05"/>
    <string name="Desc" value="BE_Fair"/>
  </object>
</object>
<object name="Messages">
  <object name="a_Early"><string name="Date" value="30.5.1910"/><string name="Desc" value="HM_Early"/></object>
  <object name="b_Today"><string name="Date" value="1.6.1910"/><string name="Desc" value="HM_Today"/></object>
  <object name="c_Same"><string name="Date" value="1.6.1910"/><string name="Desc" value="HM_Same"/></object>
  <object name="d_Later"><string name="Date" value="3.6.1910"/><string name="Desc" value="HM_Later"/></object>
  <object name="e_Undated"><string name="Desc" value="HM_Undated"/></object>
</object>)xml";

// Flattens the pending events into their keys, so that one comparison checks both which events are
// left and the order they will be taken in.
std::vector<std::string> keys(const SLBonusEventsManager& events)
{
    std::vector<std::string> out;
    for (const auto& e : events.getEvents()) out.push_back(e->key());
    return out;
}

std::vector<std::string> names(const SLEventManager& events)
{
    std::vector<std::string> out;
    for (const auto& e : events.getEvents()) out.push_back(e->name);
    return out;
}

}  // namespace

// The four Alvenia events start on 20 May, 1 June, 1 June and 2 June, which gives the expected
// order. An update uses up at most one event, even when several windows are open, so Rain has to
// wait behind Quiet and Fair until 3 June.
TEST(SLBonusEventsManager, EventsFireOneADayInTheirWindowsAndPassedOnesAreDropped)
{
    QuestsWorld world(GameDate(1910, 6, 1));
    ParamsTree tree(kEvents);
    SLBonusEventsManager events(tree.root(), "Alvenia");
    EXPECT_EQ(keys(events), (std::vector<std::string>{"Alvenia_Quiet", "Alvenia_Fair", "Alvenia_Rain", "Alvenia_Never"}))
        << "the nation's own, by their first day; a name of three parts is none";

    events.update();  // 1 June: the quiet event has no text: it goes without a box or its bonus
    EXPECT_FALSE(events.isPending("Alvenia_Quiet"));
    EXPECT_TRUE(world.scripts.getGlobal("bonus_quiet").isNil());
    EXPECT_EQ(world.ui.count("showSmallBox"), 0u);

    world.nextDay();
    events.update();  // 2 June: the fair
    EXPECT_EQ(world.ui.count("showSmallBox IDS_BonusEvent|"), 1u);
    EXPECT_NE(world.ui.last("showSmallBox").find("sl_msg_box_small_background_bonus"), std::string::npos);
    // The Bonus text has %gold% replaced from Params before it runs: (nil or 0) + 150 gives 150. A
    // second run would show up here as 300.
    EXPECT_EQ(world.number("bonus_gold"), 150);
    EXPECT_TRUE(world.truth("sl_bonus_event_is_done('Alvenia_Fair')"));
    EXPECT_FALSE(world.truth("sl_bonus_event_is_done('Alvenia_Rain')"));
    // Done means no more than not pending, so a key that was never in the table counts as done
    // too.
    EXPECT_TRUE(world.truth("sl_bonus_event_is_done('No_Such')"));

    world.nextDay();
    events.update();  // 3 June: the rain, the day after
    // The bonus script asks about its own event, so this holds only if the event leaves the
    // pending list before its script is run. Running the script first would store false in
    // bonus_rain.
    EXPECT_TRUE(world.truth("bonus_rain == true")) << "done already while its bonus runs";
    // Never has 3 June as its last day, and that day still belongs to its window, so it stays
    // although its condition is false. The update of 4 June is the first that may drop it.
    EXPECT_EQ(keys(events), std::vector<std::string>{"Alvenia_Never"});

    world.nextDay();
    events.update();  // 4 June: the event whose condition never held is dropped
    EXPECT_TRUE(events.getEvents().empty());
    EXPECT_EQ(world.ui.count("showSmallBox"), 2u);
    // The argument is a boolean on purpose: Lua converts numbers to strings freely, so a plain 7
    // could pass a string check, while true cannot. A nonzero result from doString means that the
    // script failed.
    EXPECT_NE(world.scripts.doString("sl_bonus_event_is_done(7 == 7)"), 0) << "a key that is no text";
}

// With the option off, events stay pending instead of being used up silently, yet their windows
// are still checked, so they leave the list once their last day is over.
TEST(SLBonusEventsManager, WithTheOptionOffOrInATutorialNothingFiresAndTheWindowsStillPass)
{
    QuestsWorld world(GameDate(1910, 6, 1), {});
    ParamsTree tree(kEvents);
    SLBonusEventsManager events(tree.root(), "Alvenia");
    // The date moves after each update, so the loop updates on 1 to 5 June and leaves the world on
    // 6 June. Fair is still listed then because no update has run on the new day.
    for (int day = 1; day <= 5; ++day, world.nextDay()) events.update();
    EXPECT_TRUE(events.isPending("Alvenia_Fair")) << "its last day is in its window";
    events.update();  // 6 June
    EXPECT_TRUE(events.isPending("Alvenia_Rain"));
    EXPECT_FALSE(events.isPending("Alvenia_Fair"));
    EXPECT_EQ(world.ui.count("showSmallBox"), 0u);

    world.host.checked = {"OptionsGameplay_HistoricalEvents_Check"};
    SLQuestManager tutorial;
    tutorial.setTutorialMode(true);
    events.update();
    EXPECT_TRUE(events.isPending("Alvenia_Rain"));
}

// A save holds just the keys that are still pending; the events themselves are built again from
// the table. A consequence is that a list with nothing left in it cannot be told from a fresh
// start.
TEST(SLBonusEventsManager, TheSaveKeepsThePendingKeysAndAnEmptyListLoadsTheWholeTable)
{
    QuestsWorld world(GameDate(1910, 6, 2));
    ParamsTree tree(kEvents);
    SLBonusEventsManager events(tree.root(), "Alvenia");
    events.update();  // the quiet one, without a box
    world.nextDay();
    events.update();  // the fair
    const AttrHolder root = AttrHolder::createObject("root");
    events.store(root);
    // Each key is followed by a bar, the last one included. The "?" fallback keeps an attribute
    // that was not written apart from one that was.
    EXPECT_EQ(Attr::getStringValue(root.getObjectAttribute("SLBonusEventsManager", false).getStringAttribute("Events", false), "?"),
              "Alvenia_Rain|Alvenia_Never|");
    SLBonusEventsManager loaded(tree.root(), "Alvenia");
    ASSERT_TRUE(loaded.load(root));
    EXPECT_EQ(keys(loaded), (std::vector<std::string>{"Alvenia_Rain", "Alvenia_Never"}));

    SLBonusEventsManager spent(tree.root(), "Alvenia");
    // The world is on 3 June here, so the ten updates cover 3 to 12 June: Quiet, Fair and Rain go
    // on the first three days, and Never is dropped on 4 June.
    for (int day = 0; day < 10; ++day, world.nextDay()) spent.update();
    ASSERT_TRUE(spent.getEvents().empty());
    const AttrHolder empty = AttrHolder::createObject("root");
    spent.store(empty);
    EXPECT_EQ(Attr::getStringValue(empty.getObjectAttribute("SLBonusEventsManager", false).getStringAttribute("Events", false), "?"), "");
    ASSERT_TRUE(spent.load(empty));
    // All four come back although the world has reached 13 June and three of the windows are
    // closed. Loading does not filter by date; that is left to update.
    EXPECT_EQ(spent.getEvents().size(), 4u);
    EXPECT_FALSE(spent.load(AttrHolder::createObject("none")));
}

// An update deals with the front message alone: it shows it, drops it if its date has passed, or
// leaves it waiting. Dropping uses up the whole call, which is why 1 June needs two updates before
// b_Today appears.
TEST(SLEventManager, MessagesComeOnTheirDatesOneADay)
{
    QuestsWorld world(GameDate(1910, 6, 1));
    ParamsTree tree(kEvents);
    SLEventManager events(tree.root());
    EXPECT_FALSE(world.truth("sl_set_events('NoTable')"));
    ASSERT_TRUE(world.truth("sl_set_events('Messages')"));
    EXPECT_EQ(names(events), (std::vector<std::string>{"a_Early", "b_Today", "c_Same", "d_Later"})) << "undated rows are skipped";

    const GameDate june1(1910, 6, 1), june2(1910, 6, 2), june3(1910, 6, 3);
    events.update(june1);  // the message of 30 May has gone by unseen
    EXPECT_EQ(world.ui.count("showSmallBox"), 0u);
    events.update(june1);
    EXPECT_EQ(world.ui.last("showSmallBox"), "showSmallBox IDS_HistoricalEvent|HM_Today|HM_Today|sl_msg_box_small_background_history");
    events.update(june2);  // the second message of 1 June is dropped the next day
    EXPECT_EQ(names(events), std::vector<std::string>{"d_Later"});
    events.update(june2);  // 3 June's waits
    EXPECT_EQ(names(events), std::vector<std::string>{"d_Later"});
    events.update(june3);
    EXPECT_TRUE(events.getEvents().empty());
    EXPECT_EQ(world.ui.count("showSmallBox"), 2u);
}

// Unlike bonus events, messages are consumed even while their option is off; they merely pass
// without a box. Switching the option on later therefore continues with the next message and does
// not bring back those already taken.
TEST(SLEventManager, WithoutTheDateCheckTheyComeInOrderAndTheOptionOnlyHidesThem)
{
    QuestsWorld world(GameDate(1910, 1, 1), {});
    ParamsTree tree(kEvents);
    SLEventManager events(tree.root());
    ASSERT_TRUE(events.setEvents("Messages"));
    world.scripts.doString("sl_set_events_check_date_enabled(false)");
    events.update(GameDate(1910, 1, 1));
    EXPECT_EQ(names(events).front(), "b_Today") << "the earliest is taken whatever its date";
    EXPECT_EQ(world.ui.count("showSmallBox"), 0u) << "the option is off: taken without a box";
    world.host.checked = {"OptionsGameplay_HistoricalMessages_Check"};
    events.update(GameDate(1910, 1, 2));
    // Comparing with position 0 means that the recorded line has to start with this text; what
    // follows it is not checked here.
    EXPECT_EQ(world.ui.last("showSmallBox").find("showSmallBox IDS_HistoricalEvent|HM_Today"), 0u);
}

TEST(SLEventManager, TheSaveKeepsTheTableAndThePendingNamesInTheirOrder)
{
    QuestsWorld world(GameDate(1910, 6, 2));
    ParamsTree tree(kEvents);
    SLEventManager events(tree.root());
    ASSERT_TRUE(events.setEvents("Messages"));
    events.update(GameDate(1910, 6, 2));
    // Two updates are needed because each drops one passed message: first a_Early, then b_Today.
    events.update(GameDate(1910, 6, 2));
    ASSERT_EQ(names(events), (std::vector<std::string>{"c_Same", "d_Later"}));
    const AttrHolder root = AttrHolder::createObject("root");
    events.store(root);
    const AttrHolder node = root.getObjectAttribute("SLEventManager", false);
    EXPECT_EQ(Attr::getStringValue(node.getStringAttribute("Events", false), ""), "c_Same d_Later ");
    // The table name is saved beside the pending names, so a new manager can load without a call
    // to setEvents first.
    EXPECT_EQ(Attr::getStringValue(node.getStringAttribute("TableName", false), ""), "Messages");

    SLEventManager loaded(tree.root());
    ASSERT_TRUE(loaded.load(root));
    EXPECT_EQ(loaded.getTableName(), "Messages");
    EXPECT_EQ(names(loaded), (std::vector<std::string>{"c_Same", "d_Later"}));
    // The node shares its attributes with root, so this edit is seen by the next load. Names are
    // split at spaces, which means that a message name must not contain one. That load also has to
    // replace the two names already held, not add to them.
    node.getStringAttribute("Events", false)->setValue("d_Later Gone c_Same ");
    ASSERT_TRUE(loaded.load(root));
    EXPECT_EQ(names(loaded), (std::vector<std::string>{"d_Later", "c_Same"})) << "the saved order, a lost row skipped";
}
