/** @file EditorBattleTest.cpp A small battle map made in the editor from an empty field, saved, and played to its result. */
#include "EditorTestSupport.h"

#include "editor/panels/MissionPanels.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ForestTemplates.h"
#include "map/roads/SplineObject.h"
#include "platform/Files.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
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
    editor.openSettingsPanel();
    const int reds = editor.getPanels().settings->addPlayer("USSR", L"Reds");
    const int blues = editor.getPanels().settings->addPlayer("Allies", L"Blues");
    editor.openUnitsPanel();
    world.placeSquad(reds, "rifleman_ussr", 26, 26);
    world.placeSquad(blues, "rifleman_allies", 34, 26);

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
    world.shell.type = 2;
    world.shell.gameplay = true;
    // The battle runs its mission script and timers as the game's battles do.
    LevelParts::makers().script = MakeMissionScript;
    LevelParts::makers().timers = MakeScriptTimersPart;
    LogCapture log;
    auto level = std::make_unique<CTacticLevel>("Skirmish");
    ASSERT_TRUE(level->loadMap("Skirmish.mpa"));
    level->afterLoad();
    EXPECT_EQ(TLArrangeAreaManager::getInstance()->getContainer().getAreas("").size(), 3u);
    Vector3 centre;
    float radius = 0;
    ASSERT_TRUE(level->getParts().entities->findZone("Village", centre, radius));
    EXPECT_GT(radius, 100.0f);
    MissionPath road;
    ASSERT_TRUE(level->getParts().entities->pathByName("Road", road));
    EXPECT_EQ(road.points.size(), 3u);
    if (level->isArrangeMode()) level->setArrangeMode(false);
    auto play = [&](int steps) {
        for (int i = 0; i < steps && !level->isResultDecided(); ++i) {
            level->update(0.1f);
            world.queues->update();
        }
    };
    play(100);
    EXPECT_FALSE(level->isResultDecided()) << "both sides stand";
    int redSlot = -1, blueSlot = -1;
    for (int slot = 0; slot < level->getPlayerCount(); ++slot)
        if (const TLPlayer* p = level->getTLPlayer(slot)) {
            if (p->getNation() == "USSR") redSlot = slot;
            if (p->getNation() == "Allies") blueSlot = slot;
        }
    ASSERT_GE(redSlot, 0);
    ASSERT_GE(blueSlot, 0);
    // The blues fall: the battle ends by itself within the mission script's next runs, the reds the winners.
    level->getParts().units->removePlayer(blueSlot);
    play(100);
    ASSERT_TRUE(level->isResultDecided());
    EXPECT_EQ(level->isWon(), level->getMyPlayerId() == redSlot);
    EXPECT_TRUE(log.contains("init script Skirmish")) << "the map's own script ran";
    expectNoError(log);
}
