// The commands the AI's programs are built of, as saves rebuild them: their type names, their empty forms, and a
// city watch whose city is gone.
#include "StrategicLevel/events/SLCheckDayCounterCmd.h"
#include "StrategicLevel/players/commands/SLPersonCommands.h"
#include "StrategicLevel/players/commands/SLSquadCommandsAI.h"
#include "engine/command/CommandBlocks.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

// The factory gets nothing but a type name, and the object it makes must report that same name
// from `getType()`. The fields are then compared with their defaults, because nothing has been
// loaded into them.
TEST(AIPersonCommands, SavesRebuildEveryCommandOfTheProgramsInItsEmptyForm)
{
    // A failed registration ends the test here, since the loop below can create commands only by
    // name.
    ASSERT_TRUE(slcmd::PersonCommandsRegistered());
    ASSERT_TRUE(GenericCommandsRegistered());
    for (const char* name : {"SLForcesExchangeActionCmd", "SLTransferSquadsForAIActionCmd", "SLRemoveTaskAICmd", "SLGoToPointForAIActionCmd",
                             "SLCheckCityPlayerCmd", "SLCheckDayCounterCmd", "SLDailyProcesses", "SLInfiniteEmptyCommand"}) {
        std::unique_ptr<AbstractCommand> made(ObjectFactory<AbstractCommand>::createObject(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->getType(), name);
        // A command of another base gives null from the cast and skips the check, so one loop
        // serves all the names.
        if (auto* acting = dynamic_cast<SLPersonActionCmd*>(made.get())) {
            EXPECT_EQ(acting->getActor(), nullptr) << name;
        }
        if (auto* target = dynamic_cast<SLTargetActionCmd*>(made.get())) {
            EXPECT_EQ(target->TargetPersonId, -1) << name;
            EXPECT_EQ(target->TargetCity, -1) << name;
            EXPECT_FALSE(target->IsFortification) << name;
        }
    }
    SLTransferSquadsForAIActionCmd transfer;
    EXPECT_EQ(transfer.Mode, 2) << "any mode but 1 takes squads";
    EXPECT_EQ(transfer.MaxSquadsCount, -1);
    SLCheckCityPlayerCmd watch;
    EXPECT_EQ(watch.PlayerId, -1);
    SLCheckDayCounterCmd counter;
    EXPECT_EQ(counter.Day, 0);
    EXPECT_EQ(counter.PlayerId, -1);
}

TEST(AIPersonCommands, AWatchLoadedWithoutItsCityEndsTheProgramsBlockAtOnce)
{
    const AttrHolder node = AttrHolder::createObject("watch");
    SLCheckCityPlayerCmd(3, 1).save(node);
    // The entry is overwritten after saving, so everything else in the node stays as `save` wrote
    // it.
    node.getStringAttribute("City", true)->setValue("Atlantis");  // no city of this name
    // The capture has to exist before the load, because the warning is expected from the load and
    // not from the later update.
    LogCapture log;
    std::unique_ptr<AbstractCommand> loaded(AbstractCommand::createFromAttribute(node));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(log.contains("\"Atlantis\" is unknown", "WARNING"));

    AbstractCmdQueue program;
    auto* block = new CommandBlockOR;
    block->createQueue();
    // This command is there to keep the block open, so that its end can be put down to the watch.
    block->getQueue(false)->addCommand(new SLInfiniteEmptyCommand);
    // `release()` leaves `loaded` null, so it can't be used after this line.
    block->getQueue(false)->addCommand(loaded.release());
    program.addCommand(block);
    program.update();
    EXPECT_TRUE(program.commands.empty()) << "the block ends with its watch";
    EXPECT_EQ(program.LastCmdExitCode, 1) << "so the guarded steps after it are skipped";
}

TEST(AIPersonCommands, ATargetLoadedWithoutACityKeepsNone)
{
    const AttrHolder node = AttrHolder::createObject("target");
    SLTargetActionCmd original;
    original.TargetPersonId = 4;
    original.save(node);
    EXPECT_FALSE(node.getAttribute("City")) << "no city, no entry";
    SLTargetActionCmd loaded;
    // A new object already holds -1, so it would pass even if `load` ignored a missing entry.
    // Starting from 2 proves that `load` itself resets the city.
    loaded.TargetCity = 2;
    ASSERT_TRUE(loaded.load(node));
    EXPECT_EQ(loaded.TargetCity, -1);
    EXPECT_EQ(loaded.TargetPersonId, 4);
}
