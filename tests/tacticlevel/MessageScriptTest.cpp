/** @file MessageScriptTest.cpp Message areas, indicators, arrows and the timer list driven from Lua against the first map's battle. */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "AshfordBattle.h"
#include "ScriptCallTable.h"
#include "app/shell/ScreenMessage.h"
#include "core/text/StringTable.h"
#include "platform/Files.h"
#include "render/objects/IndicatorManager.h"
#include "render/scene/SceneManager.h"
#include "support/GameTexts.h"
#include "core/text/StringTable.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

namespace {

using ashfordtest::AshfordBattle;

/// The names of the fonts the interface defines (the unindented words of its font script).
std::set<std::string> interfaceFonts()
{
    std::string text;
    plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/Interface/Fonts/interface.font", text);
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '{' || line[0] == '}' || line.rfind("//", 0) == 0) continue;
        names.insert(line);
    }
    return names;
}

std::wstring newestLine(const ScreenMessage::MessageArea* area)
{
    return area && !area->lines.empty() ? area->lines.front()->text : std::wstring(L"(none)");
}

TEST(MessageScript, TheFontsTheBattleWritesInAreDefined)
{
    // A line in a font the interface lacks is neither drawn nor counted: the pause notice and the result
    // box's rank lines were left out so, the box showing a gap under its headline.
    const std::set<std::string> fonts = interfaceFonts();
    for (const char* font : {"Impact16Real", "Impact26", "ArialUnicodeMS10"}) EXPECT_EQ(fonts.count(font), 1u) << font;
    // The pause notice is the string table's text: without it the paused battle said nothing.
    const testsupport::GameTexts texts;
    ASSERT_TRUE(texts.loaded);
    std::wstring pause;
    EXPECT_TRUE(globalStrings().findText("IDS_PAUSE", pause));
    EXPECT_FALSE(pause.empty());
}

TEST(MessageScript, LinesGoToTheNamedAreaOrTheDefaultsAndAreasTakeTheirLook)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    ScreenMessage messages;
    scripttest::check(L, {
                             {"add_msg()", "error: bad argument #1 to `add_msg' (bad argument)"},
                             {"add_msg('ignored', 'extra')", "nil"},
                             {"add_msg_area('a', 0.5, 0.5, 3, 4, '', -1)", "nil"},
                             {"add_msg_area('a', 0.5, 0.5, 3, 4)", "error: bad argument #6 to `add_msg_area'"},
                             {"add_system_message('A,B', ',', '')", "error: bad argument #4 to `add_system_message'"},
                             {"set_ex_params_for_msg_area('a', true, 2, 0, 1, 0.5)",
                              "error: bad argument #5 to `set_ex_params_for_msg_area'"},
                             {"set_msg_area_blink_count('missing', 3)", "nil"},
                             {"clear_msg_area('missing')", "nil"},
                         });
    // Without areas every line is dropped; the default area appears with create_def_area.
    scripttest::eval(L, "create_def_area()");
    ScreenMessage::MessageArea* def = messages.findMessageArea("default");
    ASSERT_TRUE(def);
    EXPECT_EQ(messages.getEngineDefaultArea(), def);
    EXPECT_FLOAT_EQ(def->anchorY, 0.7f);
    EXPECT_FLOAT_EQ(def->lifetime, 5.0f);
    EXPECT_EQ(def->lineLimit, 10);
    // Keys without text in the string table are shown as themselves.
    scripttest::eval(L, "add_msg('NO_SUCH_KEY_1')");
    EXPECT_EQ(newestLine(def), GetString("NO_SUCH_KEY_1"));
    ScreenMessage::MessageArea* a = messages.findMessageArea("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->lineLimit, 4);
    EXPECT_EQ(a->colour, 0xFFFFFFFFu) << "an unsigned keeps the low 32 bits of -1";
    EXPECT_EQ(a->fontName, "ArialUnicodeMS10");
    // An area's lines are drawn only in a font the interface defines: the missions' briefings take the default.
    EXPECT_EQ(interfaceFonts().count(a->fontName), 1u) << "the default font of the message areas is not defined";
    scripttest::eval(L, "add_msg_to_area('K2', 'a')");
    scripttest::eval(L, "add_msg_area('a', 0.25, 0.125, 0, 6, 'Courier12', 4278190335)");
    EXPECT_EQ(messages.findMessageArea("a"), a) << "the same area moved";
    EXPECT_FLOAT_EQ(a->anchorX, 0.25f);
    EXPECT_EQ(a->fontName, "Courier12");
    EXPECT_EQ(a->colour, 0xFF0000FFu);
    EXPECT_EQ(newestLine(a), GetString("K2")) << "its lines stay";
    // The mission's default area takes the lines while it exists.
    scripttest::eval(L, "set_def_msg_area('a')");
    scripttest::eval(L, "add_msg('K3')");
    EXPECT_EQ(newestLine(a), GetString("K3"));
    scripttest::eval(L, "set_def_msg_area('missing')");
    scripttest::eval(L, "add_msg('K4')");
    EXPECT_EQ(newestLine(def), GetString("K4"));
    scripttest::eval(L, "set_def_msg_area('a')");
    scripttest::eval(L, "remove_msg_area('a')");
    EXPECT_FALSE(messages.findMessageArea("a"));
    EXPECT_EQ(messages.getScriptDefaultArea(), nullptr);
    scripttest::eval(L, "add_msg('K5')");
    EXPECT_EQ(newestLine(def), GetString("K5"));
    // Pieces between separators, their texts joined without blanks; no separators: one key.
    scripttest::eval(L, "add_system_message('K6,,K7;K8', ',;', 'x', 0)");
    EXPECT_EQ(newestLine(def), GetString("K6") + GetString("K7") + GetString("K8"));
    scripttest::eval(L, "add_system_message('K6,K7', '', 'x', 0)");
    EXPECT_EQ(newestLine(def), GetString("K6,K7"));
    // The look of an area.
    scripttest::eval(L, "set_ex_params_for_msg_area('default', true, 3, 0, true, 0.25)");
    EXPECT_TRUE(def->hasFlag(ScreenMessage::MessageArea::FLAG_SHADOW));
    EXPECT_EQ(def->shadowColour, 0xFF000000u);
    EXPECT_EQ(def->shadowOffset, 3);
    EXPECT_FLOAT_EQ(def->blinkPeriod, 0.25f);
    scripttest::eval(L, "set_ex_params_for_msg_area('default', false, 1, 4278255360, false, 1)");
    EXPECT_EQ(def->shadowColour, 0xFF00FF00u);
    EXPECT_FALSE(def->hasFlag(ScreenMessage::MessageArea::FLAG_BLINKING));
    scripttest::eval(L, "set_msg_area_blink_count('default', 4)");
    EXPECT_EQ(def->blinkCount, 4);
    EXPECT_TRUE(def->hasFlag(ScreenMessage::MessageArea::FLAG_BLINKING));
    scripttest::eval(L, "set_msg_area_right_aligned('default', true)");
    EXPECT_TRUE(def->hasFlag(ScreenMessage::MessageArea::FLAG_RIGHT_ALIGNED));
    scripttest::eval(L, "clear_msg_area('default')");
    EXPECT_TRUE(def->lines.empty());
}

TEST(MessageScript, IndicatorsOverPointsAndGroupsAndTheTimerList)
{
    AshfordBattle b;
    lua_State* L = b.scripts->getState();
    ScreenMessage messages;
    CIndicatorManager indicators;
    indicators.init(b.level->getSceneManager(), 32, 64);
    struct Case {
        int mode;
        bool onMiniMap, asStar;
    } modes[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, true, false}, {-1, false, false}};
    for (const Case& c : modes) {
        const std::string id = scripttest::eval(L, "add_indicator(10, 20, 30, " + std::to_string(c.mode) + ")");
        CIndicatorManager::CIndicator* indicator = indicators.getIndicator(std::stoi(id));
        ASSERT_TRUE(indicator) << c.mode << ": " << id;
        EXPECT_EQ(indicator->hasFlag(1), c.onMiniMap) << c.mode;
        EXPECT_EQ(indicator->hasFlag(2), c.asStar) << c.mode;
        EXPECT_FLOAT_EQ(indicator->amplitude, 10.0f);
        scripttest::eval(L, "remove_indicator(" + id + ")");
        EXPECT_FALSE(indicators.getIndicator(std::stoi(id)));
    }
    scripttest::check(L, {
                             {"add_indicator(1, 2, 3)", "error: bad argument #4 to `add_indicator'"},
                             {"add_indicator_to_zone('no such zone', 1)", "-1"},
                             {"remove_indicator(123456)", "nil"},
                             // No tank is driven: the arrows change nothing.
                             {"add_arrow_to_pos(1, 2, 3)", "nil"},
                             {"add_arrow_to_unit_group(1)", "nil"},
                             {"add_arrow_to_zone('z')", "nil"},
                             {"kill_arrow()", "nil"},
                             {"add_arrow_to_pos(1, 2)", "error: bad argument #3 to `add_arrow_to_pos'"},
                         });
    // One indicator per living unit of the group, following it until it dies.
    TLUnitManager* units = TLUnitManager::getInstance();
    PtrArray all;
    units->getUnits(FILTER_UNITS_SQUADS(), &all);
    ASSERT_GE(all.getCount(), 2);
    TLBaseUnit* first = all.get<TLBaseUnit>(0);
    TLBaseUnit* second = all.get<TLBaseUnit>(1);
    first->setMissionGroupId(41);
    second->setMissionGroupId(41);
    second->kill(false);
    scripttest::eval(L, "add_indicator_to_unit_group(41)");
    const auto& sprites = b.level->getSceneManager()->getRenderList(CIndicatorManager::kRenderList);
    ASSERT_EQ(sprites.size(), 1u);
    // A unit that is gone reads as dead: its indicator goes at the next update.
    indicators.update();
    EXPECT_EQ(sprites.size(), 1u);
    units->deleteSquad(first->getSquad());
    indicators.update();
    EXPECT_TRUE(sprites.empty());

    // The timer list: one line per script timer in key order, refreshed while it is shown.
    scripttest::eval(L, "add_timer('b_timer()', 4, 1)");
    scripttest::eval(L, "add_timer('a_timer()', 2, 1)");
    scripttest::eval(L, "show_timers(true)");
    scripttest::eval(L, "show_timers(true)");
    EXPECT_EQ(b.queues->getQueues().count("__script_timers_queue"), 1u);
    b.queues->update();
    ScreenMessage::MessageArea* list = messages.findMessageArea("__script_timers");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->lineLimit, 1000);
    ASSERT_EQ(list->lines.size(), 2u);
    EXPECT_EQ(list->lines[1]->text, L"a_timer()   2") << "the newest line is the last timer";
    EXPECT_EQ(list->lines[0]->text, L"b_timer()   4");
    b.queues->update();
    EXPECT_EQ(list->lines.size(), 2u);
    scripttest::eval(L, "show_timers(false)");
    EXPECT_FALSE(messages.findMessageArea("__script_timers"));
    EXPECT_EQ(b.queues->getQueues().count("__script_timers_queue"), 0u);
}

}  // namespace
