/** @file ScriptButtonPanelTest.cpp The script button panel: buttons bound by number, set from Lua, clicked into states. */
#include "GameSupport.h"

#include <filesystem>

#include "engine/script/ScriptManager.h"
#include "gui/game/SLQuestManager.h"
#include "gui/game/ScriptButtonPanel.h"
#include "support/LogCapture.h"

using namespace guitest;

namespace {

/// Records what a state is told.
struct RecordingState : SBPBaseState {
    // The log is held by reference and the name as a bare pointer, so both must outlive the state.
    // The test declares its vector first and passes a literal.
    explicit RecordingState(std::vector<std::string>& log_, const char* name_) : log(log_), name(name_) {}
    void enter(BaseScriptBtnPanel*) override { log.push_back(std::string(name) + ":enter"); }
    void onButton(const std::string& element, int index, const std::string& command) override
    {
        // A press on the second button with the command half is logged as "rec:btn2#1=half": the
        // element name counts from 1, the index from 0.
        log.push_back(std::string(name) + ":" + element + "#" + std::to_string(index) + "=" + command);
    }
    void leave(BaseScriptBtnPanel*) override { log.push_back(std::string(name) + ":leave"); }
    std::vector<std::string>& log;
    const char* name;
};

// Keeps the names in the order reported, so a test can tell which presses reached the tutorial. No
// panel is handed this object.
struct TutorialQuests : SLQuestManager {
    void onGuiElementUsed(const std::string& name) override { used.push_back(name); }
    std::vector<std::string> used;
};

class ScriptButtonPanelTest : public GameFixture {
protected:
    // The script manager is created before any panel, because a panel's constructor may run a
    // script file and is not passed a manager.
    void SetUp() override
    {
        GameFixture::SetUp();
        scripts = std::make_unique<ScriptMgr::ScriptManager>();
        bar = root<PanelGuiElement>("Panel", "Orders", 600, 500, 180, 40);
        bar->setHorizontalAlignment(GHA_RIGHT);
        root<PanelGuiElement>("Panel", "OrdersTab", 780, 500, 20, 40);
        button("OrdersShow");
        button("OrdersHide");
        // Names count from 1 and the lefts are 40, 80 and 120, so the 40-wide buttons sit side by
        // side without overlapping.
        for (int i = 1; i <= 3; ++i) button("btn" + std::to_string(i), 40.0f * float(i));
        // The buttons are created in the fixture's own overlay, not in this one, which serves to
        // show that a panel shows and hides the overlay it was given by name.
        panelOverlay = overlays->createOverlay("OrdersOverlay");
        scriptPath = (std::filesystem::current_path() / "orders_test.lua").string();
    }
    void TearDown() override
    {
        // Removing a file that was not written is no error, so tests that never call writeScript
        // can share this teardown.
        std::filesystem::remove(scriptPath);
        panelOverlay = OCC::SmartPtr<Overlay>();
        GameFixture::TearDown();
        // The manager goes last, after the widgets. Panels are locals of the test bodies and are
        // already gone by then.
        scripts.reset();
    }
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a panel opens the file.
    void writeScript(const std::string& text) { std::ofstream(scriptPath) << text; }
    std::unique_ptr<BaseScriptBtnPanel> makePanel(const std::string& script = std::string())
    {
        // The prefix and the count make the names btn1 to btn3, which the panel holds at indices 0
        // to 2.
        return std::make_unique<BaseScriptBtnPanel>("Orders", "OrdersTab", "OrdersShow", "OrdersHide", "OrdersOverlay",
                                                    script, "btn", 3);
    }
    // Takes the number in the name, one more than the panel's index. The cast is unchecked, and a
    // name that is no longer registered gives null.
    ButtonGuiElement* btn(int n) { return static_cast<ButtonGuiElement*>(registry->getElement("btn" + std::to_string(n))); }
    /// Runs code in pcall; answers its error text, empty when it succeeded.
    std::string luaError(const std::string& code)
    {
        // pcall catches a runtime error, so doString still returns 0 and a failure here points to
        // code that did not compile. The outcome is left in the Lua globals ok and err, which each
        // call overwrites.
        EXPECT_EQ(scripts->doString("ok, err = pcall(function() " + code + " end)"), 0);
        return scripts->getGlobal("ok").getBoolean() ? std::string() : scripts->getGlobal("err").getString();
    }

    std::unique_ptr<ScriptMgr::ScriptManager> scripts;
    PanelGuiElement* bar = nullptr;
    OCC::SmartPtr<Overlay> panelOverlay;
    std::string scriptPath;
};

}  // namespace

TEST_F(ScriptButtonPanelTest, ButtonsAreBoundByNumberAndSetFromLua)
{
    // Loading the file runs only its top level, which sets loaded and defines main_buttons. The
    // button is not set until the function is called.
    writeScript("loaded = true\nfunction main_buttons() set_button(0, 'move', 'tip_move', '') end\n");
    auto panel = makePanel(scriptPath);
    EXPECT_TRUE(scripts->getGlobal("loaded").getBoolean()) << "the script file runs from disk";
    EXPECT_TRUE(panelOverlay->isVisible());
    ASSERT_EQ(panel->getButtonCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->getButton(i).element.get(), btn(i + 1));

    // With all buttons hidden first, a call that wrongly touched one would make it visible.
    for (int n = 1; n <= 3; ++n) btn(n)->hide();
    // Valid indices are 0 to 2, so 3 is just past the end and -1 just before the start. Neither
    // raises a Lua error.
    ASSERT_EQ(luaError("set_button(3, 'x', 'y', 'z') set_button(-1, 'x', 'y', 'z')"), "");
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(btn(n)->isVisible()) << "indices outside the row change nothing";

    ASSERT_EQ(luaError("main_buttons()"), "");
    ButtonGuiElement* b = btn(1);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(panel->getButton(0).visible);
    // The second argument is a stem: move becomes four material names through the suffixes _up,
    // _dnhl, _uphl and _disabled.
    EXPECT_EQ(b->getUpMaterial(), "move_up");
    EXPECT_EQ(b->getDownMaterial(), "move_dnhl");
    EXPECT_EQ(b->getHiliteUpMaterial(), "move_uphl");
    EXPECT_EQ(b->getDisabledMaterial(), "move_disabled");
    EXPECT_EQ(b->getToolTip(), L"tip_move") << "a key the string table lacks shows itself";
    EXPECT_FALSE(b->isEnabled()) << "a button without a command is greyed out";
    EXPECT_TRUE(b->getAutoChange());

    ASSERT_EQ(luaError("set_button(1, 'attack', 'tip', 'attack')"), "");
    EXPECT_TRUE(btn(2)->isEnabled());
    EXPECT_EQ(panel->findButton("attack"), &panel->getButton(1));
    EXPECT_EQ(panel->findButton("att"), nullptr) << "only the whole command matches";

    const struct {
        const char* code;
        const char* error;
    } bad[] = {
        {"set_button('first', 'm', 't', 'c')", "bad argument #1 to `set_button'"},
        {"set_button(0, {}, 't', 'c')", "bad argument #2 to `set_button'"},
        {"set_button(0, 'm', nil, 'c')", "bad argument #3 to `set_button'"},
        {"set_button(0, 'm', 't')", "bad argument #4 to `set_button'"},
    };
    // The text is searched for rather than compared, since Lua may put the place of the error in
    // front of it.
    for (const auto& c : bad) EXPECT_NE(luaError(c.code).find(c.error), std::string::npos) << c.code;
}

TEST_F(ScriptButtonPanelTest, ClickedButtonsReachTheCurrentStateAndBackLeadsToThePreviousOne)
{
    // The functions set different buttons, so what is visible tells which one ran: main_state sets
    // indices 0 and 1, more_state 0 and 2, broken_state 1.
    writeScript(
        "function main_state() set_button(0, 'move', 't', 'move') set_button(1, 'more', 't', 'more') end\n"
        "function more_state() set_button(0, 'line', 't', 'line') set_button(2, 'back', 't', 'back') end\n"
        "function broken_state() set_button(1, 'half', 't', 'half') error('the state broke') end\n");
    auto panel = makePanel(scriptPath);
    std::vector<std::string> log;
    RecordingState recording(log, "rec");

    SBPScriptState main;
    main.functionName = "main_state";
    panel->setState(&main);
    EXPECT_EQ(main.panel, panel.get());
    EXPECT_TRUE(btn(1)->isVisible());
    EXPECT_TRUE(btn(2)->isVisible());
    EXPECT_FALSE(btn(3)->isVisible()) << "entering hides every button before the function runs";

    SBPScriptState more;
    more.functionName = "more_state";
    more.previousState = &main;
    panel->setState(&more);
    EXPECT_EQ(panel->getButton(0).command, "line");
    EXPECT_FALSE(btn(2)->isVisible());
    click(btn(3));  // "back"
    EXPECT_EQ(panel->getState(), &main);
    // The command is move again because returning to the state enters it anew and runs main_state
    // a second time.
    EXPECT_EQ(panel->getButton(0).command, "move");

    // "back" without a previous state stays; an empty function name keeps the buttons as they are.
    SBPScriptState plain;
    panel->setState(&plain);
    EXPECT_TRUE(btn(1)->isVisible());
    ASSERT_EQ(luaError("set_button(2, 'back', 't', 'back')"), "");
    click(btn(3));
    EXPECT_EQ(panel->getState(), &plain);

    // A failing function is logged; what it set before the error stays set.
    {
        LogCapture errors;
        SBPScriptState broken;
        broken.functionName = "broken_state";
        panel->setState(&broken);
        EXPECT_TRUE(errors.contains("the state broke", "ERROR"));
        EXPECT_EQ(panel->getButton(1).command, "half");
        EXPECT_TRUE(btn(2)->isVisible());
        // The failed state is a local of this block, so the panel is moved on before it dies.
        // Entering the recording state only writes to the log, which leaves the half button in
        // place for the clicks below.
        panel->setState(&recording);
    }
    EXPECT_EQ(log, std::vector<std::string>{"rec:enter"});

    // A press goes to the state with the element, the index and the command; the tutorial hears of it.
    TutorialQuests quests;
    // This first click comes before tutorial mode is on, so it reaches the state but not the
    // tutorial. That is why the log gains two presses and the quests one name.
    click(btn(2));
    quests.setTutorialMode(true);
    click(btn(2));
    EXPECT_EQ(log, (std::vector<std::string>{"rec:enter", "rec:btn2#1=half", "rec:btn2#1=half"}));
    EXPECT_EQ(quests.used, std::vector<std::string>{"btn2"});
    panel->setState(nullptr);
    EXPECT_EQ(log.back(), "rec:leave");
    click(btn(2));
    EXPECT_EQ(quests.used.size(), 2u) << "without a state only the tutorial hears a press";

    // The hide button is the panel's own and slides it away.
    click(registry->getElement("OrdersHide"));
    EXPECT_TRUE(panel->hasPanelFlag(CBaseHideShowPanel::HSP_HIDING));
}

TEST_F(ScriptButtonPanelTest, SetButtonReachesTheLastLivePanelAndNeverADeletedOne)
{
    // Both panels bind the same elements, so the commands they store, not the buttons, show which
    // panel a Lua call reached.
    auto first = makePanel();
    {
        auto second = makePanel();
        EXPECT_EQ(BaseScriptBtnPanel::scriptTarget(), second.get());
        ASSERT_EQ(luaError("set_button(0, 'move', 't', 'go')"), "");
        EXPECT_EQ(second->getButton(0).command, "go");
        EXPECT_EQ(first->getButton(0).command, "");
    }
    EXPECT_FALSE(panelOverlay->isVisible()) << "a destroyed panel hides its overlay";
    ASSERT_EQ(luaError("set_button(0, 'move', 't', 'back to first')"), "");
    // Destroying the newer panel hands the target back to the older one that is still alive.
    EXPECT_EQ(first->getButton(0).command, "back to first");
    first.reset();
    EXPECT_EQ(BaseScriptBtnPanel::scriptTarget(), nullptr);
    // With no panel left, the call raises an error in Lua instead of being dropped silently.
    EXPECT_NE(luaError("set_button(0, 'move', 't', 'go')").find("no script button panel"), std::string::npos);

    // States and buttons that outlive or predecease their panel are let go safely.
    SBPScriptState state;
    {
        auto panel = makePanel();
        panel->setState(&state);
        registry->destroyElementByName("btn2");
        flush();
        // The panel keeps its slot for the deleted button, and the calls that follow must cope
        // with a slot whose element is null.
        EXPECT_EQ(panel->getButton(1).element.get(), nullptr);
        ASSERT_EQ(luaError("set_button(1, 'move', 't', 'go')"), "");
        panel->setButtonVisible(1, false);
        panel->setButtonEnabled(1, false);
    }
    EXPECT_EQ(state.panel, nullptr);
    {
        // The capture starts before the panel is built because the constructor logs the error.
        // btn2 is missing here because the block above destroyed it, so the order of the two
        // blocks matters.
        LogCapture log;
        auto panel = makePanel();
        EXPECT_TRUE(log.contains("\"btn2\"", "ERROR")) << "a missing button is named";
        auto temporary = std::make_unique<SBPScriptState>();
        panel->setState(temporary.get());
        // Here the state dies first, and the panel must forget it rather than keep a dangling
        // pointer.
        temporary.reset();
        EXPECT_EQ(panel->getState(), nullptr);
    }
}

TEST_F(ScriptButtonPanelTest, TheSampleOrdersBarRunsFromTheGameData)
{
    // The overlay file brings its own Orders elements, so those from SetUp with the same names are
    // cleared before it is parsed.
    registry->destroyAll(false);
    flush();
    overlays->parseScript(readSourceFile("data/Interface/Overlays/00_templates.overlay"), "00_templates.overlay");
    overlays->parseScript(readSourceFile("data/Interface/Overlays/gamepanels.overlay"), "gamepanels.overlay");
    const std::string script = std::string(TARNVALE_SOURCE_DIR) + "/data/LuaScripts/orders_panel.lua";
    // The tab is passed twice, as the tab and as the show button, so a click on the collapsed tab
    // brings the bar back.
    BaseScriptBtnPanel panel("Orders", "OrdersTab", "OrdersTab", "OrdersHide", "GamePanelSample", script, "OrdersBtn", 4);
    EXPECT_TRUE(overlays->getOverlay("GamePanelSample")->isVisible());
    for (int i = 0; i < 4; ++i) EXPECT_NE(panel.getButton(i).element.get(), nullptr) << i;
    // The states are declared after the panel and so are destroyed before it, while main is still
    // current.
    SBPScriptState main;
    main.functionName = "orders_main";
    SBPScriptState formations;
    formations.functionName = "orders_formations";
    formations.previousState = &main;
    panel.setState(&main);
    EXPECT_EQ(panel.getButton(2).command, "formations");
    EXPECT_FALSE(panel.getButton(3).visible);
    panel.setState(&formations);
    EXPECT_FALSE(panel.getButton(2).element->isEnabled());
    click(panel.getButton(3).element.get());
    EXPECT_EQ(panel.getState(), &main);

    click(registry->getElement("OrdersHide"));
    while (panel.step(false)) {
    }
    EXPECT_TRUE(registry->getElement("OrdersTab")->isVisible());
    click(registry->getElement("OrdersTab"));
    while (panel.step(false)) {
    }
    // A negative left is the expanded place of this bar, so the coordinate alone does not tell
    // whether the panel is shown.
    EXPECT_EQ(panel.getMainElement()->getLeft(), -200);
    EXPECT_TRUE(panel.isShown());
}
