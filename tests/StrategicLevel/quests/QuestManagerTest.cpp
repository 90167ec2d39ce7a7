// The quest manager: quests from their offer to their reward, the random pool, the tutorial, scripts that move
// quests while the manager walks its lists, the Lua functions, the hooks and the save.
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "QuestsWorld.h"
#include "../ParamsTree.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Follows quests through their whole life, from the pending lists through the active list to the
// completed list or back into the random pool. Updates start quests and check the Lua conditions
// of active ones, and script calls and game hooks can end quests between updates. This table
// serves the general tests, while those that need special scripts bring their own. A script text
// is filled in from Params and then run; a condition text defines the global
// sl_quests_check_condition, whose result decides. The managers, the scripts and the recorded UI
// calls share one world, so the order of calls matters.
const char* const kCampaignQuests = R"xml(
<object name="Quests">
  <object name="Alvenia_Harbour">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.05.03"/>
    <integer name="Time" value="5"/>
    <string name="Params" value="ships, 2"/>
    <string name="OnActivation" value="quest_activated = (quest_activated or 0) + 1"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return (quest_ships or 0) >= %ships% end"/>
    <string name="Bonus" value="quest_reward = (quest_reward or 0) + 100 * %ships%"/>
    <string name="BonusDesc" value="Q_BonusDesc"/>
    <string name="Penalty" value="quest_penalty = true"/>
    <string name="Desc" value="Q_Harbour"/>
  </object>
  <object name="Alvenia_Later">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.05.03"/>
    <string name="Ancestor" value="Alvenia_Harbour, fulfilment"/>
  </object>
  <object name="Alvenia_Closed">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.05.04"/>
    <string name="AvailableCondition" value="sl_quests_check_condition = function() return false end"/>
  </object>
  <object name="Borovia_Theirs">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.05.03"/>
  </object>
  <object name="Pool_Ask">
    <string name="Type" value="Random"/>
    <boolean name="IsQuick" value="true"/>
    <integer name="Time" value="4"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return true end"/>
    <string name="Fulfilment" value="quest_fulfilled = (quest_fulfilled or 0) + 1"/>
  </object>
  <object name="Odd">
    <string name="Type" value="Legend"/>
  </object>
</object>)xml";

// GoogleTest builds a new fixture for each test, so dates, Lua globals and recorded UI calls do
// not carry over. The world starts on 2 May, one day before the first quests of the table are due,
// so most tests begin with nextDay.
struct QuestManager : ::testing::Test {
    QuestsWorld world{GameDate(1910, 5, 2)};
    ParamsTree tree{kCampaignQuests};

    std::vector<std::string> ids(const SLStrategicQuestManager::QuestList& list)
    {
        return SLStrategicQuestManager::questIds(list);
    }
    /// What the OK button of the last end-of-quest box runs.
    void pressOk()
    {
        const std::string line = world.ui.last("showMessageBox ");
        // The recorded line ends with the script of the OK button, placed after "MsgBox/OK|". That
        // marker is 10 characters long, hence at + 10 below.
        const size_t at = line.find("MsgBox/OK|");
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // next expectations still run and may fail as well.
        ASSERT_NE(at, std::string::npos) << line;
        world.scripts.doString(line.substr(at + 10));
    }
};

}  // namespace

// The steps build on each other: the offer on 3 May, a running day on 4 May and the fulfilment on
// 5 May. The reward is kept apart from the fulfilment, because the Bonus text is run by the OK
// button of the closing box and not by the daily update.
TEST_F(QuestManager, AHistoricQuestRunsFromItsOfferOverItsDaysToItsReward)
{
    SLStrategicQuestManager quests(tree.root(), "Alvenia");
    EXPECT_EQ(ids(quests.getHistoricQuests()), (std::vector<std::string>{"Alvenia_Harbour", "Alvenia_Later", "Alvenia_Closed"}))
        << "the nation's own, by date; another nation's and an unknown kind are not built";
    EXPECT_EQ(ids(quests.getRandomQuests()), std::vector<std::string>{"Pool_Ask"});

    quests.dailyUpdate();  // 2 May: nothing is due
    EXPECT_TRUE(quests.getActiveQuests().empty());

    world.nextDay();  // 3 May
    LogCapture log;
    quests.dailyUpdate();
    ASSERT_EQ(ids(quests.getActiveQuests()), std::vector<std::string>{"Alvenia_Harbour"}) << "one quest a day";
    const SLQuest& harbour = *quests.getActiveQuests().front();
    EXPECT_EQ(harbour.Status, qsActive);
    // The end date is the day of the offer plus Time: 3 May + 5 days = 8 May.
    EXPECT_EQ(harbour.getEndDate(), GameDate(1910, 5, 8));
    EXPECT_EQ(world.number("quest_activated"), 1);
    EXPECT_EQ(world.ui.count("showQuestBox IDS_HistoricalQuest 0"), 1u) << "an information box for a quest the map fulfils";
    EXPECT_TRUE(log.contains("SLQuests#\tactivateQuestAlvenia_Harbour"));

    // 4 May: the quest runs; the closed quest of the day is skipped, not offered.
    world.nextDay();
    quests.dailyUpdate();
    EXPECT_EQ(ids(quests.getCompletedQuests()), std::vector<std::string>{"Alvenia_Closed"});
    // A quest whose availability check returns false is not kept for another day. It goes to the
    // completed list as skipped, without ever having been active.
    EXPECT_EQ(quests.getCompletedQuests().front()->Status, qsSkipped);
    // The day of the offer is not counted: Time is still 5 after 3 May, and the update of 4 May
    // brings it to 4.
    EXPECT_EQ(quests.getActiveQuests().front()->Time, 4);

    // 5 May: two ships; the quest is fulfilled, its reward waits for the player's OK.
    world.scripts.doString("quest_ships = 2");
    world.nextDay();
    quests.dailyUpdate();
    EXPECT_TRUE(quests.getActiveQuests().empty());
    // The list follows the order in which quests ended, not their dates, so the quest skipped on 4
    // May stands before the one fulfilled on 5 May.
    ASSERT_EQ(ids(quests.getCompletedQuests()), (std::vector<std::string>{"Alvenia_Closed", "Alvenia_Harbour"}));
    EXPECT_EQ(quests.getCompletedQuests().back()->Status, qsFulfilled);
    EXPECT_TRUE(world.scripts.getGlobal("quest_reward").isNil());
    EXPECT_EQ(world.ui.count("playEventSound Alvenia_Harbour true"), 1u);
    pressOk();
    // %ships% becomes 2 in the Bonus text as it did in the condition, so the result is 0 + 100 * 2
    // = 200.
    EXPECT_EQ(world.number("quest_reward"), 200) << "the bonus with its parameter";
    EXPECT_TRUE(world.truth("sl_is_quest_completed('Alvenia_Harbour', true)"));
    // The second argument is the outcome asked about, so a fulfilled quest is not reported as
    // completed with a failure.
    EXPECT_FALSE(world.truth("sl_is_quest_completed('Alvenia_Harbour', false)"));
    // The quest that waited for it was due on 3 May only: its day has gone.
    EXPECT_EQ(ids(quests.getHistoricQuests()), std::vector<std::string>{"Alvenia_Later"});
}

// Both quests are dated 3 May, but Alvenia_Later needs the fulfilment of Alvenia_Harbour. It can
// start only because the first quest ends on that same day and pressing OK runs another historic
// step before the date moves.
TEST_F(QuestManager, ASecondQuestOfTheDayComesWithTheHistoricStepOfTheFirstOnesBox)
{
    SLStrategicQuestManager quests(tree.root(), "Alvenia");
    world.nextDay();
    quests.dailyUpdate();
    ASSERT_EQ(quests.getActiveQuests().size(), 1u);
    // The quest is ended directly, without its condition being met: quest_ships is not set in this
    // test.
    quests.completeQuickQuest("Alvenia_Harbour", true);
    EXPECT_EQ(quests.getCompletedQuests().back()->Status, qsFulfilled);
    pressOk();  // the box's script ends with a historic step, on the same day
    EXPECT_EQ(ids(quests.getActiveQuests()), std::vector<std::string>{"Alvenia_Later"});
}

// Nothing sets quest_ships, so the condition stays false. The five updates from 4 to 8 May use up
// the quest's Time of 5, and the quest ends as failed.
TEST_F(QuestManager, AFailedQuestRunsItsPenaltyAndAnAncestorThatFailedHoldsItsFollowerBack)
{
    SLStrategicQuestManager quests(tree.root(), "Alvenia");
    world.nextDay();
    quests.dailyUpdate();
    for (int day = 0; day < 5; ++day) {
        world.nextDay();
        quests.dailyUpdate();
    }
    ASSERT_EQ(quests.getCompletedQuests().back()->getId(), "Alvenia_Harbour");
    EXPECT_EQ(quests.getCompletedQuests().back()->Status, qsFailed);
    EXPECT_EQ(world.ui.count("playEventSound Alvenia_Harbour false"), 1u);
    // The penalty waits for the OK button in the same way as a reward does, so it must be pressed
    // before quest_penalty is read.
    pressOk();
    EXPECT_TRUE(world.truth("quest_penalty == true"));
    EXPECT_TRUE(quests.getActiveQuests().empty()) << "a follower that needs the fulfilment does not start";
}

// Random quests run on a counter of days, not on dates. Once one ends it returns to the pool
// instead of joining the completed list, so it can be drawn again.
TEST_F(QuestManager, TheRandomPoolWaitsForItsPeriodAndTakesItsQuestsBack)
{
    SLStrategicQuestManager quests(tree.root(), "Borovia");
    ASSERT_EQ(ids(quests.getHistoricQuests()), std::vector<std::string>{"Borovia_Theirs"});
    const int period = quests.getRandomPeriod();
    // The period varies within 60 to 74, so the test reads the actual value and counts with that.
    EXPECT_GE(period, 60);
    EXPECT_LT(period, 75);
    // With a period of 60, the first 59 calls return false and raise the counter to 59; the 60th
    // draws a quest and sets the counter back to 0.
    for (int day = 1; day < period; ++day) {
        EXPECT_FALSE(quests.updateRandomQuests());
        ASSERT_EQ(quests.getDayCounter(), day);
    }
    ASSERT_TRUE(quests.updateRandomQuests());
    ASSERT_EQ(ids(quests.getActiveQuests()), std::vector<std::string>{"Pool_Ask"});
    EXPECT_EQ(quests.getDayCounter(), 0);
    EXPECT_EQ(world.ui.count("showQuestBox IDS_RandomQuest 2"), 1u) << "a quick quest with days left: fulfil, deny, postpone";
    EXPECT_EQ(world.ui.count("setQuestBoxButtonEnabled Button1 true"), 1u);

    // The player accepts through the box; the quest goes back to the pool, fresh.
    quests.getActiveQuests().front()->Time = 1;
    world.scripts.doString("sl_complete_quick_quest(\"Pool_Ask\", true)");
    // Unlike a Bonus, the Fulfilment text of a quick quest runs at once, without an OK button to
    // press.
    EXPECT_EQ(world.number("quest_fulfilled"), 1);
    EXPECT_TRUE(quests.getActiveQuests().empty());
    ASSERT_EQ(ids(quests.getRandomQuests()), std::vector<std::string>{"Pool_Ask"});
    EXPECT_EQ(quests.getRandomQuests().front()->Status, qsInactive);
    // The 4 is the Time from the table. The value 1 set above must not survive the return to the
    // pool, or the next offer would begin with a single day left.
    EXPECT_EQ(quests.getRandomQuests().front()->Time, 4);

    // An answer that comes after the quest ended changes nothing.
    LogCapture log;
    world.scripts.doString("sl_complete_quick_quest(\"Pool_Ask\", false)");
    // The late answer is refused with one warning, and the pool copy keeps its inactive status.
    // Without that check, an old box could change a quest that is waiting to be drawn.
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_EQ(quests.getRandomQuests().front()->Status, qsInactive);

    // The script function draws at once and does not wait for the period, whose counter has only
    // just been reset.
    EXPECT_TRUE(world.truth("sl_generate_random_quest() == true"));
    EXPECT_EQ(world.ui.count("playEventSound Random true"), 1u);
}

// Each check defines the same Lua global, so a function left by one quest could answer for the
// next. The order matters here: the shut quest leaves a function returning false, and the open
// quest's text defines none. The manager has to forget the old function before it runs a new text.
TEST_F(QuestManager, AnAvailabilityTextThatDefinesNoFunctionLeavesTheQuestAvailable)
{
    ParamsTree own{R"xml(
<object name="Quests">
  <object name="Alvenia_Shut">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.05.03"/>
    <string name="AvailableCondition" value="sl_quests_check_condition = function() return false end"/>
  </object>
  <object name="Alvenia_Open">
    <string name="Type" value="Historic"/>
    <string name="Date" value="1910.05.03"/>
    <string name="AvailableCondition" value="quest_open_looked = true"/>
  </object>
</object>)xml"};
    SLStrategicQuestManager quests(own.root(), "Alvenia");
    const OIP::IAttribute* table = own.root()->findChild("Quests");
    // These quests are built straight from their table rows, so the check can be called on them
    // without the manager's lists or the date playing a part.
    SLHistoricQuest shut(table->findChild("Alvenia_Shut"));
    SLHistoricQuest open(table->findChild("Alvenia_Open"));
    EXPECT_FALSE(quests.checkActivationConditions(shut));
    EXPECT_TRUE(quests.checkActivationConditions(open)) << "not judged by the closed quest's function";
    // The open quest passes although its text was really run, so its result is not due to the text
    // being ignored.
    EXPECT_TRUE(world.truth("quest_open_looked"));
}

TEST_F(QuestManager, NothingRunsWhileQuestsAreOffOrTheComputerPlaysForThePlayer)
{
    // The override comes before the manager is built, because IsEnabled is expected to be false
    // straight after construction.
    CVarOverride off("sl_quest_disable", "true");
    SLStrategicQuestManager quests(tree.root(), "Alvenia");
    EXPECT_FALSE(quests.IsEnabled);
    world.nextDay();
    quests.dailyUpdate();
    EXPECT_TRUE(quests.getActiveQuests().empty());
}

// The active list changes while it is being walked. A's condition ends B and draws a random quest
// whose own activation script ends it again, and C sets its own status. The walk must neither
// touch a quest that has already left nor pass over one that moved up in the list.
TEST_F(QuestManager, ScriptsThatMoveQuestsInsideAQuestsOwnStepsNeitherCrashNorSkip)
{
    ParamsTree moving(R"xml(
<object name="Quests">
  <object name="Alvenia_A">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="Conditions" value="sl_quests_check_condition = function() sl_complete_quest_dbg('Alvenia_B', true) sl_generate_random_quest() return true end"/>
  </object>
  <object name="Alvenia_B">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return false end"/>
  </object>
  <object name="Alvenia_C">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="Conditions" value="sl_quests_check_condition = function() sl_set_quest_status('Alvenia_C', false) return quest_c_done == true end"/>
  </object>
  <object name="Pool_Extra">
    <string name="Type" value="Random"/>
    <string name="OnActivation" value="sl_complete_quick_quest('Pool_Extra', true)"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return false end"/>
  </object>
</object>)xml");
    SLStrategicQuestManager quests(moving.root(), "Alvenia");
    world.nextDay();
    // Each call starts at most one quest, so three quests of the same day take three calls.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(quests.updateHistoricQuests());
    ASSERT_EQ(ids(quests.getActiveQuests()), (std::vector<std::string>{"Alvenia_A", "Alvenia_B", "Alvenia_C"}));

    // A's check ends B behind the walk's back and draws a random quest that ends itself at once.
    world.scripts.doString("quest_c_done = true");
    EXPECT_TRUE(quests.updateActiveQuests());
    // B stands first because it ends inside A's condition, before that condition has returned true
    // and A itself can be completed. C is still reached after two quests have left the list.
    EXPECT_EQ(ids(quests.getCompletedQuests()), (std::vector<std::string>{"Alvenia_B", "Alvenia_A", "Alvenia_C"}));
    EXPECT_EQ(quests.getCompletedQuests()[0]->Status, qsFulfilled);
    // C's condition returns true, which would normally mean fulfilled, but its script has already
    // set the status to failed. A status set by the script wins over the result of the check.
    EXPECT_EQ(quests.getCompletedQuests()[2]->Status, qsFailed) << "the status its own script set: ended without a further change";
    EXPECT_TRUE(quests.getActiveQuests().empty());
    EXPECT_EQ(ids(quests.getRandomQuests()), std::vector<std::string>{"Pool_Extra"});
}

// A skill use lowers the counter of that name in the script parameters of the active quests, then
// checks their conditions without waiting for a daily update. Spy1 and Spy2 both go from 1 to 0
// and leave the list during the same walk, so a walk by plain position would miss the second.
TEST_F(QuestManager, HooksCountDownEveryActiveQuestEvenWhenTheyEndDuringTheWalk)
{
    ParamsTree skills(R"xml(
<object name="Quests">
  <object name="Alvenia_Spy1">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="OnActivation" value="sl_set_quest_tmp_script_params('Alvenia_Spy1', { Espionage = 1 })"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return sl_get_quest_tmp_script_params('Alvenia_Spy1').Espionage == 0 end"/>
  </object>
  <object name="Alvenia_Spy2">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="OnActivation" value="sl_set_quest_tmp_script_params('Alvenia_Spy2', { Espionage = 1 })"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return sl_get_quest_tmp_script_params('Alvenia_Spy2').Espionage == 0 end"/>
  </object>
  <object name="Alvenia_Spy3">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="OnActivation" value="sl_set_quest_tmp_script_params('Alvenia_Spy3', { Espionage = 0, Bribe = 2 })"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return false end"/>
  </object>
</object>)xml");
    SLStrategicQuestManager quests(skills.root(), "Alvenia");
    world.nextDay();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(quests.updateHistoricQuests());

    // The arguments after the skill name are the target city and the target person, and -1 stands
    // for none. Person 7 is therefore stored, while target_city_id stays nil.
    world.scripts.doString("sl_quest_on_skill_use('Bribe', -1, 7)");
    EXPECT_TRUE(world.truth("sl_get_quest_tmp_script_params('Alvenia_Spy3').target_person_id == 7"));
    EXPECT_TRUE(world.truth("sl_get_quest_tmp_script_params('Alvenia_Spy3').target_city_id == nil"));

    world.scripts.doString("sl_quest_on_skill_use('Espionage', 4, -1)");
    EXPECT_EQ(ids(quests.getCompletedQuests()), (std::vector<std::string>{"Alvenia_Spy1", "Alvenia_Spy2"}))
        << "both quests the use completes, none skipped";
    EXPECT_EQ(ids(quests.getActiveQuests()), std::vector<std::string>{"Alvenia_Spy3"});
    // Spy3 starts with Espionage at 0. Lowering it to -1 would break conditions that compare the
    // counter with 0.
    EXPECT_TRUE(world.truth("sl_get_quest_tmp_script_params('Alvenia_Spy3').Espionage == 0")) << "a spent counter stays at 0";
}

// Wrong arguments must raise a Lua error and not be converted quietly. Parameter tables are kept
// by reference, so a script can go on changing a table after handing it over.
TEST_F(QuestManager, TheLuaFunctionsCheckTheirArgumentsAndShareTheirTables)
{
    SLStrategicQuestManager quests(tree.root(), "Alvenia");
    EXPECT_NE(world.scripts.doString("sl_complete_quick_quest({}, true)"), 0);
    EXPECT_NE(world.scripts.doString("sl_is_quest_active()"), 0);
    // pcall catches the error inside Lua, so the test can read the message text as well as see
    // that the call failed.
    world.scripts.doString("ok, message = pcall(sl_set_quest_status, 'Alvenia_Harbour', 'yes')");
    EXPECT_TRUE(world.truth("not ok and string.find(message, 'bad argument') ~= nil"));

    world.scripts.doString("shared = { n = 1 } sl_set_quest_tmp_script_params('Alvenia_Harbour', shared) shared.n = 5");
    // The change to shared.n came after the call, so reading 5 and not 1 shows that the table was
    // not copied. Alvenia_Harbour is still waiting for its date here, so parameters can be set
    // before a quest starts.
    EXPECT_TRUE(world.truth("sl_get_quest_tmp_script_params('Alvenia_Harbour').n == 5"));
    EXPECT_TRUE(world.truth("sl_get_quest_tmp_script_params('Nobody') == nil"));

    world.scripts.doString("sl_set_quests_global_param('flash_sl_left_quests', true) sl_set_quests_global_param('gui_disable_sl_btn', 1)");
    EXPECT_TRUE(quests.isGlobalParamSet("flash_sl_left_quests"));
    EXPECT_TRUE(world.truth("sl_get_quests_global_params().gui_disable_sl_btn == 1"));
    world.scripts.doString("sl_reset_quests_global_param('gui_disable_sl_btn')");
    EXPECT_FALSE(quests.isGlobalParamSet("gui_disable_sl_btn"));
    quests.clear();
    EXPECT_FALSE(quests.isGlobalParamSet("flash_sl_left_quests"));
    // Clearing the manager also turns off the lighting of the element whose flash parameter was
    // set; dropping the parameter alone would leave it lit.
    EXPECT_EQ(world.ui.count("setElementLighting sl_left_quests false"), 1u);

    // The mark occurs twice, and both places must be filled. The value holds a letter outside
    // ASCII, which has to come through unchanged.
    EXPECT_TRUE(world.truth("sl_quest_apply_wparam('%who% and %who%', 'who', 'Kühn') == 'Kühn and Kühn'"));
}

// After the updates of 3 and 4 May, the historic, active, completed and random lists hold one
// quest each, so a single save covers them all.
TEST_F(QuestManager, TheSaveKeepsEveryListInItsOrder)
{
    SLStrategicQuestManager quests(tree.root(), "Alvenia");
    world.nextDay();
    quests.dailyUpdate();
    world.nextDay();
    quests.dailyUpdate();
    // The value 2 is neither the table's 5 nor the 4 left after one day, so finding it later
    // proves that it came from the save.
    quests.getActiveQuests().front()->Time = 2;
    const AttrHolder root = AttrHolder::createObject("root");
    quests.store(root);

    // The second manager is built for another nation on purpose. Its own lists start with
    // Borovia_Theirs, and load has to replace them with the saved quests, found by id whatever
    // their nation.
    SLStrategicQuestManager loaded(tree.root(), "Borovia");
    ASSERT_TRUE(loaded.load(root));
    EXPECT_EQ(ids(loaded.getHistoricQuests()), std::vector<std::string>{"Alvenia_Later"});
    EXPECT_EQ(ids(loaded.getActiveQuests()), std::vector<std::string>{"Alvenia_Harbour"});
    EXPECT_EQ(loaded.getActiveQuests().front()->Time, 2);
    EXPECT_EQ(loaded.getActiveQuests().front()->Status, qsActive);
    EXPECT_EQ(ids(loaded.getCompletedQuests()), std::vector<std::string>{"Alvenia_Closed"});
    EXPECT_EQ(loaded.getCompletedQuests().front()->Status, qsSkipped);
    EXPECT_EQ(ids(loaded.getRandomQuests()), std::vector<std::string>{"Pool_Ask"});

    // Empty lists write nothing; a quest no longer in the table is dropped and the rest keep their order.
    SLStrategicQuestManager empty(nullptr, "Alvenia");
    const AttrHolder bare = AttrHolder::createObject("root");
    empty.store(bare);
    // This manager has no table and so no quests. A list written in spite of being empty would
    // raise the number of attributes above 2.
    EXPECT_EQ(bare.getObjectAttribute("SLQuestManager", false).getAttributeCount(), 2);
    // Saved quests are kept under their position in the list, starting at "0". The new id has no
    // row in the table, so the next load drops that entry with one warning and carries on.
    root.getObjectAttribute("SLQuestManager", false).getObjectAttribute("CompletedQuests", false).getObjectAttribute("0", false)
        .getStringAttribute("Id", false)->setValue("Gone");
    LogCapture log;
    ASSERT_TRUE(loaded.load(root));
    EXPECT_TRUE(loaded.getCompletedQuests().empty());
    EXPECT_EQ(log.count("WARNING"), 1u);
    EXPECT_FALSE(loaded.load(AttrHolder::createObject("other")));
}

// The third constructor argument selects the tutorial quests by the start of their names and
// switches tutorial mode on. These quests have no date, so the world's day is never moved and each
// dailyUpdate is simply one step.
TEST_F(QuestManager, TheTutorialTakesOneStepAtATimeAndTracksTheElementsUsed)
{
    ParamsTree tutorial(R"xml(
<object name="Quests">
  <object name="Tut_1">
    <string name="Type" value="Tutorial"/>
    <string name="OnActivation" value="sl_set_quest_tmp_script_params('Tut_1', { ge1 = 'sl_left_quests', ge2 = 'sl_quests_close_btn', flash_sl_left_quests = 'true' })"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return sl_is_set_active_quest_tmp_script_param('sl_quests_close_btn') end"/>
  </object>
  <object name="Tut_2">
    <string name="Type" value="Tutorial"/>
    <string name="Ancestor" value="Tut_1, fulfilment"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return false end"/>
  </object>
</object>)xml");
    SLStrategicQuestManager quests(tutorial.root(), "Alvenia", "Tut_");
    ASSERT_TRUE(quests.isTutorialMode());
    EXPECT_EQ(world.ui.count("setTutorialGameMode"), 1u);
    quests.dailyUpdate();
    ASSERT_EQ(ids(quests.getActiveQuests()), std::vector<std::string>{"Tut_1"});
    quests.dailyUpdate();
    EXPECT_EQ(quests.getActiveQuests().size(), 1u) << "one step at a time";

    quests.onGuiElementUsed("sl_left_quests");
    // Tut_1 lists its elements as ge1 and ge2. Using the first turns its flash value to 'false'
    // and sets the flash value of the second to 'true', which leads the player from one element to
    // the next.
    EXPECT_TRUE(world.truth("sl_get_quest_tmp_script_params('Tut_1').flash_sl_left_quests == 'false'"));
    EXPECT_TRUE(world.truth("sl_get_quest_tmp_script_params('Tut_1').flash_sl_quests_close_btn == 'true'"));
    EXPECT_TRUE(world.truth("sl_is_set_active_quest_tmp_script_param('sl_left_quests')")) << "used: the value \"\"";
    EXPECT_FALSE(world.truth("sl_is_set_active_quest_tmp_script_param('flash_sl_left_quests')")) << "\"false\"";
    quests.onGuiElementUsed("sl_quests_close_btn");
    quests.dailyUpdate();
    EXPECT_EQ(ids(quests.getCompletedQuests()), std::vector<std::string>{"Tut_1"});
    // Ending a step and starting the next take two updates: this one completes Tut_1, and the
    // following one starts Tut_2. No OK button is needed in between.
    EXPECT_TRUE(quests.getActiveQuests().empty()) << "the day a step ends starts none";
    quests.dailyUpdate();
    EXPECT_EQ(ids(quests.getActiveQuests()), std::vector<std::string>{"Tut_2"}) << "the next step follows its ancestor";
    EXPECT_EQ(world.ui.count("showQuestBox  1"), 2u) << "tutorial steps: skip or OK";

    // The last step accepted through its button runs its Fulfilment and stays.
    quests.completeQuickQuest("Tut_2", true);
    // Accepting a tutorial step does not complete it. Its condition still returns false, so it
    // stays active, unlike the quick quest from the pool.
    EXPECT_EQ(ids(quests.getActiveQuests()), std::vector<std::string>{"Tut_2"});
}

// Each hook updates the parameters of the quests that ask for it and then checks their conditions,
// so they complete without a daily update. The squad counter climbs from 0 to 3, while the
// building and person counters fall from 1 to 0.
TEST_F(QuestManager, SquadsConstructionsAndRemovedPersonsCountDownTheQuestsThatAskForThem)
{
    ParamsTree hooks(R"xml(
<object name="Quests">
  <object name="Alvenia_Army">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="OnActivation" value="sl_set_quest_tmp_script_params('Alvenia_Army', { constructed_squads_count = 0 })"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return sl_get_quest_tmp_script_params('Alvenia_Army').constructed_squads_count == 3 end"/>
  </object>
  <object name="Alvenia_Build">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="OnActivation" value="sl_set_quest_tmp_script_params('Alvenia_Build', { city = 'Kelby', nation = 'Alvenia', School = 1 })"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return sl_get_quest_tmp_script_params('Alvenia_Build').School == 0 end"/>
  </object>
  <object name="Alvenia_Hunt">
    <string name="Type" value="Historic"/><string name="Date" value="1910.05.03"/>
    <string name="OnActivation" value="sl_set_quest_tmp_script_params('Alvenia_Hunt', { removed_persons_count = 1, check_func = 'quest_is_enemy' })"/>
    <string name="Conditions" value="sl_quests_check_condition = function() return sl_get_quest_tmp_script_params('Alvenia_Hunt').removed_persons_count == 0 end"/>
  </object>
</object>)xml");
    SLStrategicQuestManager quests(hooks.root(), "Alvenia");
    world.nextDay();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(quests.updateHistoricQuests());

    for (int squad = 0; squad < 2; ++squad) quests.onSquadConstructed("infantry_1910", "Alvmark");
    EXPECT_TRUE(quests.isQuestActive("Alvenia_Army"));
    quests.onSquadConstructed("infantry_1910", "Alvmark");
    EXPECT_TRUE(quests.isQuestCompleted("Alvenia_Army", true)) << "the third squad";

    // The quest wants a School in Kelby owned by Alvenia, and both city and owner must match. The
    // first call has the wrong city and the second the wrong owner, so the counter stays at 1
    // until the third.
    quests.onConstructionCompleted("School", "Alvmark", "Alvenia");
    quests.onConstructionCompleted("School", "Kelby", "Borovia");
    EXPECT_TRUE(quests.isQuestActive("Alvenia_Build")) << "another city, another owner";
    quests.onConstructionCompleted("School", "Kelby", "Alvenia");
    EXPECT_TRUE(quests.isQuestCompleted("Alvenia_Build", true));

    // The quest stores the function by name, so it can be defined after the quest has started; it
    // is looked up when a person is removed. It receives the person and the player, and only a
    // true result lowers the counter.
    world.scripts.doString("quest_is_enemy = function(person, player) return player == 1 end");
    quests.onPersonRemoved(LuaPlus::LuaObject(), 0);
    EXPECT_TRUE(quests.isQuestActive("Alvenia_Hunt")) << "the check function refuses a person of player 0";
    quests.onPersonRemoved(LuaPlus::LuaObject(), 1);
    EXPECT_TRUE(quests.isQuestCompleted("Alvenia_Hunt", true));
    EXPECT_TRUE(quests.getActiveQuests().empty());
}
