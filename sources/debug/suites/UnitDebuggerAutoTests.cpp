/** @file UnitDebuggerAutoTests.cpp The in-game suite "UnitDebugger": every unit template made by the creator on a battle, its animations played to their end. */
#include "app/CBrenmoor.h"
#include "app/dev/AutoTests.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "debug/suites/AutoTestBattle.h"
#include "debug/suites/DebugAutoTests.h"
#include "debug/unitdebugger/TLDebugUnit.h"
#include "engine/command/AbstractCommand.h"
#include "frontend/dialogs/MsgBoxHT.h"
#include "gui/game/ElementRef.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"

#include <cppunit/extensions/HelperMacros.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

void unitMilestone(const std::string& text) { debugtests::milestone("Unit debugger", text); }

gui_elements::CListBoxGuiElement* list(const char* name)
{
    return gui_elements::findGameElement<gui_elements::CListBoxGuiElement>(name);
}

}  // namespace

/**
 * The unit debugger on a battle: its creator (Ctrl+F10's mode) lists every nation of the unit
 * table and makes one unit of each of their templates at the creator's place, replacing the unit
 * made before; for each, the animation test lists the animations the unit has, and for the first
 * template of each unit type it plays them all in turn, each to its end, the list's line following
 * what plays. Closing removes the last unit and gives the camera back.
 */
class UnitDebuggerTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(UnitDebuggerTest);
    CPPUNIT_TEST(everyTemplateIsMadeAndPlaysItsAnimations);
    CPPUNIT_TEST_SUITE_END();

public:
    void everyTemplateIsMadeAndPlaysItsAnimations()
    {
        CBrenmoor* app = CBrenmoor::getInstance();
        CPPUNIT_ASSERT(app != nullptr);
        const bool perf = cvars::d_grPerf->getBool();
        cvars::d_grPerf->setInt(1);
        CTacticLevel* level = debugtests::startBattle(*app);
        unitMilestone("battle started");

        TLDebugUnit* debugger = TLDebugUnit::getInstance();
        CPPUNIT_ASSERT_MESSAGE("the battle's HUD made no unit debugger", debugger != nullptr);
        const float nearBefore = level->getCamera()->getNear(), farBefore = level->getCamera()->getFar();
        level->getParts().debug->toggleUnitDebugger(TLDebugUnit::MODE_CREATOR);
        CPPUNIT_ASSERT(debugger->isEnabled());
        gui_elements::CListBoxGuiElement* nations = list("DebugUnitTest/NationsList");
        gui_elements::CListBoxGuiElement* templates = list("DebugUnitTest/UnitsList");
        gui_elements::CListBoxGuiElement* animations = list("AnimationsList");
        CPPUNIT_ASSERT(nations && templates && animations);
        CPPUNIT_ASSERT_MESSAGE("the creator lists no nation", nations->getItemCount() > 0);

        int made = 0, played = 0, withAnimations = 0;
        std::set<int> playedTypes;
        const int nationCount = nations->getItemCount();
        for (int n = 0; n < nationCount; ++n) {
            debugger->setMode(TLDebugUnit::MODE_CREATOR);
            debugger->setEnabled(true);
            nations->selectItem(n);
            debugger->showNationUnits();
            for (int t = 0; t < templates->getItemCount(); ++t) {
                templates->selectItem(t);
                const std::string name = WStringToString(templates->getItemCaption(t));
                const uint32_t before = debugger->getCreatedUnit() ? debugger->getCreatedUnit()->getUnikalNumber() : 0;
                debugger->createUnit();
                TLBaseUnit* unit = debugger->getCreatedUnit();
                CPPUNIT_ASSERT_MESSAGE("no unit of " + name, unit != nullptr);
                CPPUNIT_ASSERT_MESSAGE("the unit before " + name + " stayed", !before || !TLUnitManager::getInstance()->getUnitById(before));
                ++made;
                // The animation test of the same unit: the creator's unit stays across the switch.
                debugger->setMode(TLDebugUnit::MODE_ANIMATIONS);
                debugger->setEnabled(true);
                CPPUNIT_ASSERT(debugger->getCreatedUnit() == unit);
                const size_t entries = debugger->getAnimationEntries().size();
                CPPUNIT_ASSERT_EQUAL(int(entries), animations->getItemCount());
                // Templates of one unit type share their figures' animation sets: the first of each type plays them all.
                if (entries == 0 || !playedTypes.insert(unit->getUnitType()).second) continue;
                ++withAnimations;
                debugger->playAllAnimations();
                AbstractCmdQueue* queue = unit->getMainQueue();
                // Each animation is a few seconds at most: a generous budget of game steps per entry.
                const int budget = 200 + int(entries) * 300;
                int steps = 0;
                for (; steps < budget && queue->findCommand("AICPlayAllAnimations"); ++steps) {
                    debugtests::closeBoxes(*app);
                    app->Update(1);
                    if (steps % 20 == 0) app->Render();
                    CPPUNIT_ASSERT_MESSAGE("the unit of " + name + " went while it played", debugger->getCreatedUnit() == unit);
                }
                CPPUNIT_ASSERT_MESSAGE("the animations of " + name + " did not end within " + std::to_string(budget) +
                                           " steps, at line " + std::to_string(animations->getSelectedIndex()) + " of " +
                                           std::to_string(entries) + ": " + queue->getCurrentCommandPath(),
                                       !queue->findCommand("AICPlayAllAnimations"));
                CPPUNIT_ASSERT_EQUAL_MESSAGE("the list did not follow to the last animation of " + name, int(entries) - 1,
                                             animations->getSelectedIndex());
                played += int(entries);
                unitMilestone(name + ": " + std::to_string(entries) + " animations in " + std::to_string(steps) + " steps");
            }
        }
        CPPUNIT_ASSERT_MESSAGE("no template had animations", withAnimations > 0);
        unitMilestone("units made: " + std::to_string(made) + ", animations played: " + std::to_string(played));
        // Closing removes the last unit and gives the camera its clip distances back.
        const uint32_t last = debugger->getCreatedUnit()->getUnikalNumber();
        level->getParts().debug->toggleUnitDebugger(TLDebugUnit::MODE_CREATOR);
        CPPUNIT_ASSERT(!debugger->isEnabled());
        CPPUNIT_ASSERT(!TLUnitManager::getInstance()->getUnitById(last));
        CPPUNIT_ASSERT_EQUAL(nearBefore, level->getCamera()->getNear());
        CPPUNIT_ASSERT_EQUAL(farBefore, level->getCamera()->getFar());
        for (int i = 0; i < 5; ++i) {
            app->Update(1);
            app->Render();
        }
        cvars::d_grPerf->setInt(perf ? 1 : 0);
        app->ShowMainMenu(false);
        unitMilestone("main menu again");
    }
};

CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(UnitDebuggerTest, "UnitDebugger");

void linkDebugAutoTests() {}
