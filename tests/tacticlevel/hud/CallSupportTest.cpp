/** @file CallSupportTest.cpp The call-support buttons: counts and reloads from the local player, clicks that arm a support or call tanks. */
#include "HudTestSupport.h"

#include "gui/widgets/ProgressBarGuiElement.h"
#include "tacticlevel/hud/TLCallSupportPanel.h"

using namespace guitest;

namespace {

// Stands in for the battle behind the call-support panel: the panel reads its count, delay and
// timer arrays by kind (0 bomb, 1 binocular, 2 gun, 3 tank) and writes its orders into one log.
// The first test checks the widgets built from those numbers, then changes a number and refreshes,
// because the panel shows new values only after it reads them again. The second sends command
// names straight to the panel's action handler and compares the log, so both the calls and their
// order count.
struct SupportButtonsBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return local; }
    int supportCount(int k) const override { return count[size_t(k)]; }
    int supportDelay(int k) const override { return delay[size_t(k)]; }
    int supportTimer(int k) const override { return timer[size_t(k)]; }
    void armSupport(int k) override { log.push_back("arm " + std::to_string(k)); }
    void callReinforcement() override { log.push_back("tanks"); }
    std::string cursorName() const override { return cursor; }
    void setCursor(const std::string& name) override { cursor = name; }
    bool local = true;
    // Kind 2 is reloading: 30 of 90 gives a bar at 1/3 and a disabled button. Kind 3 has no calls
    // left, so its button is hidden though still enabled.
    std::array<int, 4> count{2, 1, 3, 0}, delay{0, 0, 90, 0}, timer{0, 0, 30, 0};
    std::string cursor = "default";
    std::vector<std::string> log;
};

class CallSupportTest : public hudtest::HudFixture {
protected:
    GuiElement* el(const std::string& name) const { return registry->getElement(name); }
    // Gives -1 when the bar is missing or of another type; no real progress has that value, so the
    // comparison fails instead of the test crashing.
    float reload(const std::string& button) const
    {
        auto* bar = dynamic_cast<gui_elements::ProgressBarGuiElement*>(el(button + "/tl_support_progress_reload"));
        return bar ? bar->getProgress() : -1.0f;
    }
    SupportButtonsBattle battle;
};

}  // namespace

TEST_F(CallSupportTest, ButtonsShowCallsLeftAndReloads)
{
    {
        // The block ends the panel's life, which must clear the global face before the next panel
        // registers itself.
        TLCallSupportPanel shortLived(battle);
        EXPECT_EQ(SupportPanelFace::get(), &shortLived) << "the support calls reach the panel while it lives";
    }
    EXPECT_EQ(SupportPanelFace::get(), nullptr);
    TLCallSupportPanel panel(battle);
    const struct {
        const char* button;
        const wchar_t* count;
        bool shown, enabled;
        float reload;
    } cases[] = {
        {"tl_middle_bomb_btn", L"2", true, true, 0.0f},
        {"tl_middle_binocular_btn_mn", L"1", true, true, 0.0f},
        {"tl_middle_gun_btn", L"3", true, false, 1.0f / 3},
        {"tl_middle_gun_btn_mn", L"3", true, false, 1.0f / 3},
        {"tl_middle_tank_btn", L"0", false, true, 0.0f},
    };
    for (const auto& c : cases) {
        ASSERT_NE(el(c.button), nullptr) << c.button;
        EXPECT_EQ(el(std::string(c.button) + "/tl_support_cnt")->getCaption(), c.count) << c.button;
        EXPECT_EQ(el(c.button)->hasFlag(GEF_VISIBLE), c.shown) << c.button;
        EXPECT_EQ(el(c.button)->isEnabled(), c.enabled) << c.button;
        EXPECT_NEAR(reload(c.button), c.reload, 1e-5f) << c.button;
    }
    EXPECT_FALSE(panel.isButtonEnabled(2));
    // The barrage hides the artillery button until the next refresh; a kind without calls never shows.
    panel.showSupportButton(2, false);
    EXPECT_FALSE(el("tl_middle_gun_btn")->hasFlag(GEF_VISIBLE));
    panel.showSupportButton(3, true);
    EXPECT_FALSE(el("tl_middle_tank_btn")->hasFlag(GEF_VISIBLE));
    // The timer stays at 30, so the button comes back on the delay alone.
    battle.delay[2] = 0;
    panel.refresh();
    EXPECT_TRUE(el("tl_middle_gun_btn")->hasFlag(GEF_VISIBLE));
    EXPECT_TRUE(panel.isButtonEnabled(2));
}

TEST_F(CallSupportTest, AClickArmsTheSupportCallsTanksOrPutsTheDefaultCursorBack)
{
    TLCallSupportPanel panel(battle);
    battle.count[3] = 1;
    battle.delay[3] = 50;  // the tanks are called even while their kind reloads
    const auto press = [&](const char* name) {
        ActionEvent event;
        event.command = name;
        panel.actionPerformed(&event);
    };
    press("tl_middle_bomb_btn");
    press("tl_middle_binocular_btn_mn");
    press("tl_middle_gun_btn");  // reloading: nothing
    press("tl_middle_tank_btn_mn");
    press("something_else");
    // With another cursor set, the click restores the default and arms nothing, so the log gains
    // no second "arm 0".
    battle.cursor = "air_b_support";
    press("tl_middle_bomb_btn");
    EXPECT_EQ(battle.cursor, "default");
    // The cursor is the default again here, so the missing local player is what keeps this click
    // out of the log.
    battle.local = false;
    press("tl_middle_bomb_btn");
    EXPECT_EQ(battle.log, (std::vector<std::string>{"arm 0", "arm 1", "tanks"}));
    // Without a local player refresh leaves everything as it is.
    battle.count[0] = 0;
    // Had refresh read the new count of 0, the bomb button would now be hidden.
    panel.refresh();
    EXPECT_TRUE(el("tl_middle_bomb_btn")->hasFlag(GEF_VISIBLE));
}
