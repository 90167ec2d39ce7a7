/** @file CopyBufferTest.cpp Placing, copying and pasting trees, misc objects and houses, and the buffer's file. */
#include "EditorTestSupport.h"

#include "map/houses/House.h"

using edtest::EditorWorld;

namespace {

/// The map's objects as the test compares them: kind, type, position and angle.
struct Thing {
    std::string kind;
    // The type id as text for trees and misc objects, the type's name for houses, so one string
    // comparison serves all three kinds.
    std::string type;
    Vector3 position;
    float yaw;
};

// The list runs trees first, then misc objects, then houses, each in its container's own order.
// The copy test compares two such lists index by index, so a change of this order must hold for
// every call.
std::vector<Thing> things()
{
    std::vector<Thing> out;
    std::vector<CTacticTree*> trees;
    CTreeContainer::getInstance()->collectTrees(3, trees);
    for (CTacticTree* t : trees) out.push_back({"tree", std::to_string(t->getTypeId()), t->getPosition(), t->getYAngle()});
    for (CTacticMapMisc* m : MiscsManager::getInstance()->getMiscs())
        out.push_back({"misc", std::to_string(m->getTypeId()), m->getPosition(), m->getAngle().y});
    for (CHouse* h : CHouseManager::getInstance()->getHouses()) out.push_back({"house", h->getTypeName(), h->getPosition(), h->getRotation().y});
    return out;
}

/// A tree, two misc objects (one turned) and a house around the tile, all selected.
void placeAndSelect(EditorWorld& world, int x, int z)
{
    CEditor& editor = *world.editor;
    CTacticTree* tree = editor.plantTree(world.treeType(), world.tileCentre(x, z));
    // A fatal assertion here leaves only this helper and the calling test runs on. The count of
    // four things or four buffer records in the callers is what stops a test with a half-made
    // group.
    ASSERT_TRUE(tree);
    editor.getSelectedTrees().addUnique(tree);
    // Two objects of one type: k = 0 stands two tiles to the right with angle 0, k = 1 three tiles
    // to the right with angle 0.5. Only place and angle tell them apart, so a paste that loses the
    // angle shows up.
    for (int k = 0; k < 2; ++k) {
        auto* misc = new CTacticMapMisc();
        misc->setTypeId(uint16_t(world.miscType()));
        misc->setAngle(Vector3(0, 0.5f * k, 0));
        misc->setPosition(world.tileCentre(x + 2 + k, z));
        ASSERT_TRUE(MiscsManager::getInstance()->addMisc(misc, false));
        editor.getObjectSelection().add(misc);
    }
    ASSERT_TRUE(editor.placeHouse(world.houseType(), world.tileCentre(x, z + 6)));
    // The selecter is given the last house in the manager's list, which is the one just placed, so
    // this has to follow placeHouse directly.
    CHouseManager::getInstance()->getSelecter()->select(CHouseManager::getInstance()->getHouses().back());
}

}  // namespace

TEST(CopyBuffer, CopyPasteAndDeleteGiveBackTheMapFieldByField)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    placeAndSelect(world, 10, 10);
    const std::vector<Thing> original = things();
    ASSERT_EQ(original.size(), 4u);

    const Vector3 from = world.tileCentre(10, 10), to = world.tileCentre(30, 25);
    // The cursor at the time of the copy is the group's reference point. It has to be set before
    // copySelection, because the paste moves everything by the difference between this cursor and
    // the one at the paste.
    editor.setCursorPoint(from);
    editor.copySelection();
    ASSERT_EQ(editor.getCopyBuffer().size(), 4u);
    for (const CopyBuffer::Record& r : editor.getCopyBuffer().getRecords())
        EXPECT_EQ(r.offset().y, CopyBuffer::kBufferHeight) << "a copy waits far below the map";
    editor.setCursorPoint(to);
    editor.pasteBuffer();

    // The pasted objects are the originals moved by the cursor's offset, on the ground, and they are selected.
    const std::vector<Thing> now = things();
    // Four originals and four copies; the copy itself must not take anything from the map.
    ASSERT_EQ(now.size(), 8u);
    // Here 20 tiles along x and 15 along z. Height is left out of the match below, since a pasted
    // object takes the ground's height at its new place.
    const Vector3 shift = to - from;
    for (const Thing& o : original) {
        SCOPED_TRACE(o.kind + " " + o.type);
        bool found = false;
        for (const Thing& n : now) {
            // Looks for a partner of the same kind and type within 0.01 of the shifted place. The
            // two misc objects share a type, so the position decides which copy belongs to which
            // original before the angles are compared.
            if (n.kind != o.kind || n.type != o.type) continue;
            if (std::fabs(n.position.x - (o.position.x + shift.x)) > 0.01f || std::fabs(n.position.z - (o.position.z + shift.z)) > 0.01f) continue;
            EXPECT_NEAR(n.position.y, world.land().GetHeight(n.position), 0.01f);
            EXPECT_NEAR(n.yaw, o.yaw, 1e-5f);
            found = true;
        }
        EXPECT_TRUE(found);
    }
    // One tree, two misc objects and one house are the copies alone; had the originals stayed
    // selected the counts would be 2, 4 and 2. The delete that follows depends on this, as it
    // would otherwise take the originals too.
    EXPECT_EQ(editor.getSelectedTrees().getTrees().size(), 1u);
    EXPECT_EQ(editor.getObjectSelection().getObjects().size(), 2u);
    EXPECT_EQ(CHouseManager::getInstance()->getSelection().size(), 1u);

    // Ctrl+Delete takes the pasted objects away again: the map is as it was.
    world.key(DIK_DELETE, edtest::kCtrl);
    const std::vector<Thing> after = things();
    ASSERT_EQ(after.size(), original.size());
    // Comparing by index also requires that deleting the copies leaves the originals in their
    // former order.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].kind, original[i].kind);
        EXPECT_EQ(after[i].type, original[i].type);
        EXPECT_NEAR(after[i].position.x, original[i].position.x, 1e-4f);
        EXPECT_NEAR(after[i].position.z, original[i].position.z, 1e-4f);
    }
    // With nothing selected a copy gives an empty buffer, and a paste does nothing.
    editor.clearSelections();
    editor.copySelection();
    EXPECT_TRUE(editor.getCopyBuffer().empty());
    editor.pasteBuffer();
    EXPECT_EQ(things().size(), original.size());
}

TEST(CopyBuffer, FileKeepsTheBufferAndPastesTheSame)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    placeAndSelect(world, 10, 10);
    editor.setCursorPoint(world.tileCentre(10, 10));
    // Ctrl+Shift+C copies and asks for the file: the chooser names it (a cancelled one keeps the copy).
    world.chooser->answers = {std::nullopt};
    EXPECT_TRUE(world.key(DIK_C, edtest::kCtrl | edtest::kShift));
    EXPECT_EQ(editor.getCopyBuffer().size(), 4u) << "a cancelled save keeps what was copied";
    world.chooser->answers = {std::string("maps\\group.buf")};
    EXPECT_TRUE(world.key(DIK_C, edtest::kCtrl | edtest::kShift));
    ASSERT_TRUE(plat::fileExists("maps/group.buf"));
    const std::string text = leveltest::readText("maps/group.buf");
    // Groups in the order the first object of each kind was copied: trees, misc objects, houses.
    EXPECT_LT(text.find("<Trees>"), text.find("<Miscs>"));
    EXPECT_LT(text.find("<Miscs>"), text.find("<Houses>"));

    // Emptied first, so that the four records found after the load can only have come from the
    // file.
    editor.clearCopyBuffer();
    world.chooser->answers = {std::string("maps\\group.buf")};
    editor.setCursorPoint(world.tileCentre(40, 40));
    EXPECT_TRUE(world.key(DIK_V, edtest::kCtrl | edtest::kShift));
    EXPECT_EQ(editor.getCopyBuffer().size(), 4u);
    EXPECT_EQ(things().size(), 8u) << "the loaded buffer is pasted at the cursor";
    // One question for each key press: the cancelled save, the save and the load, all under the
    // same chooser name.
    EXPECT_EQ(world.chooser->asked, (std::vector<std::string>{"Buffers", "Buffers", "Buffers"}));
}

TEST(CopyBuffer, DamagedOrForeignFilesLoseNothingOfTheMap)
{
    EditorWorld world;
    // A buffer apart from the editor's, reused by every case, so a case also shows that nothing is
    // left over from the one before.
    CopyBuffer buffer;
    const std::string tree = "<Tree><Type value=\"" + std::to_string(world.treeType()) + "\"/><Pos x=\"1\" y=\"-10000\" z=\"2\"/></Tree>";
    const struct {
        const char* what;
        std::string text;
        bool read;
        // A text that is refused as a whole gives false and one ERROR. A text that is read with
        // something wrong in it gives true and one WARNING, and its good entries are kept.
        size_t records, errors, warnings;
    } cases[] = {
        {"a buffer of one tree", "<All><Map value=\"Test\"/><Trees>" + tree + "</Trees></All>", true, 1, 0, 0},
        {"no XML", "not a buffer", false, 0, 1, 0},
        {"no root All", "<Other><Trees>" + tree + "</Trees></Other>", false, 0, 1, 0},
        {"copied on another map", "<All><Map value=\"Ashford\"/><Trees>" + tree + "</Trees></All>", true, 1, 0, 1},
        {"an unknown tree type", "<All><Trees><Tree><Type value=\"9999\"/><Pos x=\"1\" y=\"0\" z=\"2\"/></Tree>" + tree + "</Trees></All>", true, 1, 0, 1},
        {"an unknown misc type", "<All><Miscs><Misc><Type value=\"70000\"/><Pos x=\"1\" y=\"0\" z=\"2\"/></Misc></Miscs></All>", true, 0, 0, 1},
        {"an unknown house type", "<All><Houses><House><Name value=\"castle\"/><Pos x=\"1\" y=\"0\" z=\"2\"/></House></Houses></All>", true, 0, 0, 1},
        {"a tree without a position", "<All><Trees><Tree><Type value=\"1\"/></Tree></Trees></All>", true, 0, 0, 1},
        {"an unknown group", "<All><Cows><Cow/></Cows><Trees>" + tree + "</Trees></All>", true, 1, 0, 1},
        {"a misc object among the trees", "<All><Trees><Misc/>" + tree + "</Trees></All>", true, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(buffer.readText(c.text, "test.buf", "Test"), c.read);
        // "no XML" follows a case that left one record and expects none, so a failed read must
        // empty the buffer as well.
        EXPECT_EQ(buffer.size(), c.records);
        EXPECT_EQ(log.count("ERROR"), c.errors) << log.text();
        // Several cases have no Map element and still expect just the one warning for their bad
        // entry: a missing map name is not reported, only a different one.
        EXPECT_EQ(log.count("WARNING"), c.warnings) << log.text();
    }
    // A paste where the objects would fall off the map pastes the rest.
    CEditor& editor = *world.editor;
    // The position of the second tree is no obstacle to reading; it is turned down only at the
    // paste, when the cursor's place is known.
    ASSERT_TRUE(buffer.readText("<All><Trees>" + tree +
                                    "<Tree><Type value=\"" + std::to_string(world.treeType()) + "\"/><Pos x=\"-99999\" y=\"0\" z=\"0\"/></Tree>"
                                    "</Trees></All>",
                                "test.buf", "Test"));
    // The editor pastes from its own buffer, so the records reach it by way of a file.
    leveltest::writeText("maps/two.buf", buffer.writeText("Test"));
    ASSERT_TRUE(editor.loadCopyBuffer("maps\\two.buf"));
    editor.setCursorPoint(world.tileCentre(20, 20));
    LogCapture log;
    editor.pasteBuffer();
    // Reading and loading plant nothing, so the single tree on the map is the pasted one, at the
    // cursor plus its offset of 1 and 2.
    EXPECT_EQ(CTreeContainer::getInstance()->getTreeCount(-1), 1);
    EXPECT_TRUE(log.contains("outside the map", "WARNING"));
    // A file that is not there leaves the buffer empty.
    EXPECT_FALSE(editor.loadCopyBuffer("maps\\none.buf"));
    // The buffer held the records of two.buf until now, so the failed load must have cleared them.
    EXPECT_TRUE(editor.getCopyBuffer().empty());
}
