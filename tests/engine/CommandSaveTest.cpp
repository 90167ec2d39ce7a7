/** @file CommandSaveTest.cpp Command trees saved into attribute objects and restored: round trips, resumed work, damaged saves. */
#include "engine/command/CommandSave.h"

#include "engine/command/CommandBlocks.h"

#include "FakeCommand.h"
#include "support/LogCapture.h"

#include "core/io/DataChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

/** A restorable step that counts its updates and finishes after `steps` with exit code `code`; all three are saved. */
class TestStep : public AbstractCommand {
public:
    // With steps = 3 the answers are 0, 0 and 1. Because done is saved too, a step restored after
    // one update needs two more. Zero or one step finishes at the first update, and the exit code
    // is set only on finishing.
    int update() override
    {
        if (++done < steps)
            return 0;
        exitCode = code;
        return 1;
    }
    // Has to match the name registered with the factory below, since a load finds the class by its
    // saved type name.
    const char* getType() const override { return "TestStep"; }
    void save(const AttrHolder& attr) override
    {
        // The base part writes the type name and the flags shared by all commands; without it a
        // load could not tell what to create.
        AbstractCommand::save(attr);
        attr.getIntAttribute("Steps", true)->setValue(steps);
        attr.getIntAttribute("Done", true)->setValue(done);
        attr.getIntAttribute("Code", true)->setValue(code);
    }
    bool load(const AttrHolder& attr) override
    {
        // A failure in the shared part is passed on before any of the step's own values are read.
        if (!AbstractCommand::load(attr))
            return false;
        // The same names as in save have to be used here, otherwise the value written would not be
        // the one read back.
        steps = attr.getIntAttribute("Steps", true)->getValue();
        done = attr.getIntAttribute("Done", true)->getValue();
        code = attr.getIntAttribute("Code", true)->getValue();
        return true;
    }
    int steps = 1;
    int done = 0;
    int code = 0;
};

// Without this entry a saved TestStep would count as an unknown type and be left out of the loaded
// tree.
REGISTER_IN_FACTORY(AbstractCommand, TestStep, "TestStep");

TestStep* step(int steps, int code = 0)
{
    auto* s = new TestStep;
    s->steps = steps;
    s->code = code;
    return s;
}

/** Every node of the tree, one line each: path, type id, text; children in their order. */
void dump(const AttrHolder& object, const std::string& path, std::string& out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Attr::AttributePtr& child = it->second;
        const std::string here = path + "/" + it->first;
        out += here + "\t" + child->getTypeName() + "\t" + child->getText() + "\n";
        // The holder tests false for an attribute that is not an object, which ends the recursion
        // at plain values.
        if (AttrHolder inner = AttrHolder::fromAttribute(child))
            dump(inner, here, out);
    }
}

// Each call fills a new root, so the texts of two saves can be compared without leftovers from an
// earlier one.
std::string saved(AbstractCmdQueue& queue)
{
    AttrHolder root = AttrHolder::createObject("root");
    queue.save(root);
    std::string out;
    dump(root, "", out);
    return out;
}

/** A program of every restorable kind, nested: serial, IF with exit-code test, parallel, AND, OR, loop. */
void buildProgram(AbstractCmdQueue& queue)
{
    // The true branch is there to be saved, not run: its step of 5 shows that an untaken branch
    // survives the round trip as well.
    auto* test = new CommandIF(block<CommandBlockSerial>({new LastCmdExitCode(1, false)}),
                               block<CommandBlockSerial>({step(5)}),
                               block<CommandBlockSerial>({block<CommandBlockParallel>({step(3), step(4)}), step(2)}));
    auto* loop = new CommandLoop(block<CommandBlockSerial>({step(2)}));
    loop->getQueue(true)->addCommand(block<CommandBlockAND>({step(1), step(2)}));
    // The second child ends after one update with 7, so the block finishes ahead of its
    // three-update child and passes on a code other than 0.
    loop->getQueue(true)->addCommand(block<CommandBlockOR>({step(3), step(1, 7)}));
    // The condition finishes with 1 at its first update, so the branch of three updates runs and
    // the one of nine is dropped. Saves taken before and after that moment hold different parts of
    // this IF.
    auto* oneShot = new CommandIF(step(1), block<CommandBlockSerial>({step(3)}), block<CommandBlockSerial>({step(9)}));
    oneShot->keepCondition = false;
    // The first step ends with 1, so the exit-code test (code != 1) takes the false branch.
    auto* outer = block<CommandBlockSerial>({step(1, 1), test, oneShot, loop});
    // Gives the round trip a flag that differs from the default.
    outer->IsImportant = true;
    queue.addCommand(outer);
}

TEST(CommandSave, ARunningNestedTreeSavesLoadsAndSavesToTheSameBytes)
{
    // Zero steps saves a tree that was never started; the other counts catch it at successive
    // points of its run.
    for (int steps = 0; steps < 16; ++steps) {
        SCOPED_TRACE("after " + std::to_string(steps) + " steps");
        AbstractCmdQueue original;
        buildProgram(original);
        for (int i = 0; i < steps; ++i)
            original.update();
        const std::string first = saved(original);
        AttrHolder root = AttrHolder::createObject("root");
        // Saved at the same point as the text above, with no update in between, so both describe
        // one state.
        original.save(root);
        AbstractCmdQueue restored;
        LogCapture log;
        ASSERT_TRUE(LoadCommandTree(root, restored)) << log.text();
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        // Compared before the restored queue is updated, so this covers the saved state alone.
        EXPECT_EQ(saved(restored), first);
        // And the restored program runs as the original would from here.
        for (int i = 0; i < 30; ++i) {
            // Both queues advance together, one update each per turn. Equal text does not prove
            // equal behaviour, so result, exit code and current path are compared after every
            // call.
            ASSERT_EQ(restored.update(), original.update()) << "step " << i;
            ASSERT_EQ(restored.LastCmdExitCode, original.LastCmdExitCode) << "step " << i;
            const std::string path = restored.getCurrentCommandPath();  // one shared string: copy first
            ASSERT_EQ(path, original.getCurrentCommandPath()) << "step " << i;
        }
    }
}
} // namespace

namespace {

/** A queue tree saved from the commands given, as the object a queue's save fills. */
AttrHolder savedQueue(std::initializer_list<AbstractCommand*> commands)
{
    AbstractCmdQueue queue;
    for (AbstractCommand* command : commands)
        queue.addCommand(command);
    AttrHolder root = AttrHolder::createObject("root");
    queue.save(root);
    return root;
}

// The holder returned refers to the same tree as root, so changes made through it are seen by a
// later load of root. Passing false only looks an object up and creates nothing.
AttrHolder commandsOf(const AttrHolder& root)
{
    return root.getObjectAttribute("AbstractCmdQueue", false).getObjectAttribute("Commands", false);
}

TEST(CommandSave, WritesTheDocumentedLayout)
{
    auto* serialBlock = block<CommandBlockSerial>({step(1), step(2)});
    serialBlock->IsImportant = true;
    AttrHolder root = savedQueue({serialBlock});
    AttrHolder command = commandsOf(root).getObjectAttribute("0", false);
    ASSERT_TRUE(command);
    Attr::BinaryPtr flags = command.getBinaryAttribute("AbstractCmd", false);
    ASSERT_TRUE(flags);
    const Attr::DataChunkPtr chunk = flags->getValue();
    // Has to hold before the seven bytes are copied out below.
    ASSERT_EQ(chunk->size(), 7);
    EXPECT_EQ(std::vector<uint8_t>(chunk->data(), chunk->data() + 7), (std::vector<uint8_t>{0, 4, 0, 0, 1, 0, 1}));
    EXPECT_EQ(command.getStringAttribute("CmdType", false)->getValue(), "CommandBlockSerial");
    // A command's own queue is saved in the same form as the top-level one, under "CmdQueue", so
    // the layout repeats at every level.
    AttrHolder children = command.getObjectAttribute("CmdQueue", false).getObjectAttribute("AbstractCmdQueue", false);
    EXPECT_EQ(children.getIntAttribute("LastCmdExitCode", false)->getValue(), 0);
    AttrHolder list = children.getObjectAttribute("Commands", false);
    // The children are named by their position, starting at "0".
    EXPECT_EQ(list.getAttributeCount(), 2);
    EXPECT_TRUE(list.getObjectAttribute("0", false));
    EXPECT_TRUE(list.getObjectAttribute("1", false));
}

TEST(CommandSave, LoadingReaddsCommandsUnstartedAndSkipsUnknownOnes)
{
    Trace trace;
    AttrHolder root = savedQueue({step(1), step(2), step(3)});
    // The middle command now names a type nobody registered; an empty type for the last.
    commandsOf(root).getObjectAttribute("1", false).getStringAttribute("CmdType", false)->setValue("Vanished");
    // An empty type name is skipped as well but adds no entry to the log, which is why one warning
    // is expected below and not two.
    commandsOf(root).getObjectAttribute("2", false).getStringAttribute("CmdType", false)->setValue("");
    AbstractCmdQueue queue;
    // A command already in the queue, there to show what a load does with earlier contents.
    queue.addCommand(new FakeCommand("Old", trace, ""));
    // Drops the "Old+" event, so the next trace holds only what the load causes.
    trace.take();
    LogCapture log;
    EXPECT_TRUE(queue.load(root));
    EXPECT_EQ(trace.take(), "Old- Old~");  // load clears first
    ASSERT_EQ(queue.size(), 1u);
    // The command is back in the list, but the queue will still give it a start event at its next
    // update.
    EXPECT_FALSE(queue.started);
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
    EXPECT_TRUE(log.contains("\"Vanished\" names no command type", "WARNING")) << log.text();

    AttrHolder empty = AttrHolder::createObject("root");
    // Puts a command in first, so that the empty queue after the failed load is a result of
    // clearing.
    queue.addCommand(step(1));
    EXPECT_FALSE(queue.load(empty));  // no "AbstractCmdQueue": cleared and false
    EXPECT_TRUE(queue.isEmpty());
}

TEST(CommandSave, ReadsTheOlderFormOfTheFlags)
{
    AttrHolder root = savedQueue({step(1)});
    AttrHolder command = commandsOf(root).getObjectAttribute("0", false);
    // With the flag chunk gone, the reader has to fall back on separate true-or-false attributes.
    command.removeAttribute("AbstractCmd");
    command.getBoolAttribute("IsImportant", true)->setValue(true);
    command.getBoolAttribute("QuickFinish", true)->setValue(true);
    // The command is created outside any queue, so the test has to own it.
    std::unique_ptr<AbstractCommand> loaded(AbstractCommand::createFromAttribute(command));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsImportant);
    EXPECT_TRUE(loaded->QuickFinish);
    // Flags without an attribute of their own stay off.
    EXPECT_FALSE(loaded->IsNotImportant);
    EXPECT_FALSE(loaded->NeedCreateQueue);
}

TEST(CommandSave, ExitCodeTestsAndConditionsKeepTheirSettings)
{
    auto* test = new LastCmdExitCode(1, false);
    // Both branches are null, so this also covers saving and loading an IF without branches.
    auto* oneShot = new CommandIF(block<CommandBlockSerial>({test}), nullptr, nullptr);
    oneShot->keepCondition = false;
    AttrHolder root = savedQueue({oneShot});
    AbstractCmdQueue queue;
    ASSERT_TRUE(LoadCommandTree(root, queue));
    auto* loaded = dynamic_cast<CommandIF*>(queue.getCurrentCommand());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->keepCondition);
    ASSERT_TRUE(loaded->condition);
    // The condition is a block, so the test is the current command of the block's own queue. It
    // can be reached there without running anything.
    auto* loadedTest = dynamic_cast<LastCmdExitCode*>(loaded->condition->getQueue(false)->getCurrentCommand());
    ASSERT_TRUE(loadedTest);
    EXPECT_EQ(loadedTest->expectedCode, 1);
    EXPECT_FALSE(loadedTest->matchEqual);

    // An IF saved without its mode (an older save) loads in keep mode, as the constructor builds it.
    commandsOf(root).getObjectAttribute("0", false).removeAttribute("KeepCondition");
    // This load clears the queue first, which deletes the IF that loaded points to; the next check
    // therefore fetches the command anew.
    ASSERT_TRUE(LoadCommandTree(root, queue));
    EXPECT_TRUE(dynamic_cast<CommandIF*>(queue.getCurrentCommand())->keepCondition);
}

TEST(CommandSave, AOneShotIfSavedWhileItsBranchRunsGoesOnWithThatBranch)
{
    // The branches are told apart by length: the true one needs three updates, the false one only
    // one.
    auto* test = new CommandIF(step(1), block<CommandBlockSerial>({step(3, 5)}), block<CommandBlockSerial>({step(1, 9)}));
    test->keepCondition = false;
    AbstractCmdQueue original;
    original.addCommand(test);
    // The condition and the first of the branch's three updates both happen in this call.
    original.update();  // tested, true branch running
    AttrHolder root = AttrHolder::createObject("root");
    original.save(root);
    AbstractCmdQueue restored;
    ASSERT_TRUE(LoadCommandTree(root, restored));
    // Resumes: the branch runs its last two steps, just as in the original.
    EXPECT_TRUE(restored.update());
    // Two more updates end it. A branch begun again from zero would still be running here, and the
    // false branch would have finished one call earlier.
    EXPECT_FALSE(restored.update());
    EXPECT_TRUE(original.update());
    EXPECT_FALSE(original.update());
}

// --- outside data

struct Damage {
    const char* what;
    std::function<void(AttrHolder&)> harm;
    const char* mention;  ///< what the one ERROR entry names
};

// Follows a path of object names, one level per turn: "AbstractCmdQueue/Commands/1" leads to the
// second top-level command. The holder returned still refers to root's tree, so damage done
// through it stays in the tree that is loaded.
AttrHolder cmd(const AttrHolder& root, const char* path)
{
    AttrHolder at = root;
    std::string rest = path;
    while (!rest.empty()) {
        // For the last name no slash is found; substr then takes the whole rest, and the empty
        // string ends the loop.
        std::size_t slash = rest.find('/');
        at = at.getObjectAttribute(rest.substr(0, slash), false);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return at;
}

// The paths fit the tree built in the test below: command 0 is a block with an IF and a step,
// command 1 a single step. Changing that tree means changing these paths.
const Damage kDamage[] = {
    {"a missing command type", [](AttrHolder& r) {
         cmd(r, "AbstractCmdQueue/Commands/1").removeAttribute("CmdType");
     }, "CmdType"},
    {"a flag chunk cut short", [](AttrHolder& r) {
         // Five bytes, where a save writes seven.
         auto* chunk = new OCC::DataChunk(5);
         const uint8_t bytes[5] = {0, 4, 0, 1, 0};
         std::memcpy(chunk->data(), bytes, 5);
         cmd(r, "AbstractCmdQueue/Commands/1").getBinaryAttribute("AbstractCmd", false)->setValue(Attr::DataChunkPtr(chunk));
     }, "\"TestStep\""},
    {"a flag chunk claiming more bytes than it has", [](AttrHolder& r) {
         // The chunk has its full seven bytes, so comparing its size alone would not reveal the
         // damage.
         auto* chunk = new OCC::DataChunk(7);
         const uint8_t bytes[7] = {0, 0xFF, 0xFF, 0, 0, 0, 0};
         std::memcpy(chunk->data(), bytes, 7);
         cmd(r, "AbstractCmdQueue/Commands/0").getBinaryAttribute("AbstractCmd", false)->setValue(Attr::DataChunkPtr(chunk));
     }, "\"CommandBlockSerial\""},
    {"a command numbered past the count", [](AttrHolder& r) {
         AttrHolder list = cmd(r, "AbstractCmdQueue/Commands");
         // Holds on to the saved command while its entry is removed, so its contents can be moved
         // to the new name.
         Attr::AttributePtr second = list.getAttribute("1");
         list.removeAttribute("1");
         // The list still has two entries, so only "0" and "1" are valid names and "7" lies past
         // the count.
         AttrHolder moved = list.getObjectAttribute("7", true);
         for (auto it = AttrHolder::fromAttribute(second).begin(); it != AttrHolder::fromAttribute(second).end(); ++it)
             moved.addAttribute(it->second);
     }, "\"7\""},
    {"a sub-queue that is not an object", [](AttrHolder& r) {
         AttrHolder first = cmd(r, "AbstractCmdQueue/Commands/0");
         // The name has to be free before it can be used again for a number.
         first.removeAttribute("CmdQueue");
         first.getIntAttribute("CmdQueue", true)->setValue(3);
     }, "\"CommandBlockSerial\""},
    {"a sub-queue without its queue state", [](AttrHolder& r) {
         // The "CmdQueue" object itself stays, so the load finds a sub-queue but nothing in it to
         // read. The error names the block that owns it.
         cmd(r, "AbstractCmdQueue/Commands/0/CmdQueue").removeAttribute("AbstractCmdQueue");
     }, "\"CommandBlockSerial\""},
    {"an exit-code test whose expected code is text", [](AttrHolder& r) {
         // Leads through the block to its IF, into the block that is the IF's condition, and on to
         // the test inside. The failure has to travel back up through all these levels.
         AttrHolder test = cmd(r, "AbstractCmdQueue/Commands/0/CmdQueue/AbstractCmdQueue/Commands/0/Condition/CmdQueue/AbstractCmdQueue/Commands/0");
         test.removeAttribute("ExpectedCode");
         test.getStringAttribute("ExpectedCode", true)->setValue("one");
     }, "\"LastCmdExitCode\""},
};

class DamagedTree : public ::testing::TestWithParam<Damage> {};

void PrintTo(const Damage& d, std::ostream* out)
{
    *out << d.what;
}

// Each row damages one place in a freshly saved tree. The load has to fail as a whole, even where
// the other commands could have been read.
TEST_P(DamagedTree, LoadsAsAClearFailureWithNothingHalfBuilt)
{
    AttrHolder root = savedQueue(
        {block<CommandBlockSerial>({new CommandIF(block<CommandBlockSerial>({new LastCmdExitCode(1, false)}), step(2), nullptr),
                                    step(1)}),
         step(4)});
    GetParam().harm(root);
    Trace trace;
    AbstractCmdQueue queue;
    // Shows that a failed load also removes what the queue held before.
    queue.addCommand(new FakeCommand("Old", trace, ""));
    LogCapture log;
    EXPECT_FALSE(LoadCommandTree(root, queue));
    EXPECT_TRUE(queue.isEmpty());
    // Exactly one entry, however deep the damage lies: the outer levels pass the failure on
    // without reporting it again.
    ASSERT_EQ(log.count("ERROR"), 1u) << log.text();
    EXPECT_TRUE(log.contains(GetParam().mention, "ERROR")) << log.text();
}

// No name generator is given, so these tests are numbered by their index.
INSTANTIATE_TEST_SUITE_P(CommandSave, DamagedTree, ::testing::ValuesIn(kDamage));

TEST(CommandSave, ACommandOfAnUnknownTypeIsLeftOutWithAWarningAndTheOthersLoad)
{
    AttrHolder root = savedQueue({block<CommandBlockSerial>({step(2), step(3), step(4)}), step(5), step(6)});
    // One unknown type lies inside the block and one at the top level, so leaving out is checked
    // at both depths. Unlike a missing type name, an unknown one does not fail the load.
    cmd(root, "AbstractCmdQueue/Commands/0/CmdQueue/AbstractCmdQueue/Commands/1").getStringAttribute("CmdType", false)->setValue("Teleport");
    cmd(root, "AbstractCmdQueue/Commands/1").getStringAttribute("CmdType", false)->setValue("Levitate");
    AbstractCmdQueue queue;
    LogCapture log;
    ASSERT_TRUE(LoadCommandTree(root, queue));
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    EXPECT_EQ(log.count("WARNING"), 2u) << log.text();
    EXPECT_TRUE(log.contains("\"Teleport\"", "WARNING")) << log.text();
    EXPECT_TRUE(log.contains("\"Levitate\"", "WARNING")) << log.text();
    // The block keeps its two known steps, the queue the block and the last step.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_STREQ(queue.commands.front()->getType(), "CommandBlockSerial");
    EXPECT_EQ(queue.commands.front()->subQueue->size(), 2u);
    // The cast relies on the size and order checked above. The step count identifies the survivor:
    // 6 is the last of the three commands saved.
    EXPECT_EQ(static_cast<TestStep*>(queue.commands.back())->steps, 6);
    EXPECT_EQ(static_cast<TestStep*>(queue.commands.front()->subQueue->commands.back())->steps, 4);
}

TEST(CommandSave, RefusesTreesNestedBeyondReason)
{
    // Built from the inside out: each turn wraps the tree so far in one more block, which gives a
    // step below 100 nested blocks.
    AbstractCommand* inner = step(1);
    for (int i = 0; i < 100; ++i)
        inner = block<CommandBlockSerial>({inner});
    AttrHolder root = savedQueue({inner});
    AbstractCmdQueue queue;
    LogCapture log;
    EXPECT_FALSE(LoadCommandTree(root, queue));
    EXPECT_TRUE(log.contains("nested deeper")) << log.text();
}

} // namespace
