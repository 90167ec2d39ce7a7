/** @file ForestTemplatesTest.cpp Forest templates read from their file, tree kinds drawn by weight, and forests planted. */
#include "EditorTestSupport.h"

#include "core/maths/RandomTable.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ForestTemplates.h"
#include "platform/Text.h"

#include <tinyxml.h>
#include <algorithm>
#include <map>

using edtest::EditorWorld;

namespace {

// Wraps the inside of one template, so that a case can leave out or repeat a tag by plain string
// building.
std::string forest(const std::string& inside) { return "<Forest>" + inside + "</Forest>"; }
std::string file(const std::string& forests) { return "<?xml version=\"1.0\" ?><All>" + forests + "</All>"; }
// Weights 1 and 3 make a total of 4, so kind 2 covers the first quarter of the draw and kind 5 the
// rest. No shadow is given here, which leaves the reader's default to be seen.
const char* kGood =
    "<Name value=\"Copse\" /><CountTrees value=\"2\" /><PositionTree1 x=\"0\" y=\"0\" z=\"0\" />"
    "<PositionTree2 x=\"10\" y=\"3\" z=\"-20\" /><TypesTrees value=\"2 5\" /><ProbabilityTrees value=\"1 3\" />";

}  // namespace

TEST(ForestTemplates, AFileIsReadForestByForestAndTheFirstBadOneStopsItWithItsReason)
{
    // From "no name" on, the rows break one tag after another: name, count, position, kinds,
    // weights. A count of 0 is reported like a missing count, and a position with 77777.77 in all
    // three coordinates like a missing position.
    const struct {
        const char* what;
        std::string text;
        bool loaded;
        // Forests read before the bad one are kept: "no name" puts a good forest ahead of the
        // broken one, so loading fails and yet one forest remains.
        size_t forests;
        const char* error;  ///< the reason logged, empty for none
    } cases[] = {
        {"one forest", file(forest(kGood)), true, 1, ""},
        {"no forests", file(""), true, 0, ""},
        {"no root", "<?xml version=\"1.0\" ?><Forests/>", false, 0, "Cannot find <All> node In Xml file with tree template: t.xml"},
        {"not XML", "<All><Forest>", false, 0, "Cannot load xml file for tree template in CTreeTemplate::LoadFromXml: t.xml"},
        {"no name", file(forest(kGood) + forest("<CountTrees value=\"1\" />")), false, 1, "Cannot find tag <Name> in TreeTemplate::LoadFromXml"},
        {"no trees", file(forest("<Name value=\"A\" /><CountTrees value=\"0\" />")), false, 0,
         "Cannot find tag <CountTrees> in TreeTemplate::LoadFromXml"},
        {"a position missing", file(forest("<Name value=\"A\" /><CountTrees value=\"3\" /><PositionTree1 x=\"1\" y=\"0\" z=\"0\" />"
                                           "<PositionTree2 x=\"2\" y=\"0\" z=\"0\" /><TypesTrees value=\"1\" /><ProbabilityTrees value=\"1\" />")),
         false, 0, "Cannot find in TreeTemplate::LoadFromXml tag PositionTree3"},
        {"the missing position's own value", file(forest("<Name value=\"A\" /><CountTrees value=\"2\" /><PositionTree1 x=\"1\" y=\"0\" z=\"0\" />"
                                                         "<PositionTree2 x=\"77777.77\" y=\"77777.77\" z=\"77777.77\" />")),
         false, 0, "Cannot find in TreeTemplate::LoadFromXml tag PositionTree2"},
        {"no kinds", file(forest("<Name value=\"A\" /><CountTrees value=\"1\" /><PositionTree1 x=\"1\" y=\"0\" z=\"0\" />")), false, 0,
         "Cannot find tag <TypesTrees> in TreeTemplate::LoadFromXml"},
        {"no weights", file(forest("<Name value=\"A\" /><CountTrees value=\"1\" /><PositionTree1 x=\"1\" y=\"0\" z=\"0\" /><TypesTrees value=\"1\" />")),
         false, 0, "Cannot find tag <ProbabilityTrees> in TreeTemplate::LoadFromXml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture and the templates are made anew for each row, so neither messages nor
        // forests of an earlier row can satisfy a later one.
        LogCapture log;
        CTreeTemplate templates;
        EXPECT_EQ(templates.LoadFromXmlText(c.text, "t.xml"), c.loaded);
        EXPECT_EQ(templates.isLoaded(), c.loaded);
        EXPECT_EQ(templates.forests().size(), c.forests);
        EXPECT_EQ(templates.names().size(), c.forests);
        // Tests the first character: an empty reason means that the row must log no error at all.
        if (*c.error) {
            EXPECT_TRUE(log.contains(c.error, "ERROR")) << log.text();
        } else {
            EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        }
    }
    CTreeTemplate templates;
    ASSERT_TRUE(templates.LoadFromXmlText(file(forest(kGood)), "t.xml"));
    const TreeTemplate* copse = templates.findForest("Copse");
    ASSERT_TRUE(copse);
    EXPECT_EQ(copse->count, 2);
    EXPECT_EQ(copse->shadow, "sh_tree.tga");
    // Stops the test here if the count is wrong, because the next line indexes the second
    // position. The tags count from 1 and the vector from 0, so PositionTree2 is positions[1].
    ASSERT_EQ(copse->positions.size(), 2u);
    EXPECT_FLOAT_EQ(copse->positions[1].z, -20.0f);
    EXPECT_FALSE(templates.findForest(""));
    EXPECT_FALSE(templates.findForest("copse")) << "names are matched exactly";
}

TEST(ForestTemplates, TreeKindsAreDrawnByTheirWeights)
{
    const struct {
        const char* types;
        const char* weights;
        // Each key is the running sum of the weights divided by their total: "1 3" gives 1/4 =
        // 0.25 and 4/4 = 1. With "1 0" both kinds come to 1/1 = 1 and share one key, so a single
        // entry is left. With "1 1 2" the keys are 0.25, 0.5 and 1.
        std::map<float, uint16_t> table;
        size_t warnings;
    } cases[] = {
        {"2 5", "1 3", {{0.25f, 2}, {1.0f, 5}}, 0},
        {"2 5", "1 0", {{1.0f, 5}}, 0},  // one cumulative value for both: the later kind takes it
        {"2 5", "0 0", {}, 1},           // no weight at all: every tree the default kind, and said
        {"2 5", "1", {}, 0},             // lists of two lengths: the default kind
        {"2  5", "1 1 2", {{0.25f, 2}, {0.5f, 0}, {1.0f, 5}}, 0},  // two blanks hold an empty piece, read 0
        {"60000 1", "40000 40000", {{0.5f, 60000}, {1.0f, 1}}, 0},  // weights past 16 bits in sum still divide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.types) + " / " + c.weights);
        const std::string text = std::string("<Forest><Name value=\"F\" /><CountTrees value=\"1\" /><PositionTree1 x=\"0\" y=\"0\" z=\"0\" />") +
                                 "<TypesTrees value=\"" + c.types + "\" /><ProbabilityTrees value=\"" + c.weights + "\" /></Forest>";
        TiXmlDocument document;
        document.Parse(text.c_str());
        TreeTemplate forest;
        LogCapture log;
        // Reading succeeds in every row, even with useless weights or lists of unequal length;
        // such a forest merely ends up with an empty table.
        EXPECT_TRUE(forest.LoadFromXml(document.FirstChildElement("Forest")));
        EXPECT_EQ(log.count("WARNING"), c.warnings);
        if (c.warnings) {
            EXPECT_TRUE(log.contains("\"F\"")) << "the warning names the forest";
        }
        // The loop below steps through the expected table alongside the read one, so unequal sizes
        // must stop the test before the iterator runs past the end.
        ASSERT_EQ(forest.types.size(), c.table.size());
        auto want = c.table.begin();
        for (const auto& [cumulative, kind] : forest.types) {
            // The keys come from a float division, so they are compared with a tolerance. Both
            // tables are walked in ascending order of the key.
            EXPECT_NEAR(cumulative, want->first, 1e-6f);
            EXPECT_EQ(kind, want->second);
            ++want;
        }
    }
    // Drawn from the game's random table: each draw the first kind whose cumulative weight lies above it.
    TreeTemplate weighted;
    weighted.types = {{0.25f, 2}, {1.0f, 5}};
    // Filling the table anew also sets where drawing starts: the first draw reads entry 1, which
    // is why k counts from 1. Another draw from the table between this line and the loop would
    // shift every comparison.
    RandomTable::init(7);
    int twos = 0;
    for (uint16_t k = 1; k <= 400; ++k) {
        const uint16_t drawn = weighted.drawType(9);
        // The comparison is strict, so a value of exactly 0.25 already belongs to kind 5. floatAt
        // reads an entry by its index and leaves the sequence of draws alone.
        EXPECT_EQ(drawn, RandomTable::floatAt(k) < 0.25f ? 2 : 5) << k;
        twos += drawn == 2;
    }
    // A quarter of 400 draws is 100; the bounds leave 40 on either side for the scatter of the
    // table.
    EXPECT_GT(twos, 60);
    EXPECT_LT(twos, 140);
    EXPECT_EQ(TreeTemplate().drawType(9), 9) << "no kinds: the default";
}

TEST(ForestTemplates, TheEditorsForestsArePlantedFromTheObjectsPanelTheSameForTheSameRandomTable)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    const CTreeTemplate* forests = editor.getForests();
    ASSERT_TRUE(forests);
    ASSERT_TRUE(forests->isLoaded());
    ASSERT_FALSE(forests->forests().empty());
    // Every kind the shipped forests name is a tree kind of the game.
    for (const TreeTemplate& f : forests->forests())
        for (const auto& [cumulative, kind] : f.types) EXPECT_TRUE(CTreeManager::getInstance()->types().count(kind)) << f.name << " " << kind;

    // The panel is opened first because the next line dereferences the editor's pointer to it.
    editor.openObjectsPanel();
    CEditorObjectsListener& panel = *editor.getPanels().objects;
    panel.chooseKind(2);
    EXPECT_EQ(editor.getGizmo()->objectKind, CEditorObjectCtrls::KIND_FOREST);
    // Checked with an assertion because the next loop indexes the panel's types by the forests'
    // names. The panel keeps the order of the templates, so type 0 is the first forest.
    ASSERT_EQ(panel.getTypes().size(), forests->names().size());
    for (size_t i = 0; i < forests->names().size(); ++i) EXPECT_EQ(plat::wideToUtf8(panel.getTypes()[i].first), forests->names()[i]);
    panel.chooseType(0);
    const TreeTemplate& first = forests->forests().front();

    // One click plants the forest about the point, each tree on the ground; a drag plants no second one.
    auto allTrees = [] {
        std::vector<CTacticTree*> trees;
        CTreeContainer::getInstance()->collectTrees(3, trees);
        return trees;
    };
    // Plants with a press, a drag and a release, and returns each new tree's offset from the
    // pressed point with its kind. Offsets rather than positions let two plantings at different
    // places be compared.
    auto plant = [&](const Vector3& at) {
        // Started again from the same seed for every planting; otherwise the second would go on
        // from where the first stopped and draw other kinds.
        RandomTable::init(11);
        // New trees are told apart by pointer: whatever is missing from this list after the
        // strokes was planted by them.
        const std::vector<CTacticTree*> before = allTrees();
        world.mouse(input_events::MOUSE_PRESSED, 0, at);
        world.mouse(input_events::MOUSE_DRAGGED, 0, at + Vector3(40, 0, 0));
        world.mouse(input_events::MOUSE_RELEASED, 0, at + Vector3(40, 0, 0));
        std::vector<std::pair<Vector3, int>> planted;
        for (CTacticTree* t : allTrees())
            if (std::find(before.begin(), before.end(), t) == before.end()) {
                const Vector3 p = t->getPosition();
                EXPECT_NEAR(p.y, world.land().GetHeight(p), 0.01f) << "each tree stands on the ground";
                planted.emplace_back(p - at, t->getTypeId());
            }
        // The drag and the release lie 40 units away from the press. A count of exactly one forest
        // therefore shows that they planted nothing more.
        EXPECT_EQ(planted.size(), first.positions.size());
        return planted;
    };
    // A hill under the second place: the trees follow the ground, their kinds and places the same.
    const Vector3 at = world.tileCentre(20, 20), there = world.tileCentre(40, 40);
    // Raised after both points were taken, so the y of the second point is still the height before
    // the hill. That does no harm below, where only kinds, x and z are compared.
    editor.getLandscape()->RaiseCircle(40, 40, 6, 80.0f);
    const auto once = plant(at);
    const auto twice = plant(there);
    ASSERT_EQ(once.size(), twice.size());
    // Pairs the trees by their place in the collected list, so the comparison also relies on both
    // plantings being listed in the same order.
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].second, twice[i].second) << i;
        EXPECT_NEAR(once[i].first.x, twice[i].first.x, 1e-3f) << i;
        EXPECT_NEAR(once[i].first.z, twice[i].first.z, 1e-3f) << i;
    }
    // An unknown name is answered with a count of 0.
    EXPECT_EQ(editor.plantForest("no such forest", at), 0);
}
