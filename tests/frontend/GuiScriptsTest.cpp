/** @file GuiScriptsTest.cpp The GUI's Lua globals, its element, container, list-box, check-box and mouse-event objects, and the
 * Lua hooks on elements' mouse events, driven from Lua and through the GUI's input. */
#include "FrontEndSupport.h"

#include "frontend/menus/MainMenu.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/scripting/GUIScriptManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"

#include <cmath>

namespace {

// Fixture that puts the script manager, the profile "Scripter" and the main menu on top of the
// shared front end, so the tests script real menu elements. lua() runs a chunk and reads back its
// `result`, number() reads globals that hooks leave behind, and pressAndRelease() sends input
// records through the GUI, so a hook runs because of an event and not because a test called it.
class GuiScripts : public fetest::FrontEndScreens {
protected:
    // The base set-up has to come first, since the manager, the profile and the menu all use what
    // it brings up. If it leaves `up` false, nothing further is created here.
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (!up) return;
        CreateGUIScriptManager();
        SelectProfileByName(L"Scripter");
        app->ShowMainMenu(false);
    }
    // Unwinds in reverse: the manager goes while the base's GUI and Lua state still stand. It is
    // called without asking `up`, so it also runs after a set-up that stopped early.
    void TearDown() override
    {
        DestroyGUIScriptManager();
        FrontEndScreens::TearDown();
    }
    /// Runs Lua and answers the global `result` as text ("nil" when it is nil).
    std::string lua(const std::string& text)
    {
        // Cleared first so that a chunk which assigns nothing, or fails before it assigns, answers
        // "nil" and not the value of the call before it.
        scripts->doString("result = nil");
        // A chunk that fails marks the test as failed but lets it run on. Tests that want a Lua
        // error therefore call doString themselves and look for a non-zero answer.
        EXPECT_EQ(scripts->doString(text), 0) << text << ": " << luaError();
        // The conversion happens inside Lua, so booleans, numbers and nil all come back as the
        // text Lua gives them: true as "true", nil as "nil".
        scripts->doString("result = tostring(result)");
        return scripts->getGlobal("result").getString();
    }
    // Reads the global directly, without running a chunk, so `result` and whatever a hook has
    // counted stay as they are.
    double number(const std::string& global) { return scripts->getGlobal(global).getNumber(); }
    /// The mouse over the element's middle, then a press and a release there.
    void pressAndRelease(const std::string& name, uint32_t modifiers)
    {
        // A name without an element ends this helper only, because a fatal assertion returns from
        // the function it stands in; the calling test goes on with its next line.
        gui_elements::GuiElement* e = element(name);
        ASSERT_NE(e, nullptr);
        gui_elements::InputRecord r;
        // The derived position is the place on the screen, not within the parent, which is what an
        // input record carries. Half the width and height added to it gives the middle.
        r.x = e->getDerivedLeft(true) + e->getWidth() / 2;
        r.y = e->getDerivedTop(true) + e->getHeight() / 2;
        r.modifiers = modifiers;
        r.id = 503;
        send(r);
        // The record sent before this, 503, moved the pointer onto the element; 501 is the press
        // and 502 the release. The same record is reused, so all three share one position and one
        // set of modifiers.
        for (int id : {501, 502}) {
            r.id = id;
            r.button = 0;
            r.clickCount = 1;
            send(r);
        }
    }
};

// Runs a table of Lua expressions against one panel, in order. The rows share that panel, so a row
// sees what earlier ones did: the caption is still 'Fähre' in the row that passes a table, because
// a table as caption changes nothing. Moving or removing a row can change what later rows answer.
TEST_F(GuiScripts, ElementObjectsAnswerEveryMethodOfTheirTable)
{
    // The panel is placed in the menu's panel so that get_parent has something to answer, and it
    // is measured in pixels. The second panel keeps the default metrics, where sizes are fractions
    // of the screen but get_width still answers pixels: 0.5 of 1024 is 512 and 0.25 of 768 is 192.
    lua("panel = ge_create('Panel', 'ScriptPanel') "
        "ge_get('MainMenuPanel'):add_child(panel) panel:set('metrics_mode', 'pixels') "
        "panel:set_dimensions(40, 30) panel:set_position(5, 6) "
        "relative = ge_create('Panel', 'ScriptRelative') relative:set_dimensions(0.5, 0.25)");
    // One row per call: the Lua expression and what it answers.
    const struct {
        // Has to be a single Lua expression, as it is pasted behind "result = ". Rows that must
        // change something first wrap their statements in a function that is called on the spot.
        const char* expression;
        const char* expected;
    } calls[] = {
        {"panel:get_name()", "ScriptPanel"},
        {"panel:get_type_name()", "Panel"},
        {"panel:is_container()", "true"},
        {"panel:get_width() .. 'x' .. panel:get_height()", "40x30"},
        {"relative:get_width() .. 'x' .. relative:get_height()", "512x192"},
        {"panel:get_left() .. ',' .. panel:get_top()", "5,6"},
        {"(function() panel:set_width(50) panel:set_height(20) return panel:get_width() + panel:get_height() end)()", "70"},
        {"(function() panel:set_left(7) panel:set_top(8) return panel:get_left() * panel:get_top() end)()", "56"},
        {"(function() panel:hide() return panel:is_visible() end)()", "false"},
        {"(function() panel:show() return panel:is_visible() end)()", "true"},
        {"(function() panel:set_enabled(false) return panel:is_enabled() end)()", "false"},
        {"(function() panel:set_material('gui_border') return panel:get_material() end)()", "gui_border"},
        {"(function() panel:set_caption(3.7) return panel:get_caption() end)()", "3"},
        {"(function() panel:set_caption('Fähre') return panel:get_caption() end)()", "Fähre"},
        {"(function() panel:set_caption({}) return panel:get_caption() end)()", "Fähre"},
        {"(function() panel:set('visible', 'false') return panel:get('visible') end)()", "false"},
        {"panel:get_parent():get_name()", "MainMenuPanel"},
        {"panel:get_parent():is_container()", "true"},
        {"(function() panel:set_colour({r = 0.5}) local c = panel:get_colour() return c.r .. ' ' .. c.g .. ' ' .. c.b .. ' ' .. c.a end)()",
         "0.5 1 1 1"},
        {"(function() panel:set_lighting(true) return panel:is_lighting() end)()", "true"},
        {"(function() panel:set_lighting(false) return panel:is_lighting() end)()", "false"},
        {"ge_get('NoSuchElement')", "nil"},
        {"ge_get_template('ButtonTemplate'):get_type_name()", "Button"},
        {"ge_create('NoSuchType', 'X1')", "nil"},
        {"ge_create('Panel', 'ScriptPanel')", "nil"},
        {"ge_create_from_template('ButtonTemplate', '', 'ScriptButton'):get_type_name()", "Button"},
        {"ge_create_template('TextArea', 'ScriptTextTemplate'):get_type_name()", "TextArea"},
        {"ge_derive_template('ScriptTextTemplate', '', 'ScriptTextTemplate2'):get_name()", "ScriptTextTemplate2"},
    };
    for (const auto& call : calls) EXPECT_EQ(lua("result = " + std::string(call.expression)), call.expected) << call.expression;
    // Asked of the widget itself: the script gave only r, and the 1 for green has to be in the
    // element, not just in the table get_colour builds.
    EXPECT_EQ(element("ScriptPanel")->getColour().g, 1.0f);
    lua("ge_destroy_template('ScriptTextTemplate2') ge_destroy('ScriptButton')");
    EXPECT_EQ(gui_elements::GuiManager::instance()->getElement("ScriptTextTemplate2", true), nullptr);
    EXPECT_EQ(element("ScriptButton"), nullptr);
}

// Names the children with the container's own name and a slash, which is what lets get_child find
// 'Kids/b' from 'b' alone as well as from the full name.
TEST_F(GuiScripts, ContainersListTheirChildrenByNameAndChildrenComeAsElementObjects)
{
    lua("box = ge_create('Panel', 'Kids') "
        "box:add_child(ge_create('Panel', 'Kids/b')) "
        "box:add_child(ge_create('TextArea', 'Kids/a'))");
    EXPECT_EQ(lua("local c = box:get_children() result = #c .. ' ' .. c[1]:get_name() .. ' ' .. c[2]:get_name()"),
              "2 Kids/a Kids/b") << "added in reverse name order, listed in name order";
    // The table of children is two things at once: a numbered list, which # counts, and a by_key
    // table that finds the same children by their full names.
    EXPECT_EQ(lua("result = box:get_children().by_key['Kids/b']:get_type_name()"), "Panel");
    EXPECT_EQ(lua("result = box:get_child('b'):get_name()"), "Kids/b") << "a name relative to the container";
    EXPECT_EQ(lua("result = box:get_child('Kids/b').get_children"), "nil") << "a container child comes without the container methods";
    EXPECT_EQ(lua("result = box:get_child('Kids/a'):get_parent().get_children ~= nil"), "true");
    lua("box:remove_child('Kids/a')");
    EXPECT_EQ(lua("result = #box:get_children()"), "1");
    // Only a live element object can be placed, and a container never holds itself.
    EXPECT_NE(scripts->doString("box:add_child({})"), 0);
    EXPECT_NE(luaError().find("no live GUI element"), std::string::npos) << luaError();
    // Adding a container to itself is no Lua error, since lua() would report one. The count below,
    // still the 1 that remove_child left, shows that nothing was added.
    lua("box:add_child(box)");
    EXPECT_EQ(lua("result = #box:get_children()"), "1");
}

// Works the profile list and the vertical sync box through their Lua objects and compares the
// answers with the C++ widgets behind them, then asks for the wrong kinds of element and passes
// wrong kinds of argument.
TEST_F(GuiScripts, ListAndCheckBoxObjectsWorkTheirWidgetsAndRefuseOtherKinds)
{
    auto* list = dynamic_cast<gui_elements::CListBoxGuiElement*>(element("MainMenuProfileList"));
    ASSERT_NE(list, nullptr);
    // Space, tab and newline each end an item, and the doubled newline adds no empty one. The text
    // gives east 0, west 1, north 2 and south 3, so four items.
    lua("list = get_listbox('MainMenuProfileList') list:set_items('east west\\tnorth\\n\\nsouth')");
    ASSERT_EQ(list->getItemCount(), 4);
    EXPECT_EQ(list->getItemCaption(2), L"north");
    EXPECT_EQ(lua("list:unselect() result = '[' .. list:get_selected_caption() .. ']' .. list:get_selected_index()"), "[]-1");
    EXPECT_EQ(lua("list:select('north') result = list:get_selected_index()"), "2");
    EXPECT_EQ(lua("list:select('nowhere') result = list:get_selected_index()"), "2") << "a caption no item has selects nothing";
    // A number is taken as an index, counted from 0 and cut to a whole number, so 0.9 means item
    // 0. A string is looked up as a caption.
    EXPECT_EQ(lua("list:select(0.9) result = list:get_selected_caption()"), "east");
    // The answer is a Lua table, so its own positions start at 1, while the item indexes inside it
    // start at 0. One selected item leaves position 2 nil.
    EXPECT_EQ(lua("result = list:get_selected_indexes()[1] .. ',' .. tostring(list:get_selected_indexes()[2])"), "0,nil");
    // Index 9 is past the last item and answers an empty text, not nil, which would make the
    // concatenation fail.
    EXPECT_EQ(lua("list:set_item_caption(1, 'Westen') result = list:get_item_caption(1) .. list:get_item_caption(9)"), "Westen");
    EXPECT_EQ(lua("list:set_item_caption(1, '') list:set_item_caption(1, {}) result = list:get_item_caption(1)"), "Westen");
    lua("list:add_item('fifth')");
    EXPECT_EQ(list->getItemCount(), 5);
    {
        // The capture has its own block so that it hears this one call. select() answers a table
        // with a log entry and no Lua error, unlike get_listbox() further down.
        LogCapture log;
        lua("list:select({})");
        EXPECT_TRUE(log.contains("Unknown item type!", "ERROR"));
    }
    lua("list:set_items('')");
    EXPECT_EQ(list->getItemCount(), 0);
    lua("list:add_item('x') list:clear()");
    EXPECT_EQ(list->getItemCount(), 0);

    // A check box's change from a script is heard once by its listeners.
    auto* box = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(element("OptionsVsync"));
    ASSERT_NE(box, nullptr);
    // Starts the box unticked, before the listener is added, so the script's true is a real change
    // and this call is not counted.
    box->setState(false, false, nullptr);
    struct Counter : gui_elements::ActionListener {
        int n = 0;
        void actionPerformed(ActionEvent*) override { ++n; }
    } heard;
    box->ActionTarget::addListener(&heard);
    EXPECT_EQ(lua("check = get_checkbox('OptionsVsync') check:set_state(true) result = check:get_state()"), "true");
    EXPECT_TRUE(box->getState());
    EXPECT_EQ(heard.n, 1);
    // `heard` is a local of this test while the box belongs to the GUI, so it must be taken off
    // before it goes out of scope.
    box->ActionTarget::removeListener(&heard);

    // The wrapper of a kind is given only for an element of that kind.
    EXPECT_EQ(lua("result = get_listbox('OptionsVsync')"), "nil");
    EXPECT_EQ(lua("result = get_checkbox('MainMenuProfileList')"), "nil");
    EXPECT_EQ(lua("result = get_listbox('NoSuchList')"), "nil");
    // A wrong argument type is the binding's Lua error.
    EXPECT_NE(scripts->doString("get_listbox({})"), 0);
    EXPECT_NE(luaError().find("bad argument #1"), std::string::npos) << luaError();
    // The colon call passes the box itself as argument 1, so the wrong value is reported as
    // argument 2.
    EXPECT_NE(scripts->doString("check:set_state('yes')"), 0);
    EXPECT_NE(luaError().find("bad argument #2"), std::string::npos) << luaError();
}

// Follows one button's hooks from nothing to enabled, replaced and enabled again, then a second
// button's up to disabling. enable_events looks up the globals named element_on_event at that
// moment and keeps the functions it finds, so defining or redefining a global afterwards has no
// effect until the hook is set anew.
TEST_F(GuiScripts, AHookIsTheGlobalNamedAfterTheElementAsItWasWhenEventsWereEnabled)
{
    lua("calls = 0 "
        "function MainMenuButCredits_on_click(...) calls = calls + 1 nargs = select('#', ...) "
        "  local e = ... shift = e:is_shift_down() ctrl = e:is_control_down() either = e:is_button_down(ME_BTN_CTRL + ME_BTN_SHIFT) "
        "  x = e:get_x() kept = e end");
    element("MainMenuButCredits")->ActionTarget::removeListener(MainMenu::getInstance());  // clicks open no credits here
    pressAndRelease("MainMenuButCredits", 0);
    EXPECT_EQ(number("calls"), 0) << "without enabled events a click calls nothing";
    lua("enable_events('MainMenuButCredits')");
    pressAndRelease("MainMenuButCredits", GM_SHIFT);
    EXPECT_EQ(number("calls"), 1);
    EXPECT_EQ(number("nargs"), 1) << "one mouse-event object";
    // Only shift was held. The mask handed to is_button_down is the sum of the two constants, and
    // one held key out of it is enough for true.
    EXPECT_EQ(lua("result = tostring(shift) .. tostring(ctrl) .. tostring(either)"), "truefalsetrue");
    gui_elements::GuiElement* credits = element("MainMenuButCredits");
    EXPECT_NEAR(number("x"), (credits->getDerivedLeft(true) + credits->getWidth() / 2) / kW, 1e-3) << "the toolkit's fraction of the screen";
    EXPECT_NE(scripts->doString("kept:get_x()"), 0) << "an event object lives only while its hook runs";
    EXPECT_NE(luaError().find("no longer exists"), std::string::npos) << luaError();
    // The error above was provoked on purpose. Left standing, it would spoil the check at the end
    // of the test that no error text remains.
    scripts->doString("last_error = nil");

    // A function defined later is not seen until the hook is set again.
    lua("function MainMenuButCredits_on_press() presses = (presses or 0) + 1 end");
    pressAndRelease("MainMenuButCredits", 0);
    EXPECT_TRUE(scripts->getGlobal("presses").isNil());
    lua("set_on_mouse_pressed('MainMenuButCredits', 'MainMenuButCredits_on_press')");
    pressAndRelease("MainMenuButCredits", 0);
    EXPECT_EQ(number("presses"), 1);

    // The click text runs after the click hook, on every click; enabling again empties it.
    lua("order = '' function MainMenuButCredits_on_click() order = order .. 'hook;' end "
        "enable_events('MainMenuButCredits') set_on_mouse_click('MainMenuButCredits', \"order = order .. 'text;'\")");
    pressAndRelease("MainMenuButCredits", 0);
    pressAndRelease("MainMenuButCredits", 0);
    EXPECT_EQ(scripts->getGlobal("order").getString(), "hook;text;hook;text;");
    lua("enable_events('MainMenuButCredits') order = ''");
    pressAndRelease("MainMenuButCredits", 0);
    EXPECT_EQ(scripts->getGlobal("order").getString(), "hook;");
    // The press hook set by name counted 1, the two clicks after the first new enabling 2 more,
    // and the click after the second enabling the last: 1 + 2 + 1 = 4.
    EXPECT_EQ(number("presses"), 4) << "each enabling read the press hook's default global anew";

    // A click text before any interface is ignored; set_on_mouse_clicked makes one with the defaults.
    lua("set_on_mouse_click('MainMenuButExit', 'never = true') "
        "function MainMenuButExit_on_enter() entered = true end "
        "function exit_clicked() exit_clicks = (exit_clicks or 0) + 1 end "
        "set_on_mouse_clicked('MainMenuButExit', 'exit_clicked')");
    element("MainMenuButExit")->ActionTarget::removeListener(MainMenu::getInstance());
    pressAndRelease("MainMenuButExit", 0);
    EXPECT_EQ(number("exit_clicks"), 1);
    // The click text was given before the button had an interface. It was dropped at that point
    // and not kept for the interface that set_on_mouse_clicked made later.
    EXPECT_TRUE(scripts->getGlobal("never").isNil());
    EXPECT_TRUE(scripts->getGlobal("entered").getBoolean()) << "the other hooks came from their default names";

    // disable_events ends the hooks.
    lua("disable_events('MainMenuButExit')");
    pressAndRelease("MainMenuButExit", 0);
    EXPECT_EQ(number("exit_clicks"), 1);
    EXPECT_EQ(luaError(), "");
}

// Sends single input records to one button and has every hook write its own name, so the log shows
// which record calls which hooks and in what order. It then makes the press hook fail and looks at
// what still runs.
TEST_F(GuiScripts, HooksAreCalledInTheOrderOfTheEventsAndAFailingOneIsReportedEachTime)
{
    // One loop defines all eight hooks. Each function keeps the suffix of its own round, because
    // Lua makes the loop variable afresh every time.
    lua("log = '' "
        "for _, suffix in ipairs({'click', 'enter', 'exit', 'press', 'release', 'move', 'drag', 'dragmove'}) do "
        "  _G['MainMenuButOptions_on_' .. suffix] = function() log = log .. suffix .. ' ' end "
        "end "
        "enable_events('MainMenuButOptions')");
    element("MainMenuButOptions")->ActionTarget::removeListener(MainMenu::getInstance());
    gui_elements::GuiElement* e = element("MainMenuButOptions");
    gui_elements::InputRecord r;
    r.x = e->getDerivedLeft(true) + 10;
    r.y = e->getDerivedTop(true) + 10;
    r.id = 503;
    send(r);
    r.x += 5;
    send(r);
    r.id = 501;
    r.button = 0;
    r.clickCount = 1;
    send(r);
    r.id = 507;
    r.x += 5;
    send(r);
    r.id = 502;
    send(r);
    r.id = 503;
    r.x = 2;
    r.y = 2;
    send(r);
    // Record by record: the first 503 gives enter and move, the second only move, 501 press, 507
    // drag, and 502 click before release. The last 503 lands outside the button and gives exit
    // without a move. The dragmove hook is not called by this sequence.
    EXPECT_EQ(scripts->getGlobal("log").getString(), "enter move move press drag click release exit ");

    lua("function MainMenuButOptions_on_press() error('press failed') end "
        "set_on_mouse_pressed('MainMenuButOptions', 'MainMenuButOptions_on_press') log = ''");
    // Two rounds show that a failing hook stays in place and is reported again. The old error is
    // cleared in each round, so the text found must be new.
    for (int i = 0; i < 2; ++i) {
        scripts->doString("last_error = nil");
        pressAndRelease("MainMenuButOptions", 0);
        EXPECT_NE(luaError().find("press failed"), std::string::npos) << "the alert hears of the error, press " << i;
    }
    // Only the first round has an enter, since the pointer came from outside; by the second it was
    // still over the button.
    EXPECT_EQ(scripts->getGlobal("log").getString(), "enter move click release move click release ")
        << "the GUI went on after the failing hook";
}

TEST_F(GuiScripts, NamesNoElementHasAreToldOnceAndNothingElseHappens)
{
    // Indexed up to HOOK_COUNT and side by side with kHookWords, so the order and number of these
    // words must follow the manager's hooks. A new hook needs its word here at the same place.
    const char* const events[] = {"clicked", "entered", "exited", "pressed", "released", "moved", "dragged", "dragmoved"};
    for (int i = 0; i < GUIScriptManager::HOOK_COUNT; ++i) {
        LogCapture log;
        lua(std::string("set_on_mouse_") + events[i] + "('Nobody', 'f')");
        ASSERT_EQ(log.total(), 1u) << events[i];
        EXPECT_EQ(log.entries()[0].level, "MESSAGE");
        EXPECT_EQ(log.entries()[0].text,
                  std::string("attempt enable script event ") + GUIScriptManager::kHookWords[i] + " for nonexistent GUI element Nobody");
    }
    LogCapture log;
    lua("enable_events('Nobody') disable_events('Nobody') set_on_mouse_click('Nobody', 'x = 1')");
    EXPECT_EQ(log.count("MESSAGE"), 1u) << "only enable_events tells";
    EXPECT_EQ(log.count("ERROR") + log.count("WARNING"), 0u);
}

TEST_F(GuiScripts, ADestroyedElementEndsItsHooksAndItsObjectsStopReachingIt)
{
    lua("panel = ge_create('Panel', 'Doomed') ge_get('MainMenuPanel'):add_child(panel) panel:set_dimensions(30, 30) "
        "function Doomed_on_click() clicks = (clicks or 0) + 1 end enable_events('Doomed') "
        "list = ge_create('ListBox', 'DoomedList') as_list = get_listbox('DoomedList')");
    GUIScriptManager* manager = GUIScriptManager::getInstance();
    // Shows that the hooks existed before the element is destroyed; without it the null at the end
    // of the test would prove nothing.
    ASSERT_NE(manager->findInterface(element("Doomed")), nullptr);
    lua("ge_destroy('Doomed') ge_destroy('DoomedList')");
    // Destroyed elements are freed later, in a batch. Freeing them now makes their addresses
    // available to the new panel created next, which is the case the test is about.
    gui_elements::GuiManager::instance()->flushPendingDeletes();
    // A new element may take the freed address: an old object must not reach it.
    lua("fresh = ge_create('Panel', 'Doomed')");
    EXPECT_NE(scripts->doString("panel:get_name()"), 0);
    EXPECT_NE(luaError().find("no longer exists"), std::string::npos) << luaError();
    EXPECT_NE(scripts->doString("as_list:get_selected_index()"), 0);
    EXPECT_NE(scripts->doString("list:get_name()"), 0);
    EXPECT_EQ(lua("result = fresh:get_name()"), "Doomed");
    EXPECT_EQ(manager->findInterface(element("Doomed")), nullptr) << "the new element has no hooks of the old one";
    EXPECT_EQ(lua("result = clicks"), "nil");
}

TEST_F(GuiScripts, TheManagerTakesItsGlobalsAndClassesWithIt)
{
    // The tail of the expected text is the three constants joined: shift 1, control 2, alt 8. They
    // are separate bits, so they can be added into a mask.
    EXPECT_EQ(lua("result = type(enable_events) .. type(ME_BTN_ALT) .. ME_BTN_SHIFT .. ME_BTN_CTRL .. ME_BTN_ALT"), "functionnumber128");
    lua("panel = ge_get('MainMenuPanel')");
    DestroyGUIScriptManager();
    // The globals go with the manager, but a table the script still holds keeps its method
    // entries. Hence get_name is still a function here, and calling it is what fails.
    EXPECT_EQ(lua("result = type(enable_events) .. type(ge_destroy_template) .. type(panel.get_name)"), "nilnilfunction");
    EXPECT_NE(scripts->doString("panel:get_name()"), 0) << "a method of a class that is gone is a Lua error, no crash";
    // Shows that the manager can be built again in the same Lua state, and leaves one for TearDown
    // to destroy.
    CreateGUIScriptManager();
    EXPECT_EQ(lua("result = ge_get('MainMenuPanel'):get_name()"), "MainMenuPanel");
}

}  // namespace
