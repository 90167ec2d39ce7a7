/** @file ObjectPanelsTest.cpp Houses, units, trees, misc objects and roads placed from their panels and taken away again. */
#include "EditorTestSupport.h"

#include "editor/panels/ToolPanels.h"
#include "map/houses/House.h"
#include "map/roads/SplineObject.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

using edtest::EditorWorld;

namespace {


// Counts the units of the player's squads that are not dead, skipping empty squad places and empty
// unit places. A dead unit that still has its place in a squad counts as gone, so 0 means that
// nobody of the player is left alive, not that the player has no squads.
int aliveUnits(int player)
{
    int n = 0;
    TLUnitManager& units = *TLUnitManager::getInstance();
    for (int i = 0; i < units.getSquadCount(); ++i) {
        TLBaseSquad* squad = units.getSquad(i);
        if (!squad || squad->getPlayerId() != player) continue;
        for (int k = 0; k < squad->getUnitCount(); ++k)
            if (squad->getUnit(k) && !squad->getUnit(k)->isDead()) ++n;
    }
    return n;
}

}  // namespace

// Looks for a region and kind that have houses, chooses rows of that list, and follows the chosen
// name into the gizmo and on to a house on the map. Nothing here depends on which houses the game
// data offers, only on there being some.
TEST(ObjectPanels, TheHousesPanelPlacesTheHouseOfItsListAndCtrlDeleteTakesItAway)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openHousesPanel();
    CEditorHousesListener& panel = *editor.getPanels().houses;
    int region = -1, kind = -1;
    // The break leaves only the loop over kinds; it is region, no longer negative, that stops the
    // outer loop. If nothing is found both stay -1 and the assertion below ends the test before
    // they are used as a choice.
    for (int r = 0; r < 4 && region < 0; ++r)
        for (int k = 0; k < 6; ++k)
            if (!CEditorHousesListener::typeNames(r, k).empty()) {
                region = r, kind = k;
                break;
            }
    ASSERT_GE(region, 0) << "the game has houses of some region and kind";
    panel.choose(region, kind, 0);
    const std::vector<std::string> names = CEditorHousesListener::typeNames(region, kind);
    EXPECT_EQ(panel.getNames(), names);
    // A row number is an index into this list, so the panel and typeNames must agree on order and
    // content; a "__default__" entry left in would be offered as a house.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "__default__"), 0);
    // The last row is size - 1: with 5 names that is row 4, and its name must be the one the gizmo
    // holds.
    panel.choose(region, kind, int(names.size()) - 1);
    EXPECT_EQ(editor.getGizmo()->houseTypeName, names.back());
    panel.choose(region, kind, 1000);
    EXPECT_EQ(editor.getGizmo()->houseTypeName, names.back()) << "no row of that number: the choice stays";

    CHouseManager& houses = *CHouseManager::getInstance();
    // Counts are compared with the state before the click, so houses already on the map would not
    // matter.
    const size_t before = houses.getHouses().size();
    world.click(0, world.tileCentre(32, 32));
    ASSERT_EQ(houses.getHouses().size(), before + 1);
    CHouse* house = houses.getHouses().back();
    // Ctrl+Delete works on the selection, so the house has to be selected first. The pointer is
    // not used after the key, since the house is gone by then.
    houses.getSelecter()->select(house);
    world.key(DIK_DELETE, edtest::kCtrl);
    EXPECT_EQ(houses.getHouses().size(), before);
}

// Goes from the settings panel, where players are made, to the units panel, where a row stands for
// one of them, and back. Every panel is fetched again after closeToolPanels, because a reference
// taken before belongs to the closed one.
TEST(ObjectPanels, TheUnitsPanelPlacesUnitsOfThePlayerOfItsRowAndNoneForARemovedPlayer)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openSettingsPanel();
    CEditorSettingsListener& settings = *editor.getPanels().settings;
    const int reds = settings.addPlayer("USSR", L"Reds");
    const int blues = settings.addPlayer("Allies", L"Blues");
    ASSERT_GE(reds, 0);
    ASSERT_GE(blues, 0);
    editor.closeToolPanels();

    editor.openUnitsPanel();
    CEditorUnitsListener& panel = *editor.getPanels().units;
    panel.choosePlayer(reds);
    EXPECT_EQ(editor.getGizmo()->playerIndex, reds);
    // This is a reference to the panel's own list, so it is taken after choosePlayer has filled it
    // for the player's side. The iterator found in it below stays good only while the list is not
    // filled again.
    const std::vector<std::string>& units = panel.getUnits();
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units, CEditorUnitsListener::unitNames("USSR"));
    const auto rifle = std::find(units.begin(), units.end(), "rifleman_ussr");
    ASSERT_NE(rifle, units.end());
    // The panel takes a row, so the iterator is turned into its distance from the start: a unit
    // found in third place is row 2.
    panel.chooseUnit(int(rifle - units.begin()));
    EXPECT_EQ(panel.getSelectedUnitName(), "rifleman_ussr");
    world.click(0, world.tileCentre(20, 20));
    const int placed = aliveUnits(reds);
    // The test does not fix how many units one click brings, only that there are some and that all
    // of them went to the chosen player.
    EXPECT_GT(placed, 0);
    EXPECT_EQ(aliveUnits(blues), 0);

    // Ctrl+Delete takes the selected units away.
    TLUnitManager& manager = *TLUnitManager::getInstance();
    // The flag is set on each unit directly, which stands in for selecting by mouse, and only on
    // the squads of this player.
    for (int i = 0; i < manager.getSquadCount(); ++i)
        if (TLBaseSquad* squad = manager.getSquad(i); squad && squad->getPlayerId() == reds)
            for (int k = 0; k < squad->getUnitCount(); ++k) squad->getUnit(k)->setFlag(UF_SELECTED, true);
    world.key(DIK_DELETE, edtest::kCtrl);
    EXPECT_EQ(aliveUnits(reds), 0);

    // The player of the row removed in the settings gets no more units.
    editor.closeToolPanels();
    editor.openSettingsPanel();
    EXPECT_TRUE(editor.getPanels().settings->removePlayer(reds));
    editor.closeToolPanels();
    editor.openUnitsPanel();
    // The index of the removed player is put back by hand, so that the click is tried for exactly
    // that player, whatever row the reopened panel chose.
    editor.getGizmo()->playerIndex = uint8_t(reds);
    editor.getPanels().units->chooseUnit(0);
    world.click(0, world.tileCentre(24, 24));
    // The count was already 0 after Ctrl+Delete, so a unit found here could only come from this
    // last click.
    EXPECT_EQ(aliveUnits(reds), 0);
}

// Runs the same round for both kinds of the panel: choose the kind, choose a type, plant with the
// left button, erase with the right.
TEST(ObjectPanels, TheObjectsPanelPlantsTreesAndMiscObjectsOfItsListAndTheRightButtonErasesThem)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openObjectsPanel();
    CEditorObjectsListener& panel = *editor.getPanels().objects;
    CTreeContainer& trees = *CTreeContainer::getInstance();
    MiscsManager& miscs = *MiscsManager::getInstance();

    panel.chooseKind(0);
    ASSERT_FALSE(panel.getTypes().empty());
    EXPECT_EQ(panel.getTypes().size(), CTreeManager::getInstance()->types().size());
    EXPECT_EQ(editor.getGizmo()->objectKind, CEditorObjectCtrls::KIND_TREES);
    panel.chooseType(int(panel.getTypes().size()) - 1);
    // Each entry of the list carries its type number as second, and that number, not the row, is
    // what the brush gets and the planted object reports.
    EXPECT_EQ(editor.getBrush()->getToolValue(0), panel.getTypes().back().second);
    const Vector3 at = world.tileCentre(30, 30);
    world.click(0, at);
    ASSERT_EQ(trees.getTreeCount(-1), 1);
    std::vector<CTacticTree*> planted;
    trees.collectTrees(3, planted);
    ASSERT_EQ(planted.size(), 1u);
    EXPECT_EQ(planted.front()->getTypeId(), panel.getTypes().back().second);
    // The tree stands somewhere in the square the brush covers; the right button at it erases it.
    const Vector3 standing = planted.front()->getPosition();
    world.click(1, standing);
    EXPECT_EQ(trees.getTreeCount(-1), 0);

    panel.chooseKind(1);
    EXPECT_EQ(editor.getGizmo()->objectKind, CEditorObjectCtrls::KIND_MISCS);
    ASSERT_EQ(panel.getTypes().size(), size_t(miscs.getTypeCount())) << "every misc type is offered";
    panel.chooseType(0);
    const size_t before = miscs.getMiscs().size();
    world.click(0, at);
    ASSERT_EQ(miscs.getMiscs().size(), before + 1);
    EXPECT_EQ(miscs.getMiscs().back()->getTypeId(), panel.getTypes().front().second);
    // The click that erases goes to the same spot as the one that placed: unlike the tree, the
    // object need not be looked up first.
    world.click(1, at);
    EXPECT_EQ(miscs.getMiscs().size(), before);
}

// A road stays in creation from its first clicks until something ends it. The test ends it once
// with the right button and once by choosing another type.
TEST(ObjectPanels, TheRoadsPanelDrawsARoadOfItsTypeAndTheRightButtonErasesIt)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openRoadsPanel();
    CSplineObjectsListener& panel = *editor.getPanels().roads;
    CSplineObjectManager* roads = editor.getRoads();
    ASSERT_TRUE(roads);
    ASSERT_GT(RoadTypeLibrary::instance().getCount(), 0);
    // Taking the last type leaves type 0 free to serve as the different one at the end of the
    // test.
    const int type = RoadTypeLibrary::instance().getCount() - 1;
    panel.chooseRoadType(type);
    EXPECT_EQ(editor.getGizmo()->roadTypeIndex, type);
    for (int x : {10, 16}) world.click(0, world.tileCentre(x, 20));
    ASSERT_TRUE(roads->isCreating());
    panel.chooseRoadType(type);
    EXPECT_TRUE(roads->isCreating()) << "the same type again lets the road go on";
    for (int x : {22, 28}) world.click(0, world.tileCentre(x, 20));
    world.click(1, world.tileCentre(28, 20));  // the right button ends the road
    // The clicks at 10, 16, 22 and 28 must make one road. Had choosing the same type again ended
    // it after 16, the last two clicks would have begun a second.
    ASSERT_EQ(roads->getSplines().size(), 1u);
    EXPECT_FALSE(roads->isCreating());
    // Ctrl and the right button near a point take the whole road away.
    world.click(1, world.tileCentre(16, 20), edtest::kCtrl);
    EXPECT_TRUE(roads->getSplines().empty());
    // Another type ends the road being drawn.
    for (int x : {10, 16}) world.click(0, world.tileCentre(x, 24));
    ASSERT_TRUE(roads->isCreating());
    // With a single type the last one is type 0 itself, so choosing 0 would be no change and the
    // check has no meaning.
    if (RoadTypeLibrary::instance().getCount() > 1) {
        panel.chooseRoadType(0);
        EXPECT_FALSE(roads->isCreating());
        // The road cut short is kept with its two points, not thrown away.
        EXPECT_EQ(roads->getSplines().size(), 1u);
    }
}
