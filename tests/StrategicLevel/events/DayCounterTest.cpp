// The day counter watch: its pace by the level's day number, its log line, its end of an OR block, and
// a player's timers and counters across a save.
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/events/SLCheckDayCounterCmd.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "engine/command/CommandBlocks.h"
#include "StrategicLevel/players/days/SLDailyProcesses.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// Player keys by id.
class KeyedPlayers : public SLNullPlayers {
public:
    KeyedPlayers() { install(this); }
    ~KeyedPlayers() override { install(nullptr); }
    std::string getPlayerKey(int id) const override { return id == 0 ? "Alvenia" : id == 1 ? "Borovia" : std::string(); }
};

/// Updates the command once on each of the days from..to (three frames a day); the day it ended, or 0.
int runUntilEnd(CStrategicLevel& level, AbstractCommand& command, int from, int to)
{
    for (int day = from; day <= to; ++day) {
        level.setDayNumber(day);
        for (int frame = 0; frame < 3; ++frame)
            if (command.update() != 0) return day;
    }
    return 0;
}

size_t counterLines(const LogCapture& log)
{
    size_t n = 0;
    for (const LogCapture::Entry& e : log.entries())
        n += e.level == "MESSAGE" && e.text.find("SLOperations#SLCheckDayCounterCmd") != std::string::npos;
    return n;
}

}  // namespace

TEST(SLCheckDayCounterCmd, EndsWhenItsDaysHavePassedWhateverTheFramesAndWritesItsLineForAPlayer)
{
    struct Case {
        int days, playerId, endDay;
        size_t lines;
    };
    // Made on day 10: N days later it ends; 0 or fewer days end it at its first update.
    const Case cases[] = {{3, 0, 13, 1}, {1, 1, 11, 1}, {0, 0, 10, 1}, {-2, 0, 10, 1}, {3, -1, 13, 0}, {60, 0, 70, 1}};
    KeyedPlayers players;
    CStrategicLevel level;
    for (const Case& c : cases) {
        level.setDayNumber(10);
        SLCheckDayCounterCmd counter(c.days, c.playerId);
        LogCapture log;
        EXPECT_EQ(runUntilEnd(level, counter, 10, 100), c.endDay) << c.days << " days";
        EXPECT_EQ(counter.exitCode, 1);
        EXPECT_EQ(counterLines(log), c.lines) << c.days << " days, player " << c.playerId;
    }
    level.setDayNumber(20);
    SLCheckDayCounterCmd counter(0, 1);
    LogCapture log;
    counter.update();
    ASSERT_EQ(counterLines(log), 1u);
    EXPECT_TRUE(log.contains("Level#SL\tDay#20\tSubType#AI\tPlayer#Borovia\tSLOperations#SLCheckDayCounterCmd", "MESSAGE"));
}

TEST(SLCheckDayCounterCmd, ASavedCounterEndsOnTheSameDayAsOneThatRanOn)
{
    KeyedPlayers players;
    CStrategicLevel level;
    level.setDayNumber(5);
    SLCheckDayCounterCmd unbroken(6, 0);
    SLCheckDayCounterCmd saved(6, 0);
    ASSERT_EQ(runUntilEnd(level, saved, 5, 8), 0);
    const AttrHolder node = AttrHolder::createObject("cmd");
    saved.save(node);
    EXPECT_EQ(node.getIntAttribute("Day", false)->getValue(), 3);
    EXPECT_EQ(node.getIntAttribute("PlayerId", false)->getValue(), 0);

    // Read on the saved day, while the running game stands on a later one, or while no day has begun:
    // each ends on day 11 all the same.
    for (const int dayOfReading : {8, 30, 0}) {
        SCOPED_TRACE(dayOfReading);
        level.setDayNumber(dayOfReading);
        std::unique_ptr<AbstractCommand> loaded(AbstractCommand::createFromAttribute(node));
        ASSERT_NE(loaded, nullptr) << "rebuilt by its type name";
        EXPECT_STREQ(loaded->getType(), "SLCheckDayCounterCmd");
        EXPECT_EQ(runUntilEnd(level, *loaded, 9, 100), 11);
    }
    EXPECT_EQ(runUntilEnd(level, unbroken, 5, 100), 11);
}

TEST(SLCheckDayCounterCmd, BesideAnEndlessProgramItEndsTheOrBlockWithExitCodeOne)
{
    CStrategicLevel level;
    level.setDayNumber(1);
    AbstractCmdQueue queue;
    auto* block = new CommandBlockOR;
    block->createQueue();
    block->getQueue(false)->addCommand(new SLInfiniteEmptyCommand);
    block->getQueue(false)->addCommand(new SLCheckDayCounterCmd(2, -1));
    queue.addCommand(block);
    for (int day = 1; day <= 2; ++day) {
        level.setDayNumber(day);
        queue.update();
        EXPECT_FALSE(queue.commands.empty()) << "day " << day;
    }
    level.setDayNumber(3);
    queue.update();
    EXPECT_TRUE(queue.commands.empty());
    EXPECT_EQ(queue.LastCmdExitCode, 1);
}

TEST(SLCheckDayCounterCmd, APlayersTimersAndCountersKeepTheirDaysAcrossASave)
{
    ASSERT_TRUE(GenericCommandsRegistered());
    const ParamsTree params("<object name=\"Players\"><object name=\"Alvenia\"/><object name=\"Borovia\"/></object>");
    CStrategicLevel level;
    StrategicRandom random(7);
    StrategicRandom::setCurrent(&random);
    SLNullRelations relations;
    SLRelationsFace::install(&relations);

    // Day 1: a timer of 5 days and a counter of 4 days; days 1 and 2 pass, the game is saved.
    const AttrHolder root = AttrHolder::createObject("root");
    auto running = std::make_unique<SLPlayersManager>("", params.root());
    SLPlayer& alvenia = *running->getPlayer(0);
    level.setDayNumber(1);
    alvenia.addTimer("harvest", 5, "", LuaPlus::LuaObject());
    alvenia.getDailyProcesses().getBlock()->addProcess(new SLCheckDayCounterCmd(4, -1));
    for (int day = 1; day <= 2; ++day) {
        level.setDayNumber(day);
        alvenia.dailyUpdate(day);
    }
    running->store(root);
    // The game that runs on, and the one loaded from the save, see the same days.
    auto countersOf = [](SLPlayer& p) { return p.getDailyProcesses().getBlock()->getProcesses().size(); };
    std::vector<std::pair<bool, size_t>> ranOn, reloaded;
    for (int day = 3; day <= 6; ++day) {
        level.setDayNumber(day);
        alvenia.dailyUpdate(day);
        ranOn.emplace_back(alvenia.getTimer("harvest") != nullptr, countersOf(alvenia));
    }
    running.reset();

    level.setDayNumber(2);
    SLPlayersManager loaded("", params.root());
    ASSERT_TRUE(loaded.load(root));
    SLPlayer& again = *loaded.getPlayer(0);
    ASSERT_NE(again.getTimer("harvest"), nullptr);
    EXPECT_EQ(again.getTimer("harvest")->Duration, 3);
    ASSERT_EQ(countersOf(again), 3u) << "the endless command, the timer, the counter";
    for (int day = 3; day <= 6; ++day) {
        level.setDayNumber(day);
        again.dailyUpdate(day);
        reloaded.emplace_back(again.getTimer("harvest") != nullptr, countersOf(again));
    }
    EXPECT_EQ(reloaded, ranOn);
    // Day 5 ends both: the timer's fifth day and the counter's fourth after it was made.
    const std::vector<std::pair<bool, size_t>> expected{{true, 3}, {true, 3}, {false, 1}, {false, 1}};
    EXPECT_EQ(ranOn, expected);
    SLRelationsFace::install(nullptr);
    StrategicRandom::setCurrent(nullptr);
}
