// The debug panels on a test battle drawn on the offscreen device against a stored picture: a bar at every
// rifleman's screen point, its enabled lines stacked in declaration order, the lines switched off before the
// first draw left out.
#include "PanelBattle.h"

#include <gtest/gtest.h>

#include "debug/panels/Panels.h"
#include "debug/visualisers/DebugManager.h"
#include "engine/factory/EnumTables.h"
#include "map/roads/SplineObject.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/weapons/TLCannonRecoilUnit.h"
#include "platform/gfx/Image.h"
#include "support/PictureCompare.h"

#include <set>

namespace {

/// The unit panel's fields whose text stays the same from run to run (numbers and places of units depend on what ran before).
const std::set<std::string> kShownFields = {"Health", "Rounds", "Trench", "LeaderSquad", "SquadType"};

const char* const kUnitFields[] = {"ID", "MissionGroupID", "Name", "Command", "Health", "LeaderSquad", "LeaderFormation",
                                   "FormationType", "Rounds", "MoveState", "Position", "Physics", "AccumImpulse", "Speed",
                                   "TankTargetPos", "TankBridgeFlags", "InteractionAgentsCount", "SquadType", "SquadID",
                                   "SquadRounds", "SquadTarget", "SquadGrenades", "SquadAIFlags", "UnitLevel",
                                   "TankSpeedScriptControl", "CannonPrevAngle", "NeedDelayCollision", "Fuel", "TankOnBridge",
                                   "Trench"};

}  // namespace

TEST(DebugPanelsOnABattle, TheUnitPanelsBarsMatchTheirStoredPicture)
{
    constexpr uint32_t kWidth = 480, kHeight = 320;
    paneltest::BattlePlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.cameraHeight = 110.0f;
    paneltest::PanelBattle battle(plan);
    if (battle.noDevice) GTEST_SKIP() << battle.why;
    ASSERT_TRUE(battle.ready) << battle.why;

    DbxVisUnitPanelnmspc::UnitPanel panel;
    // Switched before the first draw, as a mission script would: every switch waits for its field.
    for (const char* field : kUnitFields)
        if (!kShownFields.count(field)) panel.setPanelEnabled(field, false);
    panel.setFlag(DebugVisualizer::FLAG_ENABLED, true);
    battle.step();
    panel.draw();

    TLUnitManager* units = TLUnitManager::getInstance();
    ASSERT_EQ(int(panel.getPanels().size()), units->getUnitCount());
    ASSERT_EQ(panel.getFields().size(), 30u);
    TLBaseUnit* first = units->getSquad(0)->getUnit(0);
    // The first man of the first squad: his health, squad leader, rounds and squad type, then the trench.
    const char* const column[] = {"Health", "LeaderSquad", "Rounds", "SquadType", "Trench"};
    for (int k = 0; k < 5; ++k) {
        const gui_elements::TextAreaGuiElement* line = panel.lineOf(first, column[k]);
        ASSERT_NE(line, nullptr) << column[k];
        EXPECT_TRUE(line->isVisible()) << column[k];
        EXPECT_EQ(line->getTop(), 10.0f * float(k)) << column[k];
    }
    EXPECT_FALSE(panel.lineOf(first, "ID")->isVisible());
    EXPECT_EQ(panel.lineOf(first, "Trench")->getCaption(), L"trench:0");
    EXPECT_EQ(panel.lineOf(first, "LeaderSquad")->getCaption(), L"LeaderSquad");
    EXPECT_EQ(panel.lineOf(units->getSquad(0)->getUnit(1), "SquadType")->getCaption(), L"") << "squad lines belong to the first man";

    // A line's text is measured as its layout measures it (in whatever width the line has at the time).
    gui_elements::TextAreaGuiElement* line = panel.lineOf(first, "ID");
    ASSERT_NE(line->getFont(), nullptr);
    for (const std::wstring& text : std::vector<std::wstring>{L"", L"x", L"h:80", L"aabb, min:V3{-3.9939, -3.8147e-06, -3.84082}, max:V3{3.9939, 22.5, 3.84082}",
                                    L"two  blanks", L" leading", L"AICStayAtPlace.CommandBlockAND.AICRotateTo", L"Gr\u00fc\u00dfe 50 %",
                                    std::wstring(L"x") + wchar_t(0xD800) + L"y", std::wstring(L"a ") + wchar_t(0x1F600)}) {
        float measured = -1.0f, height = 0.0f, laidOut = -1.0f;
        ASSERT_TRUE(debugvis::PanelElements::measureLine(*line, text, measured));
        line->measureText(text, laidOut, height);
        EXPECT_EQ(measured, laidOut) << std::string(text.begin(), text.end());
    }
    float width = 0.0f;
    EXPECT_FALSE(debugvis::PanelElements::measureLine(*line, L"two\nlines", width)) << "a line break needs the layout";
    line->setWordWrap(true);
    EXPECT_FALSE(debugvis::PanelElements::measureLine(*line, L"wrapped", width)) << "so does a wrapping line";
    line->setWordWrap(false);

    std::vector<uint8_t> got;
    ASSERT_TRUE(battle.drawInterface(got));
    ASSERT_TRUE(gfx::writePng(battle.previousFolder + "/debug_unit_panels.png", kWidth, kHeight, got.data()));
    testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "debug", "debug_unit_panels.png", 100, "debug_unit_panels.png");
}

TEST(DebugPanelsOnABattle, TheRoadsPointsTheCursorsCellAndTheSquadsWarAIStatesAreShown)
{
    paneltest::BattlePlan plan;
    plan.road = true;
    plan.warAI = true;
    paneltest::PanelBattle battle(plan);
    if (battle.noDevice) GTEST_SKIP() << battle.why;
    ASSERT_TRUE(battle.ready) << battle.why;
    battle.step();

    // Every control point of every road: its spline's index and its own, keyed by both.
    DbxVisSplinePanelnmspc::SplinePanel splines;
    splines.setFlag(DebugVisualizer::FLAG_ENABLED, true);
    splines.draw();
    CSplineObjectManager* roads = battle.level->getParts().splines->manager();
    ASSERT_NE(roads, nullptr);
    ASSERT_FALSE(roads->getSplines().empty()) << "the map has no road";
    size_t points = 0;
    for (const CSplineObject* road : roads->getSplines()) points += road->getNumPoints();
    ASSERT_GT(points, 1u);
    EXPECT_EQ(splines.getPanels().size(), points);
    const CSplineObject* first = roads->getSplines().front();
    for (int p = 0; p < int(first->getNumPoints()); ++p) {
        const std::string key = "SplinePoints0_" + std::to_string(p);
        ASSERT_NE(splines.getPanel(key), nullptr) << key;
        EXPECT_EQ(splines.lineOf(key, "SplineIndex")->getCaption(), L"spline: 0");
        EXPECT_EQ(splines.lineOf(key, "Point")->getCaption(), L"p :" + std::to_wstring(p));
    }

    // The cursor's probe reads the cost of the path map's cell under the cursor's map point.
    DbxVisDistanceIndicatornmspc::DistanceIndicator probe;
    probe.draw();
    const Vector3 cursor = battle.level->getCursorGroundPoint();
    const CTacticPassabilityMap* paths = battle.level->getParts().path->passability();
    ASSERT_NE(paths, nullptr);
    const AI::Path::PFNode* cell = paths->getCell(cursor);
    const std::wstring node = probe.lineOf(0, "PathMapNode")->getCaption();
    const std::wstring cost = L"cost:" + std::to_wstring(cell ? cell->cost : -123) + L", obstacles:";
    EXPECT_NE(node.find(cost), std::wstring::npos) << std::string(node.begin(), node.end());

    // The first man of a computer player's squad shows the states its war AI keeps for the squad.
    DbxVisUnitPanelnmspc::UnitPanel units;
    units.draw();
    TLUnitManager* manager = TLUnitManager::getInstance();
    int shown = 0;
    for (int i = 0; i < manager->getSquadCount(); ++i) {
        TLBaseSquad* squad = manager->getSquad(i);
        TLPlayer* player = battle.level->getTLPlayer(squad->getUnit(0)->getPlayerId());
        auto* part = player ? dynamic_cast<LevelWarAIPart*>(player->getWarAI()) : nullptr;
        battle.lookAt(squad);
        units.draw();
        const std::wstring line = units.lineOf(squad->getUnit(0), "SquadAIFlags")->getCaption();
        if (!part) {
            EXPECT_EQ(line, L"") << "a player without a war AI leaves the line unwritten";
            continue;
        }
        part->getAI().getSquadFlags(squad->getName()).setFlag(0x1Fu, false);
        part->getAI().getSquadFlags(squad->getName()).setFlag(AIAttacking | AICapturing, true);
        units.draw();
        EXPECT_EQ(units.lineOf(squad->getUnit(0), "SquadAIFlags")->getCaption(), L"   AIAttacking AICapturing ");
        EXPECT_EQ(units.lineOf(squad->getUnit(1), "SquadAIFlags")->getCaption(), L"") << "only the squad's first man";
        ++shown;
    }
    EXPECT_GT(shown, 0) << "no squad of a player with a war AI";

    // The push the overlap resolution gathered and the units a man overlaps, as they stand at the draw.
    TLBaseSquad* squad = manager->getSquad(0);
    ASSERT_GE(squad->getUnitCount(), 3);
    TLBaseUnit* man = squad->getUnit(0);
    battle.lookAt(squad);
    man->clearContacts();
    man->overlapVelocity = Vector3(0.0f, 0.0f, 0.0f);
    units.draw();
    EXPECT_EQ(units.lineOf(man, "InteractionAgentsCount")->getCaption(), L"IntAgnts:0");
    EXPECT_EQ(units.lineOf(man, "AccumImpulse")->getCaption(), L"V3{0, 0, 0}");
    TLBaseUnit::addContact(man, squad->getUnit(1));
    TLBaseUnit::addContact(man, squad->getUnit(2));
    man->overlapVelocity = Vector3(1.5f, 0.0f, -2.0f);
    units.draw();
    EXPECT_EQ(units.lineOf(man, "InteractionAgentsCount")->getCaption(), L"IntAgnts:2");
    EXPECT_EQ(units.lineOf(man, "AccumImpulse")->getCaption(), L"V3{1.5, 0, -2}");
    EXPECT_EQ(units.lineOf(man, "TankSpeedScriptControl")->getCaption(), L"") << "a soldier has no scripted speed";
    man->clearContacts();
    squad->getUnit(1)->clearContacts();
    squad->getUnit(2)->clearContacts();
    man->overlapVelocity = Vector3(0.0f, 0.0f, 0.0f);
}

TEST(DebugPanelsOnABattle, ALevelChangeTakesTheBarsAndTheNextLevelsUnitsGetTheirOwn)
{
    paneltest::BattlePlan plan;
    plan.unitDebugger = true;
    paneltest::PanelBattle battle(plan);
    if (battle.noDevice) GTEST_SKIP() << battle.why;
    ASSERT_TRUE(battle.ready) << battle.why;
    struct ManagerScope {
        ~ManagerScope() { debugvis::DebugManager::destroy(); }  // before the interface goes
    } scope;
    debugvis::DebugManager& manager = debugvis::DebugManager::getInstance();
    manager.setPauseQuery([] { return false; });
    manager.enableDebugVisualizer("UnitPanel", true);
    manager.enableDebugVisualizer("HousePanel", true);
    auto* panel = dynamic_cast<DbxVisUnitPanelnmspc::UnitPanel*>(manager.find("UnitPanel"));
    ASSERT_NE(panel, nullptr);
    gui_elements::Overlay* overlay = gui_elements::OverlayManager::instance()->getOverlay("DebugUnitOverlay");
    const size_t ownRoots = overlay->getRoots().size();  // the unit debugger's panel
    battle.step();
    manager.updateVisualizers();
    TLUnitManager* units = TLUnitManager::getInstance();
    ASSERT_EQ(int(panel->getPanels().size()), units->getUnitCount());
    EXPECT_EQ(overlay->getRoots().size(), ownRoots + panel->getPanels().size());
    std::vector<std::string> lastBattle;
    for (const auto& entry : panel->getPanels()) {
        lastBattle.push_back(entry.second.bar->get()->getName());
        lastBattle.push_back(panel->lineOf(entry.first, "ID")->getName());
    }

    // The level ends and the same map loads again: the bars and their lines go with the level.
    ASSERT_TRUE(battle.loadLevel()) << battle.why;
    EXPECT_TRUE(panel->getPanels().empty());
    EXPECT_EQ(overlay->getRoots().size(), ownRoots) << "the last battle's bars stand over the next";
    gui_elements::GuiManager::instance()->flushPendingDeletes();
    for (const std::string& name : lastBattle) EXPECT_EQ(gui_elements::GuiManager::instance()->getElement(name), nullptr) << name;

    // The next battle's units get bars of their own, written and laid out, and only they. A bar is written while it
    // stands on the screen and hidden while it is off it: each squad in turn is looked at, the other side's men then
    // being off the screen.
    battle.step();
    manager.updateVisualizers();
    units = TLUnitManager::getInstance();
    ASSERT_EQ(int(panel->getPanels().size()), units->getUnitCount());
    EXPECT_EQ(overlay->getRoots().size(), ownRoots + panel->getPanels().size());
    ASSERT_GT(units->getSquadCount(), 1);
    int hidden = 0;
    for (int s = 0; s < units->getSquadCount(); ++s) {
        TLBaseSquad* squad = units->getSquad(s);
        battle.lookAt(squad);
        manager.updateVisualizers();
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            TLBaseUnit* unit = squad->getUnit(i);
            ASSERT_NE(panel->getPanel(unit), nullptr);
            EXPECT_TRUE(panel->getPanel(unit)->isVisible());
            EXPECT_EQ(panel->lineOf(unit, "ID")->getCaption(), L"ID: " + std::to_wstring(unit->getUnikalNumber()));
            EXPECT_EQ(panel->lineOf(unit, "Name")->getTop(), 20.0f);
        }
        for (int i = 0; i < units->getUnitCount(); ++i)
            if (units->getUnit(i)->getSquad() != squad) hidden += !panel->getPanel(units->getUnit(i))->isVisible();
    }
    EXPECT_GT(hidden, 0) << "the bars of the men off the screen are hidden";
}

TEST(DebugPanelsOnABattle, ATanksGunLineListsTheElevationStepOfEachOfItsGuns)
{
    paneltest::PanelBattle battle(paneltest::BattlePlan{});
    if (battle.noDevice) GTEST_SKIP() << battle.why;
    ASSERT_TRUE(battle.ready) << battle.why;
    TLUnitManager* manager = TLUnitManager::getInstance();
    TLBaseUnit* man = manager->getSquad(0)->getUnit(0);
    TLBaseSquad* tanks = manager->createSquad("tank_medium", man->getPlayerId(), false);
    ASSERT_NE(tanks, nullptr);
    ASSERT_GT(tanks->getUnitCount(), 0);
    TLBaseUnit* tank = tanks->getUnit(0);
    tank->setPosition(man->getPosition() + Vector3(8.0f, 0.0f, 0.0f));
    battle.lookAt(tanks);

    // The turret's two guns and the hull's machine gun, at every depth, each with its own step.
    SubUnitsFilter filter;
    filter.setFlag(SubUnitsFilter::MATCH_TYPE, true);
    filter.unitType = UnitType::CannonRecoil;
    PtrArray guns;
    tank->findSubUnits(filter, &guns);
    ASSERT_EQ(guns.getCount(), 3);
    std::wstring expected = L"PrevAngle: ";
    for (int g = 0; g < guns.getCount(); ++g) {
        auto* gun = dynamic_cast<TLCannonRecoilUnit*>(guns.get<TLBaseUnit>(g));
        ASSERT_NE(gun, nullptr);
        gun->setElevationStep(2 * g + 2);
        expected += std::to_wstring(2 * g + 2) + L" ";
    }
    DbxVisUnitPanelnmspc::UnitPanel units;
    units.draw();
    ASSERT_NE(units.lineOf(tank, "CannonPrevAngle"), nullptr);
    EXPECT_EQ(units.lineOf(tank, "CannonPrevAngle")->getCaption(), expected);
    EXPECT_EQ(units.lineOf(man, "CannonPrevAngle")->getCaption(), L"") << "a soldier carries no guns";
    // The line follows the steps at every draw.
    dynamic_cast<TLCannonRecoilUnit*>(guns.get<TLBaseUnit>(0))->setElevationStep(0);
    units.draw();
    EXPECT_EQ(units.lineOf(tank, "CannonPrevAngle")->getCaption(), L"PrevAngle: 0 4 6 ");
}
