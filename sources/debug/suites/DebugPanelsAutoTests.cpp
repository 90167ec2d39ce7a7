/** @file DebugPanelsAutoTests.cpp The in-game suites "DebugPanels" (the panels on a battle, switched from Lua) and "DebugPanelFigures" (a unit panel's draw time, printed). */
#include "app/CBrenmoor.h"
#include "app/dev/AutoTests.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "debug/suites/AutoTestBattle.h"
#include "debug/suites/DebugAutoTests.h"
#include "debug/panels/Panels.h"
#include "debug/visualisers/DebugManager.h"
#include "engine/script/ScriptManager.h"
#include "frontend/dialogs/MsgBoxHT.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <cppunit/extensions/HelperMacros.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using debugvis::DebugManager;
using DbxVisUnitPanelnmspc::UnitPanel;

void panelMilestone(const std::string& text) { debugtests::milestone("Debug panels", text); }
using debugtests::frames;
using debugtests::startBattle;

void lua(const std::string& text)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    CPPUNIT_ASSERT(scripts != nullptr);
    CPPUNIT_ASSERT_EQUAL_MESSAGE(text, 0, scripts->doString(text.c_str()));
}

UnitPanel& unitPanel()
{
    auto* panel = dynamic_cast<UnitPanel*>(DebugManager::getInstance().find("UnitPanel"));
    CPPUNIT_ASSERT(panel != nullptr);
    return *panel;
}

/// The first unit whose bar shows (the panel writes only the bars on the screen), or null.
TLBaseUnit* firstUnitOnScreen(const UnitPanel& panel)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; units && i < units->getUnitCount(); ++i)
        if (const gui_elements::GuiContainer* bar = panel.getPanel(units->getUnit(i)); bar && bar->isVisible())
            return units->getUnit(i);
    return nullptr;
}

/// The top of the unit's line of the field, or −1 when the line is hidden or missing.
float lineTop(const UnitPanel& panel, TLBaseUnit* unit, const char* field)
{
    const gui_elements::TextAreaGuiElement* line = panel.lineOf(unit, field);
    return line && line->isVisible() ? line->getTop() : -1.0f;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

/// The presented picture kept as "pictures/<name>.png" beside the game, for a look.
void keepPicture(const std::string& name)
{
    std::vector<uint8_t> bgra;
    uint32_t width = 0, height = 0;
    devtests::AutoTestHost* host = devtests::CurrentAutoTestHost();
    CPPUNIT_ASSERT_MESSAGE("no picture presented for " + name, host && host->presentedPicture(bgra, width, height));
    plat::createDirectory("pictures");
    CPPUNIT_ASSERT(gfx::writePng("pictures/" + name + ".png", width, height, bgra.data()));
}

}  // namespace

/**
 * The debug panels on a battle, driven from Lua as a developer drives them: switches given before
 * the first draw wait (the first of a name decides, names match exactly), every unit gets a bar
 * whose enabled lines stack 10 pixels apart, a switch moves the lines below it, the panel's own
 * switch hides and shows every bar. Every other panel draws its objects on the same battle.
 */
class DebugPanelsTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(DebugPanelsTest);
    CPPUNIT_TEST(panelsFollowTheirSwitchesOnABattle);
    CPPUNIT_TEST_SUITE_END();

public:
    void panelsFollowTheirSwitchesOnABattle()
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        CPPUNIT_ASSERT(app != nullptr);
        const bool perf = cvars::d_grPerf->getBool();
        cvars::d_grPerf->setInt(1);
        startBattle(*app);
        panelMilestone("battle started");
        // Before any draw: the switches wait.
        lua("UnitPanel_setPanelEnabled('Health', false) UnitPanel_setPanelEnabled('Health', true) "
            "UnitPanel_setPanelEnabled('health', false) dbx_enable_dbgvis('UnitPanel', true)");
        UnitPanel& panel = unitPanel();
        CPPUNIT_ASSERT_EQUAL(size_t(3), panel.getPendingFieldSettings().size());
        frames(*app, 3);
        TLUnitManager* units = TLUnitManager::getInstance();
        CPPUNIT_ASSERT(units && units->getUnitCount() > 0);
        CPPUNIT_ASSERT_MESSAGE("not every unit has a bar", int(panel.getPanels().size()) >= units->getUnitCount());
        CPPUNIT_ASSERT_EQUAL(size_t(30), panel.getFields().size());
        CPPUNIT_ASSERT_MESSAGE("the first waiting switch did not decide", !panel.isFieldEnabled("Health"));
        CPPUNIT_ASSERT_MESSAGE("another letter case named a field", !panel.isFieldEnabled("health"));

        TLBaseUnit* unit = firstUnitOnScreen(panel);
        CPPUNIT_ASSERT_MESSAGE("no unit's bar on the screen", unit != nullptr);
        CPPUNIT_ASSERT(panel.lineOf(unit, "ID")->getCaption() == L"ID: " + std::to_wstring(unit->getUnikalNumber()));
        const float stacked[] = {lineTop(panel, unit, "ID"), lineTop(panel, unit, "MissionGroupID"), lineTop(panel, unit, "Name"),
                                 lineTop(panel, unit, "Command"), lineTop(panel, unit, "Health"), lineTop(panel, unit, "LeaderSquad")};
        CPPUNIT_ASSERT_EQUAL(0.0f, stacked[0]);
        CPPUNIT_ASSERT_EQUAL(10.0f, stacked[1]);
        CPPUNIT_ASSERT_EQUAL(20.0f, stacked[2]);
        CPPUNIT_ASSERT_EQUAL(30.0f, stacked[3]);
        CPPUNIT_ASSERT_EQUAL(-1.0f, stacked[4]);
        CPPUNIT_ASSERT_EQUAL(40.0f, stacked[5]);
        lua("UnitPanel_setPanelEnabled('Health', true)");
        CPPUNIT_ASSERT_EQUAL(40.0f, lineTop(panel, unit, "Health"));
        CPPUNIT_ASSERT_EQUAL(50.0f, lineTop(panel, unit, "LeaderSquad"));
        frames(*app, 2);
        const std::wstring health = panel.lineOf(unit, "Health")->getCaption();
        CPPUNIT_ASSERT_MESSAGE("the health line is not written", health.rfind(L"h:", 0) == 0);

        // Every other panel draws on the same battle.
        lua("for _, name in ipairs({'UnitDeltaAngle', 'ManAnimationPanel', 'TankCurGoPos', 'WatchFormationMoveToPanel', "
            "'DistanceIndicator', 'HousePanel', 'MiscPanel', 'KeyAreasParams', 'BridgeLocators', 'HouseLocators', 'SplinePanel'}) do "
            "dbx_enable_dbgvis(name, true) end");
        frames(*app, 5);
        keepPicture("debug_panels");
        auto* houses = dynamic_cast<DbxVisHousePanelnmspc::HousePanel*>(DebugManager::getInstance().find("HousePanel"));
        CPPUNIT_ASSERT(houses && !houses->getPanels().empty());
        auto* areas = dynamic_cast<DbxVisKeyAreasParamsnmspc::KeyAreasParams*>(DebugManager::getInstance().find("KeyAreasParams"));
        CPPUNIT_ASSERT(areas && int(areas->getPanels().size()) == TLArrangeAreaManager::getInstance()->keyAreaCount());
        panelMilestone("every panel drew");

        // The panel's own switch hides every bar and shows them again.
        lua("dbx_enable_dbgvis('UnitPanel', false)");
        for (const auto& entry : panel.getPanels())
            CPPUNIT_ASSERT(!entry.second.bar->get() || !entry.second.bar->get()->isVisible());
        lua("dbx_enable_dbgvis('UnitPanel', true)");
        CPPUNIT_ASSERT(panel.getPanel(unit) && panel.getPanel(unit)->isVisible());

        lua("for name in pairs({UnitPanel=1, UnitDeltaAngle=1, ManAnimationPanel=1, TankCurGoPos=1, WatchFormationMoveToPanel=1, "
            "DistanceIndicator=1, HousePanel=1, MiscPanel=1, KeyAreasParams=1, BridgeLocators=1, HouseLocators=1, SplinePanel=1}) do "
            "dbx_enable_dbgvis(name, false) end");

        // A level change: the bars go with their battle (switched off or not), and the next battle's units get bars
        // of their own. Only the unit panel draws there: every panel on over a loading battle is slow to draw.
        // The next battle starts as the menu starts one: the level switch ends this one first.
        CPPUNIT_ASSERT(!panel.getPanels().empty() && !houses->getPanels().empty());
        startBattle(*app);
        panelMilestone("battle started again");
        CPPUNIT_ASSERT_MESSAGE("the bars outlived their battle", panel.getPanels().empty());
        CPPUNIT_ASSERT_MESSAGE("the house bars outlived their battle", houses->getPanels().empty());
        lua("dbx_enable_dbgvis('UnitPanel', true)");
        frames(*app, 3);
        units = TLUnitManager::getInstance();
        CPPUNIT_ASSERT(units && units->getUnitCount() > 0);
        std::set<TLBaseUnit*> present;
        for (int i = 0; i < units->getUnitCount(); ++i) present.insert(units->getUnit(i));
        for (TLBaseUnit* now : present) CPPUNIT_ASSERT_MESSAGE("a unit has no bar", panel.getPanel(now) != nullptr);
        for (const auto& entry : panel.getPanels())
            CPPUNIT_ASSERT_MESSAGE("a bar of the last battle's unit", present.count(entry.first) == 1);
        TLBaseUnit* seen = firstUnitOnScreen(panel);
        CPPUNIT_ASSERT_MESSAGE("no unit's bar on the screen", seen != nullptr);
        CPPUNIT_ASSERT(panel.lineOf(seen, "ID")->getCaption() == L"ID: " + std::to_wstring(seen->getUnikalNumber()));
        lua("dbx_enable_dbgvis('UnitPanel', false)");
        panelMilestone("panels across a level change");

        cvars::d_grPerf->setInt(perf ? 1 : 0);
        app->ShowMainMenu(false);
        panelMilestone("main menu again");
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(DebugPanelsTest, "DebugPanels");

/**
 * The unit panel with every field on over a battle filled to TARNVALE_FIGURES_UNITS men (default
 * 600): the CPU time of its draw, mean and worst over 100 frames, printed and logged. Fails only
 * when the battle cannot be set up.
 */
class DebugPanelFiguresTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(DebugPanelFiguresTest);
    CPPUNIT_TEST(aFullUnitPanelsDrawTime);
    CPPUNIT_TEST_SUITE_END();

public:
    void aFullUnitPanelsDrawTime()
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        CPPUNIT_ASSERT(app != nullptr);
        const char* unitsText = std::getenv("TARNVALE_FIGURES_UNITS");
        const int wanted = unitsText ? std::max(1, std::atoi(unitsText)) : 600;
        cvars::d_grPerf->setInt(1);
        startBattle(*app);
        TLUnitManager* units = TLUnitManager::getInstance();
        TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
        CPPUNIT_ASSERT(units && areas && areas->keyAreaCount() > 0);
        const Vector3 centre = areas->keyArea(0)->position();
        for (int row = 0; units->getUnitCount() < wanted && row < 200; ++row) {
            TLBaseSquad* squad = units->createSquad(row % 2 ? "rifleman_allies" : "rifleman_ussr", row % 2, false);
            CPPUNIT_ASSERT(squad != nullptr);
            units->placeSquadUnits(squad, centre + Vector3(float(row % 10) * 40.0f - 200.0f, 0.0f, float(row / 10) * 30.0f), 4.0f);
        }
        UnitPanel& panel = unitPanel();
        panel.setFlag(DebugVisualizer::FLAG_ENABLED, true);
        for (const auto& field : std::vector<debugvis::DebugPanelFields::FieldSetting>(panel.getFields()))
            panel.setPanelEnabled(field.name, true);
        panel.draw();  // the bars are made once
        double sum = 0.0, worst = 0.0;
        for (int i = 0; i < 100; ++i) {
            app->Update(1);
            const double t = cpuMs();
            panel.draw();
            const double spent = cpuMs() - t;
            sum += spent;
            worst = std::max(worst, spent);
        }
        char line[160];
        std::snprintf(line, sizeof line, "unit panel, every field, %d units: draw mean %.3f ms, worst %.3f ms", units->getUnitCount(),
                      sum / 100.0, worst);
        panelMilestone(line);
        panel.setFlag(DebugVisualizer::FLAG_ENABLED, false);
        app->ShowMainMenu(false);
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(DebugPanelFiguresTest, "DebugPanelFigures");
