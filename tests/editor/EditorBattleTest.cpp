/** @file EditorBattleTest.cpp A small battle map made in the editor from an empty field, saved, and played to its result. */
#include "EditorTestSupport.h"

#include "editor/panels/MissionPanels.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ForestTemplates.h"
#include "map/roads/SplineObject.h"
#include "platform/Files.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "tacticlevel/script/MissionScript.h"
#include "tacticlevel/script/ScriptTimers.h"
#include "units/manager/TLUnitManager.h"

using edtest::EditorWorld;
using edtest::kAlt;
using edtest::kCtrl;
using edtest::kShift;

namespace {

/// The battle's log holds no ERROR but those a battle without a window gives.
void expectNoError(const LogCapture& log)
{
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
}

/// The two sides of the editor's battles, "Reds" (USSR) and "Blues" (Allies), a squad of riflemen each at its tile.
void addBothSides(EditorWorld& world, std::pair<int, int> redsAt, std::pair<int, int> bluesAt)
{
    CEditor& editor = *world.editor;
    editor.openSettingsPanel();
    const int reds = editor.getPanels().settings->addPlayer("USSR", L"Reds");
    const int blues = editor.getPanels().settings->addPlayer("Allies", L"Blues");
    editor.openUnitsPanel();
    world.placeSquad(reds, "rifleman_ussr", redsAt.first, redsAt.second);
    world.placeSquad(blues, "rifleman_allies", bluesAt.first, bluesAt.second);
}

/// The map saved from the editor started as a battle, which runs its mission script and timers as the game's
/// battles do; null when the map does not load.
std::unique_ptr<CTacticLevel> startBattle(EditorWorld& world, const std::string& map)
{
    world.shell.type = 2;
    world.shell.gameplay = true;
    LevelParts::makers().script = MakeMissionScript;
    LevelParts::makers().timers = MakeScriptTimersPart;
    auto level = std::make_unique<CTacticLevel>(map);
    if (!level->loadMap(map + ".mpa")) return nullptr;
    level->afterLoad();
    return level;
}

/// Up to `steps` steps of 0.1 s, fewer when the battle's result comes first.
void play(EditorWorld& world, CTacticLevel& level, int steps)
{
    for (int i = 0; i < steps && !level.isResultDecided(); ++i) {
        level.update(0.1f);
        world.queues->update();
    }
}

/// The slot of the battle's player of the nation; -1 when none.
int slotOf(const CTacticLevel& level, const std::string& nation)
{
    for (int slot = 0; slot < level.getPlayerCount(); ++slot)
        if (const TLPlayer* p = level.getTLPlayer(slot); p && p->getNation() == nation) return slot;
    return -1;
}

}  // namespace

TEST(EditorBattle, AFieldMadeIntoABattleMapInTheEditorIsPlayedToItsResult)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    // A new map is an empty field: nothing on it, no areas, no entities.
    EXPECT_TRUE(TLArrangeAreaManager::getInstance()->getContainer().getAreas("").empty());
    EXPECT_EQ(MissionsEntityManager::getInstance()->size(), 0u);

    // A hill.
    editor.openHeightsPanel();
    editor.getPanels().heights->scrollToHeight(160);
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(30, 14));
    world.mouse(input_events::MOUSE_DRAGGED, 0, world.tileCentre(31, 14));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(31, 14));
    EXPECT_GT(world.land().GetHeight(world.tileCentre(30, 14)), world.land().GetHeight(world.tileCentre(50, 50)) + 20.0f);

    // A road across the field.
    editor.openRoadsPanel();
    for (int x : {6, 24, 44, 58}) world.click(0, world.tileCentre(x, 30));
    world.click(1, world.tileCentre(58, 30));
    ASSERT_EQ(editor.getRoads()->getSplines().size(), 1u);

    // A village of three houses beside it, and a forest from a template.
    editor.openHousesPanel();
    for (int x : {22, 28, 34}) world.click(0, world.tileCentre(x, 36));
    EXPECT_EQ(CHouseManager::getInstance()->getHouses().size(), 3u);
    editor.openObjectsPanel();
    editor.getPanels().objects->chooseKind(2);
    editor.getPanels().objects->chooseType(0);
    const size_t forest = editor.getForests()->forests().front().positions.size();
    world.click(0, world.tileCentre(46, 18));
    std::vector<CTacticTree*> trees;
    CTreeContainer::getInstance()->collectTrees(3, trees);
    EXPECT_EQ(trees.size(), forest);

    // Both sides' squads.
    addBothSides(world, {26, 26}, {34, 26});

    // Deployment areas about each side and a key point on the hill.
    world.key(DIK_Z, kCtrl | kShift | kAlt);
    ASSERT_TRUE(editor.getPanels().arrange);
    EditorArrangeListener& arrange = *editor.getPanels().arrange;
    const struct {
        int x, z, rimX;
        const char* war;
    } areas[] = {{26, 26, 28, "defend"}, {34, 26, 36, "attack"}, {30, 14, 32, "key_point"}};
    for (const auto& a : areas) {
        world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(a.x, a.z));
        world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(a.rimX, a.z));
        EXPECT_TRUE(arrange.ok({0, a.war, "", false})) << a.war;
    }
    world.key(DIK_ESCAPE);
    EXPECT_FALSE(editor.getPanels().arrange);

    // A zone around the village and a path along the road, on the mission panel.
    world.key(DIK_M, kCtrl | kShift | kAlt);
    EditorMissionListener& mission = *editor.getMissionPanel();
    mission.changeMode();
    world.click(0, world.tileCentre(28, 36));
    world.click(0, world.tileCentre(33, 36));
    mission.renameEntity("ME_0", "Village");
    mission.changeMode();
    for (int x : {6, 24, 44}) world.click(0, world.tileCentre(x, 31));
    mission.addEntity();
    mission.renameEntity("ME_1", "Road");
    world.key(DIK_M, kCtrl | kShift | kAlt);

    ASSERT_TRUE(editor.saveMap("Skirmish"));
    std::string script;
    ASSERT_TRUE(plat::readFile(plat::nativePath(MissionScript::scriptPath("Skirmish")), script)) << "the map has its mission script";
    world.editor.reset();

    // The map started as a battle: the script runs, the areas and entities are there, and a side gone ends it.
    LogCapture log;
    const auto level = startBattle(world, "Skirmish");
    ASSERT_TRUE(level);
    EXPECT_EQ(TLArrangeAreaManager::getInstance()->getContainer().getAreas("").size(), 3u);
    Vector3 centre;
    float radius = 0;
    ASSERT_TRUE(level->getParts().entities->findZone("Village", centre, radius));
    EXPECT_GT(radius, 100.0f);
    MissionPath road;
    ASSERT_TRUE(level->getParts().entities->pathByName("Road", road));
    EXPECT_EQ(road.points.size(), 3u);
    if (level->isArrangeMode()) level->setArrangeMode(false);
    play(world, *level, 100);
    EXPECT_FALSE(level->isResultDecided()) << "both sides stand";
    const int redSlot = slotOf(*level, "USSR"), blueSlot = slotOf(*level, "Allies");
    ASSERT_GE(redSlot, 0);
    ASSERT_GE(blueSlot, 0);
    // The blues fall: the battle ends by itself within the mission script's next runs, the reds the winners.
    level->getParts().units->removePlayer(blueSlot);
    play(world, *level, 100);
    ASSERT_TRUE(level->isResultDecided());
    EXPECT_EQ(level->isWon(), level->getMyPlayerId() == redSlot);
    EXPECT_TRUE(log.contains("init script Skirmish")) << "the map's own script ran";
    expectNoError(log);
}

// A map saved from the editor ends when a side is gone, and only then: a key point one side holds would end it by
// the level's countdown thirty seconds later, before the armies met; and the crows, the animals' men, are no side
// that keeps a battle going.
TEST(EditorBattle, AMapMadeInTheEditorEndsWhenASideIsGoneNotByAKeyPointHeld)
{
    for (const bool oursFall : {false, true}) {
        SCOPED_TRACE(oursFall ? "our side falls" : "the other side falls");
        EditorWorld world;
        CEditor& editor = *world.editor;
        addBothSides(world, {20, 20}, {50, 50});
        // A key point by the reds.
        world.key(DIK_Z, kCtrl | kShift | kAlt);
        ASSERT_TRUE(editor.getPanels().arrange);
        world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(20, 20));
        world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(23, 20));
        ASSERT_TRUE(editor.getPanels().arrange->ok({0, "key_point", "", false}));
        world.key(DIK_ESCAPE);
        ASSERT_TRUE(editor.saveMap("Outpost"));
        world.editor.reset();

        const leveltest::VariableScope someCrows(tlvars::tl_crowsCount, "4");
        LogCapture log;
        const auto level = startBattle(world, "Outpost");
        ASSERT_TRUE(level);
        if (level->isArrangeMode()) level->setArrangeMode(false);
        const int animals = level->getAnimalsPlayerId();
        ASSERT_GE(animals, 0);
        ASSERT_GT(level->getParts().units->squadCount(animals), 0) << "the crows fly";
        const int redSlot = slotOf(*level, "USSR"), blueSlot = slotOf(*level, "Allies");
        ASSERT_GE(redSlot, 0);
        ASSERT_GE(blueSlot, 0);
        // The reds hold the key point; a minute of game time passes, twice the countdown's thirty seconds.
        play(world, *level, 10);
        TLArrangeAreaManager::getInstance()->getKeyArea(0)->setOwner(redSlot, false);
        ASSERT_EQ(level->getKeyPointOwner(), redSlot);
        play(world, *level, 600);
        EXPECT_FALSE(level->isResultDecided()) << "a key point held ended the battle";
        EXPECT_FALSE(CommonCmdQueueManager::getInstance()->getQueue("FinishCurrentTacticGameQueue"));
        const int mine = level->getMyPlayerId();
        const int other = mine == redSlot ? blueSlot : redSlot;
        level->getParts().units->removePlayer(oursFall ? mine : other);
        play(world, *level, 100);
        ASSERT_TRUE(level->isResultDecided()) << "the crows kept the battle going";
        EXPECT_EQ(level->isWon(), !oursFall);
        EXPECT_GT(level->getParts().units->squadCount(animals), 0) << "the crows are still there";
        expectNoError(log);
    }
}
