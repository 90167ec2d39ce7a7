/** @file ToolTipTest.cpp The tool tip: its timing on the GUI clock, its owner, its size and where it goes on screen. */
#include "WidgetSupport.h"

#include "gui/GuiInput.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/widgets/ToolTipGuiElement.h"

using namespace guitest;

namespace {

/// Supplies its own element and remembers what it was told.
class OwnTipListener : public ToolTipListener {
public:
    // Hands out the same element whichever owner asks. The pointer is borrowed: the registry
    // creates and destroys the element, so a test that destroys it must also set this field to
    // null.
    GuiElement* getToolTipElement(GuiElement*) override { return element; }
    void onToolTipHidden(GuiElement* owner, GuiElement* shown) override
    {
        // Stores names, not pointers, so the record can still be read after the elements are gone.
        // A null shown element is written as "none".
        hidden.push_back(owner->getName() + ":" + (shown ? shown->getName() : std::string("none")));
    }
    GuiElement* element = nullptr;
    std::vector<std::string> hidden;
};

// Works on a stopped clock: a test sends mouse events and then asks for a frame at a chosen
// millisecond, so the delay is checked exactly and without waiting. The helpers leave the clock
// where the last frame put it, and the next event happens at that time.
class ToolTipTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // From here nowMs() returns clockMs. It starts at 1000, so a move made before any frame
        // counts from 1000 and its tip is due at 4000.
        overlays->fixedClock = true;
        overlays->clockMs = 1000;
        // Both templates must exist before the tip is created below: the tip's template refers to
        // its text area by name.
        auto* area = make<TextAreaGuiElement>("TextArea", "TipTextT", true);
        area->setMetricsMode(GMM_PIXELS);
        area->setParameter("font_name", "Test10");
        auto* tipTemplate = make<CTooltipGuiElement>("ToolTip", "TipT", true);
        tipTemplate->setMetricsMode(GMM_PIXELS);
        tipTemplate->setParameter("text_area", "TipTextT");
        tip = dynamic_cast<CTooltipGuiElement*>(registry->createElementFromTemplate("TipT", "", "Tip", false));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use tip
        // without checking it.
        ASSERT_NE(tip, nullptr);
        overlays->setTooltip(tip, tip);
    }
    /// Moves the mouse to a pixel of the 800 × 600 screen (through the overlay manager's input entry).
    void moveTo(float x, float y)
    {
        // The event carries the position as a fraction of the screen: pixel (150, 150) becomes
        // 0.1875 and 0.25. The movement is 1 whatever the distance, so a second move to the same
        // pixel still counts as a move.
        MouseEvent m(GE_MOUSE_MOVED, -1);
        m.position[0] = x / 800;
        m.position[1] = y / 600;
        m.movement[0] = 1;
        m.parameter = -1;
        overlays->processEvent(m);
    }
    void button(int32_t id, int32_t clicks)
    {
        // No position is set, so what the tip does with a button rests on the move sent before it.
        // The parameter holds the click count: 2 marks the second press of a double click.
        MouseEvent m(id, 0);
        m.parameter = clicks;
        overlays->processEvent(m);
    }
    /// One GUI frame at the given clock time.
    void frameAt(uint32_t ms)
    {
        // The clock is set first because the frame compares it with the time of the last event.
        overlays->clockMs = ms;
        overlays->_queueOverlaysForRendering(800, 600, nullptr);
    }
    // Speaks of the fixture's own tip. When a listener supplies another element, getShownToolTip()
    // returns that one, so such a test checks the element itself.
    bool tipShown() const { return tip->getShownToolTip() != nullptr && tip->hasFlag(GEF_VISIBLE); }

    CTooltipGuiElement* tip = nullptr;
};

}  // namespace

TEST_F(ToolTipTest, ShowsAfterTheMouseRestsAndButtonsKeepItAway)
{
    auto* owner = root<PanelGuiElement>("Panel", "Owner", 100, 100, 200, 100);
    owner->setToolTip(L"Hello");
    moveTo(150, 150);  // at 1000 ms
    // The steps run in order on one tip and build on each other. The release at 9000 restarts the
    // 3000 ms delay, which gives 12000. The double click's press at 12100 has no release after it,
    // yet the tip returns at 15100.
    const struct {
        const char* what;
        int32_t button;  // 0: no button
        int32_t clicks;
        uint32_t frameMs;
        bool shown;
    } steps[] = {
        {"before the delay", 0, 0, 3999, false},
        {"at the delay", 0, 0, 4000, true},
        {"a single press hides it", GE_MOUSE_PRESSED, 1, 4100, false},
        {"held: still away after the delay", 0, 0, 8000, false},
        {"released: the delay starts again", GE_MOUSE_RELEASED, 1, 9000, false},
        {"shown again", 0, 0, 12000, true},
        {"the second press of a double click", GE_MOUSE_PRESSED, 2, 12100, false},
        {"does not keep it away", 0, 0, 15100, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The button event gets the same time as the frame that follows it, so a delay restarted
        // by it counts from frameMs.
        if (s.button) {
            overlays->clockMs = s.frameMs;
            button(s.button, s.clicks);
        }
        frameAt(s.frameMs);
        EXPECT_EQ(tipShown(), s.shown);
    }
    EXPECT_EQ(tip->getOwnerName(), "Owner");
    EXPECT_EQ(tip->getCaption(), L"Hello");
    // Shown tips lie in their own overlay, above the others, letting events through.
    Overlay* tips = CTooltipGuiElement::toolTipOverlay();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tip->getOverlay(), tips);
    EXPECT_TRUE(tips->isEventTransparent());
    // Still inside the owner, which spans 100 to 300 across. Any move hides the tip at once, with
    // no frame in between.
    moveTo(160, 150);
    EXPECT_FALSE(tipShown());
    // Leaving the owner: no tip for the empty screen.
    moveTo(700, 500);
    frameAt(30000);
    EXPECT_FALSE(tipShown());
}

// A modal dialog draws above every other overlay: the tips of its own buttons were drawn under it, a faint grey
// behind the dialog's box. A tip lies above the dialog it belongs to.
TEST_F(ToolTipTest, ATipOverAModalDialogIsDrawnAboveIt)
{
    auto* owner = root<PanelGuiElement>("Panel", "DialogButton", 100, 100, 200, 100);
    owner->setToolTip(L"Hello");
    overlay->showModal();
    // The comparison of z values means something only while this overlay really is the modal one.
    ASSERT_EQ(overlays->getModalOverlay(), overlay.get());
    moveTo(150, 150);
    frameAt(4000);
    ASSERT_TRUE(tipShown());
    EXPECT_GT(tip->getZValue(), owner->getZValue());
    overlay->hide();
}

// The game hands the mouse to the interface as the device's records: the tip hears those moves too.
TEST_F(ToolTipTest, TheShellsInputRecordsReachTheTip)
{
    auto* owner = root<PanelGuiElement>("Panel", "Owner", 100, 100, 200, 100);
    owner->setToolTip(L"Hello");
    // The record holds whole pixels, where moveTo() sends fractions; dispatchInput() is given the
    // screen size to convert with.
    InputRecord move;
    move.id = GE_MOUSE_MOVED;
    move.x = 150, move.y = 150, move.moveX = 3;
    dispatchInput(*overlays, move, 800, 600);  // at 1000 ms
    frameAt(4000);
    EXPECT_TRUE(tipShown());
    EXPECT_EQ(tip->getOwnerName(), "Owner");
    InputRecord press;
    press.id = GE_MOUSE_PRESSED;
    press.button = 0, press.clickCount = 1, press.x = 150, press.y = 150;
    dispatchInput(*overlays, press, 800, 600);
    // No frame runs between the press and this check, so the hiding must happen while the event is
    // handled.
    EXPECT_FALSE(tipShown()) << "a press hides the tip";
}

TEST_F(ToolTipTest, TheOwnerIsTheNearestParentWithATipUnlessABarBlocksIt)
{
    // The three panels are nested and the point (50, 50) lies in all of them. Inner has no tip of
    // its own, so the search for an owner has to climb.
    auto* outer = root<PanelGuiElement>("Panel", "Outer", 0, 0, 400, 300);
    outer->setToolTip(L"Outer tip");
    auto* middle = make<PanelGuiElement>("Panel", "Middle");
    middle->setMetricsMode(GMM_PIXELS);
    middle->setDimensions(300, 200);
    outer->addChild(middle);
    auto* inner = make<PanelGuiElement>("Panel", "Inner");
    inner->setMetricsMode(GMM_PIXELS);
    inner->setDimensions(100, 100);
    middle->addChild(inner);
    auto* key = root<ButtonGuiElement>("Button", "Key", 500, 0, 100, 50);
    key->setParameter("hotkey", "g");
    key->setToolTip(L"Go");
    const std::wstring keyCaption = key->getHotkeyCaption();
    // The caption comes from the button, so the expected text follows its name for the key. An
    // empty one would turn the expectation into "Go ()".
    ASSERT_FALSE(keyCaption.empty());
    // root() updated the outer panel before it had children, so the tree is updated again before
    // the mouse is tried on it.
    outer->update();

    const struct {
        const char* what;
        const wchar_t* middleTip;
        float x, y;
        const char* owner;  // empty: none
        std::wstring caption;
    } cases[] = {
        {"a parent's tip", L"", 50, 50, "Outer", L"Outer tip"},
        {"the nearest one", L"Middle tip", 50, 50, "Middle", L"Middle tip"},
        {"a bar blocks every parent", L"|", 50, 50, "", L""},
        {"the hot key follows the text", L"", 550, 20, "Key", L"Go (" + keyCaption + L")"},
    };
    uint32_t clock = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        middle->setToolTip(c.middleTip);
        overlays->clockMs = clock;
        moveTo(c.x, c.y);
        // Each case moves at the old time and draws 5000 ms later, well past the 3000 ms delay.
        // The first moves at 1000 and draws at 6000, where the second one moves.
        clock += 5000;
        frameAt(clock);
        EXPECT_EQ(tip->getOwnerName(), c.owner);
        EXPECT_EQ(tipShown(), *c.owner != 0);
        if (*c.owner) {
            EXPECT_EQ(tip->getCaption(), c.caption);
        }
    }
}

TEST_F(ToolTipTest, AListenerMayShowItsOwnElementAndHearsWhenItGoes)
{
    auto* owner = root<PanelGuiElement>("Panel", "Owner", 100, 100, 200, 100);
    auto* own = make<PanelGuiElement>("Panel", "OwnTip");
    own->setMetricsMode(GMM_PIXELS);
    own->setDimensions(50, 20);
    OwnTipListener listener;
    listener.element = own;
    owner->setToolTipListener(&listener);
    moveTo(150, 150);
    frameAt(4000);
    EXPECT_EQ(tip->getShownToolTip(), own);
    EXPECT_TRUE(own->hasFlag(GEF_VISIBLE));
    EXPECT_TRUE(own->isEventTransparent());
    // The tip stands 32 pixels right of and below the cursor: 150 + 32 = 182.
    EXPECT_FLOAT_EQ(own->getLeft(), 182);
    EXPECT_FLOAT_EQ(own->getTop(), 182);
    moveTo(151, 150);
    EXPECT_FALSE(own->hasFlag(GEF_VISIBLE));
    // Exactly one entry: a single hiding is reported once.
    EXPECT_EQ(listener.hidden, (std::vector<std::string>{"Owner:OwnTip"}));

    // The supplied tip may go away while it shows: the next move forgets it.
    frameAt(9000);
    ASSERT_EQ(tip->getShownToolTip(), own);
    registry->destroyElement(own);
    registry->flushPendingDeletes();
    // Cleared before the next move, or the listener would hand out a pointer to the deleted
    // element.
    listener.element = nullptr;
    moveTo(152, 150);
    EXPECT_EQ(tip->getShownToolTip(), nullptr);
    // The listener lives on this function's stack, while the owner lasts until TearDown() destroys
    // the registry's elements. Detaching it keeps the owner from holding a dead pointer.
    owner->setToolTipListener(nullptr);
}

TEST_F(ToolTipTest, TheTipSizesItselfToItsText)
{
    // Set before the captions, because the widest tip follows from the viewport: 1024 / 2 = 512,
    // and 4 more make the 516 expected below.
    overlays->setViewportSize(1024, 768);
    tip->setCaption(L"Short");
    TextAreaGuiElement* area = tip->getTextArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getTextAlign(), TextAreaGuiElement::ALIGN_CENTER);
    EXPECT_LT(tip->getWidth(), 100);
    EXPECT_GT(tip->getHeight(), 4);
    const float oneLine = tip->getHeight();

    std::wstring longText;
    // Forty times 15 characters gives 600, far too long for one line, so the text must wrap.
    for (int i = 0; i < 40; ++i) longText += L"wrapping words ";
    tip->setCaption(longText);
    EXPECT_FLOAT_EQ(tip->getWidth(), 516);  // half the viewport and the margin
    EXPECT_GT(tip->getHeight(), 2 * oneLine);
    EXPECT_EQ(area->getTextAlign(), TextAreaGuiElement::ALIGN_LEFT);
    EXPECT_TRUE(area->getWordWrap());
    EXPECT_FLOAT_EQ(area->getWidth(), tip->getWidth());

    // With recalculation off a caption leaves the size alone. "Short" came out narrower than 100
    // above, so a width of exactly 100 shows that nothing was recalculated.
    tip->setParameter("recalc_size", "false");
    tip->setDimensions(100, 40);
    tip->setCaption(L"Short");
    EXPECT_FLOAT_EQ(tip->getWidth(), 100);
    // The parameter is in seconds, while the GUI clock counts milliseconds.
    EXPECT_EQ(tip->getParameter("tooltip_delay"), "3");
    EXPECT_EQ(tip->getParameter("text_area"), "TipTextT");
}

TEST_F(ToolTipTest, TheTipStaysOnTheScreen)
{
    // Tips of a fixed size (recalc off), shown at the cursor or beside a "right" owner.
    tip->setParameter("recalc_size", "false");
    // At the cursor, x is the mouse plus 32, pulled back to fit: 750 + 32 + 100 passes 800, so x
    // is 800 - 100 = 700. Beside a right owner, x is its right edge plus 32: 300 + 200 + 32 = 532.
    // A tip 300 wide would end at 832, so it goes left, to 300 - 300 = 0. One fitting neither side
    // takes the wider space less 5: 500 - 5 = 495.
    const struct {
        const char* what;
        float ownerLeft, ownerWidth;
        bool right;
        float mouseX, mouseY;
        float tipW, tipH;
        float wantX, wantY, wantW;
    } cases[] = {
        {"beside the cursor", 0, 400, false, 100, 100, 100, 40, 132, 132, 100},
        {"moved left to the right edge", 0, 790, false, 750, 100, 100, 40, 700, 132, 100},
        {"moved up from the bottom", 0, 400, false, 100, 590, 100, 40, 132, 560, 100},
        {"never below zero", 0, 790, false, 100, 100, 900, 40, 0, 132, 900},
        {"right owner: at its top-right corner", 300, 200, true, 350, 100, 200, 40, 532, 82, 200},
        {"right owner: ends at its left edge", 300, 200, true, 350, 100, 300, 40, 0, 82, 300},
        {"right owner: fills the wider left space", 500, 200, true, 550, 100, 600, 40, 5, 82, 495},
        {"right owner: narrowed into the right space", 100, 200, true, 150, 100, 600, 40, 300, 82, 495},
    };
    int n = 0;
    uint32_t clock = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Names are numbered because the earlier owners still exist, only hidden. Every owner
        // reaches from 50 to 600 down the screen, so its tip's top is 50 + 32 = 82 and the mouse
        // at 590 is still inside.
        auto* owner = root<PanelGuiElement>("Panel", "Owner" + std::to_string(n++), c.ownerLeft, 50, c.ownerWidth, 550);
        owner->setToolTip(L"Tip");
        owner->setToolTipKind(c.right ? 1 : 0);
        // Set again for each case, since showing a tip may narrow it: the last two both start at
        // 600 and end at 495.
        tip->setDimensions(c.tipW, c.tipH);
        overlays->clockMs = clock;
        moveTo(c.mouseX, c.mouseY);
        clock += 5000;
        frameAt(clock);
        ASSERT_TRUE(tipShown());
        EXPECT_FLOAT_EQ(tip->getLeft(), c.wantX);
        EXPECT_FLOAT_EQ(tip->getTop(), c.wantY);
        EXPECT_FLOAT_EQ(tip->getWidth(), c.wantW);
        // Owners of different cases overlap, so this one must not catch the next case's mouse.
        owner->hide();
    }
}

TEST_F(ToolTipTest, ARefreshShowsTheTipAtOnceAndRebuildsAShownOne)
{
    auto* owner = root<PanelGuiElement>("Panel", "Owner", 100, 100, 200, 100);
    owner->setToolTip(L"First");
    moveTo(150, 150);
    tip->refreshToolTip();  // no waiting for the delay
    EXPECT_TRUE(tipShown());
    EXPECT_EQ(tip->getCaption(), L"First");
    // Changing the owner's text does not reach a tip already shown; the caption is taken over when
    // the tip is built.
    owner->setToolTip(L"Second");
    frameAt(9000);  // an ordinary frame leaves the shown tip alone
    EXPECT_EQ(tip->getCaption(), L"First");
    tip->refreshToolTip();
    EXPECT_TRUE(tipShown());
    EXPECT_EQ(tip->getCaption(), L"Second");
    // An owner that goes away takes its tip with it.
    registry->destroyElement(owner);
    registry->flushPendingDeletes();
    // No mouse event follows the deletion, so the tip must let go of its owner without one.
    frameAt(20000);
    EXPECT_FALSE(tipShown());
    EXPECT_TRUE(tip->getOwnerName().empty());
}

TEST_F(ToolTipTest, AFramedTipHoldsItsWholeTextInsideItsFrame)
{
    overlays->setViewportSize(1024, 768);
    auto* area = make<TextAreaGuiElement>("TextArea", "FramedTipTextT", true);
    area->setMetricsMode(GMM_PIXELS);
    area->setParameter("font_name", "Test10");
    auto* framed = make<CTooltipGuiElement>("ToolTip", "FramedTipT", true);
    framed->setMetricsMode(GMM_PIXELS);
    framed->setParameter("border_size", "3 3 2 2");
    framed->setParameter("border_material", "frame");
    framed->setParameter("text_area", "FramedTipTextT");
    // Replaces the fixture's tip for this test. The overlay manager still holds the first one, so
    // this tip is driven through its caption and not by the mouse.
    tip = dynamic_cast<CTooltipGuiElement*>(registry->createElementFromTemplate("FramedTipT", "", "FramedTip", false));
    ASSERT_NE(tip, nullptr);
    tip->setPosition(100, 100);
    // A person's party and a relation's level close their tips with ")", which the frame must not cover.
    for (const wchar_t* text : {L"Maren Voss (Democracy)", L"Neutral (value -5, apathy)", L"(x)", L"Sea (Ctrl+W)"}) {
        SCOPED_TRACE(plat::wideToUtf8(text));
        tip->setCaption(text);
        TextAreaGuiElement* shown = tip->getTextArea();
        ASSERT_NE(shown, nullptr);
        // The lines and their positions are read from the render operation, so the text is laid
        // out first.
        shown->updateText();
        const GuiRenderOp& op = shown->getTextRenderOp();
        ASSERT_EQ(op.lines.size(), 1u);
        EXPECT_EQ(op.lines[0], text);
        float w = 0, h = 0;
        shown->measureText(text, w, h);
        // The text's box lies inside the frame and holds the text's measured extent.
        EXPECT_GE(shown->getLeft(), 3);
        EXPECT_GE(shown->getTop(), 2);
        EXPECT_LE(shown->getLeft() + shown->getWidth(), tip->getWidth() - 3);
        EXPECT_LE(shown->getTop() + shown->getHeight(), tip->getHeight() - 2);
        EXPECT_GE(shown->getWidth(), w);
        ASSERT_EQ(op.linePositions.size(), 1u);
        // Line positions are on the screen, hence the tip's own 100 is added, whereas getLeft()
        // and getTop() above count from the tip's corner.
        EXPECT_GE(op.linePositions[0].first, 100 + 3);
        EXPECT_LE(op.linePositions[0].first + w, 100 + tip->getWidth() - 3);
    }
}
